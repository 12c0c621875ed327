/*
 * Builds the EHR onboarding page inside a scroll area: a centred card with an EHR system picker,
 * an access-link field, four IT-contact fields and read-only scribe and support details. Each
 * editable input is wrapped in a ValidatedField, which pairs it with an error label and a
 * FieldValidation driven by one of the static validate* functions, and each wrapper is registered
 * with m_form. User edits and value changes are passed on to that validation as they happen.
 * "Complete Setup" asks m_form to validate and then pushes the completion route whatever the
 * result. The combo box reports its value through m_ehrSystem, which stays empty until the user
 * activates an item.
 */
#include "Views/pc_sign_up/pc_ehr_information_screen.h"

#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Views/pc_sign_up/onboarding_widgets.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Fixed details of the build: the dedicated scribe and the scribes' IT support.
const QString kScribeName = QStringLiteral("Rowan Ashby");
// Shown verbatim in the read-only fields of the Scribe Details card; nothing in this file parses
// or checks these values.
const QString kScribeEmail = QStringLiteral("rowan.ashby@scribes.notewise.example");
const QString kScribeBirthDate = QStringLiteral("1991-04-12");
const QString kSupportEmail = QStringLiteral("it-support@notewise.example");
const QString kSupportPhone = QStringLiteral("5550142200");

// A field that validates as the user edits it and when the form is submitted.
class ValidatedField : public QWidget, public FormField {
public:
    // Stacks the input above an error label in a zero-margin column, so the error appears directly
    // under its field. The label is named from the field name, for example "itPhone" gives
    // "itPhoneErrorLabel". The text getter is a callable rather than the input's own text, so the
    // combo box can report m_ehrSystem instead of its displayed text.
    ValidatedField(QWidget* input, std::function<QString()> text, FieldValidator validator, const QString& name,
                   QWidget* parent)
        : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(input);
        auto* error = new QLabel(this);
        error->setObjectName(name + QStringLiteral("ErrorLabel"));
        error->setProperty("role", QStringLiteral("fieldError"));
        error->setWordWrap(true);
        column->addWidget(error);
        m_validation = std::make_unique<FieldValidation>(input, error, std::move(validator), std::move(text));
    }

    // This is the override m_form reaches through FormField; it only forwards to the
    // FieldValidation built in the constructor.
    bool validate() override { return m_validation->validate(); }
    // Exposed so the signal handlers in the screen constructor can report user edits and value
    // changes to the validation.
    FieldValidation& validation() { return *m_validation; }

private:
    // Created in the constructor and owned here, so it is set for the whole life of the field.
    std::unique_ptr<FieldValidation> m_validation;
};

// Creates a styled tile with a heading named "<name>TitleLabel" and appends it to column. The
// tile's own layout is the QVBoxLayout made here, and callers add content to card->layout(). The
// static_casts to QVBoxLayout later in the constructor rely on that.
QFrame* sectionCard(const QString& title, const QString& name, QVBoxLayout* column, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("questionTile"));
    auto* layout = new QVBoxLayout(card);
    QLabel* heading = onboardingLabel(title, name + QStringLiteral("TitleLabel"), 16, QFont::DemiBold, card);
    heading->setProperty("role", QStringLiteral("onboardingDark"));
    layout->addWidget(heading);
    column->addWidget(card);
    return card;
}

// The hint is only placeholder text, so an untouched field reads as empty and fails its required
// check.
QLineEdit* lineEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(name + QStringLiteral("LineEdit"));
    line->setPlaceholderText(hint);
    return line;
}

// Puts the title and a "*" in the fieldError role side by side. The trailing stretch keeps both
// pressed to the left instead of spread across the cell.
QWidget* requiredLabel(const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(AppStyle::label(text, QStringLiteral("fieldTitleLabel"), row));
    layout->addWidget(
        AppStyle::label(QStringLiteral("*"), QStringLiteral("requiredMarkLabel"), row, QStringLiteral("fieldError")));
    layout->addStretch(1);
    return row;
}

// A read-only line edit, not a label, so the value can still be selected and copied by the user.
QLineEdit* readOnly(const QString& value, const QString& name, QWidget* parent) {
    auto* line = new QLineEdit(value, parent);
    line->setObjectName(name + QStringLiteral("LineEdit"));
    line->setReadOnly(true);
    return line;
}

} // namespace

// Only emptiness fails. The getter returns an empty string until the user activates a combo item.
std::optional<QString> PcEhrInformationScreen::validateEhrSystem(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Please select your EHR system");
    return std::nullopt;
}

std::optional<QString> PcEhrInformationScreen::validateAccessLink(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Please provide the EHR access link");
    // StrictMode makes a parse error leave the URL invalid instead of being silently corrected.
    const QUrl url(text, QUrl::StrictMode);
    // Absolute: a scheme and no fragment.
    if (!url.isValid() || url.scheme().isEmpty() || url.hasFragment())
        return QStringLiteral("Please provide valid URL format");
    return std::nullopt;
}

std::optional<QString> PcEhrInformationScreen::validateFullName(const QString& text) {
    // One or more runs of ASCII letters, separated by single spaces. "Ab Cd" passes, while "Ab
    // Cd", " Ab" and "Ab-Cd" fail.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]+(?:[ ][A-Za-z]+)*$"));
    if (text.isEmpty())
        return QStringLiteral("IT contact name is required");
    if (!name.match(text).hasMatch())
        return QStringLiteral("Invalid Format");
    return std::nullopt;
}

// Only emptiness is checked here. The digit-only limit of at most 11 characters comes from the
// validator set on the input in the constructor.
std::optional<QString> PcEhrInformationScreen::validatePhone(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Phone number is required");
    return std::nullopt;
}

std::optional<QString> PcEhrInformationScreen::validateEmail(const QString& text) {
    static const QRegularExpression email(QStringLiteral("^[\\w\\-\\.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    if (text.isEmpty())
        return QStringLiteral("Email address is required");
    if (!email.match(text).hasMatch())
        return QStringLiteral("Invalid format");
    return std::nullopt;
}

// Only emptiness is checked; the 4-digit limit lives in the input's validator.
std::optional<QString> PcEhrInformationScreen::validateExtension(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Extension is required");
    return std::nullopt;
}

PcEhrInformationScreen::PcEhrInformationScreen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PcEhrInformationScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // widgetResizable lets the body follow the viewport's width, so the stretches can centre the
    // card while tall content scrolls vertically.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ehrScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("ehrBody"));
    scroll->setWidget(body);
    auto* centre = new QHBoxLayout(body);
    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("ehrCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setProperty("role", QStringLiteral("onboardingCard"));
    card->setMaximumWidth(900);
    centre->addStretch(1);
    // The 1:4:1 stretch split gives the card most of the width, up to its 900-pixel cap. AlignTop
    // keeps the card at its natural height instead of being stretched to the body.
    centre->addWidget(card, 4, Qt::AlignTop);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    QLabel* title = onboardingLabel(QStringLiteral("EHR System Information"), QStringLiteral("ehrTitleLabel"), 24,
                                    QFont::Bold, card);
    title->setProperty("role", QStringLiteral("onboardingDark"));
    column->addWidget(title);
    column->addWidget(onboardingLabel(
        QStringLiteral("Help us connect with your Electronic Health Records system for seamless integration."),
        QStringLiteral("ehrSubtitleLabel"), 14, QFont::Normal, card));

    QFrame* systemCard =
        sectionCard(QStringLiteral("Which EHR system do you use?"), QStringLiteral("ehrSystemCard"), column, card);
    auto* system = new QComboBox(systemCard);
    system->setObjectName(QStringLiteral("ehrSystemComboBox"));
    system->setPlaceholderText(QStringLiteral("Select your EHR system"));
    system->setAccessibleName(QStringLiteral("EHR system"));
    system->addItems({QStringLiteral("Epic"), QStringLiteral("Cerner"), QStringLiteral("Allscripts"),
                      QStringLiteral("Athenahealth")});
    // Index -1 leaves nothing selected, so the placeholder text shows until the user picks an
    // item.
    system->setCurrentIndex(-1);
    // The getter reads m_ehrSystem rather than the combo's current text, so the field counts as
    // empty until an item has been activated.
    auto* systemField = new ValidatedField(
        system, [this] { return m_ehrSystem.value_or(QString()); }, &validateEhrSystem, QStringLiteral("ehrSystem"),
        systemCard);
    // activated is emitted only for user choices, not programmatic index changes. The handler
    // stores the text and then reports both an edit and a change to the validation.
    connect(system, &QComboBox::activated, this, [this, system, systemField](int) {
        m_ehrSystem = system->currentText();
        systemField->validation().userEdited();
        systemField->validation().changed();
    });
    systemCard->layout()->addWidget(systemField);
    // Registering the wrapper with m_form is what lets the Complete Setup handler reach this
    // field's validation.
    m_form.add(systemField, systemField);

    // Wraps a line edit in a ValidatedField and wires textEdited, which fires only for user
    // typing, to userEdited. It wires textChanged, which also fires on programmatic changes, to
    // changed. The field is then registered with m_form and returned for the caller to place. The
    // field is the connection context, so the connections end when it is destroyed.
    const auto addLine = [this](QLineEdit* line, FieldValidator validator, const QString& name, QWidget* parent) {
        auto* field = new ValidatedField(
            line, [line] { return line->text(); }, std::move(validator), name, parent);
        connect(line, &QLineEdit::textEdited, field, [field] { field->validation().userEdited(); });
        connect(line, &QLineEdit::textChanged, field, [field] { field->validation().changed(); });
        m_form.add(field, field);
        return field;
    };

    QFrame* linkCard =
        sectionCard(QStringLiteral("Please provide the EHR access link"), QStringLiteral("ehrLinkCard"), column, card);
    QLineEdit* link =
        lineEdit(QStringLiteral("ehrLink"), QStringLiteral("https://ehr.example-hospital.org/login"), linkCard);
    linkCard->layout()->addWidget(addLine(link, &validateAccessLink, QStringLiteral("ehrLink"), linkCard));
    linkCard->layout()->addWidget(
        onboardingLabel(QStringLiteral("This help us securely connect with your EHR system for seamless note "
                                       "integration"),
                        QStringLiteral("ehrLinkHintLabel"), 12, QFont::Normal, linkCard));

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    QFrame* itCard = sectionCard(QStringLiteral("Please share your IT contact information"),
                                 QStringLiteral("itContactCard"), column, card);
    itCard->layout()->addWidget(onboardingLabel(
        QStringLiteral("your scribe need EHR credentials to post the notes, please share the IT contact information. "
                       "we'll contact your IT person to create EHR access for your scribe."),
        QStringLiteral("itContactTextLabel"), 13, QFont::Normal, itCard));
    // Two columns of label and field pairs. Name and phone sit on the left, email and extension on
    // the right, each label on the row above its field.
    auto* grid = new QGridLayout;
    QLineEdit* fullName = lineEdit(QStringLiteral("itFullName"), QStringLiteral("Enter Full name"), itCard);
    QLineEdit* phone = lineEdit(QStringLiteral("itPhone"), QStringLiteral("(555) 123-4567"), itCard);
    // The validator limits typing to at most 11 ASCII digits, so spaces and punctuation cannot be
    // entered. An empty text is still acceptable to the validator and is rejected only by
    // validatePhone.
    phone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), phone));
    QLineEdit* email = lineEdit(QStringLiteral("itEmail"), QStringLiteral("it.person@example-hospital.org"), itCard);
    QLineEdit* extension = lineEdit(QStringLiteral("itExtension"), QStringLiteral("123"), itCard);
    // At most 4 digits; as with the phone field, empty input gets past the validator and is caught
    // by validateExtension.
    extension->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), extension));
    grid->addWidget(requiredLabel(QStringLiteral("IT person's Full Name"), itCard), 0, 0);
    grid->addWidget(addLine(fullName, &validateFullName, QStringLiteral("itFullName"), itCard), 1, 0);
    grid->addWidget(requiredLabel(QStringLiteral("Phone Number"), itCard), 2, 0);
    grid->addWidget(addLine(phone, &validatePhone, QStringLiteral("itPhone"), itCard), 3, 0);
    grid->addWidget(requiredLabel(QStringLiteral("Email Address"), itCard), 0, 1);
    grid->addWidget(addLine(email, &validateEmail, QStringLiteral("itEmail"), itCard), 1, 1);
    grid->addWidget(requiredLabel(QStringLiteral("Extension"), itCard), 2, 1);
    grid->addWidget(addLine(extension, &validateExtension, QStringLiteral("itExtension"), itCard), 3, 1);
    // This static_cast depends on sectionCard having given the tile a QVBoxLayout.
    static_cast<QVBoxLayout*>(itCard->layout())->addLayout(grid);

    auto* divider2 = new QFrame(card);
    divider2->setFrameShape(QFrame::HLine);
    column->addWidget(divider2);
    QFrame* scribe = sectionCard(QStringLiteral("Scribe Details"), QStringLiteral("scribeDetailsCard"), column, card);
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    // For show: neither button does anything yet.
    header->addWidget(
        onboardingButton(QStringLiteral("📋 Copy"), QStringLiteral("copyButton"), QStringLiteral("outlined"), scribe));
    header->addWidget(onboardingButton(QStringLiteral("✉ Share via Email"), QStringLiteral("shareViaEmailButton"),
                                       QStringLiteral("outlined"), scribe));
    // The header, hint text, details grid and support grid are added in that order below the
    // card's heading.
    auto* scribeColumn = static_cast<QVBoxLayout*>(scribe->layout());
    scribeColumn->addLayout(header);
    scribeColumn->addWidget(AppStyle::label(QStringLiteral("Your IT person will need this details to create the EHR "
                                                           "login"),
                                            QStringLiteral("scribeDetailsTextLabel"), scribe));
    auto* details = new QGridLayout;
    // Each call puts a label at (row, col) and the read-only value just under it at (row + 1,
    // col). The three calls below fill a two-row, three-column grid.
    const auto detail = [details, scribe](int row, int col, const QString& label, const QString& value,
                                          const QString& name) {
        details->addWidget(AppStyle::label(label, name + QStringLiteral("Label"), scribe), row, col);
        details->addWidget(readOnly(value, name, scribe), row + 1, col);
    };
    detail(0, 0, QStringLiteral("Scribe Name"), kScribeName, QStringLiteral("scribeName"));
    detail(0, 1, QStringLiteral("Scribe Email"), kScribeEmail, QStringLiteral("scribeEmail"));
    detail(0, 2, QStringLiteral("Date of Birth"), kScribeBirthDate, QStringLiteral("scribeBirthDate"));
    scribeColumn->addLayout(details);
    auto* divider3 = new QFrame(scribe);
    divider3->setFrameShape(QFrame::HLine);
    scribeColumn->addWidget(divider3);
    scribeColumn->addWidget(
        AppStyle::label(QStringLiteral("Scribe IT Support Contact"), QStringLiteral("scribeSupportLabel"), scribe));
    // The same label-over-value pattern as the details grid, in two columns.
    auto* support = new QGridLayout;
    support->addWidget(AppStyle::label(QStringLiteral("IT support Email"), QStringLiteral("supportEmailLabel"), scribe),
                       0, 0);
    support->addWidget(readOnly(kSupportEmail, QStringLiteral("supportEmail"), scribe), 1, 0);
    support->addWidget(AppStyle::label(QStringLiteral("IT Support Phone"), QStringLiteral("supportPhoneLabel"), scribe),
                       0, 1);
    support->addWidget(readOnly(kSupportPhone, QStringLiteral("supportPhone"), scribe), 1, 1);
    scribeColumn->addLayout(support);
    // Word wrap lets the long tip fold within the card instead of widening it.
    QLabel* tip = AppStyle::label(
        QStringLiteral("💡 Tip :") + QStringLiteral(" Use the Copy or Share buttons above to easily send these details "
                                                   "to your IT staff for EHR access setup."),
        QStringLiteral("tipLabel"), scribe, QStringLiteral("tipBox"));
    tip->setWordWrap(true);
    scribeColumn->addWidget(tip);

    auto* divider4 = new QFrame(card);
    divider4->setFrameShape(QFrame::HLine);
    column->addWidget(divider4);
    auto* buttons = new QHBoxLayout;
    QPushButton* back =
        onboardingButton(QStringLiteral("Go Back"), QStringLiteral("goBackButton"), QStringLiteral("outlined"), card);
    // Going back pops the route without validating, and nothing typed here is kept.
    connect(back, &QPushButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    QPushButton* complete = onboardingButton(QStringLiteral("Complete Setup"), QStringLiteral("completeSetupButton"),
                                             QStringLiteral("proceed"), card);
    connect(complete, &QPushButton::clicked, this, [this] {
        // The answers are not needed to go on: the errors only show what is missing.
        m_form.validate();
        ContextExtension::navigationPush(this, QStringLiteral("pc_sign_up_complete_screen"));
    });
    buttons->addWidget(complete);
    column->addLayout(buttons);
}
