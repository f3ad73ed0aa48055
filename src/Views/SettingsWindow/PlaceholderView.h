#pragma once

#include <QWidget>

namespace dabswell {

// A screen that is not built yet: its title and a short note, centred.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    PlaceholderView(const QString& title, const QString& note, QWidget* parent = nullptr);
};

} // namespace dabswell
