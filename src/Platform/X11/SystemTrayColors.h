#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace dabswell::x11 {

// The foreground colour an XEmbed system tray announces for its icons
// (_NET_SYSTEM_TRAY_COLORS on the tray manager's window), followed over a connection of its
// own: a new tray, a tray that goes away and a changed property are all seen.
class SystemTrayColors : public QObject {
    Q_OBJECT
public:
    // Absent when the display cannot be opened. An empty name means $DISPLAY.
    static std::unique_ptr<SystemTrayColors> watch(const QByteArray& displayName = {});
    ~SystemTrayColors() override;

    // Absent while no tray runs or the tray announces no colours.
    std::optional<QColor> foreground() const { return foreground_; }

    // The property's foreground: twelve 16-bit channel values (foreground, error, warning,
    // success, each red, green, blue); absent when fewer than the foreground's three.
    static std::optional<QColor> foregroundFromProperty(std::span<const std::uint32_t> values);

signals:
    void foregroundChanged();

private:
    struct Impl;
    explicit SystemTrayColors(std::unique_ptr<Impl> impl);
    void readEvents();
    void refresh();

    std::unique_ptr<Impl> d;
    std::optional<QColor> foreground_;
};

} // namespace dabswell::x11
