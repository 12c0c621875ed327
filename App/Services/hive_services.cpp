#include "Services/hive_services.h"

#include "Models/ordered_json.h"
#include "Services/box_file.h"
#include "Services/recordings_folder.h"
#include "Services/secure_store.h"
#include "Services/storage_services.h"
#include "Services/store_home.h"
#include "Utils/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <tuple>

namespace {

const char* const kBoxOrder[] = {
    HiveServices::kDoctorBox,      HiveServices::kAppointmentsBox,
    HiveServices::kUserDataBox,    HiveServices::kPendingUploadAudioBox,
    HiveServices::kSecurityPinBox, HiveServices::kThemeBox,
    HiveServices::kGoogleBox,
};

const QString kAlreadyRunning = QStringLiteral("Notewise is already running");

std::string utf8(const char* text) {
    return std::string(text);
}

std::string_view view(QLatin1StringView key) {
    return std::string_view(key.data(), static_cast<std::size_t>(key.size()));
}

} // namespace

namespace {

// Only a recording the app made is deleted with its queue entry; a file found elsewhere stays. Unlinking a
// recording of some megabytes can take tens of milliseconds on a busy disk, and a queue run deletes a
// hundred in a row, so the unlink runs on a pool thread while the caller waits without blocking the loop.
QCoro::Task<> deleteOwnRecording(QString path) {
    toLog(path, QStringLiteral("Triggered for delete =>"));
    if (!RecordingsFolder::holds(path)) {
        toLog(QStringLiteral("Not a recording of the app; kept"));
        co_return;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    QThreadPool::globalInstance()->start([promise, canonical] {
        promise->start();
        QFile::remove(canonical);
        promise->finish();
    });
    co_await done;
}

} // namespace

HiveServices::HiveServices(std::unique_ptr<SecureStore> secureStore, FileDeleter deleteFile)
    : m_secureStore(std::move(secureStore))
    , m_pendingUploads(deleteFile ? std::move(deleteFile) : FileDeleter(&deleteOwnRecording)) {}

// The queue's writes under way end before the boxes close.
HiveServices::~HiveServices() {
    m_pendingUploads.setBox(nullptr);
}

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

bool HiveServices::removeKey(const char* boxName, const std::string& key) {
    BoxFile* b = box(boxName);
    if (!b)
        return false;
    if (std::optional<BoxError> error = b->remove({key})) {
        toLog(error->message, QStringLiteral("storeBox "));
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
            toLog(error->message, QStringLiteral("openBoxes "));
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
    m_pendingUploads.setBox(box(kPendingUploadAudioBox));
    toLog(QStringLiteral("All boxes are open"), QStringLiteral("openBoxes "));
    co_return std::nullopt;
}

void HiveServices::settleSecret(const char* boxName, const QString& key) {
    // A copy an earlier installation left would come back at the next start.
    purgeLegacySecret(boxName, key.toStdString());
    const std::string marker = key.toStdString() + kRemovalPendingSuffix;
    if (BoxFile* b = box(boxName); b && b->contains(marker))
        removeKey(boxName, marker);
}

QCoro::Task<std::optional<QString>> HiveServices::loadSecret(Secret* secret, QString key, const char* legacyBox) {
    QPointer self(this);
    const SecretResult stored = co_await m_secureStore->read(key);
    if (!self)
        co_return std::nullopt;
    if (!stored.ok)
        co_return QStringLiteral("Notewise cannot use the system keychain (%1).").arg(stored.error);

    // Removed before, but the keychain never confirmed it: what it still holds is not used, and the removal
    // is tried again. A log-out that the keychain refused must not sign the provider back in.
    if (BoxFile* b = box(legacyBox); b && b->contains(key.toStdString() + kRemovalPendingSuffix)) {
        secret->value.reset();
        const SecretResult removed = co_await m_secureStore->remove(key);
        if (!self)
            co_return std::nullopt;
        if (removed.ok)
            settleSecret(legacyBox, key);
        else
            toLog(QStringLiteral("%1 is still in the keychain and stays unused: %2").arg(key, removed.error),
                  QStringLiteral("openBoxes "));
        co_return std::nullopt;
    }
    secret->value = stored.value;

    const std::optional<QByteArray> legacy = readText(legacyBox, key.toStdString());
    if (!legacy)
        co_return std::nullopt;
    // The keychain's value is the one in use; a copy in a box is only ever a leftover.
    if (stored.value) {
        purgeLegacySecret(legacyBox, key.toStdString());
        co_return std::nullopt;
    }
    // An earlier installation kept this secret in its box, or the keychain refused to take it at an earlier
    // start: it is honoured, moved, and only then deleted there.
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
    // Marked before the keychain is asked: should it refuse, or the process end first, the next start still
    // knows that this secret is gone.
    if (!value && !putFlag(legacyBox, key.toStdString() + kRemovalPendingSuffix, true))
        toLog(QStringLiteral("%1: the removal could not be marked").arg(key), QStringLiteral("secureStore "));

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
    // A later call decides about the marker: its removal may still be waiting for the keychain.
    if (secret->generation == generation)
        settleSecret(legacyBox, key);
    else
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
    if (!box(kThemeBox))
        co_return false;
    // The window restyles from getTheme before the write has been waited for, and keeps the choice for this
    // session should the write fail.
    m_theme = isLight;
    co_return putFlag(kThemeBox, kThemeKey, isLight);
}

bool HiveServices::getTheme() const {
    if (m_theme)
        return *m_theme;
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

QCoro::Task<bool> HiveServices::clearAllDatas() {
    bool cleared = true;
    for (const char* name : {kDoctorBox, kUserDataBox, kAppointmentsBox, kGoogleBox})
        cleared = clearBox(name) && cleared;
    // Memory forgets the token before the keychain answers (the task runs up to its first wait at once); the
    // box marks the removal until it confirms.
    QPointer self(this);
    QCoro::Task<bool> removal = storeSecret(&m_jwt, QString(jwtKey), std::nullopt, kDoctorBox);
    // The queue's box is written by the queue alone.
    cleared = co_await m_pendingUploads.clear() && cleared;
    const bool removed = co_await std::move(removal);
    if (!self)
        co_return false;
    co_return cleared&& removed;
}
