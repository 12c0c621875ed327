#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ChatDataBloc;
class ChatMessageList;
class ChatOpenBloc;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QWidget;

// The floating scribe-chat panel. Each one creates its own chat controller and asks it for the
// conversation at once; removing the panel closes the controller and with it the WebSocket.
class ChatContainer : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatContainer)
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 450;
    // Where the server keeps the picture of a scribe who has none.
    static inline const QString kDefaultPicturePath = QStringLiteral("/NotewiseAiNotes/assets/img/account-icon.jfif");

    explicit ChatContainer(ChatOpenBloc* open, QWidget* parent = nullptr);
    ~ChatContainer() override;

    ChatDataBloc* bloc() const { return m_bloc; }

private:
    void render();
    void submit();
    void showPicture(const std::optional<QString>& address);
    QCoro::Task<> loadPicture(QString address);

    QPointer<ChatOpenBloc> m_open;
    ChatDataBloc* m_bloc;
    QStackedWidget* m_pages;
    QWidget* m_loadingPage;
    QLabel* m_errorLabel;
    QLabel* m_failedLabel;
    QWidget* m_loadedPage;
    QLabel* m_avatar;
    QLabel* m_nameLabel;
    QToolButton* m_closeButton;
    ChatMessageList* m_list;
    QLabel* m_statusLabel;
    QLineEdit* m_field;
    QToolButton* m_sendButton;
    std::optional<QString> m_pictureAddress;
    QString m_pictureTarget;
    bool m_pictureShown = false;
    QString m_shownScribeId;
};
