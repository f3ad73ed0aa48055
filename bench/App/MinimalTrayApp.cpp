// The start-up baseline: the least a Qt 6 tray application does before its window is managed,
// one tray icon with an icon and one shown window, nothing else.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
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
    window.show();
    return QApplication::exec();
}
