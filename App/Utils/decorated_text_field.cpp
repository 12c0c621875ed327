/*
 * Builds a titled text input with an error label below it, choosing a single-line or a multi-line
 * editor from the options. Either editor reports its changes to a FieldValidation object, which
 * reads the current text through text() and is told whether a change came from the user or from
 * code. Every change also reaches the options' onChanged callback. A password field gets a
 * trailing action that toggles the echo mode and swaps its icon.
 */
#include "Utils/decorated_text_field.h"

#include "Services/local_datas.h"
#include "Utils/app_designs.h"
#include "Utils/app_images.h"
#include "Utils/app_validators.h"
#include "Utils/kit_icons.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitlePx = 14;

// Multiline, Name and Text fall through to no input hints.
Qt::InputMethodHints hintsFor(KeyboardKind kind) {
    switch (kind) {
    case KeyboardKind::Email:
        return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    case KeyboardKind::VisiblePassword:
        return Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    case KeyboardKind::Number:
        return Qt::ImhDigitsOnly;
    case KeyboardKind::Phone:
        return Qt::ImhDialableCharactersOnly;
    case KeyboardKind::Multiline:
    case KeyboardKind::Name:
    case KeyboardKind::Text:
        break;
    }
    return Qt::ImhNone;
}

QString stem(const QString& name) {
    // An empty name still gives usable object names such as "decoratedLineEdit".
    return name.isEmpty() ? QStringLiteral("decorated") : name;
}

} // namespace

DecoratedTextField::DecoratedTextField(DecoratedTextFieldOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options)) {
    const QString name = stem(m_options.name);
    setObjectName(name + QStringLiteral("TextField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* title = new QLabel(this);
    title->setObjectName(name + QStringLiteral("TitleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setText(m_options.label);
    QFont titleFont = LocalDatas::deviceFontStyle();
    titleFont.setPixelSize(kTitlePx);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title, 0, Qt::AlignLeft);

    QWidget* input = nullptr;
    // Exactly one of m_plain and m_line is created and the other stays null; text(), setText() and
    // the signal wiring below all branch on which one exists.
    if (m_options.lines > 1 || m_options.keyboard == KeyboardKind::Multiline) {
        m_plain = new QPlainTextEdit(this);
        m_plain->setObjectName(name + QStringLiteral("TextEdit"));
        m_plain->setReadOnly(m_options.readOnly);
        const int lineHeight = m_plain->fontMetrics().lineSpacing();
        // The height fits the requested lines plus 20 pixels, and lines of 0 or less count as 1; 3
        // lines at a 16-pixel line spacing give 68.
        m_plain->setFixedHeight(lineHeight * std::max(1, m_options.lines) + 20);
        input = m_plain;
    } else {
        m_line = new QLineEdit(this);
        m_line->setObjectName(name + QStringLiteral("LineEdit"));
        m_line->setReadOnly(m_options.readOnly);
        input = m_line;
    }
    input->setInputMethodHints(hintsFor(m_options.keyboard));
    AppDesigns::inputDec(input, m_options.hint);
    column->addWidget(input);

    auto* error = new QLabel(this);
    error->setObjectName(name + QStringLiteral("ErrorLabel"));
    error->setWordWrap(true);
    column->addWidget(error);

    // The validation gets a getter rather than a copy of the text, so it always checks the text as
    // it is when it runs; it is owned by this widget and goes with it.
    m_validation = std::make_unique<FieldValidation>(input, error, m_options.validator, [this] { return text(); });

    if (m_line) {
        // textEdited fires only for typing, while textChanged also fires for setText, so the first
        // reports a user edit and the second reports every change and forwards it to onChanged.
        connect(m_line, &QLineEdit::textEdited, this, [this] { m_validation->userEdited(); });
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& value) {
            m_validation->changed();
            changed(value);
        });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted)
                m_options.onSubmitted(text());
        });
        if (m_options.isPassword) {
            auto* action = m_line->addAction(QIcon(), QLineEdit::TrailingPosition);
            action->setObjectName(name + QStringLiteral("RevealAction"));
            // The line edit shows the action as a tool button of its own.
            const QList<QToolButton*> buttons = m_line->findChildren<QToolButton*>();
            m_reveal = buttons.isEmpty() ? nullptr : buttons.last();
            if (m_reveal) {
                m_reveal->setObjectName(name + QStringLiteral("RevealButton"));
                m_reveal->setCursor(Qt::PointingHandCursor);
            }
            connect(action, &QAction::triggered, this, [this] { setRevealed(!m_revealed); });
            // Sets the password echo mode and the first icon before the field is ever shown.
            setRevealed(false);
        }
    } else {
        // A plain text edit has no separate "edited by the user" signal; focus tells the two apart.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            // A change made while the editor has focus counts as a user edit, so setText() on a
            // focused multi-line field is reported as one too.
            if (m_plain->hasFocus())
                m_validation->userEdited();
            else
                m_validation->changed();
            changed(text());
        });
    }
}

DecoratedTextField::~DecoratedTextField() = default;

QString DecoratedTextField::text() const {
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void DecoratedTextField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_plain->setPlainText(text);
}

bool DecoratedTextField::validate() {
    return m_validation->validate();
}

void DecoratedTextField::changed(const QString& text) {
    if (m_options.onChanged)
        m_options.onChanged(text);
}

void DecoratedTextField::setRevealed(bool revealed) {
    m_revealed = revealed;
    m_line->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The icon goes on the last of the line edit's actions, the one added for revealing; with no
    // actions only the echo mode changes.
    const QList<QAction*> actions = m_line->actions();
    if (actions.isEmpty())
        return;
    // The eye while hidden, the crossed-out eye while shown.
    const QColor color = palette().color(QPalette::WindowText);
    actions.last()->setIcon(KitIcons::tinted(revealed ? AppImages::visibilityOff : AppImages::visibility, color));
    actions.last()->setToolTip(revealed ? QStringLiteral("Hide") : QStringLiteral("Show"));
    // The state is also kept on the action as a dynamic property that can be read by name.
    actions.last()->setProperty("revealed", revealed);
}

// Pressing Return in this single-line field passes the current text to `submit`.
DecoratedTextFieldOptions emailFieldOptions(std::function<void(const QString&)> submit) {
    DecoratedTextFieldOptions email;
    email.name = QStringLiteral("email");
    email.label = QStringLiteral("Email ID");
    email.hint = QStringLiteral("Enter Email ID");
    email.keyboard = KeyboardKind::Email;
    email.autofillHints = {QStringLiteral("email")};
    email.validator = &Validators::validateEmailTextField;
    email.onSubmitted = std::move(submit);
    return email;
}
