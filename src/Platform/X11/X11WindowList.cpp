#include "Platform/X11/X11WindowList.h"

#include <algorithm>
#include <map>

namespace dabswell::x11 {

std::optional<std::vector<WindowInfo>> X11WindowList::windows() const {
    if (x_.hasError() || !x_.hasEwmhWindowManager())
        return std::nullopt;
    std::map<WindowId, XWindowInfo> byId;
    std::vector<WindowId> order;
    for (XWindowInfo& w : x_.windows()) {
        order.push_back(w.id);
        byId.emplace(w.id, std::move(w));
    }
    std::vector<WindowId> stacking = x_.clientListStacking();
    if (stacking.empty())
        stacking = order;
    else
        // Windows the stacking list does not know yet go to the back.
        for (WindowId id : order)
            if (std::find(stacking.begin(), stacking.end(), id) == stacking.end())
                stacking.insert(stacking.begin(), id);
    std::vector<WindowInfo> out;
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const auto found = byId.find(*it);
        if (found == byId.end() || found->second.desktopElement)
            continue;
        const XWindowInfo& w = found->second;
        WindowInfo info;
        info.number = w.id;
        info.ownerPid = w.pid;
        if (!w.title.isEmpty())
            info.name = w.title;
        out.push_back(std::move(info));
    }
    return out;
}

} // namespace dabswell::x11
