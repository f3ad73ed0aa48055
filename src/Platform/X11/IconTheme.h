#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dabswell::x11 {

// Finds icons by name in the freedesktop icon themes (the named theme, the themes it inherits,
// then hicolor, then the pixmaps folder) and loads them as images. It lists each theme folder
// once and keeps what it loaded, so a whole scan shares one lookup; several threads may load
// at once (the look-up is shared, the decoding is not).
class IconTheme {
public:
    // baseFolders: where themes live, in precedence order (empty: $HOME/.icons, then
    // $XDG_DATA_HOME/icons and each $XDG_DATA_DIRS/icons). pixmapFolders likewise
    // (empty: /usr/share/pixmaps).
    explicit IconTheme(QString themeName, QStringList baseFolders = {},
                       QStringList pixmapFolders = {});
    ~IconTheme();

    // The file for this icon name closest to pixels, empty when no theme has it.
    QString findFile(const QString& iconName, int pixels);
    // An entry's Icon value (a theme name, or an absolute file path) as a square image of
    // pixels × pixels; null when it cannot be found or read.
    QImage load(const QString& iconValue, int pixels);

    static QStringList defaultBaseFolders();

private:
    struct Folder;
    struct Theme;
    const Theme* theme(const QString& name);
    const QStringList& filesIn(const QString& path);
    QString lookupIn(const Theme& theme, const QString& iconName, int pixels);

    QString fileFor(const QString& iconValue, int pixels);
    QString lookup(const QString& iconName, int pixels);

    QMutex mutex_; // guards everything below
    QString themeName_;
    QStringList baseFolders_;
    QStringList pixmapFolders_;
    QHash<QString, std::shared_ptr<Theme>> themes_;
    QHash<QString, QStringList> listings_;
    QHash<QString, QImage> loaded_;
    std::vector<const Theme*> chain_;
    bool chainBuilt_ = false;
};

} // namespace dabswell::x11
