#include "Views/Tap/ProfileNameSheet.h"

#include "Models/Trimming.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Style.h"
#include "Views/Look/WrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

ProfileNameSheet::ProfileNameSheet(const Texts& texts, const QString& name, QWidget* parent)
    : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(texts.title);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(texts.title, this);
    title->setFont(Style::font(Style::TextStyle::Headline));
    column->addWidget(title);
    if (!texts.note.isEmpty()) {
        auto* note = new WrappingLabel(texts.note, this);
        Style::apply(note, Style::TextStyle::Caption, Style::Foreground::Secondary);
        note->setFixedWidth(kWidth - 40);
        column->addWidget(note);
    }
    field_ = new QLineEdit(name, this);
    field_->setObjectName(QStringLiteral("tap.profileNameField"));
    field_->setPlaceholderText(texts.placeholder);
    // A placeholder is no name: the field is read out by the sheet's title.
    field_->setAccessibleName(texts.title);
    field_->setAccessibleDescription(texts.note);
    field_->setFixedWidth(kWidth - 40);
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = ButtonStyles::make(QStringLiteral("Cancel"), QString(), ButtonStyles::Look::Bordered,
                                 ButtonStyles::Size::Regular, this);
    cancel_->setObjectName(QStringLiteral("tap.profileNameCancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    confirm_ = ButtonStyles::make(texts.confirm, QString(), ButtonStyles::Look::Prominent,
                                  ButtonStyles::Size::Regular, this);
    confirm_->setObjectName(QStringLiteral("tap.profileNameConfirm"));
    confirm_->setDefault(true);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // Return reaches here only through an enabled button; check again all the same.
        if (!trimmedSpacesAndTabs(field_->text()).isEmpty())
            accept();
    });
    buttons->addWidget(confirm_);
    column->addLayout(buttons);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        refreshConfirm();
        emit nameEdited(text);
    });
    refreshConfirm();
}

QString ProfileNameSheet::name() const {
    return field_->text();
}

void ProfileNameSheet::refreshConfirm() {
    confirm_->setEnabled(!trimmedSpacesAndTabs(field_->text()).isEmpty());
}

} // namespace dabswell
