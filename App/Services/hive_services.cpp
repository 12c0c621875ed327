#include "Services/hive_services.h"

#include "Models/ordered_json.h"
#include "Services/box_file.h"
#include "Services/secure_store.h"
#include "Services/storage_services.h"
#include "Services/store_home.h"
#include "Utils/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

#include <tuple>

namespace {

const char* const kBoxOrder[] = {
    HiveServices::kDoctorBox,      HiveServices::kAppointmentsBox,
    HiveServices::kUserDataBox,    HiveServices::kPendingUploadAudioBox,
    HiveServices::kSecurityPinBox, HiveServices::kThemeBox,
    HiveServices::kGoogleBox,
};

const QString kAlreadyRunning = QStringLiteral("Notewise is already running");
const QString kQueueDecodeError = QStringLiteral("Error While decoding the offline data ");

// A recording made here goes with its entry; a file the user picked stays.
bool ownsRecording(const UploadAudioModel& entry) {
    return entry.recordedPath && !entry.recordedPath->isEmpty() && !entry.is_upload;
}

// Takes the deleter by value: the service may be gone before the last deletion ends.
QCoro::Task<> deleteRecordings(HiveServices::FileDeleter deleteFile, QList<UploadAudioModel> removed) {
    for (const UploadAudioModel& entry : removed)
        if (ownsRecording(entry))
            co_await deleteFile(*entry.recordedPath);
}

std::string utf8(const char* text) {
    return std::string(text);
}

std::string_view view(QLatin1StringView key) {
    return std::string_view(key.data(), static_cast<std::size_t>(key.size()));
}

} // namespace

struct HiveServices::QueueRead {
    QList<UploadAudioModel> entries;
    // Parts that could not be read; they are kept aside before the queue is written again.
    std::optional<QByteArray> unreadableText;
    QJsonArray unreadableEntries;
};

HiveServices::HiveServices(std::unique_ptr<SecureStore> secureStore, FileDeleter deleteFile)
    : m_secureStore(std::move(secureStore))
    , m_deleteFile(deleteFile ? std::move(deleteFile) : FileDeleter(&StorageServices::deleteFile)) {}

HiveServices::~HiveServices() = default;

BoxFile* HiveServices::box(const char* name) const {
    const QString lower = QString::fromLatin1(name).toLower();
    for (const auto& box : m_boxes)
        if (box->name() == lower)
            return box.get();
    return nullptr;
}

std::optional<QByteArray> HiveServices::readText(const char* boxName, std::string_view key) const {
    const BoxFile* b = box(boxName);
    if (!b)
        return std::nullopt;
    const boxframe::Value* value = b->get(key);
    if (!value || value->type != boxframe::ValueType::Text)
        return std::nullopt;
    return QByteArray(value->text.data(), static_cast<qsizetype>(value->text.size()));
}

bool HiveServices::putText(const char* boxName, std::string_view key, const QByteArray& text) {
    BoxFile* b = box(boxName);
    if (!b)
        return false;
    if (std::optional<BoxError> error = b->put(key, boxframe::Value::utf8(text.toStdString()))) {
        toLog(error->message, QStringLiteral("storeBox "));
        return false;
    }
    return true;
}

bool HiveServices::putFlag(const char* boxName, std::string_view key, bool flag) {
    BoxFile* b = box(boxName);
    if (!b)
        return false;
    if (std::optional<BoxError> error = b->put(key, boxframe::Value::flag(flag))) {
        toLog(error->message, QStringLiteral("storeBox "));
        return false;
    }
    return true;
}

bool HiveServices::clearBox(const char* boxName) {
    BoxFile* b = box(boxName);
    if (!b)
        return false;
    if (std::optional<BoxError> error = b->clear()) {
        toLog(error->message, QStringLiteral("clearBox "));
        return false;
    }
    return true;
}

bool HiveServices::purgeLegacySecret(const char* boxName, std::string_view key) {
    BoxFile* b = box(boxName);
    if (!b || !b->contains(key))
        return true;
    std::optional<BoxError> error = b->remove({std::string(key)});
    // A deletion frame only hides the old frame; the secret's bytes leave the file with a rewrite.
    if (!error)
        error = b->liveKeys() == 0 ? b->clear() : b->compact();
    if (error) {
        toLog(error->message, QStringLiteral("secureStore "));
        return false;
    }
    return true;
}

QCoro::Task<std::optional<QString>> HiveServices::openBoxes() {
    if (m_opened)
        co_return std::nullopt;
    const QString folder = StoreHome::path();
    if (folder.isEmpty())
        co_return QStringLiteral("Notewise cannot open its local store: no folder is set.");

    for (const char* name : kBoxOrder) {
        auto opened = BoxFile::open(folder, QString::fromLatin1(name));
        if (auto* error = std::get_if<BoxError>(&opened)) {
            // Boxes opened so far are released, so their locks do not outlive a failed start.
            m_boxes.clear();
            if (error->kind == BoxError::Kind::Locked)
                co_return kAlreadyRunning;
            co_return QStringLiteral("Notewise cannot open its local store (%1).").arg(error->message);
        }
        m_boxes.push_back(std::move(std::get<std::unique_ptr<BoxFile>>(opened)));
    }

    QPointer self(this);
    for (auto [secret, key, legacyBox] : {std::tuple{&m_jwt, QString(jwtKey), kDoctorBox},
                                          std::tuple{&m_pin, QString::fromLatin1(kSecurityPinKey), kSecurityPinBox}}) {
        const std::optional<QString> error = co_await loadSecret(secret, key, legacyBox);
        if (!self)
            co_return QStringLiteral("Notewise stopped while opening its local store.");
        if (error) {
            m_boxes.clear();
            m_jwt = {};
            m_pin = {};
            co_return *error;
        }
    }

    m_opened = true;
    toLog(QStringLiteral("All boxes are open"), QStringLiteral("openBoxes "));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> HiveServices::loadSecret(Secret* secret, QString key, const char* legacyBox) {
    QPointer self(this);
    const SecretResult stored = co_await m_secureStore->read(key);
    if (!self)
        co_return std::nullopt;
    if (!stored.ok)
        co_return QStringLiteral("Notewise cannot use the system keychain (%1).").arg(stored.error);
    secret->value = stored.value;

    // An earlier installation kept this secret in its box; it is honoured, moved, and only then deleted there.
    const std::optional<QByteArray> legacy = readText(legacyBox, key.toStdString());
    if (!legacy)
        co_return std::nullopt;
    const QString value = QString::fromUtf8(*legacy);
    secret->value = value;
    const SecretResult moved = co_await m_secureStore->write(key, value);
    if (!self)
        co_return std::nullopt;
    if (!moved.ok) {
        toLog(QStringLiteral("%1 stays in its box until the keychain takes it: %2").arg(key, moved.error),
              QStringLiteral("openBoxes "));
        co_return std::nullopt;
    }
    purgeLegacySecret(legacyBox, key.toStdString());
    co_return std::nullopt;
}

QCoro::Task<bool> HiveServices::storeSecret(Secret* secret, QString key, std::optional<QString> value,
                                            const char* legacyBox) {
    if (!m_opened)
        co_return false;
    const std::optional<QString> previous = secret->value;
    const quint64 generation = ++secret->generation;
    secret->value = value;

    QPointer self(this);
    const SecretResult result =
        value ? co_await m_secureStore->write(key, *value) : co_await m_secureStore->remove(key);
    if (!self)
        co_return false;
    if (!result.ok) {
        toLog(QStringLiteral("%1 not stored: %2").arg(key, result.error), QStringLiteral("secureStore "));
        // A removal stays done in memory: a log-out must not come back to life in this session.
        if (value && secret->generation == generation)
            secret->value = previous;
        co_return false;
    }
    // A copy an earlier installation left would come back at the next start.
    purgeLegacySecret(legacyBox, key.toStdString());
    co_return true;
}

QCoro::Task<bool> HiveServices::storeJwtToken(QString token) {
    QPointer self(this);
    const bool stored = co_await storeSecret(&m_jwt, QString(jwtKey), token, kDoctorBox);
    if (!self)
        co_return false;
    const bool flagged = putFlag(kGoogleBox, view(isGoogleKey), false);
    co_return stored&& flagged;
}

std::optional<QString> HiveServices::getJwtToken() const {
    return m_jwt.value;
}

QCoro::Task<bool> HiveServices::storeUserData(UserInfo userInfo) {
    co_return putText(kUserDataBox, kUserDataKey, userInfo.toOrderedJson().toJsonText());
}

std::optional<UserInfo> HiveServices::getUserData() const {
    const std::optional<QByteArray> text = readText(kUserDataBox, kUserDataKey);
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*text);
    if (!document.isObject())
        return std::nullopt;
    return UserInfo::fromJson(document.object());
}

QCoro::Task<bool> HiveServices::storeTheme(bool isLight) {
    co_return putFlag(kThemeBox, kThemeKey, isLight);
}

bool HiveServices::getTheme() const {
    const BoxFile* b = box(kThemeBox);
    const boxframe::Value* value = b ? b->get(kThemeKey) : nullptr;
    if (!value || value->type != boxframe::ValueType::YesNo)
        return true;
    return value->yesNo;
}

QCoro::Task<bool> HiveServices::storePin(QString pin) {
    return storeSecret(&m_pin, QString::fromLatin1(kSecurityPinKey), std::move(pin), kSecurityPinBox);
}

std::optional<QString> HiveServices::getPin() const {
    return m_pin.value;
}

QCoro::Task<bool> HiveServices::deletePin() {
    if (BoxFile* b = box(kSecurityPinBox); b && b->liveKeys() > 0)
        clearBox(kSecurityPinBox);
    return storeSecret(&m_pin, QString::fromLatin1(kSecurityPinKey), std::nullopt, kSecurityPinBox);
}

HiveServices::QueueRead HiveServices::readQueue() const {
    QueueRead read;
    const std::optional<QByteArray> text = readText(kPendingUploadAudioBox, kPendingUploadAudioKey);
    if (!text)
        return read;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &parseError);
    if (!document.isArray()) {
        toLog(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                           : QStringLiteral("the queue is not a list"),
              kQueueDecodeError);
        read.unreadableText = *text;
        return read;
    }
    const QJsonArray elements = document.array();
    for (const QJsonValue& element : elements) {
        QString error = QStringLiteral("an entry is not an object");
        std::optional<UploadAudioModel> entry;
        if (element.isObject())
            entry = UploadAudioModel::fromJson(element.toObject(), &error);
        if (entry) {
            read.entries.append(*entry);
        } else {
            toLog(error, kQueueDecodeError);
            read.unreadableEntries.append(element);
        }
    }
    return read;
}

bool HiveServices::keepUnreadableQueueAside(const QByteArray& text) {
    BoxFile* b = box(kPendingUploadAudioBox);
    if (!b)
        return false;
    for (int n = 1;; ++n) {
        const std::string key = utf8(kUnreadableQueuePrefix) + std::to_string(n);
        if (b->contains(key))
            continue;
        if (std::optional<BoxError> error = b->put(key, boxframe::Value::utf8(text.toStdString()))) {
            toLog(error->message, QStringLiteral("storePendingUploadAudios "));
            return false;
        }
        toLog(QStringLiteral("unreadable queue text kept under %1").arg(QString::fromStdString(key)),
              QStringLiteral("storePendingUploadAudios "));
        return true;
    }
}

bool HiveServices::writeQueue(const QueueRead& read, const QList<UploadAudioModel>& entries) {
    if (!box(kPendingUploadAudioBox))
        return false;
    // Never overwrite what could not be read: it would be lost for good.
    if (read.unreadableText && !keepUnreadableQueueAside(*read.unreadableText))
        return false;
    if (!read.unreadableEntries.isEmpty() &&
        !keepUnreadableQueueAside(QJsonDocument(read.unreadableEntries).toJson(QJsonDocument::Compact)))
        return false;
    QList<OrderedJsonObject> objects;
    objects.reserve(entries.size());
    for (const UploadAudioModel& entry : entries)
        objects.append(entry.toOrderedJson());
    return putText(kPendingUploadAudioBox, kPendingUploadAudioKey, orderedJsonArrayText(objects));
}

QList<UploadAudioModel> HiveServices::getPendingUploadAudios() const {
    return readQueue().entries;
}

// Each queue operation reads, changes and writes the queue in one step on the UI thread, so operations apply
// in call order and two removals in a row remove two entries; only deleting a recording waits, after the write.
QCoro::Task<bool> HiveServices::storePendingUploadAudios(UploadAudioModel model) {
    QueueRead read = readQueue();
    QList<UploadAudioModel> entries = read.entries;
    entries.append(model);
    const bool written = writeQueue(read, entries);
    co_return written;
}

QCoro::Task<bool> HiveServices::removePendingUploadAudio() {
    QueueRead read = readQueue();
    toLog(QStringLiteral("Remove Triggered successfully "));
    QList<UploadAudioModel> entries = read.entries;
    QList<UploadAudioModel> removed;
    if (!entries.isEmpty())
        removed.append(entries.takeFirst());
    // The entry leaves the queue before its recording goes: the other order would leave an entry without its
    // file when the write fails, and let a second call read the queue before this one wrote it.
    const bool written = writeQueue(read, entries);
    if (written)
        co_await deleteRecordings(m_deleteFile, removed);
    co_return written;
}

QCoro::Task<bool> HiveServices::removePendingUploadAudios(QList<UploadAudioModel> given) {
    QueueRead read = readQueue();
    QList<UploadAudioModel> entries = read.entries;
    QList<UploadAudioModel> removed;
    for (const UploadAudioModel& wanted : given) {
        const QJsonObject identity = wanted.toJson();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].toJson() == identity) {
                removed.append(entries.takeAt(i));
                break;
            }
        }
    }
    bool written = true;
    if (!removed.isEmpty()) {
        written = writeQueue(read, entries);
        if (written)
            co_await deleteRecordings(m_deleteFile, removed);
    }
    co_return written;
}

QList<AppointmentDetails> HiveServices::getLocalAppointments() const {
    const std::optional<QByteArray> text = readText(kAppointmentsBox, kAppointmentsKey);
    if (!text)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*text);
    if (!document.isArray())
        return {};
    QList<AppointmentDetails> appointments;
    const QJsonArray elements = document.array();
    for (const QJsonValue& element : elements) {
        std::optional<AppointmentDetails> appointment;
        if (element.isObject())
            appointment = AppointmentDetails::fromJson(element.toObject());
        if (!appointment)
            return {};
        appointments.append(*appointment);
    }
    return appointments;
}

QCoro::Task<bool> HiveServices::storeLocalAppointments(QList<AppointmentDetails> appointments) {
    BoxFile* b = box(kAppointmentsBox);
    if (!b)
        co_return false;
    if (std::optional<BoxError> error = b->remove({utf8(kAppointmentsKey)})) {
        toLog(error->message, QStringLiteral("storeLocalAppointments "));
        co_return false;
    }
    QList<OrderedJsonObject> objects;
    objects.reserve(appointments.size());
    for (const AppointmentDetails& appointment : appointments)
        objects.append(appointment.toOrderedJson());
    co_return putText(kAppointmentsBox, kAppointmentsKey, orderedJsonArrayText(objects));
}

void HiveServices::clearAllDatas() {
    for (const char* name : {kDoctorBox, kUserDataBox, kAppointmentsBox, kPendingUploadAudioBox, kGoogleBox})
        clearBox(name);
    // Memory forgets the token now; the keychain follows on its own.
    auto removal = storeSecret(&m_jwt, QString(jwtKey), std::nullopt, kDoctorBox);
    Q_UNUSED(removal);
}
