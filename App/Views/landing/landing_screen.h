#pragma once

#include <QWidget>

class LocalDatas;
class LoginScreen;

// The page where a provider without a stored session signs in: the logo, the sign-in form and the
// certificate logos. It cannot be left backwards.
class LandingScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LandingScreen)
public:
    explicit LandingScreen(QWidget* parent = nullptr);
    ~LandingScreen() override;

    LoginScreen* loginScreen() const { return m_login; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Server messages during the sign-in appear on this page.
    void rememberAsContext();

    LocalDatas& m_session;
    QWidget* m_content = nullptr;
    LoginScreen* m_login;
};
