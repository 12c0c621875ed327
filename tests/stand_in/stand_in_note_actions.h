#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

class StandInServer;

// The notes' server state: a note for each recording of the sample day, addenda with their recordings,
// and the provider's macros. Besides the server's own fault knobs (setFault), an action can be made to
// refuse in the envelope.
class StandInNotes : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInNotes)
public:
    explicit StandInNotes(StandInServer& server);

    // The note of a recording as the server holds it; tests may put in anything, malformed ones included.
    std::optional<QJsonObject> note(const QString& audioId) const;
    void setNote(const QString& audioId, const QJsonObject& note) { m_notes.insert(audioId, note); }
    void removeNote(const QString& audioId) { m_notes.remove(audioId); }
    QJsonArray addenda(const QString& audioId) const { return m_addenda.value(audioId); }
    void setAddenda(const QString& audioId, const QJsonArray& addenda) { m_addenda.insert(audioId, addenda); }
    QJsonArray macros() const { return m_macros; }
    void setMacros(const QJsonArray& macros) { m_macros = macros; }

    // The action answers 200 with {"status": "error", "message": message} until cleared.
    void refuse(const QString& action, const std::optional<QString>& message);
    void clearRefusals() { m_refusals.clear(); }

    static QJsonObject sampleNote(const QString& audioId, const QString& patientName);
    static QJsonObject sampleAddendum(qint64 id, const QString& audioFilePath, const QString& description);
    static QJsonArray sampleMacros();
    // Where a recording of that name is served, under the API's base address.
    static QString recordingServerPath(const QString& fileName);
    // A short silent WAV, the sample addenda's recording; `tone` makes two of them differ.
    static QByteArray sampleRecording(int tone);

private:
    void install(StandInServer& server);
    std::optional<QString> refusal(const QString& action) const;

    StandInServer& m_server;
    QHash<QString, QJsonObject> m_notes;
    QHash<QString, QJsonArray> m_addenda;
    QJsonArray m_macros;
    QHash<QString, std::optional<QString>> m_refusals;
};

// Adds the note, addendum and macro actions with their sample records to the server.
void installNoteActions(StandInServer& server);
// The state those actions work on; installNoteActions must have run.
StandInNotes& standInNotes(StandInServer& server);
