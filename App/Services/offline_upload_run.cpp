#include "Services/offline_upload_run.h"

#include "Services/hive_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Services/upload_workers.h"
#include "Utils/logging.h"

#include <algorithm>

namespace {

std::function<void()>& testRun() {
    static std::function<void()> run;
    return run;
}

// Set while a queue run asks for one more run after it.
bool& queueRunWanted() {
    static bool wanted = false;
    return wanted;
}

QString text(const std::optional<QString>& value) {
    return value.value_or(QString());
}

} // namespace

void startUploadOfflineAudios() {
    if (testRun()) {
        testRun()();
        return;
    }
    auto running = runOfflineUploads();
    Q_UNUSED(running); // runs on by itself; the store and the session record outlive it
}

QCoro::Task<> runOfflineUploads() {
    // Held until the last answer is applied, also across the runs asked for meanwhile.
    std::optional<PendingUploadQueue::Run> run = getIt<HiveServices>().pendingUploads().startRun();
    if (!run) {
        queueRunWanted() = true;
        toLog(QStringLiteral("a run is under way; one more follows it"), QStringLiteral("startUploadOfflineAudios "));
        co_return;
    }
    do {
        queueRunWanted() = false;
        const std::optional<QString> token = getIt<LocalDatas>().jwt;
        if (!token || token->isEmpty()) {
            toLog(QStringLiteral("no session token; every entry stays"), QStringLiteral("startUploadOfflineAudios "));
            break;
        }
        // Only entries on the disk are sent: a recording queued a moment ago is uploaded once its entry is kept.
        co_await getIt<HiveServices>().pendingUploads().written();
        const QList<UploadAudioModel> entries = getIt<HiveServices>().pendingUploads().getPendingUploadAudios();
        if (entries.isEmpty())
            break;
        const QList<QueueEntryOutcome> outcomes = co_await upload_workers::pendingUploads(entries, *token);

        QList<UploadAudioModel> uploaded;
        QList<std::pair<UploadAudioModel, UploadAudioModel>> registered;
        for (qsizetype i = 0; i < entries.size() && i < outcomes.size(); ++i) {
            if (outcomes[i].uploaded)
                uploaded.append(entries[i]);
            else if (outcomes[i].registered)
                registered.append({entries[i], *outcomes[i].registered});
        }
        // Registered but not uploaded: the ids are kept, so the next run does not create the visit again.
        if (!registered.isEmpty())
            co_await getIt<HiveServices>().pendingUploads().replacePendingUploadAudios(registered);
        if (!uploaded.isEmpty() && !co_await getIt<HiveServices>().pendingUploads().removePendingUploadAudios(uploaded))
            toLog(QStringLiteral("the store refused the removal"), QStringLiteral("startUploadOfflineAudios "));

        LocalDatas& session = getIt<LocalDatas>();
        session.offlineAudioCount = std::max(0, session.offlineAudioCount - static_cast<int>(uploaded.size()));
        for (const UploadAudioModel& entry : std::as_const(uploaded))
            session.failedUploadIds.removeAll(text(entry.appointment_id));
        session.notifyUploadsChanged();
    } while (queueRunWanted());
}

void setOfflineUploadRunForTests(std::function<void()> run) {
    testRun() = std::move(run);
}
