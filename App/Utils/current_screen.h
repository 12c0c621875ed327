#pragma once

class QWidget;

// The screen that navigated last. Messages from code without a screen of its own (the server client,
// controllers) appear on it. It may close while an answer is on its way, so it is held weakly.
class CurrentScreen {
public:
    // Null when none was set or it has gone.
    static QWidget* get();
    static void set(QWidget* screen);
};
