#include "Views/Editor/BindingEditorSheet.h"

#include "Managers/MultitouchManager.h"
#include "Managers/PositionRecorder.h"
#include "Models/TapPositionMappings.h"
#include "Models/Trimming.h"
#include "Platform/CFormat.h"
#include "Platform/Clock.h"
#include "Views/Editor/BindingRecordingSection.h"
#include "Views/Editor/ClickRequirementSection.h"
#include "Views/Editor/EditorWidgets.h"
#include "Views/Editor/SliderBlock.h"
#include "Views/Editor/TabOrder.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/FormSlider.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Symbols.h"
#include "Views/Pickers/AppPickerView.h"
#include "Views/Pickers/FocusWindowPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

namespace {
// The actions the menu offers, in their listing order; a custom command is never offered.
constexpr TapAction kMenuActions[] = {
    TapAction::none,        TapAction::switchDesktopLeft, TapAction::switchDesktopRight,
    TapAction::closeWindow, TapAction::openApp,           TapAction::focusWindow,
    TapAction::hideAll,     TapAction::toggleDabswell,
};

bool needsApplication(TapAction action) {
    return action == TapAction::openApp || action == TapAction::focusWindow;
}

// The block of a picker place: its caption title over the pickers, spacing given.
QWidget* pickerBlock(const QString& title, int spacing, const char* objectName, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QString::fromLatin1(objectName));
    W::column(block, spacing)->addWidget(W::captionTitle(title, block));
    return block;
}
} // namespace

BindingEditorSheet::BindingEditorSheet(Mode mode, TapPositionMappings& positionMappings,
                                       PositionRecorder& recorder, MultitouchManager& trackpad,
                                       Clock& clock, std::function<void()> onDismiss,
                                       PlatformServices* platform, QWidget* parent)
    : QDialog(parent), mode_(std::move(mode)), positionMappings_(positionMappings),
      recorder_(recorder), trackpad_(trackpad), onDismiss_(std::move(onDismiss)),
      platform_(platform), clock_(clock),
      mappingId_(mode_.isEdit() ? mode_.editing->id : QUuid::createUuid()),
      state_(initialState(mode_)) {
    setObjectName(QStringLiteral("editor"));
    setWindowTitle(mode_.isEdit() ? QStringLiteral("Edit Tap Binding")
                                  : QStringLiteral("New Tap Binding"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    setSizeGripEnabled(false);

    auto* outer = W::column(this, 0);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("editor.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes straight to the form's controls; the form scrolls to each one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* formWidget = new QWidget(scroll_);
    formWidget->setObjectName(QStringLiteral("editor.form"));
    form_ = new QVBoxLayout(formWidget);
    form_->setContentsMargins(20, 20, 20, 20);
    form_->setSpacing(16);

    form_->addWidget(makeHeader(formWidget));
    form_->addWidget(makeNameBlock(formWidget));
    form_->addWidget(makeActionBlock(formWidget));
    // The picker places come and go here, after the action block.
    form_->addWidget(W::divider(formWidget));

    recording_ = new BindingRecordingSection(recorder_, trackpad_, state_.samples,
                                             state_.matchRadius, formWidget);
    form_->addWidget(makeCard(recording_, 10, "editor.recordingCard", formWidget));

    radius_ = new SliderBlock(
        {QStringLiteral("Match Radius"), 0.02, 0.3, 200, QStringLiteral("Smaller (precise spot)"),
         QStringLiteral("Bigger (loose area)"),
         QStringLiteral("This is the actual radius around your recorded position that counts as "
                        "a match. The pale circle on the map above shows it live."),
         3},
        formWidget);
    radius_->setObjectName(QStringLiteral("editor.radius"));
    radius_->slider()->setObjectName(QStringLiteral("editor.radiusSlider"));
    radius_->valueLabel()->setObjectName(QStringLiteral("editor.radiusValue"));
    radius_->setValue(state_.matchRadius);
    radius_->setValueText(radiusText(state_.matchRadius));
    connect(radius_, &SliderBlock::valueMoved, this, [this](double r) {
        state_.matchRadius = r;
        radius_->setValueText(radiusText(r));
        recording_->setMatchRadius(r);
    });
    form_->addWidget(makeCard(radius_, 6, "editor.radiusCard", formWidget));

    click_ = new ClickRequirementSection(state_.requireClick, state_.action, formWidget);
    connect(click_, &ClickRequirementSection::requireClickToggled, this, [this](bool on) {
        state_.requireClick = on;
        refreshPressureCard();
    });
    form_->addWidget(makeCard(click_, 6, "editor.clickCard", formWidget));

    pressure_ = new SliderBlock(
        {QStringLiteral("Required Tap Pressure"), 0.0, 1.5, 20,
         QStringLiteral("Any tap (incl. light brushes)"), QStringLiteral("Firm press only"),
         QStringLiteral("Filters out accidental light brushes. The trackpad measures finger "
                        "contact size; firmer presses give bigger sizes. Watch the 'TRACKPAD TAP "
                        "... size=...' log lines to see how strong your normal taps register."),
         2},
        formWidget);
    pressure_->slider()->setObjectName(QStringLiteral("editor.pressureSlider"));
    pressure_->valueLabel()->setObjectName(QStringLiteral("editor.pressureValue"));
    pressure_->setValue(state_.minimumPressure);
    pressure_->setValueText(pressureText(state_.minimumPressure));
    connect(pressure_, &SliderBlock::valueMoved, this, [this](double p) {
        state_.minimumPressure = p;
        pressure_->setValueText(pressureText(p));
    });
    pressureCard_ = makeCard(pressure_, 6, "editor.pressureCard", formWidget);
    form_->addWidget(pressureCard_);
    form_->addStretch(1);

    scroll_->setWidget(formWidget);
    outer->addWidget(scroll_, 1);
    outer->addWidget(W::divider(this));
    outer->addWidget(makeBottomBar());

    // A finished recording becomes the binding's one sample.
    connect(&recorder_, &PositionRecorder::isCompleteChanged, this, [this] {
        if (recorder_.isComplete())
            takeCompletedRecording();
    });

    refreshPickerPlaces();
    refreshPressureCard();
    refreshSaveEnabled();
}

BindingEditorSheet::~BindingEditorSheet() {
    runDismissal();
}

BindingEditorSheet::EditingState BindingEditorSheet::initialState(const Mode& mode) {
    EditingState s;
    if (!mode.isEdit()) {
        s.name = QStringLiteral("New Binding");
        return s;
    }
    const TapPositionMapping& b = *mode.editing;
    s.name = b.name;
    s.action = b.action;
    s.bundleId = b.appName;
    s.windowTitle = b.windowTitle.value_or(QString());
    s.targetWindowID = b.targetWindowID;
    s.samples = b.samples;
    s.lastRecordedAt = b.lastRecordedAt;
    // The radius it matches with today, whatever made it.
    s.matchRadius = b.matchRadius();
    s.minimumPressure = b.minimumPressure;
    s.requireClick = b.requireClick;
    s.clickForce = b.clickForce;
    return s;
}

QWidget* BindingEditorSheet::makeHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("editor.header"));
    auto* row = W::row(header, 8);
    row->addWidget(
        W::symbol(QStringLiteral("hand.tap.fill"), TextStyle::Title2, Style::blue(), header), 0,
        Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = W::label(windowTitle(), TextStyle::Headline, Foreground::Primary, header);
    title->setObjectName(QStringLiteral("editor.title"));
    texts->addWidget(title);
    texts->addWidget(
        W::label(QStringLiteral("Tap your laptop to mark a position, then bind it to an action."),
                 TextStyle::Caption, Foreground::Secondary, header));
    row->addLayout(texts);
    row->addStretch(1);
    return header;
}

QWidget* BindingEditorSheet::makeNameBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = W::column(block, 4);
    auto* caption = W::captionTitle(QStringLiteral("Name"), block);
    column->addWidget(caption);
    nameField_ = new QLineEdit(state_.name, block);
    caption->setBuddy(nameField_);
    nameField_->setObjectName(QStringLiteral("editor.name"));
    nameField_->setPlaceholderText(QStringLiteral("e.g. Right Palm Rest"));
    nameField_->setAccessibleName(QStringLiteral("Name"));
    connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.name = text;
        refreshSaveEnabled();
    });
    column->addWidget(nameField_);
    return block;
}

QWidget* BindingEditorSheet::makeActionBlock(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = W::column(block, 4);
    auto* caption = W::captionTitle(QStringLiteral("Action"), block);
    column->addWidget(caption);
    actionMenu_ = new QComboBox(block);
    // A pop-up's accessible name is its current entry; its caption labels it.
    caption->setBuddy(actionMenu_);
    actionMenu_->setObjectName(QStringLiteral("editor.action"));
    actionMenu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    actionMenu_->setAccessibleName(QStringLiteral("Action"));
    for (TapAction action : kMenuActions)
        actionMenu_->addItem(Symbols::icon(TapActions::symbolName(action)),
                             TapActions::displayName(action), TapActions::rawValue(action));
    // A custom command has no entry: the menu shows no choice until another is made.
    actionMenu_->setCurrentIndex(actionMenu_->findData(TapActions::rawValue(state_.action)));
    connect(actionMenu_, &QComboBox::activated, this, [this](int index) {
        if (const auto action = TapActions::fromRawValue(actionMenu_->itemData(index).toString()))
            chooseAction(*action);
    });
    column->addWidget(actionMenu_, 0, Qt::AlignLeft);
    return block;
}

QWidget* BindingEditorSheet::makeCard(QWidget* content, int spacing, const char* objectName,
                                      QWidget* parent) {
    auto* card = new RoundedBox(8, Style::controlBackground(), parent);
    card->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(spacing);
    content->setParent(card);
    column->addWidget(content);
    return card;
}

QWidget* BindingEditorSheet::makeBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editor.bottomBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Window));
    bar->setPalette(pal);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 20, 12);

    if (mode_.isEdit()) {
        delete_ =
            ButtonStyles::make(QStringLiteral("Delete"), QStringLiteral("trash"),
                               ButtonStyles::Look::Destructive, ButtonStyles::Size::Regular, bar);
        delete_->setObjectName(QStringLiteral("editor.delete"));
        connect(delete_, &QPushButton::clicked, this, [this] { deleteBinding(); });
        row->addWidget(delete_);
    }
    row->addStretch(1);
    cancel_ = ButtonStyles::make(QStringLiteral("Cancel"), QString(), ButtonStyles::Look::Bordered,
                                 ButtonStyles::Size::Regular, bar);
    cancel_->setObjectName(QStringLiteral("editor.cancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    row->addWidget(cancel_);
    save_ = ButtonStyles::make(QStringLiteral("Save"), QString(), ButtonStyles::Look::Prominent,
                               ButtonStyles::Size::Regular, bar);
    save_->setObjectName(QStringLiteral("editor.save"));
    // Return presses Save, and only Save; a disabled Save makes it do nothing.
    save_->setAutoDefault(true);
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(save_);
    return bar;
}

void BindingEditorSheet::chooseAction(TapAction action) {
    if (action == state_.action)
        return;
    state_.action = action;
    // A stray light tap would switch detection off; a click is the safer default.
    if (action == TapAction::toggleDabswell) {
        state_.requireClick = true;
        click_->setRequireClick(true);
    }
    click_->setAction(action);
    refreshPickerPlaces();
    refreshPressureCard();
    refreshSaveEnabled();
}

void BindingEditorSheet::setBundleId(const std::optional<QString>& bundleId) {
    state_.bundleId = bundleId;
    // Both application pickers show the one choice; the window picker lists its windows.
    if (openAppPicker_ && openAppPicker_->selectedBundleId() != bundleId)
        openAppPicker_->setSelectedBundleId(bundleId);
    if (focusAppPicker_ && focusAppPicker_->selectedBundleId() != bundleId)
        focusAppPicker_->setSelectedBundleId(bundleId);
    if (windowPicker_ && windowPicker_->bundleId() != bundleId)
        windowPicker_->setBundleId(bundleId);
    refreshSaveEnabled();
}

void BindingEditorSheet::refreshPickerPlaces() {
    // Each place is built when its action is chosen and dropped when another is, so its pickers
    // start afresh on every appearance.
    const int place = form_->indexOf(actionMenu_->parentWidget()) + 1;
    const bool wantsOpenApp = state_.action == TapAction::openApp;
    const bool wantsFocusWindow = state_.action == TapAction::focusWindow;
    QWidget* formWidget = actionMenu_->parentWidget()->parentWidget();

    if (!wantsOpenApp && openAppBlock_) {
        delete openAppBlock_;
        openAppBlock_ = nullptr;
        openAppPicker_ = nullptr;
    }
    if (!wantsFocusWindow && focusWindowBlock_) {
        delete focusWindowBlock_;
        focusWindowBlock_ = nullptr;
        focusAppPicker_ = nullptr;
        windowPicker_ = nullptr;
    }
    if (wantsOpenApp && !openAppBlock_) {
        openAppBlock_ =
            pickerBlock(QStringLiteral("App to Open"), 4, "editor.openAppBlock", formWidget);
        openAppPicker_ = new AppPickerView(platform_, state_.bundleId, openAppBlock_);
        openAppPicker_->setObjectName(QStringLiteral("editor.openAppPicker"));
        connect(openAppPicker_, &AppPickerView::selectedBundleIdChanged, this,
                [this](const std::optional<QString>& id) { setBundleId(id); });
        openAppBlock_->layout()->addWidget(openAppPicker_);
        form_->insertWidget(place, openAppBlock_);
    }
    if (wantsFocusWindow && !focusWindowBlock_) {
        focusWindowBlock_ =
            pickerBlock(QStringLiteral("App"), 8, "editor.focusWindowBlock", formWidget);
        focusAppPicker_ = new AppPickerView(platform_, state_.bundleId, focusWindowBlock_);
        focusAppPicker_->setObjectName(QStringLiteral("editor.focusAppPicker"));
        connect(focusAppPicker_, &AppPickerView::selectedBundleIdChanged, this,
                [this](const std::optional<QString>& id) { setBundleId(id); });
        focusWindowBlock_->layout()->addWidget(focusAppPicker_);
        windowPicker_ =
            new FocusWindowPicker(platform_, state_.bundleId, state_.windowTitle,
                                  state_.targetWindowID, mode_.isEdit(), focusWindowBlock_);
        windowPicker_->setObjectName(QStringLiteral("editor.windowPicker"));
        connect(windowPicker_, &FocusWindowPicker::windowTitleChanged, this,
                [this](const QString& title) { state_.windowTitle = title; });
        connect(windowPicker_, &FocusWindowPicker::targetWindowIDChanged, this,
                [this](const std::optional<std::uint32_t>& id) { state_.targetWindowID = id; });
        focusWindowBlock_->layout()->addWidget(windowPicker_);
        form_->insertWidget(place, focusWindowBlock_);
    }
    // A picker made now would come last on Tab; Tab follows the form from top to bottom.
    const QList<QWidget*> order = TabOrder::inLayoutOrder(this);
    if (!order.isEmpty())
        TabOrder::placeAfter(order.front(), order.mid(1));
}

void BindingEditorSheet::refreshPressureCard() {
    pressureCard_->setVisible(!state_.requireClick);
}

bool BindingEditorSheet::canSave() const {
    if (trimmedSpacesAndTabs(state_.name).isEmpty())
        return false;
    if (needsApplication(state_.action) && (!state_.bundleId || state_.bundleId->isEmpty()))
        return false;
    return true;
}

void BindingEditorSheet::refreshSaveEnabled() {
    save_->setEnabled(canSave());
}

void BindingEditorSheet::takeCompletedRecording() {
    const auto& captured = recorder_.capturedSamples();
    if (!captured.empty()) {
        state_.samples = {captured.back()};
        state_.lastRecordedAt = clock_.now();
        recording_->setSamples(state_.samples);
    }
    recorder_.reset();
}

QString BindingEditorSheet::pressureLabel(double p) {
    if (p < 0.05)
        return QStringLiteral("any touch");
    if (p < 0.25)
        return QStringLiteral("light");
    if (p < 0.55)
        return QStringLiteral("medium");
    if (p < 0.85)
        return QStringLiteral("firm");
    return QStringLiteral("very firm");
}

QString BindingEditorSheet::radiusText(double radius) {
    return cformat("%.3f  (≈ %.0f%% of trackpad)", radius, radius * 100.0);
}

QString BindingEditorSheet::pressureText(double pressure) {
    return cformat("%.2f  (%s)", pressure, pressureLabel(pressure).toUtf8().constData());
}

TapPositionMapping BindingEditorSheet::builtBinding() const {
    TapPositionMapping b;
    b.id = mappingId_;
    const QString name = trimmedSpacesAndTabs(state_.name);
    b.name = name.isEmpty() ? QStringLiteral("Untitled") : name;
    b.action = state_.action;
    if (needsApplication(state_.action))
        b.appName = state_.bundleId;
    if (state_.action == TapAction::focusWindow) {
        b.windowTitle = trimmedSpacesAndTabs(state_.windowTitle);
        b.targetWindowID = state_.targetWindowID;
    }
    b.samples = state_.samples;
    if (!state_.samples.empty())
        b.lastRecordedAt = state_.lastRecordedAt ? *state_.lastRecordedAt : clock_.now();
    b.matchTolerance = 1.0;
    b.explicitMatchRadius = state_.matchRadius;
    b.minimumPressure = state_.minimumPressure;
    b.requireClick = state_.requireClick;
    b.clickForce = state_.clickForce;
    return b;
}

void BindingEditorSheet::save() {
    const TapPositionMapping binding = builtBinding();
    if (mode_.isEdit())
        positionMappings_.update(binding);
    else
        positionMappings_.add(binding);
    recorder_.cancel();
    accept();
}

void BindingEditorSheet::deleteBinding() {
    positionMappings_.remove(mappingId_);
    recorder_.cancel();
    accept();
}

void BindingEditorSheet::cancel() {
    recorder_.cancel();
    reject();
}

void BindingEditorSheet::done(int result) {
    // Ended already: a later reject() announces no second end.
    if (dismissed_ && !isVisible())
        return;
    QPointer<BindingEditorSheet> self(this);
    QDialog::done(result);
    // A handler of finished() may have deleted the sheet; its destructor then ran the dismissal.
    if (self)
        runDismissal();
}

void BindingEditorSheet::runDismissal() {
    if (dismissed_)
        return;
    dismissed_ = true;
    // The disappear action: no countdown or capture outlives the sheet.
    recorder_.cancel();
    if (const auto dismiss = onDismiss_)
        dismiss();
}

} // namespace dabswell
