#pragma once

#include "Models/upload_audio_model.h"
#include "Models/upload_direct_appointment.h"
#include "Services/http_services.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The three upload jobs. Each runs as asynchronous requests on the UI thread's event loop: files stream from
// disk and the UI thread never waits. A job gets everything it needs as arguments and touches neither the
// session record nor the local store; its UI-side entry point applies the answer to both.

// UI side: the recording in the session's current-upload slot. The answer is applied to the model this job
// took, whatever the slot holds by then. Callers do not wait for it.
QCoro::Task<> callOnlineUploadIsolate();

// UI side: one recording of a listed appointment of a known patient. Callers do not wait for it.
QCoro::Task<> callUploadInIsolated(UploadDirectAppointment job);

// The save controllers' hand-over, online: the model goes into the current-upload slot, its appointment id
// joins the uploads under way, and callOnlineUploadIsolate starts without being waited for.
void handOverUpload(UploadAudioModel model);
// The save controllers' offline path: appends the model to the pending-upload queue and counts it; false
// when the store refused it (the recording stays on disk).
QCoro::Task<bool> queueUpload(UploadAudioModel model);

// A byte count as "0 b", "12 kb", "3 mb", ...: the count over the largest power of 1024 not above it,
// rounded.
QString fileSizeString(qint64 bytes);

// What the queue job did with one entry.
struct QueueEntryOutcome {
    bool uploaded = false;
    // The entry with the ids its registration gave and its completed file name; none when it was not
    // registered (it carried its ids already, or the registration gave none).
    std::optional<UploadAudioModel> registered;
};

namespace upload_workers {

// The server action every upload posts to, and the queue's registration.
QUrl uploadUrl();
QUrl registrationUrl();

// The current-recording job: true only when the server answered 200 and did not call it an error.
QCoro::Task<bool> uploadAudioAlone(UploadAudioModel model, QString token, UploadProgress progress = {});

// The pending-queue job: one outcome per entry, in order. An entry that carries non-empty appointment,
// patient and audio ids is not registered again; an entry whose file cannot be read is not registered; an
// entry whose registration gave no usable ids is not uploaded.
QCoro::Task<QList<QueueEntryOutcome>> pendingUploads(QList<UploadAudioModel> entries, QString token);

// The direct-visit job: waits 5 s (scaled), then uploads; true only for 200 without an error status.
QCoro::Task<bool> startUploadDirectVisit(UploadDirectAppointment job, QString token, UploadProgress progress = {});

// The text fields of the current-recording and queue jobs, in their wire order.
enum class FieldOrder { CurrentRecording, Queue };
QList<MultipartText> audioFields(const UploadAudioModel& model, FieldOrder order);
// The text fields of the direct-visit job, in wire order.
QList<MultipartText> directVisitFields(const UploadDirectAppointment& job);

} // namespace upload_workers
