/*
 * Builds the one-time-code panel: a heading and field label worded by isMobile, a digit field with
 * a live "n/5" counter and an error label, and a row holding Verify and the resend countdown.
 * Every edit of the field feeds a FieldValidation, which reads the text through a lambda and owns
 * the error label's state. Verify hands the code to onVerify only when it is exactly five digits
 * long, and the countdown's button runs onResend. Either callback may be empty and is then
 * skipped.
 */
#include "Utils/otp_verify.h"

#include "Services/local_datas.h"
#include "Utils/app_designs.h"
#include "Utils/app_validators.h"
#include "Utils/expiry_timer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Used for the field's maximum length, the counter and the check in verify(). The validator's
// pattern spells out 5 on its own, so both must agree.
constexpr int kCodeLength = 5;
// The countdown handed to the ExpiryTimer that holds the Resend button.
constexpr int kCountdownSeconds = 120;

} // namespace

OTPVerify::OTPVerify(bool isMobile, std::function<void(const QString&)> onVerify, std::function<void()> onResend,
                     QWidget* parent)
    : QWidget(parent)
    , m_onVerify(std::move(onVerify))
    , m_onResend(std::move(onResend))
    , m_code(new QLineEdit(this))
    , m_counter(new QLabel(this)) {
    setObjectName(QStringLiteral("otpVerify"));
    const QFont base = LocalDatas::deviceFontStyle();

    auto* heading = new QLabel(isMobile ? QStringLiteral("Enter Mobile OTP") : QStringLiteral("Enter Email OTP"), this);
    heading->setObjectName(QStringLiteral("otpHeadingLabel"));
    QFont headingFont = base;
    headingFont.setBold(true);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    heading->setFont(headingFont);
    heading->setProperty("role", QStringLiteral("accent"));

    auto* fieldLabel = new QLabel(isMobile ? QStringLiteral("Mobile OTP") : QStringLiteral("Email OTP"), this);
    fieldLabel->setObjectName(QStringLiteral("otpFieldLabel"));
    fieldLabel->setFont(base);
    fieldLabel->setProperty("role", QStringLiteral("accent"));

    m_code->setObjectName(QStringLiteral("otpLineEdit"));
    // The maximum length and the validator both stop a sixth character, so a paste of "123456" is
    // refused rather than cut short.
    m_code->setMaxLength(kCodeLength);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only, typed or pasted, and no sixth one.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_code));
    AppDesigns::inputDec(m_code);

    m_counter->setObjectName(QStringLiteral("otpCounterLabel"));
    m_counter->setAlignment(Qt::AlignRight);
    // Set by hand because textChanged does not fire for the empty field at construction.
    m_counter->setText(QStringLiteral("0/%1").arg(kCodeLength));

    auto* error = new QLabel(this);
    error->setObjectName(QStringLiteral("otpErrorLabel"));
    // The unique_ptr ties the validation's life to the panel, and its lambda captures this to read
    // the field.
    m_validation =
        std::make_unique<FieldValidation>(m_code, error, &Validators::otpValidator, [this] { return m_code->text(); });
    // textEdited fires only for typing or pasting, while textChanged also fires for setText, for
    // example through codeEdit(). So userEdited() hears only the user, and changed() hears every
    // change.
    connect(m_code, &QLineEdit::textEdited, this, [this] { m_validation->userEdited(); });
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_validation->changed();
        // After "123" is typed, the counter reads "3/5".
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kCodeLength));
    });

    auto* verifyButton = new QPushButton(QStringLiteral("Verify"), this);
    verifyButton->setObjectName(QStringLiteral("otpVerifyButton"));
    verifyButton->setProperty("elevated", true);
    verifyButton->setCursor(Qt::PointingHandCursor);
    connect(verifyButton, &QPushButton::clicked, this, &OTPVerify::verify);

    auto* resend = new QPushButton(QStringLiteral("Resend"));
    resend->setObjectName(QStringLiteral("otpResendButton"));
    resend->setCursor(Qt::PointingHandCursor);
    resend->setProperty("role", QStringLiteral("filled"));
    // The timer widget takes over the Resend button. Its callback checks m_onResend because the
    // caller may pass an empty function.
    m_timer = new ExpiryTimer(
        resend, kCountdownSeconds,
        [this] {
            if (m_onResend)
                m_onResend();
        },
        this);

    auto* row = new QHBoxLayout;
    row->addWidget(verifyButton);
    row->addStretch(1);
    row->addWidget(m_timer);

    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addWidget(fieldLabel);
    column->addWidget(m_code);
    column->addWidget(m_counter);
    column->addWidget(error);
    column->addLayout(row);
}

OTPVerify::~OTPVerify() = default;

void OTPVerify::verify() {
    const QString code = m_code->text();
    // A shorter code such as "1234" returns without a callback. The validator keeps longer codes
    // out, so only exactly five digits get past this check.
    if (code.size() != kCodeLength)
        return;
    if (m_onVerify)
        m_onVerify(code);
}
