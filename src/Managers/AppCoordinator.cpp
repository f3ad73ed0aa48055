#include "Managers/AppCoordinator.h"

#include "Managers/PermissionsManager.h"
#include "Managers/PositionRecorder.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/CFormat.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"

#include <QPointer>
#include <algorithm>

namespace dabswell {

namespace {
// The distant past on the monotonic scale: as far back as the year 1, so "seconds since" reads
// as a very large number rather than infinity.
constexpr double kDistantPast = -62135769600.0;
// Readings are differences of doubles; a gap that is exactly at a limit must count as at it,
// not a rounding error below or above it.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

AppCoordinator::AppCoordinator(AppSettings& settings, PermissionsManager& permissions,
                               qint64 defaultSeedCount, Services services, QObject* parent)
    : QObject(parent), settings_(settings), permissions_(permissions),
      execute_(std::move(services.execute)), eventTaps_(services.eventTaps), clock_(services.clock),
      lastHandledTapTime_(kDistantPast), lastClickTime_(kDistantPast) {
    positionMappings_ =
        std::make_unique<TapPositionMappings>(defaultSeedCount, services.defaults, clock_);
    recorder_ = std::make_unique<PositionRecorder>(clock_);
    trackpad_ = std::make_unique<MultitouchManager>(clock_, services.multitouchLibrary);

    // The store's announcements become the coordinator's own; the connection ends with either.
    connect(positionMappings_.get(), &TapPositionMappings::profilesChanged, this,
            &AppCoordinator::positionMappingsChanged);
    connect(positionMappings_.get(), &TapPositionMappings::activeProfileIdChanged, this,
            &AppCoordinator::positionMappingsChanged);
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::start() {
    QPointer<AppCoordinator> self(this);
    trackpad_->setOnTap([self](const MultitouchManager::TapInfo& tap) {
        if (self)
            self->handleTrackpadTap(tap);
    });
    permissions_.startPolling();
    applyEnabledState();
    startClickMonitor();
}

void AppCoordinator::applyEnabledState() {
    if (!trackpadActive_) {
        trackpad_->start();
        trackpadActive_ = true;
    }
    log(QStringLiteral("tap detection ") +
        (settings_.tapEnabled() ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")));
}

void AppCoordinator::handleTrackpadTap(const MultitouchManager::TapInfo& tap) {
    const double now = clock_.uptime();
    if (now - lastHandledTapTime_ < kDebounce - kTimeEpsilon)
        return;
    lastHandledTapTime_ = now;

    lastTap_ = tap;
    emit lastTapChanged();
    log(cformat("TAP x=%.4f y=%.4f size=%.3f major=%.2f duration=%.3fs", tap.x, tap.y, tap.maxSize,
                tap.maxMajorAxis, tap.duration));

    if (recorder_->isRecording() || recorder_->isCountingDown()) {
        recorder_->captureTap(tap.x, tap.y);
        return;
    }

    if (settings_.rejectsAsPalm(tap.maxMajorAxis)) {
        log(cformat("REJECT (palm): major=%.2f > %.2f", tap.maxMajorAxis,
                    settings_.palmRejectionMaxAxis()));
        return;
    }

    const std::optional<TapPositionMapping> match = matchedBinding(tap);
    if (!match)
        return;
    const TapPositionMapping m = *match;

    if (!settings_.tapEnabled() && m.action != TapAction::toggleDabswell) {
        log(QStringLiteral("matched '") + m.name +
            QStringLiteral("' but tap detection is OFF — only Toggle Dabswell fires while "
                           "disabled"));
        return;
    }

    if (m.requireClick) {
        const double since = now - lastClickTime_;
        if (since > kClickWindow + kTimeEpsilon) {
            log(QStringLiteral("require-click '%1': ").arg(m.name) +
                cformat("no click within %.2fs (last click %.2fs ago) — that was a "
                        "tap, not a click — ignored",
                        kClickWindow, since));
            return;
        }
    }

    // The copy taken now is what fires, whatever happens to the binding meanwhile. The delay
    // counts from the moment the tap was handled, so logging and matching do not lengthen it.
    QPointer<AppCoordinator> self(this);
    const double delay = std::max(0.0, kActionDelay - (clock_.uptime() - now));
    clock_.schedulePrecise(delay, [self, m] {
        if (self)
            self->fire(m);
    });
}

std::optional<TapPositionMapping>
AppCoordinator::matchedBinding(const MultitouchManager::TapInfo& tap) {
    if (const auto* bindings = positionMappings_->activeBindings()) {
        // One write for all the lines; the text is built in one reused buffer.
        Log::Batch batch(Log::Stream::Err);
        QString line;
        for (const TapPositionMapping& binding : *bindings) {
            if (binding.samples.empty())
                continue;
            line.resize(0);
            line += QStringLiteral("AppCoordinator:   ▸ binding '");
            line += binding.name;
            line += QLatin1String("': ");
            line += binding.diagnose(TapSample{tap.x, tap.y});
            batch.add(line);
        }
    }

    const std::optional<TapPositionMapping> m = positionMappings_->match(tap.x, tap.y);
    if (!m) {
        if (positionMappings_->hasAnyRecorded())
            log(QStringLiteral("→ no binding matched — tap ignored"));
        return std::nullopt;
    }
    if (tap.maxSize < m->minimumPressure) {
        log(QStringLiteral("matched '%1' but ").arg(m->name) +
            cformat("pressure %.3f < required %.3f — ignored", tap.maxSize, m->minimumPressure));
        return std::nullopt;
    }
    if (m->action == TapAction::none) {
        log(QStringLiteral("matched '") + m->name + QStringLiteral("' but no action set"));
        return std::nullopt;
    }
    return m;
}

void AppCoordinator::fire(const TapPositionMapping& m) {
    if (m.action == TapAction::toggleDabswell) {
        const bool enabled = !settings_.tapEnabled();
        settings_.setTapEnabled(enabled);
        log(QStringLiteral("matched '") + m.name +
            QStringLiteral("' → Toggle Dabswell → tapEnabled=") +
            (enabled ? QStringLiteral("true") : QStringLiteral("false")));
        return;
    }
    const QString result = execute_ ? execute_(m.action, m.appName, m.windowTitle, m.targetWindowID)
                                    : QStringLiteral("no action executor");
    log(QStringLiteral("matched '") + m.name + QStringLiteral("' → ") +
        TapActions::displayName(m.action) + QStringLiteral(" → ") + result);
}

void AppCoordinator::startClickMonitor() {
    if (clickTap_)
        return;
    QPointer<AppCoordinator> self(this);
    std::unique_ptr<EventTap> tap;
    if (eventTaps_)
        tap = eventTaps_->createLeftMouseDownTap([self](EventTap::Event event) {
            if (self)
                self->onClickTapEvent(event);
        });
    if (!tap) {
        log(QStringLiteral("WARN: CGEvent.tapCreate returned nil — click detection unavailable "
                           "(require-click bindings won't fire). Check Accessibility "
                           "permission."));
        return;
    }
    tap->setEnabled(true);
    clickTap_ = std::move(tap);
    log(QStringLiteral("click detection active (CGEventTap, session level)"));
}

void AppCoordinator::onClickTapEvent(EventTap::Event event) {
    QPointer<AppCoordinator> self(this);
    switch (event) {
    case EventTap::Event::DisabledByTimeout:
    case EventTap::Event::DisabledByUserInput:
        clock_.schedule(0, [self] {
            if (self && self->clickTap_) {
                self->clickTap_->setEnabled(true);
                self->log(QStringLiteral("click tap re-enabled after system disable"));
            }
        });
        break;
    case EventTap::Event::LeftMouseDown: {
        // The click's time is taken here, not when the queued work runs.
        const double at = clock_.uptime();
        clock_.schedule(0, [self, at] {
            if (!self)
                return;
            self->lastClickTime_ = at;
            self->log(QStringLiteral("CLICK detected (left-mouse-down)"));
        });
        break;
    }
    }
}

void AppCoordinator::log(const QString& message) const {
    Log::err(QStringLiteral("AppCoordinator: ") + message);
}

} // namespace dabswell
