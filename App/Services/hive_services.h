#pragma once

#include "Models/appointment_details.h"
#include "Models/upload_audio_model.h"
#include "Models/user_info.h"
#include "Services/pending_upload_queue.h"
#include "Services/store_retrive_keys.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BoxFile;
class SecureStore;

// The local store: the named boxes in the store's home folder, each opened once and kept open, and the
// session token and passcode in the secure store. Readers answer at once from memory; writers update
// memory first, then the disk or the keychain, and answer false when that failed. The pending-upload queue
// is a class of its own over the pendingUploadAudio box.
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
    static constexpr const char* kSecurityPinKey = "securityPin";
    static constexpr const char* kThemeKey = "theme";
    // Set in a secret's box, under the secret's key with this suffix, while a removal of that secret has not
    // been confirmed by the keychain. For the token it is the signed-out marker: a start that finds it ignores
    // whatever token the keychain still holds and retries the removal.
    static constexpr const char* kRemovalPendingSuffix = ".removalPending";

    using FileDeleter = PendingUploadQueue::FileDeleter;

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

    // getTheme answers the new flag at once, also when the write then fails (the answer is then false).
    QCoro::Task<bool> storeTheme(bool isLight);
    // True when nothing is stored.
    bool getTheme() const;

    QCoro::Task<bool> storePin(QString pin);
    std::optional<QString> getPin() const;
    QCoro::Task<bool> deletePin();

    PendingUploadQueue& pendingUploads() { return m_pendingUploads; }
    const PendingUploadQueue& pendingUploads() const { return m_pendingUploads; }

    QList<AppointmentDetails> getLocalAppointments() const;
    QCoro::Task<bool> storeLocalAppointments(QList<AppointmentDetails> appointments);

    // Log-out: empties the token, profile, appointment, queue and sign-in boxes and the stored token; the
    // passcode and the theme stay. Memory forgets the token at once; the task ends when the keychain has
    // answered, false when a box or the keychain refused (the token is then ignored at the next start).
    QCoro::Task<bool> clearAllDatas();

private:
    struct Secret {
        std::optional<QString> value;
        quint64 generation = 0;
    };
    BoxFile* box(const char* name) const;
    std::optional<QByteArray> readText(const char* boxName, std::string_view key) const;
    bool putText(const char* boxName, std::string_view key, const QByteArray& text);
    bool putFlag(const char* boxName, std::string_view key, bool flag);
    bool clearBox(const char* boxName);
    bool removeKey(const char* boxName, const std::string& key);
    // Deletes a secret an earlier installation left in a box, and its bytes with it.
    bool purgeLegacySecret(const char* boxName, std::string_view key);

    // Memory changes at once; a failed write of a value puts back what was there, unless a later call
    // changed it meanwhile.
    QCoro::Task<bool> storeSecret(Secret* secret, QString key, std::optional<QString> value, const char* legacyBox);
    QCoro::Task<std::optional<QString>> loadSecret(Secret* secret, QString key, const char* legacyBox);

    // The keychain took the removal, or a new value: the secret's marker and any copy in its box go.
    void settleSecret(const char* boxName, const QString& key);

    std::unique_ptr<SecureStore> m_secureStore;
    PendingUploadQueue m_pendingUploads;
    std::vector<std::unique_ptr<BoxFile>> m_boxes;
    bool m_opened = false;
    // What storeTheme was last given, ahead of a write that may have failed.
    std::optional<bool> m_theme;
    Secret m_jwt;
    Secret m_pin;
};
