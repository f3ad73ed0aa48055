#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace dabswell {

class ElidingLabel;
class WindowPickerRow;
class WrappingLabel;
struct PlatformServices;

// Binds a "Focus Specific Window" binding to one open window of the chosen application: lists
// its windows and writes back the window's number and a stable part of its title.
class FocusWindowPicker : public QWidget {
    Q_OBJECT
public:
    // One window that can be bound: its window number and its title as listed.
    struct PickableWindow {
        std::uint32_t id = 0;
        QString title;
        friend bool operator==(const PickableWindow&, const PickableWindow&) = default;
    };

    static constexpr int kListMaxHeight = 130;

    FocusWindowPicker(PlatformServices* platform, std::optional<QString> bundleId,
                      QString windowTitle, std::optional<std::uint32_t> targetWindowID,
                      bool hideAlreadyBound, QWidget* parent = nullptr);
    ~FocusWindowPicker() override;

    const std::optional<QString>& bundleId() const { return bundleId_; }
    const QString& windowTitle() const { return windowTitle_; }
    const std::optional<std::uint32_t>& targetWindowID() const { return targetWindowID_; }
    bool hideAlreadyBound() const { return hideAlreadyBound_; }

    // The editor's application changed: rescans.
    void setBundleId(std::optional<QString> bundleId);

    const std::vector<PickableWindow>& windows() const { return windows_; }
    const std::optional<QString>& refreshError() const { return refreshError_; }
    // windows(), less the bound one when hideAlreadyBound.
    std::vector<PickableWindow> visibleWindows() const;
    // Lists the application's titled windows again, or says why there are none.
    void refreshWindowList();

    // The part of a window title that survives tab and document switches: a browser's
    // profile name, else the one word-like part between em dashes, else the last part.
    static QString extractStableTitle(const QString& title);

signals:
    // The user picked a window or cleared the binding.
    void windowTitleChanged(const QString& title);
    void targetWindowIDChanged(const std::optional<std::uint32_t>& windowID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeStatus();
    QWidget* makeListArea();
    void bind(const PickableWindow& window);
    void clearBinding();
    void refresh();
    void syncRows();

    PlatformServices* platform_;
    std::optional<QString> bundleId_;
    QString windowTitle_;
    std::optional<std::uint32_t> targetWindowID_;
    bool hideAlreadyBound_;
    std::vector<PickableWindow> windows_;
    std::optional<QString> refreshError_;

    QLabel* count_ = nullptr;
    WrappingLabel* hint_ = nullptr;
    QWidget* chip_ = nullptr;
    QLabel* boundText_ = nullptr;
    QLabel* dot_ = nullptr;
    ElidingLabel* fallback_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QWidget* errorBox_ = nullptr;
    WrappingLabel* errorText_ = nullptr;
    QPushButton* openScreenRecording_ = nullptr;
    QWidget* emptyHint_ = nullptr;
    QWidget* alreadyBound_ = nullptr;
    QWidget* listHint_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<WindowPickerRow*> rowWidgets_;
};

} // namespace dabswell
