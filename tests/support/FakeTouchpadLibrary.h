#pragma once

#include "Managers/MultitouchLibrary.h"

namespace dabswell::test {

// A touchpad library with one device, whose pad can be read while `readable` says so; no
// contact frames ever come.
struct FakeTouchpadLibrary {
    static inline bool readable = false;

    static void install(MultitouchLibrary& library) {
        library.deviceCreateDefault = [] { return static_cast<MTDeviceRef>(&device); };
        library.registerContactFrameCallback = [](MTDeviceRef, MTContactCallbackFunction) {};
        library.deviceStart = [](MTDeviceRef, int) {};
        library.deviceStop = [](MTDeviceRef) {};
        library.deviceHasTouchpad = [](MTDeviceRef) { return readable ? 1 : 0; };
    }

private:
    static inline int device = 0;
};

} // namespace dabswell::test
