#include "Views/Editor/BindingRecordingSection.h"

#include "Managers/MultitouchManager.h"
#include "Managers/PositionRecorder.h"
#include "Platform/CFormat.h"
#include "Views/Editor/CaptureView.h"
#include "Views/Editor/CountdownView.h"
#include "Views/Editor/EditorWidgets.h"
#include "Views/General/TouchpadNotice.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/PointFont.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Pad/TrackpadMapView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

using Style::Foreground;
using Style::TextStyle;
namespace W = EditorWidgets;

namespace {
const QString kMapTitle =
    QStringLiteral("Trackpad map (red = recorded position; pale circle = match area; blue = live "
                   "touch)");

// Fixed pitch at 11 of the body's 13 points, scaled like every other text.
QFont recordedFont() {
    return Style::monospacedDigits(pointFont(11));
}
} // namespace

BindingRecordingSection::BindingRecordingSection(PositionRecorder& recorder,
                                                 MultitouchManager& trackpad,
                                                 std::vector<TapSample> samples, double matchRadius,
                                                 QWidget* parent)
    : QWidget(parent), recorder_(recorder), trackpad_(trackpad), samples_(std::move(samples)) {
    auto* column = W::column(this, 10);

    // Status row.
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(W::captionTitle(QStringLiteral("Tap Position"), this));
    statusRow->addStretch(1);
    status_ = W::label(QString(), TextStyle::Caption, Foreground::Secondary, this);
    status_->setObjectName(QStringLiteral("editor.recordingStatus"));
    statusRow->addWidget(status_);
    column->addLayout(statusRow);

    // The picture, with its legend above it.
    map_ = new TrackpadMapView(this);
    map_->setObjectName(QStringLiteral("editor.trackpadMap"));
    map_->setTitle(kMapTitle);
    map_->setMatchRadius(matchRadius);
    map_->setLiveTouches(trackpad_.liveTouches());
    column->addWidget(map_);

    // Position lines.
    noPosition_ = W::wrapping(QStringLiteral("No position recorded yet. Tap the button below, then "
                                             "tap your trackpad where you want this binding to "
                                             "fire."),
                              TextStyle::Caption, Style::foreground(Foreground::Secondary), this);
    noPosition_->setObjectName(QStringLiteral("editor.noPosition"));
    column->addWidget(noPosition_);

    recordedRow_ = new QWidget(this);
    recordedRow_->setObjectName(QStringLiteral("editor.recordedRow"));
    auto* recorded = W::row(recordedRow_, 6);
    recorded->addWidget(W::symbol(QStringLiteral("checkmark.circle.fill"), TextStyle::Body,
                                  Style::green(), recordedRow_));
    recordedText_ = W::label(QString(), TextStyle::Body, Foreground::Primary, recordedRow_);
    recordedText_->setObjectName(QStringLiteral("editor.recordedText"));
    recordedText_->setFont(recordedFont());
    recordedText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recorded->addWidget(recordedText_);
    recorded->addStretch(1);
    column->addWidget(recordedRow_);

    legacyRow_ = new QWidget(this);
    legacyRow_->setObjectName(QStringLiteral("editor.legacyRow"));
    auto* legacy = W::row(legacyRow_, 4);
    legacy->addWidget(W::symbol(QStringLiteral("exclamationmark.triangle.fill"),
                                TextStyle::Caption2, Style::orange(), legacyRow_),
                      0, Qt::AlignTop);
    legacyText_ = W::wrapping(QString(), TextStyle::Caption2, Style::orange(), legacyRow_);
    legacyText_->setObjectName(QStringLiteral("editor.legacyText"));
    legacy->addWidget(legacyText_, 1);
    column->addWidget(legacyRow_);

    column->addWidget(W::divider(this));

    // While no tap can come, the card says why; Record stays, for the pad that comes later.
    column->addWidget(new TouchpadNotice(trackpad_, TouchpadNotice::Look::boxed, this));

    // Controls: countdown, capture or the record button, by the recorder's state.
    countdownColumn_ = new QWidget(this);
    countdownColumn_->setObjectName(QStringLiteral("editor.countdownView"));
    W::column(countdownColumn_, 10)->addWidget(countdown_ = new CountdownView(countdownColumn_));
    connect(countdown_, &CountdownView::cancelClicked, this, [this] { recorder_.cancel(); });
    column->addWidget(countdownColumn_);

    captureColumn_ = new QWidget(this);
    captureColumn_->setObjectName(QStringLiteral("editor.captureView"));
    W::column(captureColumn_, 8)->addWidget(capture_ = new CaptureView(captureColumn_));
    connect(capture_, &CaptureView::cancelClicked, this, [this] { recorder_.cancel(); });
    column->addWidget(captureColumn_);

    recordRow_ = new QWidget(this);
    recordRow_->setObjectName(QStringLiteral("editor.recordControls"));
    auto* recordLayout = W::row(recordRow_, 8);
    record_ = ButtonStyles::make(QString(), QString(), ButtonStyles::Look::Prominent,
                                 ButtonStyles::Size::Regular, recordRow_);
    record_->setObjectName(QStringLiteral("editor.record"));
    connect(record_, &QPushButton::clicked, this, [this] { startRecording(); });
    recordLayout->addWidget(record_);
    recordLayout->addStretch(1);
    column->addWidget(recordRow_);

    // The picture follows every published frame; the controls follow the recorder.
    connect(&trackpad_, &MultitouchManager::liveTouchesChanged, map_,
            [this] { map_->setLiveTouches(trackpad_.liveTouches()); });
    for (auto signal :
         {&PositionRecorder::isCountingDownChanged, &PositionRecorder::isRecordingChanged,
          &PositionRecorder::countdownSecondsChanged})
        connect(&recorder_, signal, this, [this] { refreshControls(); });

    // Each face has one button: arrow keys stay on it rather than walking on to the radius
    // slider below, which the next arrow key would move.
    for (QWidget* button : std::initializer_list<QWidget*>{countdown_->cancelButton(),
                                                           capture_->cancelButton(), record_})
        button->installEventFilter(this);

    refreshPosition();
    refreshControls();
}

bool BindingRecordingSection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString BindingRecordingSection::recordedText(const TapSample& first) {
    return cformat("Recorded at x=%.4f  y=%.4f", first.x, first.y);
}

QString BindingRecordingSection::legacyText(std::size_t count) {
    return QStringLiteral("Legacy: ") + cformat("%lld", static_cast<long long>(count)) +
           QStringLiteral(" samples stored (older multi-sample binding). Re-record below to clean "
                          "up to a single position.");
}

void BindingRecordingSection::setSamples(std::vector<TapSample> samples) {
    samples_ = std::move(samples);
    refreshPosition();
}

void BindingRecordingSection::setMatchRadius(double radius) {
    map_->setMatchRadius(radius);
}

void BindingRecordingSection::startRecording() {
    // With nothing held over, the recorder asks for exactly one sample.
    recorder_.setCapturedSamples({});
    recorder_.setLastSample(std::nullopt);
    recorder_.start(kCountdown);
}

void BindingRecordingSection::refreshPosition() {
    const bool recorded = !samples_.empty();
    status_->setText(recorded ? QStringLiteral("Recorded") : QStringLiteral("Not recorded"));
    Style::setForeground(status_,
                         recorded ? Style::green() : Style::foreground(Foreground::Secondary));

    map_->setSamples(samples_);
    map_->setLastCaptured(recorded ? std::optional<TapSample>(samples_.back()) : std::nullopt);

    noPosition_->setVisible(!recorded);
    recordedRow_->setVisible(recorded);
    if (recorded)
        recordedText_->setText(recordedText(samples_.front()));
    legacyRow_->setVisible(samples_.size() >= 2);
    if (samples_.size() >= 2)
        legacyText_->setText(legacyText(samples_.size()));

    const QString symbol = recorded ? QStringLiteral("arrow.clockwise.circle.fill")
                                    : QStringLiteral("record.circle.fill");
    record_->setText(recorded ? QStringLiteral("Re-record Position")
                              : QStringLiteral("Record Position"));
    ButtonStyles::setSymbol(record_, symbol);
}

void BindingRecordingSection::refreshControls() {
    const bool countingDown = recorder_.isCountingDown();
    const bool capturing = !countingDown && recorder_.isRecording();
    if (countingDown)
        countdown_->setSeconds(recorder_.countdownSeconds());

    QWidget* const faces[] = {countdownColumn_, captureColumn_, recordRow_};
    QWidget* const shown = countingDown ? countdownColumn_
                           : capturing  ? captureColumn_
                                        : recordRow_;
    QWidget* const button = countingDown ? countdown_->cancelButton()
                            : capturing  ? capture_->cancelButton()
                                         : static_cast<QWidget*>(record_);
    // The focused button of the face going away hands its focus to the button of the face
    // coming in, before it hides: left to itself the focus would fall to the next control of
    // the form (the radius slider) and the form would scroll to it.
    const QWidget* focused = QApplication::focusWidget();
    bool hadFocus = false;
    for (QWidget* face : faces)
        hadFocus = hadFocus || (focused && face != shown && face->isAncestorOf(focused));
    shown->setVisible(true);
    if (hadFocus)
        button->setFocus(Qt::OtherFocusReason);
    for (QWidget* face : faces)
        if (face != shown)
            face->setVisible(false);
}

} // namespace dabswell
