/*
 * Loads the provider's templates and saves the preference. fetch and update each take the next
 * number in m_latest, show Loading and end in reload(). reload emits PreferenceLoaded only if no
 * newer fetch or update started meanwhile.
 */
#include "Bloc/settings/preference_bloc.h"

#include "Services/api_services.h"

#include <QPointer>

PreferenceBloc::PreferenceBloc(ApiServices& api, QObject* parent)
    : Bloc<PreferenceState>(PreferenceInitial{}, parent)
    , m_api(api) {
    on<PreferenceFecth>([this](PreferenceFecth) { return fetch(); });
    on<PreferenceUpdateData>([this](PreferenceUpdateData event) { return update(std::move(event)); });
    // Emits at once without taking a number, so a reload still on its way replaces this list when
    // it lands.
    on<PreferenceEnableConsent>([this](PreferenceEnableConsent event) {
        const auto* shown = std::get_if<PreferenceLoaded>(&state());
        // Keeps listLoaded from the Loaded state shown; from any other state it assumes true.
        const bool listLoaded = shown ? shown->listLoaded : true;
        emitState(PreferenceLoaded{std::move(event.templates), listLoaded});
    });
}

QCoro::Task<> PreferenceBloc::fetch() {
    const quint64 request = ++m_latest;
    emitState(PreferenceLoading{});
    co_await reload(request);
}

QCoro::Task<> PreferenceBloc::update(PreferenceUpdateData event) {
    QPointer<PreferenceBloc> self(this);
    const quint64 request = ++m_latest;
    emitState(PreferenceLoading{});
    // An accepted save reloads the profile itself; a refusal shows the server's words.
    co_await m_api.updatePreference(std::move(event.templateId), std::move(event.templateName), event.enableConsent,
                                    std::move(event.consentText));
    // The save's result is not read: the list is reloaded whether or not it was accepted.
    if (!self)
        co_return;
    co_await reload(request);
}

QCoro::Task<> PreferenceBloc::reload(quint64 request) {
    QPointer<PreferenceBloc> self(this);
    std::optional<QList<TemplateModel>> templates = co_await m_api.getTemplatesIfLoaded();
    if (!self || request != m_latest)
        co_return;
    // A failed load shows an empty list with listLoaded false.
    emitState(PreferenceLoaded{templates.value_or(QList<TemplateModel>()), templates.has_value()});
}
