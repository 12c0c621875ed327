/*
 * Runs the account sign-up form: title, name, dial code with mobile number, specialty, e-mail,
 * password and the terms check. createAccount validates the form and the drop-down choices and
 * sends the request through SignUpController. It then opens an e-mail code sheet and, once that
 * code is confirmed, a mobile code sheet; only then does it replace the navigation stack with the
 * landing screen. m_running blocks a second run while one is under way, and m_verifying drops
 * codes submitted while a check is in flight. After every co_await the code checks a guarded
 * pointer and returns without touching anything if the screen was deleted.
 */
#include "Views/sign_up/sign_up_screen_new.h"

#include "Bloc/sign_up/sign_up_controller.h"
#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/app_validators.h"
#include "Utils/country_drop_down_widget.h"
#include "Utils/country_list.h"
#include "Utils/gradient_button.h"
#include "Utils/logging.h"
#include "Utils/modal_sheet.h"
#include "Utils/navigator.h"
#include "Utils/otp_verify.h"
#include "Utils/sign_up_pc_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown when either code sheet closes without an accepted code.
const QString kNotCompleted = QStringLiteral("Verification not completed");

// Closes its dialog on every way out of the scope it guards.
class ScopedDialog {
public:
    explicit ScopedDialog(DialogHandle handle)
        : m_handle(std::move(handle)) {}
    ~ScopedDialog() { m_handle.close(); }
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;

private:
    DialogHandle m_handle;
};

// Keeps what `keep` accepts of what the user typed, the cursor where it was.
void filterTyping(QLineEdit* line, bool (*keep)(QChar)) {
    QObject::connect(line, &QLineEdit::textEdited, line, [line, keep](const QString& typed) {
        QString kept;
        // Every rejected character left of the cursor moves it one place left. Typing gives "ab1c"
        // with the cursor at 3 in a digit-free field; the 1 is dropped and the cursor lands at 2,
        // between "ab" and "c".
        int cursor = line->cursorPosition();
        for (int i = 0; i < typed.size(); ++i) {
            if (keep(typed.at(i)))
                kept += typed.at(i);
            else if (i < line->cursorPosition())
                --cursor;
        }
        // Text with nothing rejected is left alone; setText does not emit textEdited, so the
        // rewrite does not re-enter this handler.
        if (kept == typed)
            return;
        line->setText(kept);
        line->setCursorPosition(qMax(0, cursor));
    });
}

QPushButton* linkButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Marks these flat buttons with a dynamic property that style rules can select on.
    button->setProperty("role", QStringLiteral("accentLink"));
    return button;
}

QComboBox* dropDownField(const QString& hint, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // The hint shows as the placeholder while nothing is selected and also serves as the
    // accessible name.
    box->setPlaceholderText(hint);
    box->setAccessibleName(hint);
    box->setMinimumHeight(48);
    return box;
}

} // namespace

SignUpScreenNew::SignUpScreenNew(QWidget* parent)
    : QWidget(parent)
    , m_controller(new SignUpController(getIt<ApiServices>(), this)) {
    setObjectName(QStringLiteral("SignUpScreenNew"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("signUpBackButton"));
    m_back->setArrowType(Qt::LeftArrow);
    m_back->setAutoRaise(true);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    // Hidden until showEvent decides whether there is a page to go back to.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    bar->addWidget(m_back);
    QLabel* title =
        AppStyle::label(QStringLiteral("Create your Notewise accounts"), QStringLiteral("signUpTitleLabel"), this);
    title->setFont(AppStyle::font(20, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    // Balances the back arrow so that the title stays centred.
    bar->addSpacing(m_back->sizeHint().width());
    outer->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("signUpScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("signUpBody"));
    scroll->setWidget(body);
    auto* centre = new QHBoxLayout(body);
    auto* form = new QWidget(body);
    // The form is centred between two equal stretches, taking four parts out of six, and is never
    // wider than 560 px.
    form->setMaximumWidth(560);
    centre->addStretch(1);
    centre->addWidget(form, 4);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(14);

    auto* nameRow = new QHBoxLayout;
    m_titleBox = dropDownField(QStringLiteral("Title"), QStringLiteral("titleComboBox"), form);
    m_titleBox->addItems({QStringLiteral("Dr"), QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Ms")});
    m_titleBox->setCurrentIndex(0);
    // m_title is set only by the user's choice; activated is not emitted for index changes made in
    // code.
    connect(m_titleBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_title = m_titleBox->itemText(index);
    });
    nameRow->addWidget(m_titleBox, 1, Qt::AlignTop);
    m_name = new SignUpPcField(
        {QStringLiteral("name"), QStringLiteral("Name"), false, KeyboardKind::Name,
         [](const QString& text) { return Validators::validateName(text, QStringLiteral("Doctor Name")); }},
        form);
    // Digits are stripped from the name as it is typed; every other character passes.
    filterTyping(m_name->lineEdit(), [](QChar c) { return !c.isDigit(); });
    nameRow->addWidget(m_name, 3);
    column->addLayout(nameRow);
    m_form.add(m_name, m_name);

    auto* mobileRow = new QHBoxLayout;
    // Each country the user picks writes its dial code to m_dialCode.
    auto* country = new CountryDropDownWidget([this](const QString& dial) { m_dialCode = dial; },
                                              countryDropDownEntries(), m_dialCode, {}, form);
    mobileRow->addWidget(country, 0, Qt::AlignTop);
    m_mobile = new SignUpPcField({QStringLiteral("mobileNumber"), QStringLiteral("Mobile Number"), false,
                                  KeyboardKind::Phone, &Validators::phoneNumberValidation},
                                 form);
    // Only ASCII 0–9 stay in the mobile number; isDigit would also let digits from other scripts
    // through.
    filterTyping(m_mobile->lineEdit(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    mobileRow->addWidget(m_mobile, 1);
    column->addLayout(mobileRow);
    m_form.add(m_mobile, m_mobile);

    m_specialtyBox = dropDownField(QStringLiteral("Specialty"), QStringLiteral("specialtyComboBox"), form);
    connect(m_specialtyBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_specialty = m_specialtyBox->itemText(index);
    });
    column->addWidget(m_specialtyBox);

    m_email = new SignUpPcField({QStringLiteral("email"), QStringLiteral("Email ID"), false, KeyboardKind::Email,
                                 &Validators::validateEmailTextField},
                                form);
    column->addWidget(m_email);
    m_form.add(m_email, m_email);

    m_password = new SignUpPcField({QStringLiteral("password"), QStringLiteral("Password"), true,
                                    KeyboardKind::VisiblePassword, &Validators::basicPasswordValidation},
                                   form);
    column->addWidget(m_password);
    m_form.add(m_password, m_password);
    // Pressing Enter in any text field starts the same create as the button; createPressed ignores
    // it while a run is going.
    for (SignUpPcField* field : {m_name, m_mobile, m_email, m_password})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &SignUpScreenNew::createPressed);

    auto* termsRow = new QHBoxLayout;
    termsRow->setSpacing(0);
    m_terms = new QCheckBox(form);
    m_terms->setObjectName(QStringLiteral("termsCheckBox"));
    m_terms->setAccessibleName(QStringLiteral("I agree your Privacy Policy and Terms of use"));
    termsRow->addWidget(m_terms);
    termsRow->addWidget(AppStyle::label(QStringLiteral("I agree your "), QStringLiteral("termsLabel"), form));
    QPushButton* privacy = linkButton(QStringLiteral("Privacy Policy"), QStringLiteral("privacyPolicyButton"), form);
    // Both links open the same web view route; the last argument differs, true for the privacy
    // policy and false for the terms.
    connect(privacy, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("/web_view"), true); });
    termsRow->addWidget(privacy);
    termsRow->addWidget(AppStyle::label(QStringLiteral(" and "), QStringLiteral("termsAndLabel"), form));
    QPushButton* terms = linkButton(QStringLiteral("Terms of use"), QStringLiteral("termsOfUseButton"), form);
    connect(terms, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("/web_view"), false); });
    termsRow->addWidget(terms);
    termsRow->addStretch(1);
    column->addLayout(termsRow);

    m_create = new GradientButton(
        QStringLiteral("Create Account"), [this] { createPressed(); }, form);
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    m_create->setMinimumHeight(48);
    column->addWidget(m_create);

    QPushButton* signIn =
        linkButton(QStringLiteral("Already have an account? Sign in"), QStringLiteral("signInInsteadButton"), form);
    connect(signIn, &QPushButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    column->addWidget(signIn, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The list object is the session's: the refresh below updates what the drop-down offers.
    fillSpecialties();
    connect(m_controller, &SignUpController::specialtiesLoaded, this, &SignUpScreenNew::fillSpecialties);
    // The load is started and not awaited; its outcome reaches the drop-down through
    // specialtiesLoaded.
    auto loading = m_controller->loadSpecialties();
    Q_UNUSED(loading);
}

SignUpScreenNew::~SignUpScreenNew() {
    // Closes the last OTP sheet this screen opened, so it does not stay up after the screen is
    // gone.
    m_sheet.close();
}

// Keeps the first occurrence of each name in its original order: ["A", "B", "A"] gives ["A", "B"].
QStringList SignUpScreenNew::distinctNames(const QStringList& names) {
    QStringList distinct;
    for (const QString& name : names)
        if (!distinct.contains(name))
            distinct.append(name);
    return distinct;
}

void SignUpScreenNew::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const Navigator* navigator = Navigator::root();
    // The arrow shows only when the root navigator can pop and this screen is its current page.
    m_back->setVisible(navigator && navigator->canPop() && navigator->currentPage() == this);
}

void SignUpScreenNew::mousePressEvent(QMouseEvent* event) {
    // A tap beside the fields ends the typing.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void SignUpScreenNew::fillSpecialties() {
    // Entries without a name are skipped, and a repeated name is offered once.
    QStringList names;
    for (const Speciality& specialty : getIt<LocalDatas>().specialities)
        if (specialty.speciality_name)
            names.append(*specialty.speciality_name);
    const QStringList offered = distinctNames(names);
    m_specialtyBox->clear();
    m_specialtyBox->addItems(offered);
    // A specialty chosen before the refresh is reselected if it is still offered; otherwise
    // indexOf gives -1, which leaves nothing selected.
    m_specialtyBox->setCurrentIndex(m_specialty ? offered.indexOf(*m_specialty) : -1);
    // setCurrentIndex does not emit activated, so m_specialty is cleared here by hand when the old
    // choice has vanished.
    if (m_specialtyBox->currentIndex() < 0)
        m_specialty.reset();
}

void SignUpScreenNew::createPressed() {
    // The loader and the sheets cover the form while a request runs; Enter must not start a second one.
    if (m_running)
        return;
    auto run = createAccount();
    Q_UNUSED(run);
}

// Copies the fields and choices into the request; it is only called after createAccount has
// checked that a title and a specialty are set.
CreateAccountModel SignUpScreenNew::buildRequest() const {
    CreateAccountModel request;
    request.txtProvEmail = m_email->text();
    request.txtProvPassword = m_password->text();
    request.txtProvMobileCountryCode = m_dialCode;
    request.txtProvMobileNo = m_mobile->text();
    request.txtProvTitle = m_title.value_or(QString());
    request.txtProvFName = m_name->text();
    request.txtProvSpecialtyName = m_specialty.value_or(QString());
    // The id comes from the first specialty whose name equals the chosen one, as a decimal string,
    // or empty when that entry has no id; with no match the model's default stays.
    for (const Speciality& specialty : getIt<LocalDatas>().specialities) {
        if (specialty.speciality_name == m_specialty) {
            request.txtProvSpecialtyId =
                specialty.speciality_id ? QString::number(*specialty.speciality_id) : QString();
            break;
        }
    }
    return request;
}

QCoro::Task<> SignUpScreenNew::createAccount() {
    QPointer<SignUpScreenNew> self(this);
    const bool valid = m_form.validate();
    // Title is reported before specialty; when only the text fields fail, no snack is shown here.
    if (!valid || !m_title || !m_specialty) {
        if (!m_title)
            ContextExtension::toSnack(this, QStringLiteral("Select the Title !"));
        else if (!m_specialty)
            ContextExtension::toSnack(this, QStringLiteral("Select the Specialty !"));
        co_return;
    }
    if (!m_terms->isChecked()) {
        ContextExtension::toSnack(this, QStringLiteral("Accept Terms and Conditions !"));
        co_return;
    }
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const CreateAccountModel request = buildRequest();
    // Set only after every check has passed, so a rejected form leaves the screen ready for
    // another try.
    m_running = true;
    {
        // Up from the request until the e-mail code is confirmed, and closed however this part ends.
        const ScopedDialog loader(ContextExtension::showPopUpLoader(this));
        const bool created = co_await m_controller->createAccount(request);
        // Checked after each await: if the screen was deleted meanwhile, none of its members is
        // touched, m_running included.
        if (!self)
            co_return;
        if (!created) {
            m_running = false;
            co_return;
        }
        // The e-mail code comes first, and the loader remains open while its sheet is shown.
        const bool emailConfirmed = co_await showOtpBottomSheet(request, false);
        if (!self)
            co_return;
        if (!emailConfirmed) {
            m_running = false;
            ContextExtension::toSnack(this, kNotCompleted);
            co_return;
        }
    }
    // The loader has closed by now, so the mobile sheet is shown without it.
    const bool mobileConfirmed = co_await showOtpBottomSheet(request, true);
    if (!self)
        co_return;
    // Cleared before the outcome is reported, so a failed mobile step still allows a new run.
    m_running = false;
    if (!mobileConfirmed) {
        ContextExtension::toSnack(this, kNotCompleted);
        co_return;
    }
    // Success replaces the whole navigation stack with the landing screen.
    ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/landing_screen"));
}

QCoro::Task<bool> SignUpScreenNew::showOtpBottomSheet(CreateAccountModel request, bool isMobile) {
    QPointer<SignUpScreenNew> self(this);
    // Both values are shared with the sheet's callbacks. The code callback is made before
    // showModalSheet returns the handle, so it reads the handle through the pointer once it is
    // set. It also writes the outcome where this coroutine reads it after the sheet closes.
    auto result = std::make_shared<bool>(false);
    auto handle = std::make_shared<DialogHandle>();
    auto* otp = new OTPVerify(
        isMobile,
        [self, request, isMobile, result, handle](const QString& code) {
            // A code submitted while another is still being checked is dropped.
            if (self && !self->m_verifying) {
                auto run = self->verifyCode(request, isMobile, code, result, *handle);
                Q_UNUSED(run);
            }
        },
        [self, request, isMobile] {
            if (self) {
                auto run = self->resendCode(request, isMobile);
                Q_UNUSED(run);
            }
        });
    *handle = showModalSheet(this, otp, isMobile ? QStringLiteral("mobileOtpSheet") : QStringLiteral("emailOtpSheet"));
    // Kept so the destructor can close it.
    m_sheet = *handle;
    otp->codeEdit()->setFocus(Qt::OtherFocusReason);
    const DialogHandle sheet = *handle;
    // Closing the sheet any way other than with an accepted code leaves the result false.
    co_await sheet.result();
    co_return *result;
}

QCoro::Task<> SignUpScreenNew::verifyCode(CreateAccountModel request, bool isMobile, QString code,
                                          std::shared_ptr<bool> result, DialogHandle sheet) {
    QPointer<SignUpScreenNew> self(this);
    m_verifying = true;
    // The sheet stays open during the check, and m_verifying keeps further codes from starting a
    // parallel one.
    const bool accepted = co_await m_controller->verify(std::move(request), isMobile, std::move(code));
    if (!self)
        co_return;
    m_verifying = false;
    *result = accepted;
    // A refused code keeps the sheet, and the code in it; the server's words are already shown.
    if (accepted)
        sheet.close(true);
}

QCoro::Task<> SignUpScreenNew::resendCode(CreateAccountModel request, bool isMobile) {
    // The resend is logged with its channel before the controller sends it.
    toLog(isMobile ? QStringLiteral("mobile") : QStringLiteral("email"), QStringLiteral("Resend Tapped "));
    co_await m_controller->resend(std::move(request), isMobile);
}
