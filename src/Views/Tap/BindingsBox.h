#pragma once

#include <QGroupBox>
#include <QUuid>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace dabswell {

class BindingList;
class TapPositionMappings;
class TrackpadBindingsMap;

// The bindings box of the Tap screen: the active profile's bindings under a picture of all of
// them, or an offer of the default layout when there are none, and a warning when none is
// recorded. It keeps no state: rebuild() shows the store as it is.
class BindingsBox : public QGroupBox {
    Q_OBJECT
public:
    BindingsBox(TapPositionMappings& store, std::function<void()> onAdd,
                std::function<void(QUuid)> onEdit, QWidget* parent = nullptr);

    void rebuild();

    // The rows under the picture.
    BindingList* list() const { return list_; }
    QWidget* emptyState() const { return emptyState_; }
    TrackpadBindingsMap* map() const { return map_; }
    QWidget* warning() const { return warning_; }

private:
    QWidget* makeEmptyState();
    QWidget* makeWarning();

    TapPositionMappings& store_;
    std::function<void(QUuid)> onEdit_;
    QWidget* emptyState_ = nullptr;
    QWidget* listArea_ = nullptr;
    TrackpadBindingsMap* map_ = nullptr;
    BindingList* list_ = nullptr;
    QWidget* warning_ = nullptr;
};

} // namespace dabswell
