#pragma once

#include "Platform/EventTap.h"

#include <QByteArray>

namespace dabswell {

// Left-button presses from every pointer device, seen as XInput2 raw events on the root
// window over a connection of its own. Nothing is grabbed or consumed.
class X11EventTapSource final : public EventTapSource {
public:
    // An empty display name means $DISPLAY.
    explicit X11EventTapSource(QByteArray displayName = {});
    std::unique_ptr<EventTap> createLeftMouseDownTap(EventTap::Callback callback) override;

private:
    QByteArray displayName_;
};

} // namespace dabswell
