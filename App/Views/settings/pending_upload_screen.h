#pragma once

#include "Models/upload_audio_model.h"

#include <QList>
#include <QWidget>

// The recordings that wait in the offline upload queue, one card each, in the order they will be sent.
// It shows the list it is given and reads no queue itself; the cards have no actions.
class PendingUploadScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingUploadScreen)
public:
    explicit PendingUploadScreen(QList<UploadAudioModel> uploads, QWidget* parent = nullptr);

private:
    QList<UploadAudioModel> m_uploads;
};
