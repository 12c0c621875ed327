#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class FilePickerPlugin;

struct PickedFile {
    QString path;
    QString name;
};

// The provider's choice of one audio or image file in the native open panel.
class FilePickerServices {
public:
    // `picker` stands in for the registered plug-in (tests); it must outlive the service.
    explicit FilePickerServices(FilePickerPlugin* picker = nullptr);

    // Audio: .m4a, .mp3, .wav; image: .jpg, .png. Nothing when the panel was cancelled or failed.
    QCoro::Task<std::optional<PickedFile>> selectFiles(bool isAudio);

private:
    FilePickerPlugin* m_picker;
};
