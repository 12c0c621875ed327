#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps a window in the stored theme: its palette and style sheet come from ThemeDatas, applied at
// once and again on every ThemeBloc state, with a 200 ms cross-fade. Only the stored choice counts,
// never the system's appearance; without a ThemeBloc the window stays light.
class ThemeFollower : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeFollower)
public:
    explicit ThemeFollower(QWidget* window, QObject* parent = nullptr);

    void apply(bool animated);
    bool isDark() const { return m_dark; }

private:
    QPointer<QWidget> m_window;
    bool m_dark = false;
};
