/*
 * Builds a single-line input from a frame that holds a label above a frameless line edit, with an
 * error label below the frame; every part's object name comes from one stem. A FieldValidation
 * object does the checking. User edits and text changes are fed to it, and after each one the
 * label's floating state and the frame's error outline are computed again. Focus changes reach
 * updateLabel through an event filter on the line edit, so the label also floats while an empty
 * field has focus.
 */
#include "Utils/sign_up_pc_field.h"

#include "Utils/app_style.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Label sizes in pixels: the larger one while the field is empty and unfocused, the smaller once
// the label floats.
constexpr int kRestingPx = 16;
constexpr int kFloatingPx = 12;

} // namespace

SignUpPcField::SignUpPcField(SignUpPcFieldOptions options, QWidget* parent)
    : QWidget(parent)
    , m_box(new QFrame(this))
    , m_label(new QLabel(m_box))
    , m_line(new QLineEdit(m_box)) {
    // An empty stem falls back to "signUp", so an unnamed field's input is "signUpLineEdit".
    const QString name = options.name.isEmpty() ? QStringLiteral("signUp") : options.name;
    setObjectName(name + QStringLiteral("TextField"));
    m_box->setObjectName(name + QStringLiteral("Box"));
    m_label->setObjectName(name + QStringLiteral("FloatingLabel"));
    m_line->setObjectName(name + QStringLiteral("LineEdit"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(options.label);
    m_line->setEchoMode(options.isPassword ? QLineEdit::Password : QLineEdit::Normal);
    m_line->setFrame(false);
    // These "role" values are what the style sheet's selectors match for the fill, the red outline
    // and the label colours.
    m_box->setProperty("role", QStringLiteral("signUpBox"));
    m_label->setProperty("role", QStringLiteral("signUpLabel"));
    m_line->setProperty("role", QStringLiteral("signUpInput"));
    // Email gets email hints, Number and Phone both get digits-only hints, and any other kind
    // keeps the default hints.
    if (options.keyboard == KeyboardKind::Email)
        m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    else if (options.keyboard == KeyboardKind::Number || options.keyboard == KeyboardKind::Phone)
        m_line->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* inner = new QVBoxLayout(m_box);
    inner->setContentsMargins(12, 6, 12, 6);
    inner->setSpacing(0);
    inner->addWidget(m_label);
    inner->addWidget(m_line);

    auto* error = new QLabel(this);
    error->setObjectName(name + QStringLiteral("ErrorLabel"));
    error->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_box);
    column->addWidget(error);

    // The validator reads the value through this field's text() and writes its messages into the
    // error label created above.
    m_validation = std::make_unique<FieldValidation>(m_line, error, options.validator, [this] { return text(); });
    // textEdited fires only for typing, so only typing tells the validator the user touched the
    // field; setText reaches just the textChanged handler below.
    connect(m_line, &QLineEdit::textEdited, this, [this] {
        m_validation->userEdited();
        updateOutline();
    });
    connect(m_line, &QLineEdit::textChanged, this, [this] {
        m_validation->changed();
        updateLabel();
        updateOutline();
    });
    m_line->installEventFilter(this);
    // Sets the starting state: the label rests while the empty field has no focus, and the outline
    // shows only if the validator already reports an error.
    updateLabel();
    updateOutline();
}

SignUpPcField::~SignUpPcField() = default;

QString SignUpPcField::text() const {
    return m_line->text();
}

void SignUpPcField::setText(const QString& text) {
    m_line->setText(text);
}

// The outline is refreshed here because validate can set or clear the error without any change to
// the text.
bool SignUpPcField::validate() {
    const bool valid = m_validation->validate();
    updateOutline();
    return valid;
}

bool SignUpPcField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateLabel();
    return QWidget::eventFilter(watched, event);
}

void SignUpPcField::updateLabel() {
    m_floating = m_line->hasFocus() || !m_line->text().isEmpty();
    m_label->setFont(AppStyle::font(m_floating ? kFloatingPx : kRestingPx));
    AppStyle::setState(m_label, "floating", m_floating);
}

void SignUpPcField::updateOutline() {
    AppStyle::setState(m_box, "error", m_validation->error().has_value());
}
