#include "Services/local_datas.h"

namespace {

const QString kDefaultPatientType = QStringLiteral("New Patient");

} // namespace

LocalDatas::LocalDatas()
    : patientTypes{kDefaultPatientType} {}

QFont LocalDatas::deviceFontStyle() {
    return QFont(QStringLiteral("Roboto"));
}

void LocalDatas::deleteAllDatas() {
    jwt.reset();
    context.clear();
    countData = CountList{};
    userInfo.reset();
    specialities = {};
    offlineAudioCount = 0;
    homeReached = false;
    templates = {};
    generalTemplates = {};
    uploadAudioModel.reset();
    uploadingIds = {};
}
