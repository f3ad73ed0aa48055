#pragma once

#include <QString>

namespace dabswell {

// Where the program's own files are, found from the folder of the running executable with the
// install layout's relative paths (bin/ → lib/dabswell/, share/dabswell/, share/icons/). The
// build tree is laid out the same way, so both find their files alike.
namespace InstallPaths {

// The folder of the running executable; the folders below are found from it unless another is
// given.
QString executableDir();
// The program's private libraries (the touchpad reader).
QString libraryDir(const QString& binDir = executableDir());
// Info.json and the udev rule.
QString dataDir(const QString& binDir = executableDir());
// The icon themes the program installs its icons into (hicolor).
QString iconDir(const QString& binDir = executableDir());

} // namespace InstallPaths

} // namespace dabswell
