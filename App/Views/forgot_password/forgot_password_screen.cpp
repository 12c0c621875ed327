/*
 * Runs a three-step password recovery: email, then a one-time code, then a new password, ending
 * with a success line and a move to the landing route. The bloc is made lazily on first show (or
 * on the first call to bloc()), and its stateChanged signal drives render(), which sets the
 * fields' visibility, read-only state, button label, countdown and overlay from the current state.
 * mainAction, bound to the button and to every field's submit, checks the field for the current
 * step and only then adds the matching event to the bloc. The code and password areas slide open
 * and shut by animating their maximum height, and a translucent overlay blocks the body while a
 * request is loading.
 */
#include "Views/forgot_password/forgot_password_screen.h"

#include "Services/api_services.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/app_validators.h"
#include "Utils/context_extension.h"
#include "Utils/decorated_text_field.h"
#include "Utils/delays.h"
#include "Utils/expiry_timer.h"
#include "Utils/gradient_button.h"
#include "Utils/loader_spinner.h"
#include "Utils/screen_units.h"
#include "Utils/text_extensions.h"
#include "Views/splash/app_logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {

// Length of each slide of the code and password areas, passed through Delays::scaled before use.
constexpr auto kAreaAnimation = 600ms;
constexpr auto kSuccessShown = 2s;
// Seconds the resend countdown runs each time it is built.
constexpr int kResendSeconds = 120;
// Heights the code and password areas open to, as percentages of the screen height through
// ScreenUnits::h.
constexpr double kCodeAreaPercent = 12;
constexpr double kPasswordAreaPercent = 20;

// True when the state variant currently holds alternative T; every step check in this file goes
// through it.
template <class T> bool is(const ForgotPasswordState& state) {
    return std::holds_alternative<T>(state);
}

// A centred, medium-weight label with the "onFill" role, used for the button text and for the
// success line.
QLabel* whiteLabel(const QString& text, const QString& name, int pixelSize) {
    QLabel* label = AppStyle::label(text, name, nullptr, QStringLiteral("onFill"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(AppStyle::font(pixelSize, QFont::Medium));
    return label;
}

} // namespace

// Covers the body while a request runs and takes every tap; the top bar stays usable.
class RecoveryLoadingOverlay : public QWidget {
public:
    // Strong focus lets stateChanged hand the keyboard to the overlay during loading; it starts
    // hidden and only render() shows it.
    explicit RecoveryLoadingOverlay(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("recoveryLoadingOverlay"));
        setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(this);
        auto* spinner = new LoaderSpinner(72, this);
        spinner->setObjectName(QStringLiteral("recoveryLoaderAnimation"));
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        hide();
    }

protected:
    // Half-opaque window colour, so the form stays visible but dimmed beneath.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ColorExtenstion::getOpacity(palette().color(QPalette::Window), 0.5));
    }
    // Accepting presses, releases and keys stops them from propagating on to the screen.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
};

// No bloc is made here; the closing render() therefore draws the initial step.
ForgotPasswordScreen::ForgotPasswordScreen(BlocFactory createBloc, QWidget* parent)
    : QWidget(parent)
    , m_createBloc(std::move(createBloc)) {
    setObjectName(QStringLiteral("ForgotPasswordScreen"));
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("forgotPasswordTopBar"));
    m_topBar->setBackgroundRole(QPalette::Base);
    m_topBar->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(12, 8, 12, 8);
    auto* back = new QToolButton(m_topBar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("\u2190"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    QFont backFont = LocalDatas::deviceFontStyle();
    backFont.setPixelSize(22);
    back->setFont(backFont);
    connect(back, &QToolButton::clicked, this, [this] { ContextExtension::navigatorPop(this); });
    bar->addWidget(back);
    auto* title = new QLabel(QStringLiteral("Forgot Password"), m_topBar);
    title->setObjectName(QStringLiteral("forgotPasswordTitleLabel"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = LocalDatas::deviceFontStyle();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    bar->addWidget(title);
    bar->addStretch(1);
    outer->addWidget(m_topBar);

    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("forgotPasswordBody"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_body, 1);

    // Equal stretches on both sides centre the form, whose width stays between 30% and 36% of the
    // screen width.
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->addStretch(1);
    auto* form = new QWidget(content);
    form->setMinimumWidth(qRound(ScreenUnits::w(30)));
    form->setMaximumWidth(qRound(ScreenUnits::w(36)));
    centre->addWidget(form);
    centre->addStretch(1);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, qRound(ScreenUnits::h(3)), 0, qRound(ScreenUnits::h(3)));
    column->setSpacing(14);
    column->addWidget(new AppLogo(13, form), 0, Qt::AlignHCenter);

    // Enter in any field runs mainAction, the same path as the button.
    m_email = new DecoratedTextField(emailFieldOptions([this](const QString&) { mainAction(); }), form);
    column->addWidget(m_email);

    m_codeArea = new QWidget(form);
    m_codeArea->setObjectName(QStringLiteral("codeArea"));
    auto* codeColumn = new QVBoxLayout(m_codeArea);
    codeColumn->setContentsMargins(0, 0, 0, 0);
    DecoratedTextFieldOptions code;
    code.name = QStringLiteral("otp");
    code.label = QStringLiteral("Enter OTP");
    code.hint = QStringLiteral("Enter OTP");
    code.keyboard = KeyboardKind::Number;
    code.validator = &Validators::otpValidator;
    code.onSubmitted = [this](const QString&) { mainAction(); };
    m_code = new DecoratedTextField(std::move(code), m_codeArea);
    codeColumn->addWidget(m_code);
    codeColumn->addStretch(1);
    // Starts collapsed to zero height and hidden, so the first showArea animates it open from 0.
    m_codeArea->setMaximumHeight(0);
    m_codeArea->hide();
    column->addWidget(m_codeArea);

    m_timerRow = new QWidget(form);
    m_timerRow->setObjectName(QStringLiteral("resendRow"));
    auto* timerLayout = new QHBoxLayout(m_timerRow);
    timerLayout->setContentsMargins(0, 0, 0, 0);
    timerLayout->addStretch(1);
    m_timerRow->hide();
    column->addWidget(m_timerRow);

    m_passwordArea = new QWidget(form);
    m_passwordArea->setObjectName(QStringLiteral("newPasswordArea"));
    auto* passwordColumn = new QVBoxLayout(m_passwordArea);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    DecoratedTextFieldOptions password;
    password.name = QStringLiteral("newPassword");
    password.label = QStringLiteral("Password");
    password.hint = QStringLiteral("Enter Password");
    password.isPassword = true;
    password.validator = &Validators::basicPasswordValidation;
    password.onSubmitted = [this](const QString&) { mainAction(); };
    m_password = new DecoratedTextField(std::move(password), m_passwordArea);
    passwordColumn->addWidget(m_password);
    DecoratedTextFieldOptions confirm;
    confirm.name = QStringLiteral("confirmPassword");
    confirm.label = QStringLiteral("Confirm Password");
    confirm.hint = QStringLiteral("Confirm Password");
    confirm.isPassword = true;
    // Reads m_password's text at the moment of checking, so the confirm check follows later edits
    // to the first field.
    confirm.validator = [this](const QString& text) {
        return Validators::validatePasswordTextField(text, m_password->text());
    };
    confirm.onSubmitted = [this](const QString&) { mainAction(); };
    m_confirm = new DecoratedTextField(std::move(confirm), m_passwordArea);
    passwordColumn->addWidget(m_confirm);
    passwordColumn->addStretch(1);
    m_passwordArea->setMaximumHeight(0);
    m_passwordArea->hide();
    column->addWidget(m_passwordArea);

    m_mainLabel = whiteLabel(QString(), QStringLiteral("forgotPasswordMainButtonLabel"), 16);
    // The button takes its label but no parent, so the parent is set on the next line.
    m_mainButton = new GradientButton(m_mainLabel, [this] { mainAction(); });
    m_mainButton->setParent(form);
    m_mainButton->setObjectName(QStringLiteral("forgotPasswordMainButton"));
    column->addWidget(m_mainButton);

    m_success = whiteLabel(QStringLiteral("Password Updated !"), QStringLiteral("passwordUpdatedLabel"), 18);
    m_success->setParent(form);
    m_success->setMinimumHeight(48);
    m_success->hide();
    column->addWidget(m_success);
    column->addStretch(1);
    m_body->setWidget(content);

    // A child of the screen rather than of the scroll area, so placeOverlay can size it over the
    // body; made last, it also starts on top of its siblings.
    m_overlay = new RecoveryLoadingOverlay(this);
    render();
}

// The bloc is a Qt child of this screen, so only closing it is needed here; Qt deletes it with the
// screen.
ForgotPasswordScreen::~ForgotPasswordScreen() {
    if (m_bloc)
        m_bloc->close();
}

// Made only once: the factory is used if one was given, otherwise a default bloc over the
// registered ApiServices. Ownership moves from the unique_ptr to the Qt parent, and the signal is
// connected only on that first call.
ForgotPasswordBloc* ForgotPasswordScreen::bloc() {
    if (!m_bloc) {
        std::unique_ptr<ForgotPasswordBloc> created =
            m_createBloc ? m_createBloc() : std::make_unique<ForgotPasswordBloc>(getIt<ApiServices>());
        m_bloc = created.release();
        m_bloc->setParent(this);
        connect(m_bloc, &ForgotPasswordBloc::stateChanged, this, &ForgotPasswordScreen::stateChanged);
    }
    return m_bloc;
}

// Only the first show makes the bloc and renders again; focus is set on a zero-delay timer so it
// lands after showing completes, and the QPointer skips it if the field is gone by then.
void ForgotPasswordScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool first = !m_bloc;
    bloc();
    if (first) {
        render();
        QPointer<QLineEdit> field = m_email->lineEdit();
        QTimer::singleShot(0, this, [field] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        });
    }
}

void ForgotPasswordScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlay();
}

// Before the bloc exists, the screen reads as the initial step.
ForgotPasswordState ForgotPasswordScreen::currentState() const {
    return m_bloc ? m_bloc->state() : ForgotPasswordState{ForgotPasswordInitial{}};
}

void ForgotPasswordScreen::render() {
    const ForgotPasswordState state = currentState();
    // The email can be edited only in the initial step; later steps keep sending the same address.
    m_email->lineEdit()->setReadOnly(!is<ForgotPasswordInitial>(state));
    showArea(m_codeArea, is<OTPSent>(state), kCodeAreaPercent);
    showArea(m_passwordArea, is<OTPVerifed>(state), kPasswordAreaPercent);

    // A request removes the countdown, so every return to the code step starts it again at 120 s.
    const bool counting = is<OTPSent>(state) || is<OTPWrong>(state);
    // The countdown is built on entering OTPSent or OTPWrong and torn down on leaving them;
    // clearing the pointer makes the next counting state build a fresh one at the full 120 s.
    if (counting && !m_timer) {
        auto* resendButton = new QPushButton(QStringLiteral("Resend"));
        resendButton->setObjectName(QStringLiteral("resendButton"));
        resendButton->setCursor(Qt::PointingHandCursor);
        resendButton->setProperty("role", QStringLiteral("filled"));
        m_timer = new ExpiryTimer(
            resendButton, kResendSeconds, [this] { resend(); }, m_timerRow);
        m_timerRow->layout()->addWidget(m_timer);
    } else if (!counting && m_timer) {
        m_timer->hide();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_timerRow->setVisible(counting);

    // OTPWrong falls through to "Send Verification PIN " with the code area closed, while its
    // countdown row stays visible.
    if (is<OTPSent>(state))
        m_mainButton->setLabel(QStringLiteral("Submit Verification PIN "));
    else if (is<OTPVerifed>(state))
        m_mainButton->setLabel(QStringLiteral("Update Pasword"));
    else
        m_mainButton->setLabel(QStringLiteral("Send Verification PIN "));
    // On success the label replaces the button, so no further action can be sent.
    m_mainButton->setVisible(!is<PasswordResetSuccess>(state));
    m_success->setVisible(is<PasswordResetSuccess>(state));

    // Shown and raised only while loading, and resized first so it fits the current window size.
    m_overlay->setVisible(is<LoadingState>(state));
    if (is<LoadingState>(state)) {
        placeOverlay();
        m_overlay->raise();
    }
}

// After redrawing, focus moves to the field of the new step; during loading it goes to the
// overlay, so key presses stop there.
void ForgotPasswordScreen::stateChanged() {
    render();
    const ForgotPasswordState state = currentState();
    QLineEdit* next = nullptr;
    if (is<LoadingState>(state))
        m_overlay->setFocus(Qt::OtherFocusReason);
    else if (is<ForgotPasswordInitial>(state))
        next = m_email->lineEdit();
    else if (is<OTPSent>(state))
        next = m_code->lineEdit();
    else if (is<OTPVerifed>(state))
        next = m_password->lineEdit();
    if (next)
        next->setFocus(Qt::OtherFocusReason);
    if (is<PasswordResetSuccess>(state)) {
        // "Password Updated !" stays a moment; the timer is this screen's, so leaving first opens nothing.
        QTimer::singleShot(Delays::scaled(kSuccessShown), this, [this] {
            ContextExtension::navigationPushRemoveUntil(this, QStringLiteral("/landing_screen"));
        });
    }
}

// Each validator yields a message when the text fails, so the negation means the text passed.
void ForgotPasswordScreen::mainAction() {
    const ForgotPasswordState state = currentState();
    // A failed check sends nothing; the fields show their texts only once the user has edited them.
    if (is<ForgotPasswordInitial>(state)) {
        if (!Validators::validateEmailTextField(m_email->text()))
            bloc()->add(SendVerificationOTP{m_email->text()});
    } else if (is<OTPSent>(state)) {
        if (!Validators::otpValidator(m_code->text()))
            bloc()->add(VerifyVerificationOTP{m_email->text(), m_code->text()});
    } else if (is<OTPVerifed>(state)) {
        if (!Validators::validatePasswordTextField(m_password->text(), m_confirm->text()))
            bloc()->add(UpdatePassword{m_email->text(), m_confirm->text()});
    }
}

// Runs from the countdown's callback; outside the code step it does nothing, and the email is
// checked again before a new code is asked for.
void ForgotPasswordScreen::resend() {
    const ForgotPasswordState state = currentState();
    if (!is<OTPSent>(state) && !is<OTPWrong>(state))
        return;
    if (!Validators::validateEmailTextField(m_email->text()))
        bloc()->add(SendVerificationOTP{m_email->text()});
}

// Opening with heightPercent 12 targets qRound(ScreenUnits::h(12)); closing targets 0. When the
// area already has that shown flag and height, the call returns early, so repeated renders do not
// restart the slide.
void ForgotPasswordScreen::showArea(QWidget* area, bool shown, double heightPercent) {
    const int target = shown ? qRound(ScreenUnits::h(heightPercent)) : 0;
    if (area->property("shown").toBool() == shown && area->maximumHeight() == target)
        return;
    area->setProperty("shown", shown);
    // A change of step replaces a running animation from where it got to.
    for (auto* running : area->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        running->stop();
    // Shown before opening so the height change is visible; a close hides the area only when its
    // animation reaches 0.
    if (shown)
        area->show();
    auto* animation = new QPropertyAnimation(area, "maximumHeight", area);
    animation->setDuration(static_cast<int>(Delays::scaled(kAreaAnimation).count()));
    animation->setStartValue(area->maximumHeight());
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::Linear);
    if (!shown)
        connect(animation, &QPropertyAnimation::finished, area, [area] { area->hide(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Called on every resize and whenever loading starts.
void ForgotPasswordScreen::placeOverlay() {
    // Over the body, to the window's full extent below the top bar.
    m_overlay->setGeometry(0, m_topBar->height(), width(), std::max(0, height() - m_topBar->height()));
}
