#include "Views/Tap/BindingsBox.h"

#include "Models/TapPositionMappings.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Style.h"
#include "Views/Look/Symbols.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Pad/TrackpadPadPainter.h"
#include "Views/Tap/BindingList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

BindingsBox::BindingsBox(TapPositionMappings& store, std::function<void()> onAdd,
                         std::function<void(QUuid)> onEdit, QWidget* parent)
    : QGroupBox(parent), store_(store), onEdit_(std::move(onEdit)) {
    setObjectName(QStringLiteral("tap.bindingsBox"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Tap Bindings"), this);
    title->setFont(Style::font(Style::TextStyle::Headline));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    auto* add =
        ButtonStyles::make(QStringLiteral("Add Binding"), QStringLiteral("plus.circle.fill"),
                           ButtonStyles::Look::Prominent, ButtonStyles::Size::Small, this);
    add->setObjectName(QStringLiteral("tap.addBinding"));
    add->setToolTip(QStringLiteral("Add a new binding to this profile"));
    connect(add, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
        if (onAdd)
            onAdd();
    });
    titleRow->addWidget(add);
    column->addLayout(titleRow);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(4, 4, 4, 4);
    content->setSpacing(0);
    emptyState_ = makeEmptyState();
    content->addWidget(emptyState_);

    listArea_ = new QWidget(this);
    auto* list = new QVBoxLayout(listArea_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    map_ = new TrackpadBindingsMap(listArea_);
    map_->setObjectName(QStringLiteral("tap.bindingsMap"));
    list->addWidget(map_);
    list->addSpacing(12);
    list_ = new BindingList(
        [this](QUuid id) {
            if (onEdit_)
                onEdit_(id);
        },
        listArea_);
    list_->setTabPredecessor(add);
    list->addWidget(list_);
    content->addWidget(listArea_);

    warning_ = makeWarning();
    content->addWidget(warning_);
    column->addLayout(content);
    rebuild();
}

QWidget* BindingsBox::makeEmptyState() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("tap.emptyState"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignHCenter);

    auto* symbol = new QLabel(block);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("hand.tap"), 28,
                                      Style::foreground(Style::Foreground::Secondary)));
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* title = new QLabel(QStringLiteral("No tap bindings yet"), block);
    title->setFont(TrackpadPadPainter::systemFont(11, QFont::Normal));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* hint = new WrappingLabel(QStringLiteral("Click + Add to bind a tap location to an "
                                                  "action, or use the default layout below."),
                                   block);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Style::apply(hint, Style::TextStyle::Caption, Style::Foreground::Secondary);
    column->addWidget(hint);

    auto* useDefault =
        ButtonStyles::make(QStringLiteral("Use Default Layout (10 positions, 5 left + "
                                          "5 right)"),
                           QStringLiteral("rectangle.split.2x1"), ButtonStyles::Look::Prominent,
                           ButtonStyles::Size::Regular, block);
    useDefault->setObjectName(QStringLiteral("tap.useDefaultLayout"));
    connect(useDefault, &QPushButton::clicked, this, [this] { store_.resetToDefaultLayout(10); });
    column->addWidget(useDefault, 0, Qt::AlignHCenter);
    return block;
}

QWidget* BindingsBox::makeWarning() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("tap.notRecordedWarning"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    const QFont caption = Style::font(Style::TextStyle::Caption);
    const int side = QFontMetrics(caption).height();
    auto* symbol = new QLabel(row);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("info.circle"), side, Style::orange()));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* text = new WrappingLabel(QStringLiteral("Bindings exist but none are recorded yet — taps "
                                                  "won't trigger any action until you record at "
                                                  "least one position."),
                                   row);
    Style::apply(text, Style::TextStyle::Caption, Style::Foreground::Secondary);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

void BindingsBox::rebuild() {
    const std::optional<TapProfile> active = store_.activeProfile();
    std::vector<TapPositionMapping> bindings =
        active ? active->bindings : std::vector<TapPositionMapping>{};

    list_->setBindings(bindings);

    const bool empty = bindings.empty();
    emptyState_->setVisible(empty);
    listArea_->setVisible(!empty);
    warning_->setVisible(!empty && !store_.hasAnyRecorded());
    map_->setBindings(std::move(bindings));
}

} // namespace dabswell
