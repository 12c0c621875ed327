#pragma once

#include "Bloc/bloc.h"
#include "Models/template_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <variant>

class ApiServices;

struct PreferenceEvent {};
// Load the provider's templates.
struct PreferenceFecth : PreferenceEvent {};
// Send the default template and the consent choice, then load the templates again.
struct PreferenceUpdateData : PreferenceEvent {
    QString templateId;
    QString templateName;
    bool enableConsent = false;
    QString consentText;
};
// Show the form again with this list, so that it follows a new consent choice.
struct PreferenceEnableConsent : PreferenceEvent {
    QList<TemplateModel> templates;
};

struct PreferenceInitial {};
struct PreferenceLoading {};
struct PreferenceLoaded {
    QList<TemplateModel> templates;
    // False when the list could not be loaded: then it is empty and says nothing about the stored default.
    bool listLoaded = true;
};
using PreferenceState = std::variant<PreferenceInitial, PreferenceLoading, PreferenceLoaded>;

// The preferences tab's controller: loads the provider's templates and sends the save. Only the newest
// load is shown.
class PreferenceBloc : public Bloc<PreferenceState> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferenceBloc)
public:
    explicit PreferenceBloc(ApiServices& api, QObject* parent = nullptr);

private:
    QCoro::Task<> fetch();
    QCoro::Task<> update(PreferenceUpdateData event);
    QCoro::Task<> reload(quint64 request);

    ApiServices& m_api;
    quint64 m_latest = 0;
};
