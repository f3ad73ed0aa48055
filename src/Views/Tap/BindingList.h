#pragma once

#include "Models/TapPositionMapping.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace dabswell {

class BindingRow;

// The rows of the bindings box, a divider below each but the last binding's. A profile may hold
// thousands of bindings, so only the rows in sight (and the first, the last and the one with
// the focus) exist as widgets; they are reused as the list scrolls or changes. Tab and
// Shift+Tab still walk every row in list order.
class BindingList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDividerHeight = 1;

    explicit BindingList(std::function<void(QUuid)> onEdit, QWidget* parent = nullptr);

    void setBindings(std::vector<TapPositionMapping> bindings);
    std::size_t count() const { return bindings_.size(); }
    const TapPositionMapping& binding(std::size_t index) const { return bindings_.at(index); }

    // The row of the binding at this index, made if it does not exist yet.
    BindingRow* row(std::size_t index);
    // The rows that exist now, in list order.
    std::vector<BindingRow*> shownRows() const;
    // The index a row shows, or -1.
    int indexOf(const BindingRow* row) const;
    // Where the binding at this index lies in the list.
    QRect rowRect(std::size_t index) const;
    // Dividers in the list: one below every row except those of the last binding's id.
    int dividerCount() const;
    // The widget that comes before the rows in the Tab order.
    void setTabPredecessor(QWidget* widget) { tabPredecessor_ = widget; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int rowHeight() const;
    int pitch() const { return rowHeight() + kDividerHeight; }
    QRect visibleRect() const;
    void watchAncestors();
    void placeRows();
    BindingRow* take(std::size_t index);
    int focusedIndex() const;
    void orderForTab();

    std::function<void(QUuid)> onEdit_;
    BindingRow* measure_ = nullptr;
    std::vector<TapPositionMapping> bindings_;
    std::map<std::size_t, BindingRow*> rows_;
    std::vector<BindingRow*> spare_;
    std::vector<QPointer<QWidget>> watched_;
    QPointer<QWidget> tabPredecessor_;
    mutable int rowHeight_ = -1;
    bool placing_ = false;
};

} // namespace dabswell
