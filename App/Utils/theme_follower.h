#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps the application in the stored theme: the palette and style sheet of ThemeDatas go to the
// application (so every window it opens follows), at once and again on every ThemeBloc state, with a
// 200 ms cross-fade over `window`. Only the stored choice counts, never the system's appearance;
// without a ThemeBloc the application stays light.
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
