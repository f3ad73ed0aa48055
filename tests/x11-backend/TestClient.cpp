// A small X client for the session tests: shows one or more plain windows with the given
// title, closes a window on Control-W, and can write its arguments to a file so a test can see
// exactly what a launcher passed.
//   dabswell-testclient [--window-title T] [--count N] [--args-out FILE] [anything...]
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>

#include <memory>
#include <vector>

namespace {

class ClientWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), QColor(40, 90, 160));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_W && e->modifiers() == Qt::ControlModifier)
            close();
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);
    const QStringList args = app.arguments().mid(1);
    QString title = QStringLiteral("Dabswell Test Client");
    int count = 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--window-title") && i + 1 < args.size())
            title = args[++i];
        else if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--args-out") && i + 1 < args.size()) {
            QFile f(args[++i]);
            if (f.open(QIODevice::WriteOnly)) {
                // One argument per line, the whole list, so the test sees every byte.
                for (const QString& a : args)
                    f.write(a.toUtf8() + '\n');
            }
        }
    }
    std::vector<std::unique_ptr<ClientWindow>> windows;
    for (int i = 0; i < count; ++i) {
        auto w = std::make_unique<ClientWindow>();
        w->setTitle(count == 1 ? title : QStringLiteral("%1 %2").arg(title).arg(i));
        w->resize(160, 100);
        w->show();
        windows.push_back(std::move(w));
    }
    return app.exec();
}
