#pragma once

#include <QString>

#include <optional>

// The private folder of the recordings the app makes itself. Recordings hold patient speech, so the
// folder is owner-only and lives in the application's data location, never the shared temporary folder.
// Files picked by the user live elsewhere and are never deleted through it.
class RecordingsFolder {
public:
    // The folder, created 0700 (or narrowed to it) when needed; nullopt when there is no data location or
    // the folder cannot be made private.
    static std::optional<QString> path();
    // Creates `fileName` (a bare name, no folder part) empty and owner-only inside the folder and answers
    // its path; nullopt when the name is not a bare name or the file exists or cannot be made.
    static std::optional<QString> createFile(const QString& fileName);
    // True when `filePath` resolves, links followed, to a regular file directly inside the folder.
    static bool holds(const QString& filePath);
    // Deletes the file only when the folder holds it; answers whether a file was deleted.
    static bool remove(const QString& filePath);
};
