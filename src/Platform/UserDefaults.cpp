#include "Platform/UserDefaults.h"

#include "Platform/Base64.h"
#include "Platform/BoundedJson.h"
#include "Platform/CFormat.h"
#include "Platform/DefaultsFileReader.h"
#include "Platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dabswell {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDataTag = "$data";

Json toJson(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return static_cast<std::uint64_t>(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QByteArray: {
        Json o = Json::object();
        o[kDataTag] = v.toByteArray().toBase64().toStdString();
        return o;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json a = Json::array();
        for (const QVariant& e : v.toList())
            a.push_back(toJson(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        Json o = Json::object();
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o[it.key().toStdString()] = toJson(it.value());
        return o;
    }
    default:
        return v.toString().toStdString();
    }
}

std::string compact(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tooLarge(qsizetype bytes) {
    return cformat("the settings would take %lld bytes, more than the %lld that can be stored",
                   static_cast<long long>(bytes),
                   static_cast<long long>(UserDefaults::kMaxFileBytes));
}

bool writeAll(int fd, const QByteArray& bytes) {
    const auto size = static_cast<size_t>(bytes.size());
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the whole file into bytes; an error text when that fails.
std::optional<QString> readAll(int fd, QByteArray& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errnoText(errno);
    if (S_ISDIR(st.st_mode))
        return errnoText(EISDIR);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size > UserDefaults::kMaxFileBytes)
        return cformat("larger than %lld bytes",
                       static_cast<long long>(UserDefaults::kMaxFileBytes));
    // Straight into the array, one byte more than the size so a file that grew is noticed.
    qsizetype size = 0;
    bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    for (;;) {
        if (size == bytes.size()) {
            if (bytes.size() > UserDefaults::kMaxFileBytes)
                return cformat("larger than %lld bytes",
                               static_cast<long long>(UserDefaults::kMaxFileBytes));
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, UserDefaults::kMaxFileBytes + 1));
        }
        const ssize_t n =
            ::read(fd, bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errnoText(errno);
        }
        if (n == 0) {
            bytes.truncate(size);
            return std::nullopt;
        }
        size += n;
    }
}

// The file a path finally names: a dotfile manager's symlink is written through, not replaced.
QString resolvedPath(const QString& path) {
    QString p = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray encoded = QFile::encodeName(p);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(encoded.constData(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target)
            return p;
        const QString link = QFile::decodeName(QByteArray(target, n));
        p = QDir::isAbsolutePath(link) ? link : QFileInfo(p).absolutePath() + u'/' + link;
    }
    return p;
}

// Renames a file to a name nobody has taken yet; the new name, or why it failed.
struct AsideResult {
    QString name;
    QString error;
};
AsideResult renameAside(const QString& target, const QString& kind, const QString& into) {
    const QString base =
        into + u'.' + kind + u'-' +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(target);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        const QByteArray to = QFile::encodeName(name);
        int result =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace flag: look first, then rename.
            struct stat st {};
            if (::lstat(to.constData(), &st) == 0) {
                errno = EEXIST;
            } else {
                result = ::rename(from.constData(), to.constData());
            }
        }
        if (result == 0)
            return {name, {}};
        if (errno != EEXIST && errno != ENOTEMPTY)
            return {{}, errnoText(errno)};
    }
    return {{}, QStringLiteral("every name is taken")};
}

// Whether a name is one mkostemp made for this file: its name, ".tmp-" and six letters or digits.
bool isOwnTemporaryName(const QString& name, const QString& fileName) {
    const QString prefix = fileName + QStringLiteral(".tmp-");
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name[i];
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// A temporary file of its own beside target, locked before its name exists: start-up clean-up
// removes only unlocked ones, so it never takes a live writer's file. Where the file system has
// no unnamed files, mkostemp's file is locked at once instead.
int createLockedTemporary(const QString& target, QByteArray& name) {
    const QByteArray dir = QFile::encodeName(QFileInfo(target).absolutePath());
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        static constexpr char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 64; ++attempt) {
            name = QFile::encodeName(target + QStringLiteral(".tmp-"));
            for (int i = 0; i < 6; ++i)
                name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                return fd;
            if (errno != EEXIST)
                break;
        }
        ::close(fd);
    }
    name = QFile::encodeName(target + QStringLiteral(".tmp-XXXXXX"));
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::flock(fd, LOCK_EX);
    return fd;
}

// Temporary files of writers that were killed before their rename. A writer holds a lock on its
// file while it writes, so one that can be locked has no writer left.
void removeStaleTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString fileName = info.fileName();
    int removed = 0;
    for (const QString& name :
         folder.entryList({fileName + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden)) {
        if (!isOwnTemporaryName(name, fileName))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) && ::lstat(path.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    if (removed > 0)
        Log::err(QStringLiteral("UserDefaults: removed %1 temporary file(s) beside %2 that an "
                                "interrupted write left behind")
                     .arg(removed)
                     .arg(target));
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent), path_(std::move(filePath)) {
    load();
}

QString UserDefaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Dabswell/defaults.json");
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardPath());
    return defaults;
}

void UserDefaults::load() {
    if (path_.isEmpty())
        return;
    const QString target = resolvedPath(path_);
    removeStaleTemporaries(target);
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return; // nothing stored yet
        setAside(target, "unreadable", QStringLiteral("cannot be read (%1)").arg(errnoText(errno)));
        return;
    }
    QByteArray bytes;
    const auto readError = readAll(fd, bytes);
    ::close(fd);
    if (readError) {
        setAside(target, "unreadable", QStringLiteral("cannot be read (%1)").arg(*readError));
        return;
    }
    try {
        const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        auto read = DefaultsFileReader::byMembers(content);
        if (!read) {
            auto whole = DefaultsFileReader::wholeDocument(content);
            switch (whole.failure) {
            case DefaultsFileReader::Failure::none:
                break;
            case DefaultsFileReader::Failure::tooDeep:
                setAside(target, "corrupt",
                         cformat("nests deeper than %d levels", BoundedJson::kMaxDepth));
                return;
            case DefaultsFileReader::Failure::notJson:
            case DefaultsFileReader::Failure::notAnObject:
                setAside(target, "corrupt", QStringLiteral("is not valid JSON"));
                return;
            }
            read = std::move(whole.values);
        }
        bytes.clear();
        values_ = std::move(read->values);
        for (auto& [key, text] : read->texts)
            stored_[key] = Stored{std::move(text), std::nullopt};
        for (auto& [key, data] : read->data)
            stored_[key] = Stored{{}, std::move(data)};
    } catch (const std::bad_alloc&) {
        values_.clear();
        stored_.clear();
        readOnly_ = true;
        writeError_ = QStringLiteral("not enough memory to read %1").arg(target);
        Log::err(QStringLiteral("UserDefaults: not enough memory to read %1; running on defaults "
                                "in memory and writing nothing, so the file stays as it is")
                     .arg(target));
    }
}

// The file is kept, never overwritten: renamed beside itself, or when that fails left where it
// is while the store runs in memory.
void UserDefaults::setAside(const QString& target, const char* kind, const QString& reason) {
    const AsideResult aside = renameAside(target, QLatin1String(kind), target);
    if (!aside.name.isEmpty()) {
        Log::err(QStringLiteral("UserDefaults: %1 %2; moved it to %3 and started from empty "
                                "defaults")
                     .arg(target, reason, aside.name));
        return;
    }
    readOnly_ = true;
    writeError_ =
        QStringLiteral("%1 %2 and cannot be moved aside (%3)").arg(target, reason, aside.error);
    Log::err(QStringLiteral("UserDefaults: %1 %2 and cannot be moved aside (%3); running on "
                            "defaults in memory and writing nothing, so the file stays as it is")
                 .arg(target, reason, aside.error));
}

QByteArray UserDefaults::fileText(const StoredValues& stored) {
    // One member per line, each value compact: the file grows with its content, whatever the
    // nesting.
    static constexpr std::string_view kDataOpen = "{\"$data\":\"";
    static constexpr std::string_view kDataClose = "\"}";
    std::vector<std::string> keys;
    keys.reserve(stored.size());
    std::size_t size = 4; // "{" and "\n}\n"
    for (const auto& [key, value] : stored) {
        keys.push_back(compact(Json(key.toStdString())));
        size += memberSize(key, value);
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(size));
    char* o = bytes.data();
    const auto put = [&o](std::string_view text) {
        std::memcpy(o, text.data(), text.size());
        o += text.size();
    };
    put("{");
    std::size_t i = 0;
    for (const auto& [key, value] : stored) {
        put(i == 0 ? "\n  " : ",\n  ");
        put(keys[i++]);
        put(": ");
        if (value.data) {
            // Base64 characters need no escapes.
            put(kDataOpen);
            o = Base64::encode(value.data->constData(),
                               static_cast<std::size_t>(value.data->size()), o);
            put(kDataClose);
        } else {
            put(value.text);
        }
    }
    put(i == 0 ? "}\n" : "\n}\n");
    Q_ASSERT(o <= bytes.data() + bytes.size());
    bytes.truncate(o - bytes.data());
    return bytes;
}

// ",\n  " before the key, ": " after it, the key and the value as written.
std::size_t UserDefaults::memberSize(const QString& key, const Stored& value) {
    static constexpr std::size_t kDataWrapping = std::string_view("{\"$data\":\"\"}").size();
    return 6 + compact(Json(key.toStdString())).size() +
           (value.data
                ? kDataWrapping + Base64::encodedSize(static_cast<std::size_t>(value.data->size()))
                : value.text.size());
}

std::optional<QString> UserDefaults::dataWouldNotFit(const QString& key, qsizetype bytes) const {
    if (path_.isEmpty())
        return std::nullopt;
    std::size_t size = 4;
    for (const auto& [k, value] : stored_)
        if (k != key)
            size += memberSize(k, value);
    size += 6 + compact(Json(key.toStdString())).size() +
            std::string_view("{\"$data\":\"\"}").size() +
            Base64::encodedSize(static_cast<std::size_t>(bytes));
    if (size <= static_cast<std::size_t>(kMaxFileBytes))
        return std::nullopt;
    return tooLarge(static_cast<qsizetype>(size));
}

std::optional<QString> UserDefaults::copyToFileOfItsOwn(const QString& key) {
    const auto it = stored_.find(key);
    if (path_.isEmpty() || readOnly_ || it == stored_.end())
        return std::nullopt;
    const QString target = resolvedPath(path_);
    const QByteArray bytes =
        it->second.data ? *it->second.data : QByteArray::fromStdString(it->second.text);
    QByteArray tmp;
    const int fd = createLockedTemporary(target, tmp);
    if (fd < 0) {
        Log::err(QStringLiteral("UserDefaults: cannot keep \"%1\" beside %2: %3")
                     .arg(key, target, errnoText(errno)));
        return std::nullopt;
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const QString why = errnoText(errno);
    const QString written = QFile::decodeName(tmp);
    const AsideResult kept = ok ? renameAside(written, key, target) : AsideResult{{}, why};
    if (kept.name.isEmpty())
        ::unlink(tmp.constData());
    ::close(fd);
    if (kept.name.isEmpty()) {
        Log::err(QStringLiteral("UserDefaults: cannot keep \"%1\" beside %2: %3")
                     .arg(key, target, kept.error));
        return std::nullopt;
    }
    return kept.name;
}

UserDefaults::Stored UserDefaults::storedForm(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return Stored{{}, value.toByteArray()};
    return Stored{compact(toJson(value)), std::nullopt};
}

namespace {

// Temporary file of its own, fsync, rename, then the folder synced: old or new, never torn.
// Absent when the file was written, else why not. A text the next start would refuse is not
// written at all.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString target = resolvedPath(path);
    if (bytes.size() > UserDefaults::kMaxFileBytes) {
        const QString why = tooLarge(bytes.size());
        Log::err(QStringLiteral("UserDefaults: not writing %1: %2").arg(target, why));
        return why;
    }
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        Log::err(QStringLiteral("UserDefaults: cannot create %1").arg(info.absolutePath()));
        return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    }
    // A name of its own, so writers never share or steal each other's temporary file.
    // Locked until it is renamed: start-up clean-up leaves a locked temporary file alone.
    QByteArray tmp;
    const QByteArray destination = QFile::encodeName(target);
    const int fd = createLockedTemporary(target, tmp);
    if (fd < 0) {
        const QString why = errnoText(errno);
        Log::err(QStringLiteral("UserDefaults: cannot write %1: %2").arg(target, why));
        return why;
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (!ok || ::rename(tmp.constData(), destination.constData()) != 0) {
        const QString why = errnoText(ok ? errno : savedErrno);
        Log::err(QStringLiteral("UserDefaults: cannot write %1: %2").arg(target, why));
        ::unlink(tmp.constData());
        ::close(fd);
        return why;
    }
    ::close(fd);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

} // namespace

// Writes the newest file text handed to it, one at a time, on a thread of its own. Texts are
// numbered; a text older than one already written is dropped.
class UserDefaults::Writer {
public:
    // Each write's outcome goes to report, on the worker's thread.
    using Report = std::function<void(std::uint64_t generation, std::optional<QString> error)>;
    Writer(QString path, Report report)
        : path_(std::move(path)), report_(std::move(report)), thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // The file text is made from the values on the worker.
    void post(std::uint64_t generation, StoredValues values) {
        {
            std::lock_guard lock(mutex_);
            pending_ = Pending{generation, std::move(values)};
        }
        wake_.notify_all();
    }

    // A write on the calling thread, ordered with the worker's.
    std::optional<QString> writeNow(std::uint64_t generation, const QByteArray& text) {
        {
            std::lock_guard lock(mutex_);
            if (pending_ && pending_->generation < generation)
                pending_.reset();
        }
        // Locks are always taken file first, then state.
        std::lock_guard file(fileMutex_);
        auto error = writeFileAtomically(path_, text);
        std::lock_guard again(mutex_);
        written_ = std::max(written_, generation);
        return error;
    }

    // The outcome of the worker's last write, once nothing is left to write.
    std::optional<std::pair<std::uint64_t, std::optional<QString>>> flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !pending_ && !busy_; });
        return last_;
    }

private:
    struct Pending {
        std::uint64_t generation;
        StoredValues values;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_) // stopping, with nothing left to write
                return;
            Pending job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
            lock.unlock();
            {
                std::lock_guard file(fileMutex_);
                bool newer;
                {
                    std::lock_guard check(mutex_);
                    newer = job.generation > written_;
                }
                std::optional<QString> error;
                if (newer)
                    error = writeFileAtomically(path_, fileText(job.values));
                std::lock_guard done(mutex_);
                written_ = std::max(written_, job.generation);
                if (newer) {
                    last_.emplace(job.generation, error);
                    report_(job.generation, std::move(error));
                }
            }
            lock.lock();
            busy_ = false;
            if (!pending_)
                idle_.notify_all();
        }
    }

    const QString path_;
    const Report report_;
    std::mutex mutex_;
    std::mutex fileMutex_; // held for a whole write, by the worker or a direct one
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Pending> pending_;
    std::uint64_t written_ = 0;
    std::optional<std::pair<std::uint64_t, std::optional<QString>>> last_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

UserDefaults::~UserDefaults() {
    flush();
}

void UserDefaults::flush() {
    if (!writer_)
        return;
    if (auto last = writer_->flush())
        reportWrite(last->first, std::move(last->second));
}

bool UserDefaults::persist() {
    if (path_.isEmpty())
        return true;
    if (readOnly_)
        return false;
    const QByteArray text = fileText(stored_);
    const std::uint64_t generation = ++generation_;
    auto error = writer_ ? writer_->writeNow(generation, text) : writeFileAtomically(path_, text);
    const bool ok = !error;
    reportWrite(generation, std::move(error));
    return ok;
}

void UserDefaults::reportWrite(std::uint64_t generation, std::optional<QString> error) {
    if (generation < reportedGeneration_)
        return;
    reportedGeneration_ = generation;
    if (error == writeError_)
        return;
    writeError_ = std::move(error);
    emit writeErrorChanged();
}

bool UserDefaults::setCoalesced(const QString& key, const QVariant& value) {
    values_[key] = value;
    stored_[key] = storedForm(value);
    bool ok = true;
    if (readOnly_) {
        ok = false;
    } else if (!path_.isEmpty()) {
        if (!writer_) {
            // The outcome is taken on this object's thread; a report still queued when it goes
            // away is dropped with it.
            writer_ = std::make_unique<Writer>(
                path_, [this](std::uint64_t generation, std::optional<QString> error) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, error = std::move(error)]() mutable {
                            reportWrite(generation, std::move(error));
                        },
                        Qt::QueuedConnection);
                });
        }
        writer_->post(++generation_, stored_);
    }
    emit changed(key);
    return ok;
}

std::optional<QVariant> UserDefaults::object(const QString& key) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool UserDefaults::boolForKey(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return false;
    switch (v->typeId()) {
    case QMetaType::Bool:
        return v->toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v->toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = v->toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toInt() != 0;
    }
    default:
        return false;
    }
}

double UserDefaults::doubleForKey(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return 0.0;
    bool ok = false;
    const double d = v->toDouble(&ok);
    return ok ? d : 0.0;
}

std::optional<double> UserDefaults::numberForKey(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return std::nullopt;
    switch (v->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v->toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v->toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

qint64 UserDefaults::integerForKey(const QString& key) const {
    const auto v = object(key);
    if (!v)
        return 0;
    bool ok = false;
    const qint64 i = v->toLongLong(&ok);
    if (ok)
        return i;
    const double d = v->toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v->toByteArray();
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString& key) const {
    const auto v = object(key);
    if (!v || (v->typeId() != QMetaType::QVariantList && v->typeId() != QMetaType::QStringList))
        return std::nullopt;
    return v->toList();
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString& key) const {
    const auto v = object(key);
    if (!v || v->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v->toMap();
}

QStringList UserDefaults::keys() const {
    QStringList list;
    for (const auto& [key, value] : values_)
        list.push_back(key);
    return list;
}

bool UserDefaults::set(const QString& key, const QVariant& value) {
    values_[key] = value;
    stored_[key] = storedForm(value);
    const bool ok = persist();
    emit changed(key);
    return ok;
}

bool UserDefaults::remove(const QString& key) {
    stored_.erase(key);
    if (values_.erase(key) == 0)
        return true;
    const bool ok = persist();
    emit changed(key);
    return ok;
}

} // namespace dabswell
