#include "Views/landing/login_screen.h"

#include "Bloc/login/login_bloc.h"
#include "Services/build_config.h"
#include "Services/hive_services.h"
#include "Services/local_auth_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_validators.h"
#include "Utils/current_screen.h"
#include "Utils/decorated_text_field.h"
#include "Utils/gradient_button.h"
#include "Utils/screen_units.h"
#include "Views/landing/signin_colors.h"

#include "plugin_registry.h"
#include "url_launcher/url_launcher_plugin.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QFont boldFont(int pixelSize) {
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A text that reads as a link: no frame, a hand cursor.
QPushButton* textButton(const QString& text, const QString& name, const QColor& color, bool bold, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(14);
    font.setBold(bold);
    button->setFont(font);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 2px; }")
            .arg(SigninColors::css(color)));
    return button;
}

// The form's card: rounded, a thin border, on the light primary colour at half strength.
class SignInCard : public QWidget {
public:
    SignInCard(QColor fill, QColor border, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border)) {
        setObjectName(QStringLiteral("signInCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor m_fill;
    QColor m_border;
};

} // namespace

LoginScreen::LoginScreen(QWidget* parent)
    : QFrame(parent)
    , m_bloc(new LoginBloc(this)) {
    setObjectName(QStringLiteral("LoginScreen"));
    const ThemeData theme = SigninColors::theme();
    const QColor primary = theme.primary;
    const QColor secondaryHeader = theme.secondaryHeader;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* card =
        new SignInCard(SigninColors::withAlpha(theme.lightPrimary, 0.5), SigninColors::withAlpha(primary, 0.25), this);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(theme.shadow);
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
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(SigninColors::css(primary)));
    form->addWidget(title, 0, Qt::AlignHCenter);

    m_email = new DecoratedTextField(emailFieldOptions([this](const QString&) { signIn(); }), card);
    form->addWidget(m_email);
    m_form.add(m_email, m_email);

    DecoratedTextFieldOptions password;
    password.name = QStringLiteral("password");
    password.label = QStringLiteral("Password");
    password.hint = QStringLiteral("Enter Password");
    password.isPassword = true;
    password.autofillHints = {QStringLiteral("password")};
    password.validator = &Validators::basicPasswordValidation;
    password.onSubmitted = [this](const QString&) { signIn(); };
    m_password = new DecoratedTextField(std::move(password), card);
    form->addWidget(m_password);
    m_form.add(m_password, m_password);

    m_signIn = new GradientButton(
        QStringLiteral("Sign In"), [this] { signIn(); }, card);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    form->addWidget(m_signIn);

    m_forgot = textButton(QStringLiteral("Forgot Password?"), QStringLiteral("forgotPasswordButton"), secondaryHeader,
                          false, card);
    connect(m_forgot, &QPushButton::clicked, this,
            [this] { ContextExtension::navigationPush(this, QStringLiteral("/forgot_password_screen")); });
    form->addWidget(m_forgot, 0, Qt::AlignRight);

    auto* signUpRow = new QHBoxLayout;
    signUpRow->setSpacing(0);
    signUpRow->addStretch(1);
    auto* question = new QLabel(QStringLiteral("Don't have an account? "), this);
    question->setObjectName(QStringLiteral("signUpQuestionLabel"));
    question->setTextFormat(Qt::PlainText);
    question->setFont(boldFont(14));
    question->setStyleSheet(QStringLiteral("color: %1;").arg(SigninColors::css(secondaryHeader)));
    signUpRow->addWidget(question);
    m_signUp = textButton(QStringLiteral("Sign up"), QStringLiteral("signUpButton"), primary, true, this);
    connect(m_signUp, &QPushButton::clicked, this, &LoginScreen::handlePress);
    signUpRow->addWidget(m_signUp);
    signUpRow->addStretch(1);
    column->addLayout(signUpRow);

    connect(m_bloc, &LoginBloc::stateChanged, this, &LoginScreen::stateChanged);
}

LoginScreen::~LoginScreen() {
    m_bloc->close();
    m_loader.close();
}

void LoginScreen::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (m_focused)
        return;
    m_focused = true;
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
    if (!m_form.validate())
        return;
    // The server's words on this sign-in appear on this page.
    if (serviceRegistry().isRegistered<LocalDatas>())
        CurrentScreen::set(this);
    m_bloc->add(SignIn{m_password->text(), m_email->text()});
}

void LoginScreen::stateChanged() {
    const LoginState& state = m_bloc->state();
    if (std::holds_alternative<LoginLoading>(state)) {
        if (!m_loader.isOpen())
            m_loader = ContextExtension::showPopUpLoader(this);
        return;
    }
    m_loader.close();
    if (std::holds_alternative<LoginSignedIn>(state)) {
        auto run = openHome();
        Q_UNUSED(run);
    }
    // Refused: the form stays as it was, with its texts; the server's message is already shown.
}

QCoro::Task<> LoginScreen::openHome() {
    QPointer<LoginScreen> self(this);
    if (!LocalAuthServices::usablePin(getIt<HiveServices>().getPin())) {
        co_await getIt<LocalAuthServices>().createLock(this);
        if (!self)
            co_return;
        // Home opens only behind a stored passcode.
        if (!LocalAuthServices::usablePin(getIt<HiveServices>().getPin()))
            co_return;
    }
    ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/home"));
}

void LoginScreen::handlePress() {
    QUrl address = BuildConfig::current().apiBaseUrl;
    address.setPath(QStringLiteral("/NotewiseAiNotes/"));
    address.setQuery(QString());
    address.setFragment(QStringLiteral("signup"));
    // Opened in the external browser when the platform can; otherwise nothing happens.
    if (UrlLauncherPlugin* launcher = pluginRegistry().get<UrlLauncherPlugin>(); launcher && launcher->isAvailable())
        launcher->launch(address);
}
