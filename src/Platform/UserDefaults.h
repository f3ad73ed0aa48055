#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dabswell {

// Typed key-value settings kept in one JSON file. Values are QVariants of bool, double,
// qint64, QString, QByteArray (data), QVariantList (array) or QVariantMap (dictionary).
// Every write through set() and remove() reaches the file before the call returns (those of
// setCoalesced() follow on a worker thread), atomically (a temporary file of its own
// beside it, fsync, rename); a symlinked file is written through to its target. Values this
// process never set are written back exactly as they were read.
// A file that is not valid JSON, nests too deep, is too large or cannot be read is moved aside
// and the store starts empty; when it cannot be moved, the store runs in memory and never
// writes, so the file is left as it is. No file is written that the next start would refuse
// for its size; a write that fails leaves the old file whole, and writeError() says why.
// Temporary files that killed writers left beside the file are removed at start.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A defaults file larger than this is not read (kept aside like an unreadable one).
    static constexpr qint64 kMaxFileBytes = qint64(8) * 1024 * 1024;

    // An empty path keeps the values in memory only.
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The user's defaults: $XDG_CONFIG_HOME/Dabswell/defaults.json (~/.config when unset).
    static UserDefaults& standard();
    static QString standardPath();

    QString filePath() const { return path_; }
    // False when the file could not be read and could not be moved aside: nothing is written.
    bool writesToFile() const { return !path_.isEmpty() && !readOnly_; }

    std::optional<QVariant> object(const QString& key) const;
    // A missing key reads false; numbers are true when non-zero; strings "YES"/"true"/"1".
    bool boolForKey(const QString& key) const;
    // A missing or non-numeric value reads 0.
    double doubleForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    // A number, or a text that reads as a finite number; absent for anything else.
    std::optional<double> numberForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;
    QStringList keys() const;

    // Returns false when the file could not be written (the value is still held in memory).
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    // For large values changed often: held and announced at once like set(), but the file is
    // written on a worker thread, which starts at once and writes only the newest state when
    // changes come faster than it writes. The file is replaced as atomically as by set(); a
    // later set() supersedes a pending write. Returns false only when nothing is written.
    bool setCoalesced(const QString& key, const QVariant& value);
    // Waits until every change has reached the file; the destructor does too.
    void flush();

    // Why the file could not hold key set to a data value of that many bytes (the file would
    // pass kMaxFileBytes, which the next start refuses); absent when it could.
    std::optional<QString> dataWouldNotFit(const QString& key, qsizetype bytes) const;

    // Copies the value of key into a file of its own beside the defaults file, named
    // "<file>.<key>-<date>" (its bytes for data, else its JSON text), so a large value can be
    // kept without counting against the file's bound. The copy's path; absent without a file
    // or when it cannot be written (logged).
    std::optional<QString> copyToFileOfItsOwn(const QString& key);

    // Why the newest write did not reach the file (such as "No space left on device"), or
    // absent once one has: every write carries every value, so one success saves them all.
    // A write of setCoalesced() reports here after it ran on the worker.
    const std::optional<QString>& writeError() const { return writeError_; }

    ~UserDefaults() override;

signals:
    void changed(const QString& key);
    void writeErrorChanged();

private:
    void load();
    void setAside(const QString& target, const char* kind, const QString& reason);
    bool persist();
    // Takes the outcome of the write of one generation; an older one than already taken is
    // stale.
    void reportWrite(std::uint64_t generation, std::optional<QString> error);
    class Writer;

    // A value as the file holds it: its compact JSON text as read or last set, or for data the
    // bytes, whose base64 text is made only when the file is written (off the caller's thread
    // for setCoalesced()).
    struct Stored {
        std::string text;
        std::optional<QByteArray> data;
    };
    using StoredValues = std::map<QString, Stored>;
    static QByteArray fileText(const StoredValues& stored);
    static std::size_t memberSize(const QString& key, const Stored& value);
    static Stored storedForm(const QVariant& value);

    QString path_;
    bool readOnly_ = false;
    std::map<QString, QVariant> values_;
    // What the file is written from.
    StoredValues stored_;
    // Each file text gets the next number, so no older text replaces a newer one.
    std::uint64_t generation_ = 0;
    std::uint64_t reportedGeneration_ = 0;
    std::optional<QString> writeError_;
    std::unique_ptr<Writer> writer_;
};

} // namespace dabswell
