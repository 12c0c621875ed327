#pragma once

#include "Bloc/tickets/ticket_chat_bloc.h"

#include <QFrame>
#include <QWidget>

class DecoratedTextField;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The reply sheet along the bottom of the conversation. Its text stays between openings until a reply
// is taken by the server; a reply that failed stays in it with "Reply not sent".
class TicketReplySheet : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketReplySheet)
public:
    explicit TicketReplySheet(QWidget* parent = nullptr);

    DecoratedTextField* field() const { return m_field; }
    void open();
    void close();
    void showReply(TicketChatState::Reply reply);

signals:
    void submitted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();

    DecoratedTextField* m_field;
    QPushButton* m_save;
    QLabel* m_status;
};

// One ticket: its details and the messages about it, with a sheet for a reply while the ticket is open.
// The conversation is fetched when the page opens and after each reply the server took.
class TicketChatScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketChatScreen)
public:
    // Takes `bloc` as its child and closes it with the page; `attachmentBase` is the API's base address.
    TicketChatScreen(TicketChatBloc* bloc, QString attachmentBase, QWidget* parent = nullptr);
    ~TicketChatScreen() override;

    TicketChatBloc* bloc() const { return m_bloc; }
    // The sender name the support team writes under.
    static bool isSupport(const QString& senderName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void openSheet();
    void placeSheet();

    TicketChatBloc* m_bloc;
    QString m_attachmentBase;
    QStackedWidget* m_body;
    QWidget* m_messagesArea;
    QVBoxLayout* m_messages;
    QToolButton* m_chatButton;
    TicketReplySheet* m_sheet;
    TicketChatState::Reply m_shownReply = TicketChatState::Reply::Idle;
};
