#include "Services/offline_upload_run.h"

#include "Services/hive_services.h"
#include "Services/service_registry.h"
#include "Utils/logging.h"

namespace {

std::function<void()>& testRun() {
    static std::function<void()> run;
    return run;
}

} // namespace

void startUploadOfflineAudios() {
    if (testRun()) {
        testRun()();
        return;
    }
    // This build has no upload worker yet: the queue is left as it is, so nothing saved offline is lost, and
    // the next start (or a later build) finds every entry still waiting.
    const qsizetype waiting = getIt<HiveServices>().pendingUploads().getPendingUploadAudios().size();
    toLog(QStringLiteral("uploads are not available in this build; %1 recording(s) stay queued").arg(waiting),
          QStringLiteral("startUploadOfflineAudios "));
}

void setOfflineUploadRunForTests(std::function<void()> run) {
    testRun() = std::move(run);
}
