#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class DecoratedTextField;
class PreferenceBloc;
class QComboBox;
class QRadioButton;
class QStackedWidget;
struct TemplateModel;

// The "Preference" tab: the default template for note generation and the patient-consent switch with its
// text. The consent choice and text come from the session's profile when the tab is made; the stored
// default template is read afresh at each drawing and at SAVE.
class PreferenceScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferenceScreen)
public:
    explicit PreferenceScreen(QWidget* parent = nullptr);
    ~PreferenceScreen() override;

    PreferenceBloc* bloc() const { return m_bloc; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void render();
    void chooseConsent(int index);
    QCoro::Task<> save();
    QList<TemplateModel> shownTemplates() const;

    PreferenceBloc* m_bloc;
    QStackedWidget* m_body;
    QComboBox* m_templates;
    QRadioButton* m_yes;
    QRadioButton* m_no;
    DecoratedTextField* m_consentText;
    int m_consentIndex = 1;
    std::optional<QString> m_pickedTemplate;
};
