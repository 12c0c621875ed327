#include "Services/local_datas.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"

namespace {

const QString kDefaultPatientType = QStringLiteral("New Patient");

} // namespace

LocalDatas::LocalDatas()
    : patientTypes{kDefaultPatientType} {}

QFont LocalDatas::deviceFontStyle() {
    return QFont(QStringLiteral("Roboto"));
}

void LocalDatas::deleteAllDatas() {
    if (serviceRegistry().isRegistered<HiveServices>())
        getIt<HiveServices>().clearAllDatas();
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
