#include "Views/General/TouchpadNotice.h"

#include "Platform/InstallPaths.h"
#include "Views/Look/Labels.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Kind = MultitouchManager::TouchpadStatus::Kind;
using Style::Foreground;
using Style::TextStyle;

constexpr int kSymbolSize = 14;

} // namespace

TouchpadNotice::TouchpadNotice(const MultitouchManager& trackpad, Look look, QWidget* parent)
    : QWidget(parent), trackpad_(trackpad), look_(look) {
    setObjectName(QStringLiteral("touchpadNotice"));
    auto* column = new QVBoxLayout(this);
    const int inset = look == Look::boxed ? 12 : 0;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("touchpadNoticeSymbol"));
    symbol->setProperty("symbolName", QStringLiteral("xmark.circle.fill"));
    symbol->setPixmap(
        Symbols::pixmap(QStringLiteral("xmark.circle.fill"), kSymbolSize, Style::orange()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    reason_ = Labels::wrapping(QString(), TextStyle::Caption, Foreground::Primary, this);
    reason_->setObjectName(QStringLiteral("touchpadNoticeReason"));
    reason_->setFont(Style::semibold(Style::font(TextStyle::Caption)));
    row->addWidget(reason_, 1);
    column->addLayout(row);
    fix_ = Labels::wrapping(QString(), TextStyle::Caption, Foreground::Secondary, this);
    fix_->setObjectName(QStringLiteral("touchpadNoticeFix"));
    fix_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(fix_);

    connect(&trackpad_, &MultitouchManager::touchpadStatusChanged, this, &TouchpadNotice::refresh);
    hadProblem_ = hasProblem();
    refresh();
}

void TouchpadNotice::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (look_ != Look::boxed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, Style::withAlpha(Style::orange(), 0.12f));
}

bool TouchpadNotice::hasProblem() const {
    return trackpad_.touchpadStatus().kind != Kind::readable;
}

void TouchpadNotice::setWanted(bool wanted) {
    wanted_ = wanted;
    refresh();
}

void TouchpadNotice::refresh() {
    const MultitouchManager::TouchpadStatus& status = trackpad_.touchpadStatus();
    const bool problem = hasProblem();
    if (problem) {
        reason_->setText(reasonText(status));
        fix_->setText(fixText(status));
        // A screen reader reads the whole notice as one.
        setAccessibleName(reason_->text());
        setAccessibleDescription(fix_->text());
    }
    setVisible(problem && wanted_);
    if (problem != hadProblem_) {
        hadProblem_ = problem;
        emit problemChanged();
    }
}

QString TouchpadNotice::reasonText(const MultitouchManager::TouchpadStatus& status) {
    switch (status.kind) {
    case Kind::readable:
        return {};
    case Kind::noPermission:
        return QStringLiteral("No permission to read the touchpad %1 — taps cannot be detected.")
            .arg(status.devnode);
    case Kind::libraryNotLoaded:
        return QStringLiteral("The touchpad library could not be loaded — taps cannot be "
                              "detected.");
    case Kind::notFound:
        break;
    }
    return QStringLiteral("No touchpad found — taps cannot be detected.");
}

QString TouchpadNotice::fixText(const MultitouchManager::TouchpadStatus& status) {
    if (status.kind == Kind::readable)
        return {};
    if (status.kind == Kind::libraryNotLoaded)
        return QStringLiteral("Dabswell looked for it at %1 (%2). Install Dabswell again "
                              "(cmake --install) so that it is there, then start Dabswell "
                              "again.")
            .arg(status.libraryPath, status.libraryError);
    const QString rule =
        QDir(InstallPaths::dataDir()).filePath(QStringLiteral("70-dabswell-touchpad.rules"));
    return QStringLiteral("%1Give your user read access to the touchpad: copy the installed udev "
                          "rule %2 to /etc/udev/rules.d/ and run sudo udevadm control --reload "
                          "&& sudo udevadm trigger, or join the input group (sudo usermod -aG "
                          "input $USER) and log out and in again.")
        .arg(status.kind == Kind::notFound
                 ? QStringLiteral("If this computer has a touchpad, Dabswell may not be allowed "
                                  "to see it. ")
                 : QString(),
             QDir::cleanPath(rule));
}

} // namespace dabswell
