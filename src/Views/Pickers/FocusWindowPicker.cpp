#include "Views/Pickers/FocusWindowPicker.h"

#include "Managers/WindowOwnership.h"
#include "Models/Trimming.h"
#include "Platform/CFormat.h"
#include "Platform/PlatformServices.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/ElidingLabel.h"
#include "Views/Look/Labels.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Permissions/OpenFailureAlert.h"
#include "Views/Pickers/WindowPickerRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

const char* const kScreenRecordingLink =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

QPixmap symbol(const char* name, TextStyle style, const QColor& tint) {
    const int size = QFontMetrics(Style::font(style)).height();
    return Symbols::pixmap(QString::fromLatin1(name), size, tint);
}

bool hasText(const std::optional<QString>& s) {
    return s && !s->isEmpty();
}

// User-perceived characters, as a person counts them.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
} // namespace

FocusWindowPicker::FocusWindowPicker(PlatformServices* platform, std::optional<QString> bundleId,
                                     QString windowTitle,
                                     std::optional<std::uint32_t> targetWindowID,
                                     bool hideAlreadyBound, QWidget* parent)
    : QWidget(parent), platform_(platform), bundleId_(std::move(bundleId)),
      windowTitle_(std::move(windowTitle)), targetWindowID_(targetWindowID),
      hideAlreadyBound_(hideAlreadyBound) {
    setObjectName(QStringLiteral("windowPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(makeHeader());
    layout->addWidget(makeStatus());
    layout->addWidget(makeListArea());
    refresh();
}

FocusWindowPicker::~FocusWindowPicker() = default;

QWidget* FocusWindowPicker::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = Labels::text(QStringLiteral("Target Window"), TextStyle::Caption,
                               Foreground::Primary, header);
    title->setFont(Style::semibold(Style::font(TextStyle::Caption)));
    row->addWidget(title);
    row->addStretch(1);
    count_ = Labels::text(QString(), TextStyle::Caption2, Foreground::Secondary, header);
    count_->setObjectName(QStringLiteral("windowPicker.count"));
    row->addWidget(count_);
    auto* refreshButton = new QToolButton(header);
    refreshButton->setObjectName(QStringLiteral("windowPicker.refresh"));
    refreshButton->setAutoRaise(true);
    refreshButton->setText(QStringLiteral("Refresh"));
    refreshButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    refreshButton->setIcon(QIcon(Symbols::pixmap(QStringLiteral("arrow.clockwise"), 32,
                                                 Style::foreground(Foreground::Primary))));
    refreshButton->setIconSize(QSize(14, 14));
    refreshButton->setToolTip(QStringLiteral("Re-scan currently-open windows of this app"));
    connect(refreshButton, &QToolButton::clicked, this, [this] { refreshWindowList(); });
    refresh_ = refreshButton;
    row->addWidget(refreshButton);
    return header;
}

QWidget* FocusWindowPicker::makeStatus() {
    auto* status = new QWidget(this);
    auto* column = new QVBoxLayout(status);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    hint_ = Labels::wrapping(
        QStringLiteral("Optional — pick a specific window for surgical targeting, or "
                       "leave unset to just focus / launch the app on tap."),
        TextStyle::Caption2, Foreground::Secondary, status);
    hint_->setObjectName(QStringLiteral("windowPicker.hint"));
    column->addWidget(hint_);

    auto* chip = new RoundedBox(
        6,
        [] {
            QColor c = Style::green();
            c.setAlphaF(0.1f);
            return c;
        }(),
        status);
    chip->setObjectName(QStringLiteral("windowPicker.boundChip"));
    chip_ = chip;
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    auto* mark = new QLabel(chip);
    mark->setPixmap(symbol("macwindow.badge.plus", TextStyle::Caption, Style::green()));
    mark->setProperty("symbolName", QStringLiteral("macwindow.badge.plus"));
    row->addWidget(mark);
    boundText_ = Labels::text(QString(), TextStyle::Caption, Foreground::Primary, chip);
    boundText_->setObjectName(QStringLiteral("windowPicker.boundText"));
    QFont medium = Style::font(TextStyle::Caption);
    medium.setWeight(QFont::Medium);
    boundText_->setFont(medium);
    row->addWidget(boundText_);
    dot_ = Labels::text(QStringLiteral("·"), TextStyle::Caption2, Foreground::Tertiary, chip);
    row->addWidget(dot_);
    fallback_ = new ElidingLabel(QString(), chip);
    fallback_->setObjectName(QStringLiteral("windowPicker.fallback"));
    Style::apply(fallback_, TextStyle::Caption2, Foreground::Tertiary);
    row->addWidget(fallback_, 1);
    auto* clear = new QToolButton(chip);
    clear->setObjectName(QStringLiteral("windowPicker.clear"));
    clear->setAutoRaise(true);
    clear->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark.circle.fill"), 32,
                                         Style::foreground(Foreground::Secondary))));
    clear->setIconSize(QSize(14, 14));
    clear->setToolTip(QStringLiteral("Clear — fall back to launching / focusing the app"));
    clear->setAccessibleName(clear->toolTip());
    clear_ = clear;
    connect(clear, &QToolButton::clicked, this, [this] { clearBinding(); });
    row->addWidget(clear);
    column->addWidget(chip);
    return status;
}

QWidget* FocusWindowPicker::makeListArea() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    errorBox_ = new QWidget(area);
    errorBox_->setObjectName(QStringLiteral("windowPicker.error"));
    auto* errorRow = new QHBoxLayout(errorBox_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    auto* warning = new QLabel(errorBox_);
    warning->setPixmap(
        symbol("exclamationmark.triangle.fill", TextStyle::Caption, Style::orange()));
    warning->setProperty("symbolName", QStringLiteral("exclamationmark.triangle.fill"));
    errorRow->addWidget(warning, 0, Qt::AlignTop);
    auto* errorColumn = new QVBoxLayout;
    errorColumn->setSpacing(4);
    // Shown verbatim: the asterisks of the numbered steps stay.
    errorText_ = Labels::wrapping(QString(), TextStyle::Caption, Foreground::Primary, errorBox_);
    errorText_->setObjectName(QStringLiteral("windowPicker.errorText"));
    Style::setForeground(errorText_, Style::orange());
    errorColumn->addWidget(errorText_);
    openScreenRecording_ =
        ButtonStyles::make(QStringLiteral("Open Privacy & Security → Screen Recording"),
                           QStringLiteral("rectangle.dashed.badge.record"),
                           ButtonStyles::Look::Bordered, ButtonStyles::Size::Small, errorBox_);
    openScreenRecording_->setObjectName(QStringLiteral("windowPicker.openScreenRecording"));
    connect(openScreenRecording_, &QPushButton::clicked, this, [this] {
        if (platform_)
            OpenFailureAlert::showIfFailed(
                platform_->workspace.openUrl(QUrl(QString::fromLatin1(kScreenRecordingLink))),
                OpenFailureAlert::Subject::permissionPane, this);
    });
    errorColumn->addWidget(openScreenRecording_, 0, Qt::AlignLeft);
    errorRow->addLayout(errorColumn, 1);
    column->addWidget(errorBox_);

    auto* empty = Labels::wrapping(QStringLiteral("Click the refresh icon to list this app's "
                                                  "currently-open windows."),
                                   TextStyle::Caption2, Foreground::Tertiary, area);
    empty->setObjectName(QStringLiteral("windowPicker.emptyHint"));
    emptyHint_ = empty;
    column->addWidget(empty);

    auto* bound =
        Labels::wrapping(QStringLiteral("This window is already bound. Use Refresh to scan "
                                        "again."),
                         TextStyle::Caption2, Foreground::Secondary, area);
    bound->setObjectName(QStringLiteral("windowPicker.alreadyBound"));
    alreadyBound_ = bound;
    column->addWidget(bound);

    auto* listHint = Labels::wrapping(
        QStringLiteral("Click a window to bind (optional). Dabswell tracks it by its system "
                       "window ID — survives tab switches but resets when the app restarts; on "
                       "restart we fall back to a title substring match, then to focusing / "
                       "launching the app."),
        TextStyle::Caption2, Foreground::Secondary, area);
    listHint->setObjectName(QStringLiteral("windowPicker.listHint"));
    listHint_ = listHint;
    column->addWidget(listHint);

    list_ = new QScrollArea(area);
    list_->setObjectName(QStringLiteral("windowPicker.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab stops at the rows themselves; the list scrolls to each.
    list_->setFocusPolicy(Qt::NoFocus);
    rowsHost_ = new QWidget(list_);
    rowsHost_->setAutoFillBackground(false);
    rows_ = new QVBoxLayout(rowsHost_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(1);
    rows_->setAlignment(Qt::AlignTop);
    list_->setWidget(rowsHost_);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_);
    return area;
}

std::vector<FocusWindowPicker::PickableWindow> FocusWindowPicker::visibleWindows() const {
    if (!hideAlreadyBound_ || !targetWindowID_)
        return windows_;
    std::vector<PickableWindow> out;
    for (const PickableWindow& w : windows_)
        if (w.id != *targetWindowID_)
            out.push_back(w);
    return out;
}

void FocusWindowPicker::setBundleId(std::optional<QString> bundleId) {
    if (bundleId == bundleId_)
        return;
    bundleId_ = std::move(bundleId);
    windows_.clear();
    refreshError_.reset();
    if (hasText(bundleId_))
        refreshWindowList();
    else
        refresh();
}

void FocusWindowPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && hasText(bundleId_))
        refreshWindowList();
}

void FocusWindowPicker::refreshWindowList() {
    windows_.clear();
    refreshError_.reset();
    [&] {
        if (!hasText(bundleId_)) {
            refreshError_ = QStringLiteral("Pick an app first.");
            return;
        }
        const QString& bundleId = *bundleId_;
        std::vector<RunningApplication> running;
        if (platform_)
            running = platform_->workspace.runningApplications(bundleId);
        if (running.empty()) {
            refreshError_ =
                QStringLiteral("App is not running. Launch it first, then click Refresh.");
            return;
        }
        const RunningApplication& target = running.front();
        const std::int32_t pid = target.processIdentifier;
        const QString displayName = target.localizedName.value_or(bundleId);

        const bool granted = platform_->screenCapture.preflightAccess();
        if (!granted)
            platform_->screenCapture.requestAccess();

        const auto list = platform_->windowList.windows();
        if (!list) {
            refreshError_ = QStringLiteral("Couldn't enumerate windows.");
            return;
        }
        const OwnerIdentifiers owners = ownerIdentifiers(platform_->workspace);
        int owned = 0;
        for (const WindowInfo& entry : *list) {
            if (!windowBelongsToApplication(entry, bundleId, pid, owners))
                continue;
            ++owned;
            if (entry.number && entry.name && !entry.name->isEmpty())
                windows_.push_back({*entry.number, *entry.name});
        }
        if (!windows_.empty())
            return;
        if (owned == 0) {
            refreshError_ =
                displayName + QStringLiteral(" is running but has 0 visible windows. Make sure a "
                                             "window is actually open (not just the dock icon).");
        } else if (!granted) {
            refreshError_ =
                QStringLiteral("Found ") + cformat("%d", owned) + QStringLiteral(" ") +
                displayName +
                QStringLiteral(" window(s) but can't read their titles. Screen Recording "
                               "permission needed.\n\n"
                               "1) Click the button below\n"
                               "2) Toggle Dabswell ON\n"
                               "3) **QUIT DABSWELL COMPLETELY** (Ctrl+Q from menu bar — not just "
                               "close window)\n"
                               "4) Relaunch Dabswell");
        } else {
            refreshError_ = QStringLiteral("Found ") + cformat("%d", owned) + QStringLiteral(" ") +
                            displayName +
                            QStringLiteral(" window(s) but titles came back empty. Screen "
                                           "Recording IS granted but didn't apply — try fully "
                                           "quitting Dabswell (Ctrl+Q from the menu bar Quit) and "
                                           "relaunching.");
        }
    }();
    refresh();
}

QString FocusWindowPicker::extractStableTitle(const QString& title) {
    static const char* const kBrowsers[] = {"Google Chrome Canary", "Google Chrome Beta",
                                            "Google Chrome", "Brave Browser", "Microsoft Edge"};
    for (const char* browser : kBrowsers) {
        const QString name = QString::fromLatin1(browser);
        const QString marker = QStringLiteral(" - ") + name;
        const qsizetype at = title.indexOf(marker);
        if (at < 0)
            continue;
        QString rest = title.mid(at + marker.size()).trimmed();
        if (rest.startsWith(QLatin1String("- ")))
            rest = rest.mid(2).trimmed();
        return rest.isEmpty() ? name : rest;
    }

    QStringList parts;
    for (const QString& raw : title.split(QChar(0x2014))) {
        const QString part = trimmedSpacesAndTabs(raw);
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.size() < 2)
        return title;
    QStringList candidates;
    for (const QString& part : parts) {
        if (part.contains(QLatin1Char(' ')) || part.contains(QLatin1Char('.')))
            continue;
        const int length = graphemeCount(part);
        if (length >= 1 && length <= 60)
            candidates << part;
    }
    return candidates.size() == 1 ? candidates.front() : parts.back();
}

void FocusWindowPicker::bind(const PickableWindow& window) {
    targetWindowID_ = window.id;
    emit targetWindowIDChanged(targetWindowID_);
    windowTitle_ = extractStableTitle(window.title);
    emit windowTitleChanged(windowTitle_);
    refresh();
    // The bound row stays in view (it is one already when it was clicked).
    for (WindowPickerRow* row : rowWidgets_)
        if (row->windowID() == window.id)
            list_->ensureWidgetVisible(row, 0, 0);
}

void FocusWindowPicker::clearBinding() {
    targetWindowID_.reset();
    emit targetWindowIDChanged(targetWindowID_);
    windowTitle_.clear();
    emit windowTitleChanged(windowTitle_);
    refresh();
}

void FocusWindowPicker::refresh() {
    const std::vector<PickableWindow> visible = visibleWindows();
    count_->setVisible(!visible.empty());
    count_->setText(cformat("%zu", visible.size()) +
                    (visible.size() == 1 ? QStringLiteral(" window") : QStringLiteral(" windows")));

    hint_->setVisible(!targetWindowID_);
    // A cleared chip hands the focus of its button up to Refresh before it hides, so the focus
    // does not fall down the list and the form stays where it is.
    if (!targetWindowID_ && clear_->hasFocus())
        refresh_->setFocus(Qt::OtherFocusReason);
    chip_->setVisible(targetWindowID_.has_value());
    if (targetWindowID_) {
        boundText_->setText(cformat("Bound to window ID %u", *targetWindowID_));
        const bool hasFallback = !trimmedSpacesAndTabs(windowTitle_).isEmpty();
        dot_->setVisible(hasFallback);
        fallback_->setVisible(hasFallback);
        fallback_->setText(QStringLiteral("fallback: ") + windowTitle_);
    }

    const bool error = refreshError_.has_value();
    errorBox_->setVisible(error);
    if (error) {
        errorText_->setText(*refreshError_);
        openScreenRecording_->setVisible(
            refreshError_->contains(QLatin1String("Screen Recording")));
    }
    emptyHint_->setVisible(!error && windows_.empty());
    alreadyBound_->setVisible(!error && !windows_.empty() && visible.empty());
    const bool listed = !error && !visible.empty();
    listHint_->setVisible(listed);
    list_->setVisible(listed);
    syncRows();
}

void FocusWindowPicker::syncRows() {
    // Rows of windows still listed stay as they are, with the focus and the list's scroll
    // place; only the rows of windows no longer listed go and new ones come.
    const std::vector<PickableWindow> visible = visibleWindows();
    auto listed = [&](const WindowPickerRow* row) {
        return std::any_of(visible.begin(), visible.end(), [row](const PickableWindow& w) {
            return w.id == row->windowID() && w.title == row->title();
        });
    };
    std::vector<WindowPickerRow*> kept;
    std::vector<WindowPickerRow*> gone;
    for (WindowPickerRow* row : rowWidgets_)
        (listed(row) ? kept : gone).push_back(row);

    // A focused row that goes hands the focus on first, to a neighbour that stays or else to
    // the chip's clear button; left to itself the focus would run down the list, scrolling.
    for (WindowPickerRow* row : gone) {
        if (!row->hasFocus())
            continue;
        const auto at = std::find(rowWidgets_.begin(), rowWidgets_.end(), row);
        QWidget* next = nullptr;
        for (auto it = at; it != rowWidgets_.end() && !next; ++it)
            if (listed(*it))
                next = *it;
        for (auto it = at; it != rowWidgets_.begin() && !next;)
            if (listed(*--it))
                next = *it;
        (next ? next : clear_)->setFocus(Qt::OtherFocusReason);
    }
    // A row may be the sender of the click that got here: it goes once the click is done.
    for (WindowPickerRow* row : gone) {
        rows_->removeWidget(row);
        row->hide();
        row->setObjectName(QString());
        row->setParent(nullptr);
        row->deleteLater();
    }

    std::vector<WindowPickerRow*> rows;
    int height = 0;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const PickableWindow& w = visible[i];
        const bool bound = targetWindowID_ && *targetWindowID_ == w.id;
        const auto found = std::find_if(kept.begin(), kept.end(), [&](WindowPickerRow* row) {
            return row->windowID() == w.id && row->title() == w.title;
        });
        WindowPickerRow* row = nullptr;
        if (found != kept.end()) {
            row = *found;
            kept.erase(found);
            row->setBound(bound);
        } else {
            row = new WindowPickerRow(w.id, w.title, bound, rowsHost_);
            connect(row, &WindowPickerRow::clicked, this, [this, w] { bind(w); });
        }
        // In list order, after the rows before it.
        if (rows_->indexOf(row) != static_cast<int>(i)) {
            rows_->removeWidget(row);
            rows_->insertWidget(static_cast<int>(i), row);
        }
        rows.push_back(row);
        height += row->sizeHint().height() + (height > 0 ? rows_->spacing() : 0);
    }
    rowWidgets_ = rows;
    list_->setFixedHeight(std::min(height, kListMaxHeight));

    // Tab reaches the rows in their order, after the controls above the list.
    QWidget* previous = openScreenRecording_;
    for (WindowPickerRow* row : rowWidgets_) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
}

} // namespace dabswell
