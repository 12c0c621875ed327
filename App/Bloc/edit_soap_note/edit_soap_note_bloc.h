#pragma once

#include "Bloc/bloc.h"
#include "Models/macros_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

// "edit" or "save" (compared after lower-casing) with the section's HTML.
struct EditSoapNoteEvent {
    QString action;
    QString html;
};

struct EditSoapNoteInitial {};
// The section being edited. `saveFailed`: the last save did not reach the server, so the edit stays open.
struct EditSoapNoteEdit {
    QString html;
    bool saveFailed = false;
};
// The HTML just saved.
struct EditSoapNoteSave {
    QString html;
};
using EditSoapNoteState = std::variant<EditSoapNoteInitial, EditSoapNoteEdit, EditSoapNoteSave>;

// The HTML a state carries; empty for the initial state.
QString htmlOf(const EditSoapNoteState& state);

// One note section's controller: its audio id, its title and the provider's macros for the editor.
class EditSoapNoteBloc : public Bloc<EditSoapNoteState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditSoapNoteBloc)
public:
    EditSoapNoteBloc(QString audioId, QString sectionTitle, QList<MacrosModel> macros, QObject* parent = nullptr);

    const QString& audioId() const { return m_audioId; }
    const QString& sectionTitle() const { return m_sectionTitle; }
    const QList<MacrosModel>& macros() const { return m_macros; }

    // Saves sent and not yet answered.
    int savesInFlight() const { return m_inFlight; }
    // Finishes once no save of this section is in flight, so that printing or an addendum sees them.
    QCoro::Task<> waitForSaves();

signals:
    void saveFinished(bool saved);

private:
    QCoro::Task<> save(QString html);

    ApiServices& m_api;
    QString m_audioId;
    QString m_sectionTitle;
    QList<MacrosModel> m_macros;
    int m_inFlight = 0;
};
