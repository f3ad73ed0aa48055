#include "Platform/SystemEventsScript.h"

#include <QStringList>

namespace dabswell::SystemEventsScript {
namespace {

const QString kTellSystemEvents = QStringLiteral("tell application \"System Events\"");
const QString kTellProcessOpen = QStringLiteral("    tell process \"");
const QString kKeyCodePrefix = QStringLiteral("tell application \"System Events\" to key code ");
const QString kKeyCodeSuffix = QStringLiteral(" using control down");

// The focus script after the process literal and up to the title literal.
const QString kFocusMiddle = QStringLiteral("\"\n"
                                            "        set winList to windows\n"
                                            "        set targetTitle to \"");

QString joined(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out.join(QLatin1Char('\n'));
}

// Everything after the title literal's closing quote.
const QString& focusTail() {
    static const QString tail =
        QStringLiteral("\"\n") +
        joined({
            "        -- Pass 1: exact match (case-sensitive)",
            "        repeat with w in winList",
            "            if (name of w as string) is targetTitle then",
            "                perform action \"AXRaise\" of w",
            "                try",
            "                    set value of attribute \"AXMain\" of w to true",
            "                end try",
            "                return \"exact|\" & (name of w as string)",
            "            end if",
            "        end repeat",
            "        -- Pass 2: case-insensitive exact",
            "        set lowerTarget to do shell script \"echo \" & quoted form of targetTitle & "
            "\" | "
            "tr '[:upper:]' '[:lower:]'\"",
            "        repeat with w in winList",
            "            set wname to name of w as string",
            "            set wnameLower to do shell script \"echo \" & quoted form of wname & \" | "
            "tr '[:upper:]' '[:lower:]'\"",
            "            if wnameLower is lowerTarget then",
            "                perform action \"AXRaise\" of w",
            "                try",
            "                    set value of attribute \"AXMain\" of w to true",
            "                end try",
            "                return \"exact-ci|\" & wname",
            "            end if",
            "        end repeat",
            "        -- Pass 3: substring (case-insensitive)",
            "        repeat with w in winList",
            "            set wname to name of w as string",
            "            set wnameLower to do shell script \"echo \" & quoted form of wname & \" | "
            "tr '[:upper:]' '[:lower:]'\"",
            "            if wnameLower contains lowerTarget then",
            "                perform action \"AXRaise\" of w",
            "                try",
            "                    set value of attribute \"AXMain\" of w to true",
            "                end try",
            "                return \"substring|\" & wname",
            "            end if",
            "        end repeat",
            "        return \"no_match|\"",
            "    end tell",
            "end tell",
        });
    return tail;
}

// After the process literal of the window-name listing. Its fifth line ends inside a literal
// holding one line feed, closed on the next line.
const QString& namesTail() {
    static const QString tail =
        QStringLiteral("\"\n") +
        joined({
            "        set out to \"\"",
            "        repeat with w in windows",
            "            set out to out & \"  | \" & (name of w as string) & \"",
            "\"",
            "        end repeat",
            "        return out",
            "    end tell",
            "end tell",
        });
    return tail;
}

const QString& probeTail() {
    static const QString tail = QStringLiteral("\"\n") + joined({
                                                             "        count windows",
                                                             "    end tell",
                                                             "end tell",
                                                         });
    return tail;
}

QString head() {
    return kTellSystemEvents + QLatin1Char('\n') + kTellProcessOpen;
}

// Reads a string literal's inside starting at pos, up to its unescaped closing quote (left at
// pos). Only the builder's two escapes are accepted.
std::optional<QString> readLiteral(const QString& source, qsizetype& pos) {
    QString out;
    while (pos < source.size()) {
        const QChar c = source.at(pos);
        if (c == QLatin1Char('"'))
            return out;
        if (c == QLatin1Char('\\')) {
            if (pos + 1 >= source.size())
                return std::nullopt;
            const QChar next = source.at(pos + 1);
            if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                return std::nullopt;
            out.append(next);
            pos += 2;
            continue;
        }
        out.append(c);
        ++pos;
    }
    return std::nullopt;
}

bool expect(const QString& source, qsizetype& pos, const QString& text) {
    if (QStringView(source).mid(pos).startsWith(text)) {
        pos += text.size();
        return true;
    }
    return false;
}

std::optional<SystemEventsCommand> recognizeKeyCode(const QString& source) {
    if (!source.startsWith(kKeyCodePrefix) || !source.endsWith(kKeyCodeSuffix))
        return std::nullopt;
    const QString digits = source.mid(kKeyCodePrefix.size(), source.size() - kKeyCodePrefix.size() -
                                                                 kKeyCodeSuffix.size());
    if (digits == QLatin1String("123"))
        return KeyCodeCommand{kKeyCodeLeft};
    if (digits == QLatin1String("124"))
        return KeyCodeCommand{kKeyCodeRight};
    return std::nullopt;
}

} // namespace

QString escapeLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return out;
}

QString keyCodeScript(int keyCode) {
    return kKeyCodePrefix + QString::number(keyCode) + kKeyCodeSuffix;
}

QString focusWindowScript(const QString& processName, const QString& title) {
    return head() + escapeLiteral(processName) + kFocusMiddle + escapeLiteral(title) + focusTail();
}

QString windowNamesScript(const QString& processName) {
    return head() + escapeLiteral(processName) + namesTail();
}

QString automationProbeScript() {
    return head() + QStringLiteral("Finder") + probeTail();
}

std::optional<SystemEventsCommand> recognize(const QString& source) {
    if (auto keyCode = recognizeKeyCode(source))
        return keyCode;

    qsizetype pos = 0;
    if (!expect(source, pos, head()))
        return std::nullopt;
    const auto process = readLiteral(source, pos);
    if (!process)
        return std::nullopt;

    const QStringView rest = QStringView(source).mid(pos);
    if (rest == namesTail())
        return WindowNamesCommand{*process};
    if (rest == probeTail())
        return AutomationProbeCommand{*process};
    if (!expect(source, pos, kFocusMiddle))
        return std::nullopt;
    const auto title = readLiteral(source, pos);
    if (!title || QStringView(source).mid(pos) != focusTail())
        return std::nullopt;
    return FocusWindowCommand{*process, *title};
}

} // namespace dabswell::SystemEventsScript
