#include "Platform/X11/DesktopEntries.h"

#include <QDir>
#include <QFileInfo>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <algorithm>

namespace dabswell::x11 {

namespace {

QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

QString stripDesktopSuffix(QString id) {
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

// The program of an Exec line, unquoted: GIO's own executable is the text up to the first
// space, quotes and all.
QString programOf(GAppInfo* app) {
    const char* commandLine = g_app_info_get_commandline(app);
    gchar** argv = nullptr;
    QString program;
    if (commandLine && g_shell_parse_argv(commandLine, nullptr, &argv, nullptr) && argv[0])
        program = fromUtf8(argv[0]);
    g_strfreev(argv);
    if (program.isEmpty())
        program = fromUtf8(g_app_info_get_executable(app));
    return QFileInfo(program).fileName();
}

DesktopEntry toEntry(GDesktopAppInfo* info) {
    GAppInfo* app = G_APP_INFO(info);
    DesktopEntry e;
    e.id = stripDesktopSuffix(fromUtf8(g_app_info_get_id(app)));
    e.path = fromUtf8(g_desktop_app_info_get_filename(info));
    if (e.id.isEmpty())
        e.id = stripDesktopSuffix(QFileInfo(e.path).fileName());
    e.name = fromUtf8(g_app_info_get_name(app));
    e.executable = programOf(app);
    e.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(info));
    e.shown = g_app_info_should_show(app);
    if (GIcon* icon = g_app_info_get_icon(app)) {
        gchar* text = g_icon_to_string(icon);
        e.iconName = fromUtf8(text);
        g_free(text);
    }
    return e;
}

QString launchInfo(GDesktopAppInfo* info, const QString& display) {
    GError* error = nullptr;
    GAppLaunchContext* context = g_app_launch_context_new();
    if (!display.isEmpty())
        g_app_launch_context_setenv(context, "DISPLAY", display.toLocal8Bit().constData());
    // GIO expands the field codes (no files or URLs here, so %f %F %u %U vanish, %i %c %k
    // become the icon, name and file) and splits Exec by its quoting rules; the program is
    // started directly, never through a shell.
    const gboolean ok = g_desktop_app_info_launch_uris_as_manager(
        info, nullptr, context, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &error);
    g_object_unref(context);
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
    GList* list = g_app_info_get_all();
    for (GList* it = list; it; it = it->next) {
        if (G_IS_DESKTOP_APP_INFO(it->data) &&
            (!shownOnly || g_app_info_should_show(G_APP_INFO(it->data))))
            out.push_back(toEntry(G_DESKTOP_APP_INFO(it->data)));
    }
    g_list_free_full(list, g_object_unref);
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
    const QByteArray file = (id + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo* info = g_desktop_app_info_new(file.constData());
    if (!info)
        return std::nullopt;
    DesktopEntry e = toEntry(info);
    g_object_unref(info);
    return e;
}

std::optional<DesktopEntry> DesktopEntries::byPath(const QString& path) {
    if (!path.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return std::nullopt;
    // An entry that is hidden or fails TryExec does not count as an application.
    const bool usable = !g_desktop_app_info_get_is_hidden(info);
    DesktopEntry e = toEntry(info);
    g_object_unref(info);
    if (!usable)
        return std::nullopt;
    return e;
}

std::optional<ScannedDesktopEntry> DesktopEntries::readLaunchable(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    // GIO loads only Type=Application entries whose TryExec and program are found.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return std::nullopt;
    std::optional<ScannedDesktopEntry> out;
    if (!g_desktop_app_info_get_is_hidden(info) && !g_desktop_app_info_get_nodisplay(info) &&
        g_app_info_get_executable(G_APP_INFO(info)) != nullptr) {
        ScannedDesktopEntry e;
        if (gchar* localized = g_desktop_app_info_get_locale_string(info, "Name")) {
            e.localizedName = QString::fromUtf8(localized);
            g_free(localized);
        }
        if (gchar* name = g_desktop_app_info_get_string(info, "Name")) {
            e.name = QString::fromUtf8(name);
            g_free(name);
        }
        if (gchar* icon = g_desktop_app_info_get_string(info, "Icon")) {
            e.icon = QString::fromUtf8(icon);
            g_free(icon);
        }
        out = std::move(e);
    }
    g_object_unref(info);
    return out;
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
    const QByteArray file = (id + QStringLiteral(".desktop")).toUtf8();
    GDesktopAppInfo* info = g_desktop_app_info_new(file.constData());
    if (!info)
        return QStringLiteral("no desktop entry '%1'").arg(id);
    QString message = launchInfo(info, display);
    g_object_unref(info);
    return message;
}

QString DesktopEntries::launchPath(const QString& path, const QString& display) {
    const QByteArray file = QFile::encodeName(path);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.constData());
    if (!info)
        return QStringLiteral("not an application entry: %1").arg(path);
    QString message = launchInfo(info, display);
    g_object_unref(info);
    return message;
}

} // namespace dabswell::x11
