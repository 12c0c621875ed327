#pragma once

#include "Models/ticket.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QStackedWidget;
class TicketBloc;

// One ticket of the list: number with its priority dot, attachment, posting time, support type, status
// and the description behind a collapsed section. A click opens the conversation.
class TicketCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketCard)
public:
    TicketCard(Ticket ticket, QString attachmentBase, QWidget* parent = nullptr);

    const Ticket& ticket() const { return m_ticket; }
    // "low", "medium" or "high" (any other priority) for the dot's colour.
    static QString priorityLevel(const QString& priorityType);

signals:
    void opened(const Ticket& ticket);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ticket m_ticket;
    bool m_pressed = false;
};

// The provider's support tickets. The list is loaded when the page opens and again whenever the provider
// comes back from a ticket's conversation or from the new-ticket form.
class TicketsScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketsScreen)
public:
    // Takes `bloc` as its child and closes it with the page; `attachmentBase` is the API's base address.
    TicketsScreen(TicketBloc* bloc, QString attachmentBase, QWidget* parent = nullptr);
    ~TicketsScreen() override;

    TicketBloc* bloc() const { return m_bloc; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void layoutCards();
    QCoro::Task<> openTicket(Ticket ticket);
    QCoro::Task<> createTicket();

    TicketBloc* m_bloc;
    QString m_attachmentBase;
    QStackedWidget* m_body;
    QLabel* m_empty;
    QWidget* m_cardsArea;
    QGridLayout* m_grid;
    QList<TicketCard*> m_cards;
    int m_columns = 0;
};
