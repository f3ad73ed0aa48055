#include "Platform/X11/RunningProcesses.h"

#include <QFileInfo>

#include <map>

namespace dabswell::x11 {

std::optional<DesktopEntry> RunningProcesses::match(const std::vector<DesktopEntry>& entries,
                                                    const QString& wmClassInstance,
                                                    const QString& wmClassName,
                                                    const QString& executable) {
    const auto find = [&](auto&& pred) -> std::optional<DesktopEntry> {
        // Entries come sorted by id, so ties resolve the same way every time.
        for (const DesktopEntry& e : entries)
            if (pred(e))
                return e;
        return std::nullopt;
    };
    const auto same = [](const QString& a, const QString& b) {
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    if (auto e = find([&](const DesktopEntry& e) {
            return !e.startupWMClass.isEmpty() &&
                   (e.startupWMClass == wmClassName || e.startupWMClass == wmClassInstance);
        }))
        return e;
    if (auto e = find([&](const DesktopEntry& e) {
            return same(wmClassName, e.id) || same(wmClassInstance, e.id);
        }))
        return e;
    if (auto e = find([&](const DesktopEntry& e) {
            return e.startupWMClass.isEmpty() &&
                   (same(wmClassInstance, e.executable) || same(wmClassName, e.executable));
        }))
        return e;
    if (!executable.isEmpty())
        if (auto e = find([&](const DesktopEntry& e) { return e.executable == executable; }))
            return e;
    return std::nullopt;
}

std::optional<DesktopEntry> RunningProcesses::named(const std::vector<DesktopEntry>& entries,
                                                    const QString& name) {
    QString id = name.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    const bool isPath = id.startsWith(QLatin1Char('/'));
    if (!isPath && id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    for (const DesktopEntry& e : entries)
        if (isPath ? e.path == id : e.id == id)
            return e;
    return std::nullopt;
}

std::optional<DesktopEntry> RunningProcesses::match(const std::vector<DesktopEntry>& entries,
                                                    const XWindowInfo& window,
                                                    const QString& executable) {
    if (auto e = named(entries, window.gtkApplicationId))
        return e;
    if (auto e = named(entries, window.kdeDesktopFile))
        return e;
    return match(entries, window.wmClassInstance, window.wmClassName, executable);
}

QString RunningProcesses::executablePath(std::int32_t pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

std::vector<RunningProcess> RunningProcesses::snapshot(const XConnection& x) {
    return snapshot(x, DesktopEntries::allIncludingUnshown());
}

std::vector<RunningProcess> RunningProcesses::snapshot(const XConnection& x,
                                                       const std::vector<DesktopEntry>& entries) {
    const std::vector<XWindowInfo> windows = x.windows();
    std::map<WindowId, std::size_t> stackPosition;
    const std::vector<WindowId> stacking = x.clientListStacking();
    for (std::size_t i = 0; i < stacking.size(); ++i)
        stackPosition[stacking[i]] = i;

    std::vector<RunningProcess> out;
    std::map<std::int32_t, std::size_t> index;
    std::map<std::int32_t, std::vector<std::pair<std::size_t, WindowId>>> stacked;
    std::map<std::int32_t, int> taskbarWindows, allWindows, hiddenWindows;
    const std::optional<WindowId> active = x.activeWindow();
    for (const XWindowInfo& w : windows) {
        if (!w.pid || *w.pid <= 0)
            continue;
        const std::int32_t pid = *w.pid;
        auto [it, inserted] = index.try_emplace(pid, out.size());
        if (inserted) {
            RunningProcess p;
            p.pid = pid;
            p.executablePath = executablePath(pid);
            const QString exe = QFileInfo(p.executablePath).fileName();
            if (auto e = match(entries, w, exe)) {
                p.bundleId = e->id;
                p.name = e->name;
                p.entryPath = e->path;
            }
            if (p.name.isEmpty())
                p.name = w.wmClassName;
            out.push_back(std::move(p));
        }
        const auto pos = stackPosition.find(w.id);
        stacked[pid].emplace_back(pos == stackPosition.end() ? 0 : pos->second, w.id);
        if (w.normalType && !w.skipTaskbar)
            ++taskbarWindows[pid];
        ++allWindows[pid];
        if (w.hidden)
            ++hiddenWindows[pid];
        if (active == w.id)
            out[it->second].active = true;
    }
    for (RunningProcess& p : out) {
        auto& ws = stacked[p.pid];
        std::stable_sort(ws.begin(), ws.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [pos, id] : ws)
            p.windows.push_back(id);
        p.regular = taskbarWindows[p.pid] > 0;
        p.hidden = hiddenWindows[p.pid] == allWindows[p.pid];
    }
    return out;
}

} // namespace dabswell::x11
