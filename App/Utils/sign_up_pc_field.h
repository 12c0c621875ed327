#pragma once

#include "Utils/decorated_text_field.h"

#include <QString>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;

struct SignUpPcFieldOptions {
    // Object-name stem: "<name>FloatingLabel", "<name>LineEdit", "<name>ErrorLabel".
    QString name;
    QString label;
    bool isPassword = false;
    KeyboardKind keyboard = KeyboardKind::Name;
    FieldValidator validator;
};

// The sign-up page's filled single-line field with a floating label; a red outline only while it
// shows an error; validated on user interaction. A password is hidden, with no reveal button.
class SignUpPcField : public QWidget, public FormField {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignUpPcField)
public:
    explicit SignUpPcField(SignUpPcFieldOptions options, QWidget* parent = nullptr);
    ~SignUpPcField() override;

    QString text() const;
    void setText(const QString& text);
    bool validate() override;
    std::optional<QString> errorText() const { return m_validation->error(); }
    // The label floats above the text while the field has focus or text.
    bool isLabelFloating() const { return m_floating; }
    QLineEdit* lineEdit() const { return m_line; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateLabel();
    void updateOutline();

    QFrame* m_box;
    QLabel* m_label;
    QLineEdit* m_line;
    std::unique_ptr<FieldValidation> m_validation;
    bool m_floating = false;
};
