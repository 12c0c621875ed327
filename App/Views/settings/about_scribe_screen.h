#pragma once

#include "Models/scribe_detail.h"

#include <QFrame>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedWidget;

// The assigned scribe's card: photo, name and specialty at the left, the details at the right.
class ProfileCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileCard)
public:
    explicit ProfileCard(const ScribeDetail& detail, QWidget* parent = nullptr);
};

// The settings tab "Scribe": asks the server for the assigned scribe each time the tab is shown (not on
// a repaint or a window brought back) and shows the card, or that no scribe is assigned.
class AboutScribeScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutScribeScreen)
public:
    explicit AboutScribeScreen(QWidget* parent = nullptr);
    ~AboutScribeScreen() override;

    static constexpr QLatin1StringView noScribeText{"No scribe assigned yet!"};

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> load();

    QStackedWidget* m_body;
    QWidget* m_cardPage;
    quint64 m_latest = 0;
};
