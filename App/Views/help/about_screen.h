#pragma once

#include "json_data.h"

#include <QWidget>

class QVBoxLayout;

// The built-in help of one way to start a visit, section by section, under a top bar titled with the
// topic. Nothing on it reacts to taps but the back control.
class AboutScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutScreen)
public:
    explicit AboutScreen(QString topic, QWidget* parent = nullptr);

    // "Capture Conversation" and "Dictate Notes" have their own help; any other text gets the upload's.
    static const QList<HelpSection>& sectionsFor(const QString& topic);

private:
    void addSection(QVBoxLayout* column, const HelpSection& section);
    void addGap(QVBoxLayout* column);
    void placeGaps();

    QString m_topic;
    QList<QWidget*> m_gaps;
};
