#include "Views/Pickers/AppPickerView.h"

#include "Managers/InstalledAppsProvider.h"
#include "Models/Trimming.h"
#include "Platform/PlatformServices.h"
#include "Views/Look/ElidingLabel.h"
#include "Views/Look/Labels.h"
#include "Views/Look/PointFont.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Pickers/AppPickerListModel.h"
#include "Views/Pickers/AppPickerRowDelegate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

ElidingLabel* elidingLabel(const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new ElidingLabel(QString(), parent);
    l->setFont(font);
    Style::setForeground(l, color);
    return l;
}

QToolButton* symbolButton(const QString& symbol, const QColor& tint, const QString& tip,
                          QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(QIcon(Symbols::pixmap(symbol, 32, tint)));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setProperty("symbolName", symbol);
    return b;
}

constexpr int kChipIcon = 22;
} // namespace

AppPickerView::AppPickerView(PlatformServices* platform, std::optional<QString> selectedBundleId,
                             QWidget* parent)
    : QWidget(parent), platform_(platform), selectedBundleId_(std::move(selectedBundleId)) {
    setObjectName(QStringLiteral("appPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeChip());
    layout->addWidget(makeSearchBar());
    layout->addWidget(makeLoadingRow());

    model_ = new AppPickerListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("appPicker.list"));
    list_->setModel(model_);
    list_->setItemDelegate(new AppPickerRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setSpacing(0);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    list_->setMaximumHeight(kListMaxHeight);
    // A click, or Return on the current row.
    for (auto signal : {&QListView::clicked, &QListView::activated})
        connect(list_, signal, this, [this](const QModelIndex& index) {
            choose(index.data(AppPickerListModel::IdRole).toString());
        });
    layout->addWidget(list_);
    refresh();
}

AppPickerView::~AppPickerView() = default;

QWidget* AppPickerView::makeChip() {
    auto* chip = new RoundedBox(6, Style::withAlpha(Style::blue(), 0.1f), this);
    chip->setObjectName(QStringLiteral("appPicker.chip"));
    chip_ = chip;
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    chipIcon_ = new QLabel(chip);
    chipIcon_->setObjectName(QStringLiteral("appPicker.chipIcon"));
    chipIcon_->setFixedSize(kChipIcon, kChipIcon);
    chipIcon_->setAlignment(Qt::AlignCenter);
    row->addWidget(chipIcon_, 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    // A long name or identifier ends in "…" within the chip; the chip never widens the form.
    chipName_ =
        elidingLabel(pointFont(13, QFont::Medium), Style::foreground(Foreground::Primary), chip);
    chipName_->setObjectName(QStringLiteral("appPicker.chipName"));
    chipId_ = elidingLabel(pointFont(10), Style::foreground(Foreground::Tertiary), chip);
    chipId_->setObjectName(QStringLiteral("appPicker.chipId"));
    lines->addWidget(chipName_);
    lines->addWidget(chipId_);
    row->addLayout(lines, 1);

    auto* change = symbolButton(QStringLiteral("pencil"), Style::foreground(Foreground::Primary),
                                QStringLiteral("Change app"), chip);
    change->setObjectName(QStringLiteral("appPicker.change"));
    change_ = change;
    connect(change, &QToolButton::clicked, this, [this] { setExpanded(true); });
    row->addWidget(change);

    auto* clear =
        symbolButton(QStringLiteral("xmark.circle.fill"), Style::withAlpha(Style::red(), 0.7f),
                     QStringLiteral("Clear selection"), chip);
    clear->setObjectName(QStringLiteral("appPicker.clear"));
    connect(clear, &QToolButton::clicked, this, [this] { clearSelection(); });
    row->addWidget(clear);
    return chip;
}

QWidget* AppPickerView::makeSearchBar() {
    auto* bar = new RoundedBox(6, Style::controlBackground(), this);
    bar->setObjectName(QStringLiteral("appPicker.searchBar"));
    searchBar_ = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);

    auto* glass = new QLabel(bar);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 14,
                                     Style::foreground(Foreground::Secondary)));
    glass->setProperty("symbolName", QStringLiteral("magnifyingglass"));
    row->addWidget(glass);

    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("appPicker.search"));
    search_->setPlaceholderText(QStringLiteral("Search apps…"));
    search_->setAccessibleName(search_->placeholderText());
    search_->setFrame(false);
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = search_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(pal);
    connect(search_, &QLineEdit::textChanged, this, [this] { refreshList(); });
    row->addWidget(search_, 1);

    cancel_ = new QToolButton(bar);
    cancel_->setObjectName(QStringLiteral("appPicker.cancel"));
    cancel_->setAutoRaise(true);
    cancel_->setText(QStringLiteral("Cancel"));
    cancel_->setFont(Style::font(TextStyle::Caption));
    Style::setForeground(cancel_, Style::blue());
    QPalette cp = cancel_->palette();
    cp.setColor(QPalette::ButtonText, Style::blue());
    cancel_->setPalette(cp);
    connect(cancel_, &QToolButton::clicked, this, [this] {
        setExpanded(false);
        search_->clear();
    });
    row->addWidget(cancel_);
    return bar;
}

QWidget* AppPickerView::makeLoadingRow() {
    loadingRow_ = new QWidget(this);
    loadingRow_->setObjectName(QStringLiteral("appPicker.loading"));
    auto* row = new QHBoxLayout(loadingRow_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(loadingRow_);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(32, 8);
    row->addWidget(spinner);
    auto* text = new QLabel(QStringLiteral("Scanning Applications…"), loadingRow_);
    text->setObjectName(QStringLiteral("appPicker.loadingText"));
    Style::apply(text, TextStyle::Caption, Foreground::Secondary);
    row->addWidget(text);
    row->addStretch(1);
    return loadingRow_;
}

void AppPickerView::setSelectedBundleId(std::optional<QString> bundleId) {
    if (bundleId == selectedBundleId_)
        return;
    selectedBundleId_ = std::move(bundleId);
    refresh();
}

QString AppPickerView::query() const {
    return search_->text();
}

bool AppPickerView::showsChip() const {
    return selectedBundleId_.has_value() && !isExpanded_;
}

std::vector<InstalledApp> AppPickerView::filteredApps() const {
    if (!provider_)
        return {};
    const QString needle = trimmedSpacesAndTabs(search_->text());
    if (needle.isEmpty())
        return provider_->apps();
    std::vector<InstalledApp> out;
    for (const InstalledApp& app : provider_->apps())
        if (app.name.contains(needle, Qt::CaseInsensitive) ||
            app.id.contains(needle, Qt::CaseInsensitive))
            out.push_back(app);
    return out;
}

void AppPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!provider_) {
        provider_ =
            new InstalledAppsProvider(platform_ ? &platform_->applicationFolders : nullptr, this);
        connect(provider_, &InstalledAppsProvider::appsChanged, this, [this] {
            refreshChip();
            refreshList();
        });
        connect(provider_, &InstalledAppsProvider::isLoadingChanged, this, [this] { refresh(); });
    }
    provider_->reload();
    setExpanded(!selectedBundleId_.has_value());
}

void AppPickerView::choose(const QString& id) {
    // A click that also activates the row chooses once.
    if (selectedBundleId_ == id && showsChip())
        return;
    selectedBundleId_ = id;
    isExpanded_ = false;
    search_->clear();
    refresh();
    emit selectedBundleIdChanged(selectedBundleId_);
}

void AppPickerView::clearSelection() {
    selectedBundleId_.reset();
    isExpanded_ = true;
    refresh();
    emit selectedBundleIdChanged(selectedBundleId_);
}

void AppPickerView::setExpanded(bool expanded) {
    isExpanded_ = expanded;
    refresh();
}

void AppPickerView::refresh() {
    const bool chip = showsChip();
    const bool loading = provider_ && provider_->isLoading();
    // The focus in the face going away moves to the face coming in before it hides; left to
    // itself it would fall to a control further down the form, which would scroll to it.
    const QWidget* focused = QApplication::focusWidget();
    const bool focusLeaves =
        focused && (chip ? (searchBar_->isAncestorOf(focused) || focused == list_)
                         : chip_->isAncestorOf(focused));
    (chip ? chip_ : searchBar_)->setVisible(true);
    if (focusLeaves)
        (chip ? static_cast<QWidget*>(change_) : search_)->setFocus(Qt::OtherFocusReason);
    (chip ? searchBar_ : chip_)->setVisible(false);
    cancel_->setVisible(selectedBundleId_.has_value());
    loadingRow_->setVisible(!chip && loading);
    list_->setVisible(!chip && !loading);
    refreshChip();
    refreshList();
}

void AppPickerView::refreshChip() {
    if (!selectedBundleId_)
        return;
    const InstalledApp* record = nullptr;
    if (provider_)
        for (const InstalledApp& app : provider_->apps())
            if (app.id == *selectedBundleId_) {
                record = &app;
                break;
            }
    if (record && !record->icon.isNull()) {
        QPixmap icon = QPixmap::fromImage(record->icon);
        const qreal dpr = icon.devicePixelRatio();
        icon = icon.scaled(QSize(kChipIcon, kChipIcon) * dpr, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
        icon.setDevicePixelRatio(dpr);
        chipIcon_->setPixmap(icon);
        chipIcon_->setProperty("symbolName", QString());
    } else {
        chipIcon_->setPixmap(Symbols::pixmap(QStringLiteral("app.fill"), 18,
                                             Style::foreground(Foreground::Secondary)));
        chipIcon_->setProperty("symbolName", QStringLiteral("app.fill"));
    }
    chipName_->setText(record ? record->name : *selectedBundleId_);
    chipId_->setText(*selectedBundleId_);
}

void AppPickerView::refreshList() {
    model_->setSelectedId(selectedBundleId_);
    model_->setApps(filteredApps());
    const int rows = model_->rowCount();
    int height = 0;
    if (rows > 0)
        height = rows * list_->sizeHintForRow(0) + 2 * list_->frameWidth();
    list_->setFixedHeight(std::min(height, kListMaxHeight));
}

} // namespace dabswell
