#pragma once

#include "Models/upload_audio_model.h"

#include <QString>

#include <optional>

namespace test_support {

// A finished visit recording as the queue holds it; `picked` marks a file the provider chose, which the
// queue never deletes.
inline UploadAudioModel queueEntry(const QString& name, const std::optional<QString>& recordedPath = std::nullopt,
                                   bool picked = false) {
    UploadAudioModel model;
    model.patientName = name;
    model.patientType = QStringLiteral("New Patient");
    model.age = QStringLiteral("41");
    model.audioId = QString();
    model.txtFileName = QStringLiteral("2024_03_05_14_07_09");
    model.txtAudioType = QStringLiteral("Record");
    model.recordedPath = recordedPath;
    model.is_upload = picked;
    model.audioCompleted = true;
    return model;
}

} // namespace test_support
