#pragma once

#include "Models/user_info.h"
#include "Utils/form_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class DecoratedTextField;
class ExpiryTimer;
class NetworkImageLabel;
class OtpBloc;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The "Profile" tab: the signed-in provider's title, name, specialty, practice, contact, address,
// signature and picture. SAVE sends the whole profile with a picture; removing the picture is a request
// of its own. A changed mobile number can be verified with a one-time code. The form is filled from the
// session's profile when the tab is made; leaving the tab drops unsaved edits.
class ProfileForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileForm)
public:
    explicit ProfileForm(QWidget* parent = nullptr);
    ~ProfileForm() override;

    static QStringList titles();

    OtpBloc* otpBloc() const { return m_otp; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildAvatar();
    QWidget* buildFields();
    QWidget* buildContactRow(QWidget* parent);
    QWidget* buildCodeBlock(QWidget* parent);
    void bindFunction();
    void changeSign(int index, const QString& text, bool isTitle = false);
    void chooseTitle(const QString& title);
    void chooseSpecialty(const QString& specialty);
    void renderAvatar();
    void renderOtp();
    void sendCode();
    void codeBoxEdited(int index, const QString& text);
    QCoro::Task<> pickPicture();
    QCoro::Task<> removePicture();
    QCoro::Task<> save();
    QCoro::Task<> showVerified();
    void dataChanged();

    // The session's profile as it was when the tab was made; none without one.
    std::optional<UserInfo> m_userInfo;
    std::optional<QString> m_title;
    std::optional<QString> m_dialCode;
    std::optional<QString> m_specialty;
    std::optional<QString> m_pickedPicture;

    FormState m_form;
    QComboBox* m_titleBox = nullptr;
    QComboBox* m_specialtyBox = nullptr;
    DecoratedTextField* m_name = nullptr;
    DecoratedTextField* m_practice = nullptr;
    DecoratedTextField* m_email = nullptr;
    DecoratedTextField* m_mobile = nullptr;
    DecoratedTextField* m_signature = nullptr;
    DecoratedTextField* m_address1 = nullptr;
    DecoratedTextField* m_address2 = nullptr;
    DecoratedTextField* m_city = nullptr;
    DecoratedTextField* m_state = nullptr;
    DecoratedTextField* m_zip = nullptr;

    QBoxLayout* m_mainLayout = nullptr;
    QLabel* m_avatar = nullptr;
    NetworkImageLabel* m_networkAvatar = nullptr;

    OtpBloc* m_otp = nullptr;
    QPushButton* m_verifyLink = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_codeBlock = nullptr;
    QPointer<ExpiryTimer> m_expiry;
    QList<QLineEdit*> m_codeBoxes;
    bool m_codeShown = false;
};
