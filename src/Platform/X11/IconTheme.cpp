#include "Platform/X11/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSet>

#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <limits>

namespace dabswell::x11 {

namespace {
const char* const kExtensions[] = {".png", ".svg", ".xpm"};

QString fromUtf8(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

QStringList commaList(GKeyFile* file, const char* group, const char* key) {
    gchar* value = g_key_file_get_string(file, group, key, nullptr);
    QStringList out;
    for (const QString& part : fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    g_free(value);
    return out;
}

int intValue(GKeyFile* file, const char* group, const char* key, int fallback) {
    GError* error = nullptr;
    const int value = g_key_file_get_integer(file, group, key, &error);
    if (error) {
        g_error_free(error);
        return fallback;
    }
    return value;
}

bool hasImageExtension(const QString& name) {
    for (const char* ext : kExtensions)
        if (name.endsWith(QLatin1String(ext)))
            return true;
    return false;
}
} // namespace

struct IconTheme::Folder {
    QString subdir;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    enum class Type { fixed, scalable, threshold } type = Type::threshold;

    int distance(int pixels) const {
        int lo = size;
        int hi = size;
        if (type == Type::scalable) {
            lo = minSize;
            hi = maxSize;
        } else if (type == Type::threshold) {
            lo = size - threshold;
            hi = size + threshold;
        }
        if (pixels < lo)
            return lo - pixels;
        if (pixels > hi)
            return pixels - hi;
        return 0;
    }
};

struct IconTheme::Theme {
    QString name;
    QStringList roots; // <base>/<name> folders that exist
    std::vector<Folder> folders;
    QStringList inherits;
};

IconTheme::IconTheme(QString themeName, QStringList baseFolders, QStringList pixmapFolders)
    : themeName_(std::move(themeName)), baseFolders_(std::move(baseFolders)),
      pixmapFolders_(std::move(pixmapFolders)) {
    if (baseFolders_.isEmpty())
        baseFolders_ = defaultBaseFolders();
    if (pixmapFolders_.isEmpty())
        pixmapFolders_ << QStringLiteral("/usr/share/pixmaps");
}

IconTheme::~IconTheme() = default;

QStringList IconTheme::defaultBaseFolders() {
    QStringList out;
    out << QDir::home().filePath(QStringLiteral(".icons"));
    out << QDir(fromUtf8(g_get_user_data_dir())).filePath(QStringLiteral("icons"));
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        out << QDir(fromUtf8(*dir)).filePath(QStringLiteral("icons"));
    return out;
}

const IconTheme::Theme* IconTheme::theme(const QString& name) {
    if (const auto it = themes_.constFind(name); it != themes_.constEnd())
        return it.value().get();
    auto made = std::make_shared<Theme>();
    made->name = name;
    bool described = false;
    for (const QString& base : baseFolders_) {
        const QString root = QDir(base).filePath(name);
        if (!QFileInfo(root).isDir())
            continue;
        made->roots << root;
        const QString index = QDir(root).filePath(QStringLiteral("index.theme"));
        if (described || !QFileInfo::exists(index))
            continue;
        GKeyFile* file = g_key_file_new();
        if (g_key_file_load_from_file(file, QFile::encodeName(index).constData(), G_KEY_FILE_NONE,
                                      nullptr)) {
            described = true;
            made->inherits = commaList(file, "Icon Theme", "Inherits");
            for (const QString& subdir : commaList(file, "Icon Theme", "Directories")) {
                const QByteArray group = subdir.toUtf8();
                Folder f;
                f.subdir = subdir;
                const int scale = std::max(1, intValue(file, group.constData(), "Scale", 1));
                f.size = intValue(file, group.constData(), "Size", 0) * scale;
                if (f.size <= 0)
                    continue;
                f.minSize = intValue(file, group.constData(), "MinSize", f.size / scale) * scale;
                f.maxSize = intValue(file, group.constData(), "MaxSize", f.size / scale) * scale;
                f.threshold = intValue(file, group.constData(), "Threshold", 2) * scale;
                gchar* typeText = g_key_file_get_string(file, group.constData(), "Type", nullptr);
                const QString type = fromUtf8(typeText);
                g_free(typeText);
                if (type == QLatin1String("Fixed"))
                    f.type = Folder::Type::fixed;
                else if (type == QLatin1String("Scalable"))
                    f.type = Folder::Type::scalable;
                made->folders.push_back(std::move(f));
            }
        }
        g_key_file_free(file);
    }
    const Theme* result = described ? made.get() : nullptr;
    themes_.insert(name, described ? made : nullptr);
    return result;
}

const QStringList& IconTheme::filesIn(const QString& path) {
    auto it = listings_.find(path);
    if (it == listings_.end()) {
        QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
        std::sort(names.begin(), names.end());
        it = listings_.insert(path, std::move(names));
    }
    return it.value();
}

QString IconTheme::lookupIn(const Theme& theme, const QString& iconName, int pixels) {
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const Folder& folder : theme.folders) {
        const int distance = folder.distance(pixels);
        if (distance >= bestDistance)
            continue;
        for (const QString& root : theme.roots) {
            const QString dir = root + QLatin1Char('/') + folder.subdir;
            const QStringList& files = filesIn(dir);
            for (const char* ext : kExtensions) {
                const QString file = iconName + QLatin1String(ext);
                if (std::binary_search(files.begin(), files.end(), file)) {
                    best = dir + QLatin1Char('/') + file;
                    bestDistance = distance;
                    break;
                }
            }
            if (bestDistance == distance)
                break;
        }
        if (bestDistance == 0)
            break;
    }
    return best;
}

QString IconTheme::findFile(const QString& iconName, int pixels) {
    QMutexLocker lock(&mutex_);
    return lookup(iconName, pixels);
}

QString IconTheme::lookup(const QString& iconName, int pixels) {
    if (iconName.isEmpty() || iconName.contains(QLatin1Char('/')))
        return {};
    if (!chainBuilt_) {
        chainBuilt_ = true;
        QStringList pending{themeName_};
        QSet<QString> seen;
        while (!pending.isEmpty()) {
            const QString name = pending.takeFirst();
            if (name.isEmpty() || seen.contains(name) || name == QLatin1String("hicolor"))
                continue;
            seen.insert(name);
            if (const Theme* t = theme(name)) {
                chain_.push_back(t);
                pending = t->inherits + pending;
            }
        }
        if (const Theme* t = theme(QStringLiteral("hicolor")))
            chain_.push_back(t);
    }
    for (const Theme* t : chain_) {
        const QString found = lookupIn(*t, iconName, pixels);
        if (!found.isEmpty())
            return found;
    }
    for (const QString& folder : pixmapFolders_) {
        const QStringList& files = filesIn(folder);
        for (const char* ext : kExtensions) {
            const QString file = iconName + QLatin1String(ext);
            if (std::binary_search(files.begin(), files.end(), file))
                return QDir(folder).filePath(file);
        }
    }
    return {};
}

QString IconTheme::fileFor(const QString& iconValue, int pixels) {
    if (QDir::isAbsolutePath(iconValue))
        return QFileInfo(iconValue).isFile() ? iconValue : QString();
    QString path = lookup(iconValue, pixels);
    // Some entries name their icon with its file extension.
    if (path.isEmpty() && hasImageExtension(iconValue))
        path = lookup(QFileInfo(iconValue).completeBaseName(), pixels);
    return path;
}

QImage IconTheme::load(const QString& iconValue, int pixels) {
    const QString key = iconValue + QLatin1Char('@') + QString::number(pixels);
    QString path;
    {
        QMutexLocker lock(&mutex_);
        if (const auto it = loaded_.constFind(key); it != loaded_.constEnd())
            return it.value();
        path = fileFor(iconValue, pixels);
    }
    QImage image;
    if (!path.isEmpty()) {
        // The extension names the format, which spares probing every image plugin.
        QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
        const QSize natural = reader.size();
        if (natural.isValid() && (reader.format() == "svg" || reader.format() == "svgz"))
            reader.setScaledSize(natural.scaled(pixels, pixels, Qt::KeepAspectRatio));
        QImage read = reader.read();
        if (!read.isNull()) {
            if (read.size() != QSize(pixels, pixels)) {
                read = read.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                if (read.width() != read.height()) {
                    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
                    square.fill(Qt::transparent);
                    QPainter p(&square);
                    p.drawImage((pixels - read.width()) / 2, (pixels - read.height()) / 2, read);
                    p.end();
                    read = square;
                }
            }
            image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    QMutexLocker lock(&mutex_);
    loaded_.insert(key, image);
    return image;
}

} // namespace dabswell::x11
