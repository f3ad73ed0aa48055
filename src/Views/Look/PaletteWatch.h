#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace dabswell {

// Tells the kit's widgets that the application's palette changed (the desktop switching
// between light and dark), so those whose colours were worked out from it, and which Qt
// therefore no longer updates, work them out again. One per application, made on first use.
class PaletteWatch : public QObject {
    Q_OBJECT
public:
    // Runs restyle after every change of the application's palette while the widget lives;
    // a widget follows once, however often it is styled.
    static void follow(QWidget* widget, std::function<void()> restyle);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PaletteWatch(QObject* application);
};

} // namespace dabswell
