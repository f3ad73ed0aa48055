#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace dabswell {

struct PlatformServices;

// Binds a "Focus Specific Window" binding to one open window of the chosen application: lists
// its windows and writes back the window's number and a stable part of its title.
class FocusWindowPicker : public QWidget {
    Q_OBJECT
public:
    FocusWindowPicker(PlatformServices* platform, std::optional<QString> bundleId,
                      QString windowTitle, std::optional<std::uint32_t> targetWindowID,
                      bool hideAlreadyBound, QWidget* parent = nullptr);

    const std::optional<QString>& bundleId() const { return bundleId_; }
    const QString& windowTitle() const { return windowTitle_; }
    const std::optional<std::uint32_t>& targetWindowID() const { return targetWindowID_; }
    bool hideAlreadyBound() const { return hideAlreadyBound_; }

    // The editor's application changed: rescans.
    void setBundleId(std::optional<QString> bundleId);

signals:
    // The user picked a window or cleared the binding.
    void windowTitleChanged(const QString& title);
    void targetWindowIDChanged(const std::optional<std::uint32_t>& windowID);

private:
    PlatformServices* platform_;
    std::optional<QString> bundleId_;
    QString windowTitle_;
    std::optional<std::uint32_t> targetWindowID_;
    bool hideAlreadyBound_;
};

} // namespace dabswell
