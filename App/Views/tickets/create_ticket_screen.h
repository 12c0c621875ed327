#pragma once

#include "Models/issue_category_model.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class CreateTicketBloc;
class DecoratedTextField;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The chooser of a support type: each category's name, and under it its issue names to click.
class SupportTypeSheet : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportTypeSheet)
public:
    explicit SupportTypeSheet(QWidget* parent = nullptr);
    void setCategories(const QList<IssueCategoryModel>& categories);

signals:
    void chosen(const QString& issue);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* m_list;
    QList<IssueCategoryModel> m_categories;
};

// The form for a new support ticket: support type, severity, at most one picture and a description. The
// page closes with true once the server accepted the ticket; a ticket that was not accepted leaves the
// form as it was typed.
class CreateTicketScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateTicketScreen)
public:
    // Takes `bloc` as its child and closes it with the page.
    explicit CreateTicketScreen(CreateTicketBloc* bloc, QWidget* parent = nullptr);
    ~CreateTicketScreen() override;

    CreateTicketBloc* bloc() const { return m_bloc; }
    static QStringList severities();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void arrange();
    void submit();
    void openChooser();
    void showPicture();
    QCoro::Task<> pickPicture();
    void removePicture();
    QList<IssueCategoryModel> shownCategories() const;

    CreateTicketBloc* m_bloc;
    QStackedWidget* m_body;
    QBoxLayout* m_upper;
    QLabel* m_attachmentTitle;
    DecoratedTextField* m_supportType;
    QComboBox* m_severity;
    QWidget* m_attachment;
    QPushButton* m_addPicture;
    QWidget* m_preview;
    QPushButton* m_previewPicture;
    DecoratedTextField* m_description;
    SupportTypeSheet* m_sheet;
    std::optional<QString> m_picture;
};
