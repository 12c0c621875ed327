#pragma once

#include "Models/appointment_details.h"
#include "Models/upload_audio_model.h"
#include "Models/user_info.h"
#include "Services/store_retrive_keys.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class BoxFile;
class SecureStore;

// The local store: the named boxes in the store's home folder, each opened once and kept open, and the
// session token and passcode in the secure store. Readers answer at once from memory; writers update
// memory first, then the disk or the keychain, and answer false when that failed.
class HiveServices : public QObject, public StoreRetriveKeys {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HiveServices)

public:
    // Box names, in their opening order.
    static constexpr const char* kDoctorBox = "doctor";
    static constexpr const char* kAppointmentsBox = "appointments";
    static constexpr const char* kUserDataBox = "userData";
    static constexpr const char* kPendingUploadAudioBox = "pendingUploadAudio";
    static constexpr const char* kSecurityPinBox = "securityPin";
    static constexpr const char* kThemeBox = "theme";
    static constexpr const char* kGoogleBox = "google";

    static constexpr const char* kAppointmentsKey = "appointments";
    static constexpr const char* kUserDataKey = "userData";
    static constexpr const char* kPendingUploadAudioKey = "pendingUploadAudio";
    static constexpr const char* kSecurityPinKey = "securityPin";
    static constexpr const char* kThemeKey = "theme";
    // A queue text that could not be read is moved under this key (numbered from 1) before the queue is
    // written again.
    static constexpr const char* kUnreadableQueuePrefix = "pendingUploadAudio.unreadable.";

    using FileDeleter = std::function<QCoro::Task<>(QString path)>;

    // `deleteFile` removes a recording whose queue entry leaves; by default the storage helpers do it.
    explicit HiveServices(std::unique_ptr<SecureStore> secureStore, FileDeleter deleteFile = {});
    ~HiveServices() override;

    // Opens every box in the store's home folder, then loads the secrets (moving any that an earlier
    // installation left in a box). Answers the message to show when the store cannot be used.
    QCoro::Task<std::optional<QString>> openBoxes();
    bool isOpen() const { return m_opened; }

    QCoro::Task<bool> storeJwtToken(QString token);
    std::optional<QString> getJwtToken() const;

    QCoro::Task<bool> storeUserData(UserInfo userInfo);
    std::optional<UserInfo> getUserData() const;

    QCoro::Task<bool> storeTheme(bool isLight);
    // True when nothing is stored.
    bool getTheme() const;

    QCoro::Task<bool> storePin(QString pin);
    std::optional<QString> getPin() const;
    QCoro::Task<bool> deletePin();

    // The readable entries, oldest first.
    QList<UploadAudioModel> getPendingUploadAudios() const;
    QCoro::Task<bool> storePendingUploadAudios(UploadAudioModel model);
    // Drops the head, deleting its recording unless it is a picked file.
    QCoro::Task<bool> removePendingUploadAudio();
    // Drops the given entries (each matched by its whole stored record, first match each) under the same
    // deletion rule; entries added meanwhile stay.
    QCoro::Task<bool> removePendingUploadAudios(QList<UploadAudioModel> entries);

    QList<AppointmentDetails> getLocalAppointments() const;
    QCoro::Task<bool> storeLocalAppointments(QList<AppointmentDetails> appointments);

    // Log-out: empties the token, profile, appointment, queue and sign-in boxes and the stored token; the
    // passcode and the theme stay.
    void clearAllDatas();

private:
    struct Secret {
        std::optional<QString> value;
        quint64 generation = 0;
    };
    struct QueueRead;

    BoxFile* box(const char* name) const;
    std::optional<QByteArray> readText(const char* boxName, std::string_view key) const;
    bool putText(const char* boxName, std::string_view key, const QByteArray& text);
    bool putFlag(const char* boxName, std::string_view key, bool flag);
    bool clearBox(const char* boxName);
    // Deletes a secret an earlier installation left in a box, and its bytes with it.
    bool purgeLegacySecret(const char* boxName, std::string_view key);

    // Memory changes at once; a failed write of a value puts back what was there, unless a later call
    // changed it meanwhile.
    QCoro::Task<bool> storeSecret(Secret* secret, QString key, std::optional<QString> value, const char* legacyBox);
    QCoro::Task<std::optional<QString>> loadSecret(Secret* secret, QString key, const char* legacyBox);

    QueueRead readQueue() const;
    bool writeQueue(const QueueRead& read, const QList<UploadAudioModel>& entries);
    bool keepUnreadableQueueAside(const QByteArray& text);

    std::unique_ptr<SecureStore> m_secureStore;
    FileDeleter m_deleteFile;
    std::vector<std::unique_ptr<BoxFile>> m_boxes;
    bool m_opened = false;
    Secret m_jwt;
    Secret m_pin;
};
