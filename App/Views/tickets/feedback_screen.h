#pragma once

#include <QString>
#include <QWidget>

class FeedbackBloc;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The feedback the provider has sent, and the "+" dialog for a new entry. The dialog's text is kept
// after sending, so the next dialog opens with it.
class FeedbackScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeedbackScreen)
public:
    // Takes `bloc` as its child and closes it with the page.
    explicit FeedbackScreen(FeedbackBloc* bloc, QWidget* parent = nullptr);
    ~FeedbackScreen() override;

    FeedbackBloc* bloc() const { return m_bloc; }
    // Opens the "Enter Feedback" dialog.
    void openDialog();

private:
    void render();

    FeedbackBloc* m_bloc;
    QStackedWidget* m_body;
    QWidget* m_cardsArea;
    QVBoxLayout* m_cards;
    QString m_text;
};
