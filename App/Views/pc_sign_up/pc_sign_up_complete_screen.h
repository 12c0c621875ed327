#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class TickSource;

// The last onboarding page: a headline that changes every 2 s, the dedicated scribe and the next steps,
// over the particle background. It reads and sends nothing and has no way back.
class PcSignUpCompleteScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcSignUpCompleteScreen)
public:
    struct Headline {
        QString title;
        QString icon;
    };

    explicit PcSignUpCompleteScreen(QWidget* parent = nullptr);
    ~PcSignUpCompleteScreen() override;

    const QList<Headline>& headlines() const { return m_headlines; }
    TickSource* ticks() const { return m_ticks; }

private:
    // Moves the counter on by one, as every build of the headline area does, and shows that headline.
    void buildHeadline();
    QWidget* nextStepsCard(const QString& title, const QString& text, const QString& icon);

    QList<Headline> m_headlines;
    int m_counter = 0;
    QLabel* m_headlineIcon;
    QLabel* m_headlineTitle;
    TickSource* m_ticks;
};
