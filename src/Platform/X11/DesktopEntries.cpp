#include "Platform/X11/DesktopEntries.h"

#include "Platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include "Platform/X11/Gio.h"

#include <algorithm>

namespace dabswell::x11 {

namespace {

QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// A name within kMaxNameLength, never split inside a surrogate pair.
QString boundedName(QString name, const QString& path) {
    if (name.size() <= DesktopEntries::kMaxNameLength)
        return name;
    qsizetype keep = DesktopEntries::kMaxNameLength;
    if (name.at(keep - 1).isHighSurrogate())
        --keep;
    if (!path.isEmpty())
        Log::err(QStringLiteral("Desktop entry %1: Name longer than %2 characters, cut")
                     .arg(path)
                     .arg(DesktopEntries::kMaxNameLength));
    name.truncate(keep);
    return name;
}

// The string value of a key as GIO gives it, owned.
std::optional<QString> takeString(gchar* value) {
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

QString stripDesktopSuffix(QString id) {
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

// The program of an Exec line, unquoted: GIO's own executable is the text up to the first
// space, quotes and all.
QString programOf(const Gio& gio, GAppInfo* app) {
    const char* commandLine = gio.g_app_info_get_commandline(app);
    gchar** argv = nullptr;
    QString program;
    if (commandLine && g_shell_parse_argv(commandLine, nullptr, &argv, nullptr) && argv[0])
        program = fromUtf8(argv[0]);
    g_strfreev(argv);
    if (program.isEmpty())
        program = fromUtf8(gio.g_app_info_get_executable(app));
    return QFileInfo(program).fileName();
}

DesktopEntry toEntry(const Gio& gio, GDesktopAppInfo* info) {
    GAppInfo* app = gio.appInfo(info);
    DesktopEntry e;
    e.id = stripDesktopSuffix(fromUtf8(gio.g_app_info_get_id(app)));
    e.path = fromUtf8(gio.g_desktop_app_info_get_filename(info));
    if (e.id.isEmpty())
        e.id = stripDesktopSuffix(QFileInfo(e.path).fileName());
    e.name = boundedName(fromUtf8(gio.g_app_info_get_name(app)), {});
    e.executable = programOf(gio, app);
    e.startupWMClass = fromUtf8(gio.g_desktop_app_info_get_startup_wm_class(info));
    e.shown = gio.g_app_info_should_show(app);
    if (GIcon* icon = gio.g_app_info_get_icon(app)) {
        gchar* text = gio.g_icon_to_string(icon);
        e.iconName = fromUtf8(text);
        g_free(text);
    }
    return e;
}

QString launchInfo(const Gio& gio, GDesktopAppInfo* info, const QString& display) {
    GError* error = nullptr;
    GAppLaunchContext* context = gio.g_app_launch_context_new();
    if (!display.isEmpty())
        gio.g_app_launch_context_setenv(context, "DISPLAY", display.toLocal8Bit().constData());
    // GIO expands the field codes (no files or URLs here, so %f %F %u %U vanish, %i %c %k
    // become the icon, name and file) and splits Exec by its quoting rules; the program is
    // started directly, never through a shell.
    const gboolean ok = gio.g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, context, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &error);
    gio.g_object_unref(context);
    QString message;
    if (!ok)
        message = error ? fromUtf8(error->message) : QStringLiteral("launch failed");
    if (error)
        g_error_free(error);
    return message;
}

} // namespace

namespace {
std::vector<DesktopEntry> collect(bool shownOnly) {
    std::vector<DesktopEntry> out;
    const Gio* gio = Gio::get();
    if (!gio)
        return out;
    GList* list = gio->g_app_info_get_all();
    for (GList* it = list; it; it = it->next) {
        if (gio->isDesktopAppInfo(it->data) &&
            (!shownOnly || gio->g_app_info_should_show(gio->appInfo(it->data)))) {
            DesktopEntry entry = toEntry(*gio, gio->desktopAppInfo(it->data));
            if (DesktopEntries::withinSizeLimit(entry.path))
                out.push_back(std::move(entry));
        }
    }
    g_list_free_full(list, gio->g_object_unref);
    std::sort(out.begin(), out.end(),
              [](const DesktopEntry& a, const DesktopEntry& b) { return a.id < b.id; });
    return out;
}
} // namespace

std::vector<DesktopEntry> DesktopEntries::all() {
    return collect(true);
}
std::vector<DesktopEntry> DesktopEntries::allIncludingUnshown() {
    return collect(false);
}

std::optional<DesktopEntry> DesktopEntries::byId(const QString& id) {
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    const Gio* gio = Gio::get();
    if (!gio)
        return std::nullopt;
    const QByteArray file = (id + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo* info = gio->g_desktop_app_info_new(file.constData());
    if (!info)
        return std::nullopt;
    DesktopEntry e = toEntry(*gio, info);
    gio->g_object_unref(info);
    if (!withinSizeLimit(e.path))
        return std::nullopt;
    return e;
}

std::optional<DesktopEntry> DesktopEntries::byPath(const QString& path) {
    if (!path.endsWith(QLatin1String(".desktop")) || !withinSizeLimit(path))
        return std::nullopt;
    const Gio* gio = Gio::get();
    if (!gio)
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    GDesktopAppInfo* info = gio->g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return std::nullopt;
    // An entry that is hidden or fails TryExec does not count as an application.
    const bool usable = !gio->g_desktop_app_info_get_is_hidden(info);
    DesktopEntry e = toEntry(*gio, info);
    gio->g_object_unref(info);
    if (!usable)
        return std::nullopt;
    return e;
}

std::optional<ScannedDesktopEntry> DesktopEntries::readLaunchable(const QString& path) {
    const Gio* gio = Gio::get();
    if (!gio)
        return std::nullopt;
    if (!withinSizeLimit(path)) {
        Log::err(QStringLiteral("Desktop entry %1 is larger than %2 bytes, skipped")
                     .arg(path)
                     .arg(kMaxEntryBytes));
        return std::nullopt;
    }
    const QByteArray file = QFile::encodeName(path);
    // GIO loads only Type=Application entries whose TryExec and program are found.
    GDesktopAppInfo* info = gio->g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return std::nullopt;
    std::optional<ScannedDesktopEntry> out;
    if (!gio->g_desktop_app_info_get_is_hidden(info) &&
        !gio->g_desktop_app_info_get_nodisplay(info) &&
        gio->g_app_info_get_executable(gio->appInfo(info)) != nullptr) {
        ScannedDesktopEntry e;
        e.localizedName = takeString(gio->g_desktop_app_info_get_locale_string(info, "Name"));
        e.name = takeString(gio->g_desktop_app_info_get_string(info, "Name"));
        // The line is about the name shown; the untranslated one, a fallback, is cut silently.
        if (e.localizedName)
            e.localizedName = boundedName(*e.localizedName, path);
        if (e.name)
            e.name = boundedName(*e.name, e.localizedName ? QString() : path);
        // No icon name or path is that long; such a value gets the generic icon.
        if (auto icon = takeString(gio->g_desktop_app_info_get_string(info, "Icon"));
            icon && icon->size() <= kMaxIconValueLength)
            e.icon = std::move(*icon);
        out = std::move(e);
    }
    gio->g_object_unref(info);
    return out;
}

bool DesktopEntries::withinSizeLimit(const QString& path) {
    const QFileInfo file(path);
    return !file.exists() || file.size() <= kMaxEntryBytes;
}

QStringList DesktopEntries::folders() {
    QStringList out;
    out << QDir(fromUtf8(g_get_user_data_dir())).filePath(QStringLiteral("applications"));
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        out << QDir(fromUtf8(*dir)).filePath(QStringLiteral("applications"));
    return out;
}

QString DesktopEntries::launch(const QString& id, const QString& display) {
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return QStringLiteral("no desktop entry '%1'").arg(id);
    const Gio* gio = Gio::get();
    if (!gio)
        return QStringLiteral("launch failed");
    const QByteArray file = (id + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo* info = gio->g_desktop_app_info_new(file.constData());
    if (!info)
        return QStringLiteral("no desktop entry '%1'").arg(id);
    QString message = launchInfo(*gio, info, display);
    gio->g_object_unref(info);
    return message;
}

QString DesktopEntries::launchPath(const QString& path, const QString& display) {
    const Gio* gio = Gio::get();
    if (!gio)
        return QStringLiteral("launch failed");
    if (!withinSizeLimit(path))
        return QStringLiteral("not an application entry: %1").arg(path);
    const QByteArray file = QFile::encodeName(path);
    GDesktopAppInfo* info = gio->g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return QStringLiteral("not an application entry: %1").arg(path);
    QString message = launchInfo(*gio, info, display);
    gio->g_object_unref(info);
    return message;
}

} // namespace dabswell::x11
