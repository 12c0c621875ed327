#pragma once

#include "Models/count_list.h"
#include "Models/speciality.h"
#include "Models/template_model.h"
#include "Models/upload_audio_model.h"
#include "Models/user_info.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Tells the screens that the uploads under way changed: one started, moved on, ended or failed.
class UploadsWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadsWatch)
public:
    UploadsWatch() = default;

signals:
    void changed();
};

// The one process-wide session record. Only the UI thread reads and writes it; nothing in it is
// persisted by itself.
class LocalDatas {
public:
    LocalDatas();

    std::optional<QString> jwt;
    CountList countData;
    std::optional<UserInfo> userInfo;
    int offlineAudioCount = 0;
    QList<Speciality> specialities;
    bool isInternetOn = false;
    bool homeReached = false;
    std::optional<UploadAudioModel> uploadAudioModel;
    QStringList uploadingIds;
    // Per appointment id under way, the percent of its file sent so far.
    QHash<QString, int> uploadPercent;
    // Appointment ids whose last upload failed; their recordings wait in the queue.
    QStringList failedUploadIds;
    QList<TemplateModel> templates;
    QList<TemplateModel> generalTemplates;
    QStringList patientTypes;

    // The application's base text style; callers copy it and set their own colour and size.
    static QFont deviceFontStyle();

    // Whoever changes the upload fields above calls notifyUploadsChanged() afterwards.
    UploadsWatch& uploadsWatch() { return *m_uploadsWatch; }
    void notifyUploadsChanged() { emit m_uploadsWatch->changed(); }

    // Log-out: resets every field but the online flag and the patient types, drops the answers kept in
    // memory, and clears the stored session; ends when the store and the keychain have answered, false when
    // either refused.
    QCoro::Task<bool> deleteAllDatas();

private:
    std::unique_ptr<UploadsWatch> m_uploadsWatch = std::make_unique<UploadsWatch>();
};
