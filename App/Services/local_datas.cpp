#include "Services/local_datas.h"

#include "Services/appointment_rows.h"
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

QCoro::Task<bool> LocalDatas::deleteAllDatas() {
    // The store forgets the token at once, before the keychain's answer is awaited below.
    QCoro::Task<bool> cleared = getIt<HiveServices>().clearAllDatas();
    dropAppointmentAnswerCache();
    jwt.reset();
    countData = CountList{};
    userInfo.reset();
    specialities = {};
    offlineAudioCount = 0;
    homeReached = false;
    templates = {};
    generalTemplates = {};
    uploadAudioModel.reset();
    uploadingIds = {};
    uploadPercent = {};
    failedUploadIds = {};
    notifyUploadsChanged();
    // Nothing of the record is touched after the wait.
    co_return co_await std::move(cleared);
}
