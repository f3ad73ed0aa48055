#include "Platform/UserDefaults.h"

#include "Platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dabswell {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kDataTag = "$data";

Json toJson(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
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

QVariant fromJson(const Json& j) {
    if (j.is_boolean())
        return j.get<bool>();
    if (j.is_number_integer())
        return QVariant::fromValue<qint64>(j.get<qint64>());
    if (j.is_number())
        return j.get<double>();
    if (j.is_string())
        return QString::fromStdString(j.get<std::string>());
    if (j.is_array()) {
        QVariantList list;
        for (const Json& e : j)
            list.push_back(fromJson(e));
        return list;
    }
    if (j.is_object()) {
        if (j.size() == 1 && j.contains(kDataTag) && j[kDataTag].is_string())
            return QByteArray::fromBase64(
                QByteArray::fromStdString(j[kDataTag].get<std::string>()));
        QVariantMap m;
        for (auto it = j.begin(); it != j.end(); ++it)
            m.insert(QString::fromStdString(it.key()), fromJson(it.value()));
        return m;
    }
    return {};
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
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
    QFile file(path_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::err(QStringLiteral("UserDefaults: cannot read %1: %2").arg(path_, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                 /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        const QString aside =
            path_ + QStringLiteral(".corrupt-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::rename(path_, aside);
        Log::err(QStringLiteral("UserDefaults: %1 is not valid JSON; moved it to %2 and started "
                                "from empty defaults")
                     .arg(path_, aside));
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        values_[QString::fromStdString(it.key())] = fromJson(it.value());
}

bool UserDefaults::persist() const {
    if (path_.isEmpty())
        return true;
    Json doc = Json::object();
    for (const auto& [key, value] : values_)
        doc[key.toStdString()] = toJson(value);
    const std::string bytes = doc.dump(2) + "\n";

    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        Log::err(QStringLiteral("UserDefaults: cannot create %1").arg(info.absolutePath()));
        return false;
    }
    const QByteArray tmp = QFile::encodeName(path_ + QStringLiteral(".tmp"));
    const QByteArray target = QFile::encodeName(path_);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::err(QStringLiteral("UserDefaults: cannot write %1: %2")
                     .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.constData(), target.constData()) != 0) {
        Log::err(QStringLiteral("UserDefaults: cannot write %1: %2")
                     .arg(path_, QString::fromLocal8Bit(std::strerror(ok ? errno : savedErrno))));
        ::unlink(tmp.constData());
        return false;
    }
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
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
    const bool ok = persist();
    emit changed(key);
    return ok;
}

bool UserDefaults::remove(const QString& key) {
    if (values_.erase(key) == 0)
        return true;
    const bool ok = persist();
    emit changed(key);
    return ok;
}

} // namespace dabswell
