#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace dabswell {

// One application found by the scan of installed applications: a plain value, set once.
// Its identity is its bundle identifier alone (Linux: the desktop-file id without ".desktop").
struct InstalledApp {
    QString id;
    QString name;
    QString path; // the entry's location as the folder listing gave it; kept, never shown
    // 18 × 18 points, loaded off the main thread as an image; the views turn it into a pixmap
    // on the main thread. Null when neither the entry's icon nor a generic one was found.
    QImage icon;

    friend bool operator==(const InstalledApp& a, const InstalledApp& b) { return a.id == b.id; }
};

inline size_t qHash(const InstalledApp& app, size_t seed = 0) {
    return qHash(app.id, seed);
}

} // namespace dabswell

template <> struct std::hash<dabswell::InstalledApp> {
    size_t operator()(const dabswell::InstalledApp& app) const noexcept { return qHash(app.id); }
};
