#include "Services/basic_data_settings.h"

#include "Services/api_services.h"
#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/offline_upload_run.h"
#include "Services/service_registry.h"
#include "Utils/delays.h"

// The session record and the server client are registry singletons that live for the process, so they are
// looked up again after each wait rather than held across it.

QCoro::Task<> basicDataSettings() {
    co_await getIt<ApiServices>().getBasicInfo();
    co_await getIt<ApiServices>().dropDownCounts(Clock::now());
    getIt<LocalDatas>().offlineAudioCount =
        static_cast<int>(getIt<HiveServices>().pendingUploads().getPendingUploadAudios().size());

    // Each answer replaces its field as it comes, a failure's neutral value included.
    QList<TemplateModel> templates = co_await getIt<ApiServices>().getTemplates();
    getIt<LocalDatas>().templates = std::move(templates);
    QList<TemplateModel> generalTemplates = co_await getIt<ApiServices>().genralTemplates();
    getIt<LocalDatas>().generalTemplates = std::move(generalTemplates);
    QStringList patientTypes = co_await getIt<ApiServices>().getPatientTypes();
    getIt<LocalDatas>().patientTypes = std::move(patientTypes);

    if (getIt<LocalDatas>().offlineAudioCount > 0)
        startUploadOfflineAudios();
}

QCoro::Task<> userDetailsDataSettings() {
    co_await getIt<ApiServices>().getBasicInfo();
}
