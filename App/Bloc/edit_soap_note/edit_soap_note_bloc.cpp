/*
 * Drives one note section: "edit" emits an Edit state with the HTML, and "save" emits a Save
 * state, sends the HTML and counts the request in m_inFlight until the server answers.
 * waitForSaves() waits on saveFinished until that count is back to zero.
 */
#include "Bloc/edit_soap_note/edit_soap_note_bloc.h"

#include "Services/api_services.h"
#include "Services/service_registry.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

QString htmlOf(const EditSoapNoteState& state) {
    if (const auto* edit = std::get_if<EditSoapNoteEdit>(&state))
        return edit->html;
    if (const auto* saved = std::get_if<EditSoapNoteSave>(&state))
        return saved->html;
    return {};
}

EditSoapNoteBloc::EditSoapNoteBloc(QString audioId, QString sectionTitle, QList<MacrosModel> macros, QObject* parent)
    : Bloc(EditSoapNoteInitial{}, parent)
    , m_api(getIt<ApiServices>())
    , m_audioId(std::move(audioId))
    , m_sectionTitle(std::move(sectionTitle))
    , m_macros(std::move(macros)) {
    // Actions other than "edit" and "save" change nothing.
    on<EditSoapNoteEvent>([this](EditSoapNoteEvent event) -> QCoro::Task<> {
        const QString action = event.action.toLower();
        if (action == QLatin1String("edit"))
            emitState(EditSoapNoteEdit{event.html});
        else if (action == QLatin1String("save"))
            co_await save(event.html);
    });
}

QCoro::Task<> EditSoapNoteBloc::save(QString html) {
    QPointer<EditSoapNoteBloc> self(this);
    emitState(EditSoapNoteSave{html});
    ++m_inFlight;
    const bool saved = co_await m_api.updateSoapNotes(m_audioId, m_sectionTitle, html);
    if (!self)
        co_return;
    --m_inFlight;
    // A lost save must not look like a kept one: the section goes back to editing with its text.
    if (!saved)
        emitState(EditSoapNoteEdit{html, true});
    emit saveFinished(saved);
}

QCoro::Task<> EditSoapNoteBloc::waitForSaves() {
    QPointer<EditSoapNoteBloc> self(this);
    // The count is checked again after each signal, because with several saves in flight one
    // answer does not end the wait.
    while (self && m_inFlight > 0)
        co_await qCoro(this, &EditSoapNoteBloc::saveFinished);
}
