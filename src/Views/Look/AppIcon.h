#pragma once

#include "Platform/InstallPaths.h"

#include <QIcon>
#include <QString>

namespace dabswell::AppIcon {

// The application icon, named by the bundle identifier, in two halves: the icon theme's (a
// user's theme may replace it; null when the theme has none) and the one installed with the
// program in the hicolor folders of iconDir (null when there is none). The first theme search
// reads the theme's index, so a caller in a hurry can show the installed icon first and ask the
// theme afterwards. The installed drawing starts rendering the window-icon sizes on a pool
// thread at once.
QIcon themeIcon(const QString& identifier);
QIcon installedIcon(const QString& identifier, const QString& iconDir = InstallPaths::iconDir());

// The symbolic icon a tray host recolours, when the desktop's icon folders hold it; else
// empty, so a host is never handed a name it cannot find.
QString symbolicThemeName(const QString& identifier);

} // namespace dabswell::AppIcon
