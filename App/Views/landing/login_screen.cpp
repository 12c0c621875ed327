/*
 * Builds the sign-in form on a shadowed card and drives a LoginBloc with it. signIn checks the
 * FormState and, if the bloc is idle, adds a SignIn event; each bloc state change then shows or
 * hides the problem label, opens or closes the pop-up loader and, on LoginSignedIn, starts
 * openHome. openHome asks for a passcode first when none is stored and goes home only once one
 * exists. The card, its shadow and its texts take their colours from the palette or style roles,
 * so a theme switch restyles them.
 */
#include "Views/landing/login_screen.h"

#include "Bloc/login/login_bloc.h"
#include "Services/api_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/app_validators.h"
#include "Utils/current_screen.h"
#include "Utils/decorated_text_field.h"
#include "Utils/gradient_button.h"
#include "Utils/screen_units.h"
#include "Utils/text_extensions.h"
#include "Views/app_lock/app_lock.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown under the form when a sign-in got no answer: an untrusted certificate gets the second
// text, every other reason the first.
const QString kUnreachable = QStringLiteral("Cannot reach the Notewise server");
const QString kUntrusted = QStringLiteral("The server's certificate is not trusted");

QFont boldFont(int pixelSize) {
    return AppStyle::font(pixelSize, QFont::Bold);
}

// A text that reads as a link: no frame, a hand cursor; "link" in the header colour, "accentLink" in
// the primary colour.
QPushButton* textButton(const QString& text, const QString& name, const QString& role, bool bold, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The role property is what lets style sheets give these buttons the header or the primary
    // colour.
    button->setProperty("role", role);
    button->setFont(AppStyle::font(14, bold ? QFont::Bold : QFont::Normal));
    return button;
}

// The form's card: rounded, a thin border, on the light primary colour at half strength; colours from
// the palette at paint time, so a theme switch redraws it.
class SignInCard : public QWidget {
public:
    explicit SignInCard(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("signInCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Border at a quarter of the Highlight colour's opacity, fill at half of AlternateBase's;
        // both are read at every paint, so no restyle call is needed after a theme switch.
        painter.setPen(QPen(ColorExtenstion::getOpacity(palette().color(QPalette::Highlight), 0.25), 1));
        painter.setBrush(ColorExtenstion::getOpacity(palette().color(QPalette::AlternateBase), 0.5));
        // Inset by half a pixel so the one-pixel antialiased border falls wholly inside the widget
        // instead of being clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

LoginScreen::LoginScreen(QWidget* parent)
    : QFrame(parent)
    , m_auth(getIt<LocalAuthServices>())
    , m_bloc(new LoginBloc(getIt<ApiServices>(), this)) {
    setObjectName(QStringLiteral("LoginScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* card = new SignInCard(this);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    // A drop-shadow effect does not read the palette itself, so followPalette reapplies the Shadow
    // colour after each theme change.
    AppStyle::followPalette(card, [card, shadow] { shadow->setColor(card->palette().color(QPalette::Shadow)); });
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);
    card->setMinimumWidth(qRound(ScreenUnits::w(30)));
    card->setMaximumWidth(qRound(ScreenUnits::w(36)));
    column->addWidget(card, 0, Qt::AlignHCenter);

    auto* form = new QVBoxLayout(card);
    form->setContentsMargins(28, 24, 28, 20);
    form->setSpacing(14);

    auto* title = new QLabel(QStringLiteral("Sign In"), card);
    title->setObjectName(QStringLiteral("signInTitleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(boldFont(qRound(ScreenUnits::sp(22))));
    title->setProperty("role", QStringLiteral("accent"));
    form->addWidget(title, 0, Qt::AlignHCenter);

    m_email = new DecoratedTextField(emailFieldOptions([this](const QString&) { signIn(); }), card);
    form->addWidget(m_email);
    // Only fields added to m_form are checked when signIn calls validate.
    m_form.add(m_email, m_email);

    DecoratedTextFieldOptions password;
    password.name = QStringLiteral("password");
    password.label = QStringLiteral("Password");
    password.hint = QStringLiteral("Enter Password");
    password.isPassword = true;
    password.autofillHints = {QStringLiteral("password")};
    password.validator = &Validators::basicPasswordValidation;
    // Enter in the password field runs signIn with the same guards as the button.
    password.onSubmitted = [this](const QString&) { signIn(); };
    m_password = new DecoratedTextField(std::move(password), card);
    form->addWidget(m_password);
    m_form.add(m_password, m_password);

    m_signIn = new GradientButton(
        QStringLiteral("Sign In"), [this] { signIn(); }, card);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    form->addWidget(m_signIn);

    // Why the last sign-in got no answer; the server's own refusals come as its messages instead.
    m_problem = new QLabel(card);
    m_problem->setObjectName(QStringLiteral("signInProblemLabel"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignCenter);
    m_problem->setProperty("role", QStringLiteral("fieldError"));
    m_problem->hide();
    form->addWidget(m_problem);

    m_forgot = textButton(QStringLiteral("Forgot Password?"), QStringLiteral("forgotPasswordButton"),
                          QStringLiteral("link"), false, card);
    connect(m_forgot, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("/forgot_password_screen")); });
    form->addWidget(m_forgot, 0, Qt::AlignRight);

    auto* signUpRow = new QHBoxLayout;
    signUpRow->setSpacing(0);
    signUpRow->addStretch(1);
    // The sign-up question and link are parented to the form, not the card, so they sit under the
    // card in the outer column.
    auto* question = new QLabel(QStringLiteral("Don't have an account? "), this);
    question->setObjectName(QStringLiteral("signUpQuestionLabel"));
    question->setTextFormat(Qt::PlainText);
    question->setFont(boldFont(14));
    signUpRow->addWidget(question);
    m_signUp =
        textButton(QStringLiteral("Sign up"), QStringLiteral("signUpButton"), QStringLiteral("accentLink"), true, this);
    connect(m_signUp, &QPushButton::clicked, this, &LoginScreen::handlePress);
    signUpRow->addWidget(m_signUp);
    signUpRow->addStretch(1);
    column->addLayout(signUpRow);

    connect(m_bloc, &LoginBloc::stateChanged, this, &LoginScreen::stateChanged);
}

LoginScreen::~LoginScreen() {
    // Both are closed explicitly so a loader still open from a running sign-in does not outlive
    // the form.
    m_bloc->close();
    m_loader.close();
}

void LoginScreen::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Only the first show moves the focus; later shows leave it where the user put it.
    if (m_focused)
        return;
    m_focused = true;
    // The focus is set on the next event-loop turn, once the form is actually visible; the
    // QPointer skips it if the field is gone by then.
    QPointer<QLineEdit> first = m_email->lineEdit();
    QTimer::singleShot(0, this, [first] {
        if (first)
            first->setFocus(Qt::OtherFocusReason);
    });
}

void LoginScreen::signIn() {
    // One sign-in at a time: a second Enter or click while one runs starts nothing.
    if (m_bloc->isBusy())
        return;
    // Any registered field failing its validator stops here, before a request is made.
    if (!m_form.validate())
        return;
    // The server's words on this sign-in appear on this page.
    CurrentScreen::set(this);
    // The SignIn event takes the password first and the e-mail address second.
    m_bloc->add(SignIn{m_password->text(), m_email->text()});
}

void LoginScreen::stateChanged() {
    const LoginState& state = m_bloc->state();
    // The problem label follows the state: shown with the matching reason only while the state is
    // LoginUnanswered, and hidden by every other state, including the LoginLoading of a new
    // attempt.
    const auto* unanswered = std::get_if<LoginUnanswered>(&state);
    if (unanswered)
        m_problem->setText(unanswered->reason == LoginUnanswered::Reason::UntrustedServer ? kUntrusted : kUnreachable);
    m_problem->setVisible(unanswered != nullptr);
    if (std::holds_alternative<LoginLoading>(state)) {
        // A repeated loading state does not open a second loader.
        if (!m_loader.isOpen())
            m_loader = ContextExtension::showPopUpLoader(this);
        return;
    }
    // Every state other than loading closes the loader, whatever its outcome.
    m_loader.close();
    if (std::holds_alternative<LoginSignedIn>(state)) {
        // The task is started and not awaited; openHome guards itself with a QPointer because the
        // form can be destroyed while the passcode dialog is open.
        auto run = openHome();
        Q_UNUSED(run);
    }
    // Refused or unanswered: the form stays as it was, with its texts; the server's message, if any, is
    // already shown.
}

QCoro::Task<> LoginScreen::openHome() {
    QPointer<LoginScreen> self(this);
    // When a passcode is already stored, home opens at once without a dialog.
    if (!m_auth.storedPin()) {
        co_await AppLock::createLock(this);
        if (!self)
            co_return;
        // Home opens only behind a stored passcode.
        if (!m_auth.storedPin())
            co_return;
    }
    ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/home"));
}

void LoginScreen::handlePress() {
    // The in-app sign-up: the onboarding pages, then the form that creates the account and confirms both
    // codes, then back here.
    ContextExtension::navigationPush(this, QStringLiteral("/pc_signup_screen"));
}
