#include "CommandLine.h"

#include <QCommandLineParser>
#include <cstdio>

namespace dabswell {

std::optional<int> CommandLine::handle(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns spots on the touchpad into buttons. Settings and bindings are "
                       "made in its window; it takes no other options."));
    // Single-dash words such as Qt's "-platform" are one option each, reported whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): it also offers --help-all, for Qt options this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption versionOption = parser.addVersionOption();
    const auto fail = [](const QString& message) {
        std::fprintf(stderr, "Dabswell: %s\nTry 'Dabswell --help' for more information.\n",
                     qPrintable(message));
        return 1;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("Dabswell %s\n", qPrintable(version));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'")
                        .arg(parser.positionalArguments().constFirst()));
    return std::nullopt;
}

std::optional<QString>
missingX11Session(const QString& display, const QString& waylandDisplay,
                  const std::function<bool(const QString& display)>& canOpen) {
    if (display.isEmpty()) {
        if (!waylandDisplay.isEmpty())
            return QStringLiteral("Dabswell needs an X11 session: a Wayland session without "
                                  "Xwayland is not supported");
        return QStringLiteral("Dabswell needs an X11 session: DISPLAY is not set");
    }
    if (!canOpen(display))
        return QStringLiteral("Dabswell needs an X11 session: cannot open the X display %1")
            .arg(display);
    return std::nullopt;
}

std::optional<QString> waylandSessionWarning(const QString& sessionType) {
    if (sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return QStringLiteral("Dabswell: this is a Wayland session: only X11 programs (Xwayland) are "
                          "within reach, so focusing, closing and hiding other programs' "
                          "windows, desktop switching and the click requirement will not work");
}

} // namespace dabswell
