/*
 * PreferenceScreen shows a default-template combo, a Yes/No choice for patient consent and the
 * consent text, all driven by PreferenceBloc. The stack has three pages: page 0 is blank for the
 * initial state, page 1 is a spinner for any other state that is not loaded, and page 2 is the
 * form. Each loaded state refills the combo and selects the provider's own pick if there is one,
 * or else the default stored in the local profile. On save, the pick, the consent choice and the
 * text are sent to the bloc; when consent is on and the text fails validation,
 * userDetailsDataSettings is awaited instead.
 */
#include "Views/settings/preference_screen.h"

#include "Bloc/settings/preference_bloc.h"
#include "Services/api_services.h"
#include "Services/basic_data_settings.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/decorated_text_field.h"
#include "Utils/gradient_button.h"
#include "Utils/loader_spinner.h"
#include "Utils/screen_units.h"
#include "Views/settings/settings_widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QJsonValue>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTextPx = 18;
constexpr int kLoaderSize = 64;
constexpr int kConsentLines = 8;
// kYes and kNo serve both as the button-group ids and as the values of m_consentIndex.
constexpr int kYes = 0;
constexpr int kNo = 1;

// The stored default template: its id and name as text; none when the profile names none.
std::pair<QString, QString> storedDefault() {
    // When there is no profile, or its id is the text "null", both the id and the name come back
    // empty. The name is used only when the stored JSON value is a string.
    const std::optional<UserInfo>& profile = getIt<LocalDatas>().userInfo;
    if (!profile || profile->defprompt_id == QLatin1String("null"))
        return {};
    return {profile->defprompt_id, profile->defprompt_name.isString() ? profile->defprompt_name.toString() : QString()};
}

} // namespace

PreferenceScreen::PreferenceScreen(QWidget* parent)
    : QWidget(parent)
    , m_bloc(new PreferenceBloc(getIt<ApiServices>(), this)) {
    setObjectName(QStringLiteral("PreferenceScreen"));
    const std::optional<UserInfo>& profile = getIt<LocalDatas>().userInfo;
    // Consent starts on only when the profile flag reads "yes" in any case; a missing flag means
    // No.
    const bool consentOn = profile && profile->isenable_patconsent &&
                           profile->isenable_patconsent->compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    m_consentIndex = consentOn ? kYes : kNo;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    m_body->addWidget(new QWidget(m_body));
    auto* loader = new QWidget(m_body);
    loader->setObjectName(QStringLiteral("preferenceLoader"));
    (new QVBoxLayout(loader))->addWidget(new LoaderSpinner(kLoaderSize, loader), 0, Qt::AlignCenter);
    m_body->addWidget(loader);

    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("preferenceForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    const int inset = qRound(ScreenUnits::sp(20));
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(16);
    column->addWidget(settingsLabel(QStringLiteral("Please choose your default template for note generation:"),
                                    QStringLiteral("templateQuestionLabel"), kTextPx, form));
    m_templates = new QComboBox(form);
    m_templates->setObjectName(QStringLiteral("templateComboBox"));
    m_templates->setAccessibleName(QStringLiteral("Default template"));
    m_templates->setPlaceholderText(QStringLiteral("Select Template"));
    connect(m_templates, &QComboBox::activated, this,
            [this](int index) { m_pickedTemplate = m_templates->itemText(index); });
    column->addWidget(m_templates);

    auto* consentRow = new QHBoxLayout;
    consentRow->addWidget(settingsLabel(QStringLiteral("Enable Patient consent for all visits:"),
                                        QStringLiteral("consentQuestionLabel"), kTextPx, form));
    auto* group = new QButtonGroup(this);
    m_yes = new QRadioButton(QStringLiteral("Yes"), form);
    m_yes->setObjectName(QStringLiteral("consentYesRadioButton"));
    m_no = new QRadioButton(QStringLiteral("No"), form);
    m_no->setObjectName(QStringLiteral("consentNoRadioButton"));
    group->addButton(m_yes, kYes);
    group->addButton(m_no, kNo);
    (m_consentIndex == kYes ? m_yes : m_no)->setChecked(true);
    // The id delivered by the group is kYes or kNo and goes straight into m_consentIndex.
    connect(group, &QButtonGroup::idClicked, this, &PreferenceScreen::chooseConsent);
    consentRow->addWidget(m_yes);
    consentRow->addWidget(m_no);
    consentRow->addStretch(1);
    column->addLayout(consentRow);

    DecoratedTextFieldOptions consent;
    consent.name = QStringLiteral("consentText");
    consent.lines = kConsentLines;
    consent.keyboard = KeyboardKind::Multiline;
    // The consent choice is read at validation time, so empty text is an error only while Yes is
    // chosen.
    consent.validator = [this](const QString& text) -> std::optional<QString> {
        if (m_consentIndex == kYes && text.isEmpty())
            return QStringLiteral("The consent should not be empty ");
        return std::nullopt;
    };
    m_consentText = new DecoratedTextField(std::move(consent), form);
    const QJsonValue storedText = profile ? profile->patconsent_content : QJsonValue();
    // A stored consent text that is not a string, such as a JSON null, leaves the field empty.
    m_consentText->setText(storedText.isString() ? storedText.toString() : QString());
    column->addWidget(m_consentText);

    column->addWidget(settingsSaveButton(
                          QStringLiteral("preferenceSaveButton"),
                          [this] {
                              // save() is called and the returned task is dropped without being
                              // awaited.
                              auto task = save();
                              Q_UNUSED(task);
                          },
                          form),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(form);
    m_body->addWidget(scroll);
    outer->addWidget(m_body);

    connect(m_bloc, &PreferenceBloc::stateChanged, this, &PreferenceScreen::render);
    render();
    // The first render shows the bloc's starting state, and only then is the fetch queued.
    m_bloc->add(PreferenceFecth{});
}

PreferenceScreen::~PreferenceScreen() {
    m_bloc->close();
}

// A click on an empty area takes focus away from the field that has it.
void PreferenceScreen::mousePressEvent(QMouseEvent* event) {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void PreferenceScreen::render() {
    const PreferenceState& state = m_bloc->state();
    if (std::holds_alternative<PreferenceInitial>(state)) {
        m_body->setCurrentIndex(0);
        return;
    }
    const auto* loaded = std::get_if<PreferenceLoaded>(&state);
    if (!loaded) {
        m_body->setCurrentIndex(1);
        return;
    }
    {
        // The blocker keeps the clear and the refill from emitting change signals.
        const QSignalBlocker blocker(m_templates);
        m_templates->clear();
        for (const TemplateModel& model : loaded->templates)
            m_templates->addItem(model.template_name);
        int shown = -1;
        if (m_pickedTemplate) {
            // The pick is found again by exact, case-sensitive name. If that template is gone, -1
            // leaves the combo on its placeholder.
            shown = m_templates->findText(*m_pickedTemplate, Qt::MatchExactly | Qt::MatchCaseSensitive);
        } else {
            const QString storedId = storedDefault().first;
            // Otherwise the first template whose id equals the stored id is shown. For example,
            // with templates [id 3, id 7] and a stored id of 7, index 1 is selected.
            for (int i = 0; i < loaded->templates.size() && shown < 0; ++i)
                if (loaded->templates.at(i).id == storedId)
                    shown = i;
        }
        m_templates->setCurrentIndex(shown);
    }
    // Validation is run again so the error shown matches the current consent choice.
    m_consentText->validate();
    m_body->setCurrentIndex(2);
}

void PreferenceScreen::chooseConsent(int index) {
    m_consentIndex = index;
    // A Yes or No click sends the currently loaded templates along, or an empty list when none are
    // loaded.
    m_bloc->add(PreferenceEnableConsent{{}, shownTemplates()});
}

QList<TemplateModel> PreferenceScreen::shownTemplates() const {
    const auto* loaded = std::get_if<PreferenceLoaded>(&m_bloc->state());
    return loaded ? loaded->templates : QList<TemplateModel>();
}

QCoro::Task<> PreferenceScreen::save() {
    // The focused field loses focus before its text is read.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const auto* loaded = std::get_if<PreferenceLoaded>(&m_bloc->state());
    // Nothing is saved until the state is loaded.
    if (!loaded)
        co_return;
    const auto [storedId, storedName] = storedDefault();
    std::optional<TemplateModel> chosen;
    for (const TemplateModel& model : loaded->templates) {
        // The provider's pick is matched by name; without a pick, the stored default is matched by
        // id. The first match wins.
        const bool matches = m_pickedTemplate ? model.template_name == *m_pickedTemplate : model.id == storedId;
        if (matches) {
            chosen = model;
            break;
        }
    }
    PreferenceUpdateData update;
    if (chosen) {
        update.templateId = chosen->id;
        update.templateName = chosen->template_name;
    } else if (!loaded->listLoaded) {
        // The list never arrived: what the server holds is kept rather than cleared.
        update.templateId = storedId;
        update.templateName = storedName;
    }
    // The consent flag follows the radio buttons.
    update.enableConsent = m_consentIndex == kYes;
    update.consentText = m_consentText->text();
    // The update is sent when consent is off, or when it is on and the text passes the validator,
    // which requires non-empty text.
    if (!update.enableConsent || m_consentText->validate()) {
        // An accepted save reloads the profile on its own; a second reload here could land before it
        // and put back the old preferences.
        m_bloc->add(std::move(update));
        co_return;
    }
    // When consent is on and the text is empty, no update is sent; this call is awaited instead.
    co_await userDetailsDataSettings();
}
