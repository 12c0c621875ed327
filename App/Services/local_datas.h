#pragma once

#include "Models/count_list.h"
#include "Models/speciality.h"
#include "Models/template_model.h"
#include "Models/upload_audio_model.h"
#include "Models/user_info.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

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
    QList<TemplateModel> templates;
    QList<TemplateModel> generalTemplates;
    QStringList patientTypes;

    // The application's base text style; callers copy it and set their own colour and size.
    static QFont deviceFontStyle();

    // Log-out: resets every field but the online flag and the patient types, drops the answers kept in
    // memory, and clears the stored session; ends when the store and the keychain have answered, false when
    // either refused.
    QCoro::Task<bool> deleteAllDatas();
};
