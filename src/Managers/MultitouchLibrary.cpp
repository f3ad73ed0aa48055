#include "Managers/MultitouchLibrary.h"

#include "Platform/InstallPaths.h"
#include "Platform/Log.h"

#include <QDir>
#include <dlfcn.h>

namespace dabswell {

namespace {
constexpr const char* kLibraryFileName = "libMultitouchSupport.so";
} // namespace

MultitouchLibrary::MultitouchLibrary(QString path) : path_(std::move(path)) {}

MultitouchLibrary& MultitouchLibrary::shared() {
    static MultitouchLibrary library(defaultPath());
    return library;
}

QString MultitouchLibrary::defaultPath() {
    return QDir(InstallPaths::libraryDir()).filePath(QLatin1String(kLibraryFileName));
}

void MultitouchLibrary::load() {
    if (loadAttempted_)
        return;
    loadAttempted_ = true;

    void* handle = ::dlopen(path_.toLocal8Bit().constData(), RTLD_NOW);
    if (!handle) {
        const char* error = ::dlerror();
        Log::out(QStringLiteral("MultitouchManager: dlopen(%1) failed: %2")
                     .arg(path_, error ? QString::fromLocal8Bit(error) : QString()));
        return;
    }
    // The library stays loaded for the rest of the process.
    auto create =
        reinterpret_cast<MTDeviceCreateDefaultFunction>(::dlsym(handle, "MTDeviceCreateDefault"));
    auto registerCallback = reinterpret_cast<MTRegisterContactFrameCallbackFunction>(
        ::dlsym(handle, "MTRegisterContactFrameCallback"));
    auto start = reinterpret_cast<MTDeviceStartFunction>(::dlsym(handle, "MTDeviceStart"));
    auto stop = reinterpret_cast<MTDeviceStopFunction>(::dlsym(handle, "MTDeviceStop"));
    if (!create || !registerCallback || !start || !stop) {
        Log::out(QStringLiteral("MultitouchManager: dlsym failed for one or more symbols"));
        return;
    }
    deviceCreateDefault = create;
    registerContactFrameCallback = registerCallback;
    deviceStart = start;
    deviceStop = stop;
    Log::out(QStringLiteral("MultitouchManager: framework symbols loaded successfully"));
}

} // namespace dabswell
