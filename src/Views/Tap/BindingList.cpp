#include "Views/Tap/BindingList.h"

#include "Views/Tap/BindingRow.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <set>

namespace dabswell {

namespace {
// Rows made beyond each edge of the visible part, so a short scroll shows no gap.
constexpr int kOverscanRows = 4;
} // namespace

BindingList::BindingList(std::function<void(QUuid)> onEdit, QWidget* parent)
    : QWidget(parent), onEdit_(std::move(onEdit)) {
    setObjectName(QStringLiteral("tap.bindingRows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A row never shown: the row height and the list's widths come from it.
    measure_ = new BindingRow({}, this);
    measure_->hide();
}

void BindingList::setBindings(std::vector<TapPositionMapping> bindings) {
    const std::size_t before = bindings_.size();
    bindings_ = std::move(bindings);
    for (auto& [index, row] : rows_)
        if (index < bindings_.size())
            row->setBinding(bindings_[index], index);
    if (before != bindings_.size())
        updateGeometry();
    placeRows();
    update();
}

int BindingList::rowHeight() const {
    if (rowHeight_ < 0) {
        rowHeight_ = measure_->sizeHint().height();
    }
    return rowHeight_;
}

QRect BindingList::rowRect(std::size_t index) const {
    return QRect(0, static_cast<int>(index) * pitch(), width(), rowHeight());
}

QSize BindingList::sizeHint() const {
    const int n = static_cast<int>(bindings_.size());
    return QSize(measure_->sizeHint().width(), n == 0 ? 0 : n * pitch() - kDividerHeight);
}

QSize BindingList::minimumSizeHint() const {
    return QSize(measure_->minimumSizeHint().width(), sizeHint().height());
}

int BindingList::dividerCount() const {
    if (bindings_.empty())
        return 0;
    const QUuid last = bindings_.back().id;
    return static_cast<int>(
        std::count_if(bindings_.begin(), bindings_.end(),
                      [&](const TapPositionMapping& b) { return b.id != last; }));
}

BindingRow* BindingList::row(std::size_t index) {
    if (index >= bindings_.size())
        return nullptr;
    auto it = rows_.find(index);
    if (it != rows_.end())
        return it->second;
    BindingRow* made = take(index);
    orderForTab();
    return made;
}

BindingRow* BindingList::take(std::size_t index) {
    BindingRow* r = nullptr;
    if (!spare_.empty()) {
        r = spare_.back();
        spare_.pop_back();
    } else {
        r = new BindingRow(
            [this](QUuid id) {
                if (onEdit_)
                    onEdit_(id);
            },
            this);
        r->setObjectName(QStringLiteral("tap.bindingRow"));
    }
    r->setBinding(bindings_[index], index);
    r->setGeometry(rowRect(index));
    r->show();
    rows_.emplace(index, r);
    return r;
}

std::vector<BindingRow*> BindingList::shownRows() const {
    std::vector<BindingRow*> out;
    out.reserve(rows_.size());
    for (const auto& [index, row] : rows_)
        out.push_back(row);
    return out;
}

int BindingList::indexOf(const BindingRow* row) const {
    for (const auto& [index, r] : rows_)
        if (r == row)
            return static_cast<int>(index);
    return -1;
}

int BindingList::focusedIndex() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return -1;
    for (const auto& [index, r] : rows_)
        if (r == focus || r->isAncestorOf(focus))
            return static_cast<int>(index);
    return -1;
}

QRect BindingList::visibleRect() const {
    // The part of the list that no ancestor (the scroll view's viewport among them) cuts away.
    QRect seen = rect();
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget* p = w->parentWidget();
        seen &= QRect(mapFrom(p, QPoint(0, 0)), p->size());
    }
    return seen;
}

void BindingList::watchAncestors() {
    for (const QPointer<QWidget>& w : watched_)
        if (w)
            w->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.emplace_back(w);
        if (w->isWindow())
            break;
    }
}

bool BindingList::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        placeRows();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool BindingList::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        watchAncestors();
        placeRows();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        rowHeight_ = -1;
        updateGeometry();
        placeRows();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void BindingList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRows();
}

void BindingList::placeRows() {
    if (placing_)
        return;
    placing_ = true;
    const std::size_t n = bindings_.size();
    std::set<std::size_t> wanted;
    if (n > 0) {
        wanted.insert(0);
        wanted.insert(n - 1);
        const int focused = focusedIndex();
        if (focused >= 0 && static_cast<std::size_t>(focused) < n)
            wanted.insert(static_cast<std::size_t>(focused));
        const QRect seen = visibleRect();
        if (isVisible() && !seen.isEmpty()) {
            const int p = pitch();
            const int top = std::max(0, seen.top() / p - kOverscanRows);
            const auto bottom =
                std::min<std::size_t>(n - 1, static_cast<std::size_t>(seen.bottom() / p) +
                                                 static_cast<std::size_t>(kOverscanRows));
            for (auto i = static_cast<std::size_t>(top); i <= bottom; ++i)
                wanted.insert(i);
        }
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (wanted.count(it->first)) {
            it->second->setGeometry(rowRect(it->first));
            ++it;
            continue;
        }
        // Hidden, not deleted: its Edit button may be what changed the list.
        it->second->hide();
        spare_.push_back(it->second);
        it = rows_.erase(it);
    }
    for (std::size_t index : wanted)
        if (!rows_.count(index))
            take(index);
    orderForTab();
    placing_ = false;
}

void BindingList::orderForTab() {
    // Rows are reused out of order: Tab and the accessibility tree follow the list's order.
    QWidget* before = tabPredecessor_;
    for (auto& [index, r] : rows_) {
        r->raise();
        if (before)
            QWidget::setTabOrder(before, r->editButton());
        before = r->editButton();
    }
}

bool BindingList::focusNextPrevChild(bool next) {
    const int focused = focusedIndex();
    const long target = focused + (next ? 1L : -1L);
    if (focused >= 0 && target >= 0 && static_cast<std::size_t>(target) < bindings_.size()) {
        BindingRow* r = row(static_cast<std::size_t>(target));
        r->editButton()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(r->editButton());
                break;
            }
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void BindingList::paintEvent(QPaintEvent* event) {
    if (bindings_.empty())
        return;
    QPainter p(this);
    const QColor line = palette().color(QPalette::Mid);
    const int pitchPx = pitch();
    const QRect area = event->rect();
    const std::size_t n = bindings_.size();
    const auto first = static_cast<std::size_t>(std::max(0, area.top() / pitchPx));
    const std::size_t last = std::min(n - 1, static_cast<std::size_t>(area.bottom() / pitchPx));
    const QUuid lastId = bindings_.back().id;
    for (std::size_t i = first; i <= last; ++i)
        if (bindings_[i].id != lastId)
            p.fillRect(0, static_cast<int>(i) * pitchPx + rowHeight(), width(), kDividerHeight,
                       line);
}

} // namespace dabswell
