#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class StandInServer;

// The provider's profile as the settings tabs see it: a stored picture served by the stand-in, a signature
// of four lines, preferences with a consent text, and the mobile-number check. It takes over the profile
// actions of the sign-in set, so that a profile read after a save shows what was saved. Besides the
// server's own fault knobs (setFault), an action can be made to refuse in the envelope.
class StandInSettings : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInSettings)
public:
    explicit StandInSettings(StandInServer& server);

    // The profile as stored; "profileImagePath" holds a path on this server, which answers give as a whole
    // address. Tests may put in anything.
    QJsonObject profile() const { return m_profile; }
    void setProfile(const QJsonObject& profile) { m_profile = profile; }
    // The picture's bytes as last uploaded (the sample picture at first).
    QByteArray picture() const { return m_picture; }

    // The action answers 200 with {"status": "error", "message": message} until cleared.
    void refuse(const QString& action, const std::optional<QString>& message);
    void clearRefusals() { m_refusals.clear(); }

    static QJsonObject sampleProfile();
    static constexpr const char* kPicturePath = "/uploads/profile/avery_morgan.png";

private:
    void install(StandInServer& server);
    std::optional<QString> refusal(const QString& action) const;
    QJsonObject answeredProfile() const;

    StandInServer& m_server;
    QJsonObject m_profile;
    QByteArray m_picture;
    int m_uploads = 0;
    QString m_pendingMobile;
    QString m_pendingCountryCode;
    QHash<QString, std::optional<QString>> m_refusals;
};

// Adds the profile and preference actions with their sample provider; after installSigninServicesActions.
void installSettingsActions(StandInServer& server);
// The state those actions work on; installSettingsActions must have run.
StandInSettings& standInSettings(StandInServer& server);
