#include "MenuBarMenu.h"

#include "Managers/AppCoordinator.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "UpdaterController.h"
#include "Views/Look/Controls.h"
#include "Views/Look/OneLineText.h"
#include "Views/Look/Symbols.h"

namespace dabswell {

namespace {
// A profile name as menu text: ampersands are literal, not mnemonics, and a tab (which Qt
// takes as the start of the shortcut column) shows as a blank.
QString literal(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QKeySequence profileHotkey(qsizetype index) {
    switch (index) {
    case 0:
        return QKeySequence(Qt::CTRL | Qt::Key_1);
    case 1:
        return QKeySequence(Qt::CTRL | Qt::Key_2);
    case 2:
        return QKeySequence(Qt::CTRL | Qt::Key_3);
    default:
        return QKeySequence();
    }
}
} // namespace

MenuBarMenu::MenuBarMenu(AppSettings& settings, AppCoordinator& coordinator,
                         UpdaterController* updater, std::function<void()> showWindow,
                         std::function<void()> quit, QWidget* parent)
    : QMenu(parent), settings_(settings), coordinator_(coordinator), updater_(updater),
      showWindow_(std::move(showWindow)), quit_(std::move(quit)) {
    setTitle(QStringLiteral("Dabswell"));
    setObjectName(QStringLiteral("menuBarMenu"));
    // The toggle's box outlined readably on a light and a dark menu.
    Controls::outlineCheckBoxes(this);
    // A profile's name cut short shows whole on hover.
    setToolTipsVisible(true);
    // Queued: a row's own action may be what changed the store, and rebuilding deletes it.
    connect(&coordinator_, &AppCoordinator::positionMappingsChanged, this, &MenuBarMenu::rebuild,
            Qt::QueuedConnection);
    connect(&settings_.defaults(), &UserDefaults::changed, this, [this](const QString& key) {
        if (AppSettings::isKey(key, AppSettings::kTapEnabledKey))
            refreshToggle();
    });
    rebuild();
}

QList<QAction*> MenuBarMenu::shortcutActions() const {
    QList<QAction*> out;
    for (QAction* a : actions())
        if (!a->shortcut().isEmpty())
            out.push_back(a);
    return out;
}

void MenuBarMenu::rebuild() {
    // clear() keeps actions that another widget also holds (the window's shortcuts); deleting
    // them takes them off there too, so no stale shortcut stays behind.
    for (QAction* a : actions())
        if (a->parent() == this)
            delete a;
    clear();
    QAction* show = addAction(QStringLiteral("Show Dabswell"));
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(show, &QAction::triggered, this, [this] { showWindow_(); });

    addSeparator();
    addSection(QStringLiteral("Profiles"));
    const TapPositionMappings& store = coordinator_.positionMappings();
    const auto& profiles = store.profiles();
    for (qsizetype index = 0; index < static_cast<qsizetype>(profiles.size()); ++index) {
        const TapProfile& profile = profiles[static_cast<size_t>(index)];
        // On one line and no wider than kMaxNameWidth, cut in the middle so names that differ
        // at the end stay apart.
        QAction* row = addAction(literal(
            OneLineText::elided(profile.name, fontMetrics(), kMaxNameWidth, Qt::ElideMiddle)));
        row->setToolTip(OneLineText::of(profile.name));
        row->setObjectName(QStringLiteral("profile.") + profile.id.toString(QUuid::WithoutBraces));
        row->setData(profile.id);
        const bool active = profile.id == store.activeProfileId();
        if (active) {
            // Drawn with the check mark symbol, and exposed as a checked item.
            row->setIcon(Symbols::icon(QStringLiteral("checkmark")));
            row->setCheckable(true);
            row->setChecked(true);
        }
        row->setShortcut(profileHotkey(index));
        row->setShortcutContext(Qt::ApplicationShortcut);
        const QUuid id = profile.id;
        connect(row, &QAction::triggered, this, [this, id, row] {
            coordinator_.positionMappings().switchTo(id);
            // Choosing the active profile again changes nothing, so no rebuild puts the check
            // back that the click took away.
            if (row->isCheckable())
                row->setChecked(coordinator_.positionMappings().activeProfileId() == id);
        });
    }

    addSeparator();
    toggle_ = addAction(QStringLiteral("Tap Gestures"));
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::toggled, this, [this](bool on) {
        if (settings_.tapEnabled() != on)
            settings_.setTapEnabled(on);
    });
    refreshToggle();

    if (updater_) {
        QAction* check = addAction(QStringLiteral("Check for Updates…"));
        connect(check, &QAction::triggered, this, [this] { updater_->checkForUpdates(); });
    }

    addSeparator();
    QAction* quit = addAction(QStringLiteral("Quit Dabswell"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] { quit_(); });

    for (QAction* a : actions())
        if (!a->shortcut().isEmpty())
            a->setShortcutContext(Qt::ApplicationShortcut);
    emit rebuilt();
}

void MenuBarMenu::refreshToggle() {
    if (!toggle_)
        return;
    const QSignalBlocker block(toggle_);
    toggle_->setChecked(settings_.tapEnabled());
}

} // namespace dabswell
