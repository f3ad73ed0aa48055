#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

#include <memory>
#include <optional>

namespace dabswell {

// An icon that is the icon theme's `themeName` when the theme has it, else `fallback`. The
// theme is searched when the icon is first drawn or asked about, not when it is made, so
// building a screen costs no theme look-ups; clones share the one answer.
class ThemeFallbackIconEngine : public QIconEngine {
public:
    ThemeFallbackIconEngine(QString themeName, QIcon fallback);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;

private:
    struct Choice {
        QString themeName;
        QIcon fallback;
        std::optional<QIcon> chosen;
    };
    const QIcon& chosen();

    std::shared_ptr<Choice> choice_;
};

} // namespace dabswell
