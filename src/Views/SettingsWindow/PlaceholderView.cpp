#include "Views/SettingsWindow/PlaceholderView.h"

#include "Views/Look/Style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dabswell {

PlaceholderView::PlaceholderView(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setTextFormat(Qt::PlainText);
    Style::apply(heading, Style::TextStyle::Title2);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* text = new QLabel(note, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    Style::apply(text, Style::TextStyle::Caption, Style::Foreground::Secondary);
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace dabswell
