#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace dabswell {

// Typed key-value settings kept in one JSON file. Values are QVariants of bool, double,
// qint64, QString, QByteArray (data), QVariantList (array) or QVariantMap (dictionary).
// Every write reaches the file before the call returns, atomically (temp file, fsync, rename).
// A file that is not valid JSON is moved aside and the store starts empty.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // An empty path keeps the values in memory only.
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The user's defaults: $XDG_CONFIG_HOME/Dabswell/defaults.json (~/.config when unset).
    static UserDefaults& standard();
    static QString standardPath();

    QString filePath() const { return path_; }

    std::optional<QVariant> object(const QString& key) const;
    // A missing key reads false; numbers are true when non-zero; strings "YES"/"true"/"1".
    bool boolForKey(const QString& key) const;
    // A missing or non-numeric value reads 0.
    double doubleForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;
    QStringList keys() const;

    // Returns false when the file could not be written (the value is still held in memory).
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);

signals:
    void changed(const QString& key);

private:
    void load();
    bool persist() const;

    QString path_;
    std::map<QString, QVariant> values_;
};

} // namespace dabswell
