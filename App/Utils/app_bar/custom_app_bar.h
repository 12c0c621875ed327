#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppBarBloc;
class DioServices;
class LocalDatas;
class MyBlinkingButton;
class NotificationsWidget;
class QLabel;
class QMenu;

// The home screen's top bar: the logo, the offline marker, the notification bell and the signed-in
// provider's name and avatar, which open the account menu. It follows the connection checker and the
// provider-data controller of the registry.
class CustomAppBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomAppBar)
public:
    explicit CustomAppBar(QWidget* parent = nullptr);
    ~CustomAppBar() override;

    // 80 logical pixels high on a window at least 700 wide, else 56.
    static int preferredHeight(int windowWidth) { return windowWidth >= 700 ? 80 : 56; }

    NotificationsWidget* bell() const { return m_bell; }
    // The account menu while it is open.
    QMenu* openAccountMenu() const;
    // Runs the effect of an account menu value ("profile", "tickets", "feedback", "change_passcode",
    // "logout").
    void chooseAccountEntry(const QString& value);

    QCoro::Task<> changePasscode(QWidget* context);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOnline(bool online);
    void refreshProfile();
    void showAccountMenu();
    QCoro::Task<> loadAvatar(QString address);

    LocalDatas& m_session;
    DioServices& m_dio;
    AppBarBloc* m_bloc;
    QLabel* m_logo;
    MyBlinkingButton* m_offlineMarker;
    NotificationsWidget* m_bell;
    QWidget* m_accountButton;
    QLabel* m_nameLabel;
    QLabel* m_avatar;
    QLabel* m_statusDot;
    QPointer<QMenu> m_accountMenu;
    std::optional<QString> m_avatarAddress;
};
