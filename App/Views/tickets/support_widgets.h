#pragma once

#include "Utils/app_validators.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// The top bar of the support pages: a back button, the title and, where the page has one, the "+"
// action at the right end.
class SupportPageBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportPageBar)
public:
    explicit SupportPageBar(const QString& title, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    // Adds the "+" action; `objectName` names the button, `toolTip` is also its accessible name.
    QToolButton* addAction(const QString& objectName, const QString& toolTip, std::function<void()> onClick);

private:
    QLabel* m_title;
};

// A frame that runs `onClick` on a left click on itself (not on a child button) and on Enter or Space
// while it has the focus.
class ClickableFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClickableFrame)
public:
    explicit ClickableFrame(std::function<void()> onClick, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// The reply and feedback fields' rule: something, and at least three characters of it.
std::optional<QString> supportTextValidator(const QString& text);

// The centred loader the support pages show while they wait for the server.
QWidget* supportLoader(const QString& objectName, QWidget* parent = nullptr);

// A plain-text label of `pixelSize`, bold when asked.
QLabel* supportLabel(const QString& text, const QString& objectName, int pixelSize, bool bold = false,
                     QWidget* parent = nullptr);

// Shows a ticket's picture in a dialog that a click outside or its close button dismisses; the picture is
// fetched from the API server at `base` followed by `attachmentPath`.
void showTicketAttachment(QWidget* context, const QString& base, const QString& attachmentPath);
