#pragma once

#include "MultitouchSupport/MTContact.h"

#include <QString>

namespace dabswell {

// The multitouch library's four entry points, looked up at run time. A load is attempted at
// most once per instance, successful or not; shared() is the one instance of the process.
class MultitouchLibrary {
public:
    explicit MultitouchLibrary(QString path);
    MultitouchLibrary(const MultitouchLibrary&) = delete;
    MultitouchLibrary& operator=(const MultitouchLibrary&) = delete;

    // Our library, in the program's library folder beside the executable's.
    static MultitouchLibrary& shared();
    static QString defaultPath();

    const QString& path() const { return path_; }

    // Opens the library and looks up the entry points, logging the outcome; later calls do
    // nothing.
    void load();
    bool loadAttempted() const { return loadAttempted_; }

    MTDeviceCreateDefaultFunction deviceCreateDefault = nullptr;
    MTRegisterContactFrameCallbackFunction registerContactFrameCallback = nullptr;
    MTDeviceStartFunction deviceStart = nullptr;
    MTDeviceStopFunction deviceStop = nullptr;

private:
    QString path_;
    bool loadAttempted_ = false;
};

} // namespace dabswell
