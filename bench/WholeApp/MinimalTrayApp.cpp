// The start-up baseline: the least a Qt 6 tray application does before its window is managed,
// one tray icon with an icon and one shown window, nothing else. With --text the window holds a
// few lines of wrapped text, so the fonts are loaded and text is laid out before it maps.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap shape(22, 22);
    shape.fill(Qt::darkGray);
    const QIcon icon(shape);
    QSystemTrayIcon tray(icon);
    tray.show();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dabswell"));
    window.setMinimumSize(600, 400);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto* layout = new QVBoxLayout(&window);
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(QStringLiteral(
                "A short, still tap on a recorded spot fires its action, whatever application "
                "is in front; this line wraps within the window like any description."));
            label->setWordWrap(true);
            layout->addWidget(label);
        }
    }
    window.show();
    return QApplication::exec();
}
