#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace dabswell {

struct PlatformServices;

// Chooses the application of an "Open App" or "Focus Specific Window" binding: a chip with the
// chosen application, or a search field over the installed applications. Writes only the
// bundle identifier; the editor decides what it means.
class AppPickerView : public QWidget {
    Q_OBJECT
public:
    AppPickerView(PlatformServices* platform, std::optional<QString> selectedBundleId,
                  QWidget* parent = nullptr);

    const std::optional<QString>& selectedBundleId() const { return selectedBundleId_; }
    // From the editor; announces nothing.
    void setSelectedBundleId(std::optional<QString> bundleId);

signals:
    // The user chose an application or cleared the choice.
    void selectedBundleIdChanged(const std::optional<QString>& bundleId);

private:
    PlatformServices* platform_;
    std::optional<QString> selectedBundleId_;
};

} // namespace dabswell
