#pragma once

#include "Bloc/home_screen_pc/home_screen_scope.h"
#include "Models/appointment_details.h"
#include "Utils/context_extension.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppointmentCardActions;
class CardActionBloc;
class LocalDatas;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;

// The left pane of the home screen: the status filter with the day's counters, the day field with its
// clear and add buttons, the name search and the appointments of the filter and day as cards under day
// headers. It drives the list controller: a full reload on every change of filter or day and after each
// card action, and a quiet re-check every 5 s while it exists. Cards are built as the list scrolls to
// them.
class PcExistingListPart : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcExistingListPart)
public:
    PcExistingListPart(HomeScreenScope scope, double width, QWidget* parent = nullptr);
    ~PcExistingListPart() override;

    void setPaneWidth(double width);

    QString selectedCategory() const { return m_selectedCategory; }
    std::optional<QDateTime> day() const { return m_day; }
    QString searchText() const { return m_searchText; }

    // The appointments whose patient name contains `text`, ignoring case; days keep their order and
    // their appointments' order, and days left empty are dropped.
    static QList<GroupedContent> filterByString(const QList<GroupedContent>& groups, const QString& text);

    // The card of one appointment, wired to this pane's tap and menu handling.
    QWidget* cardWidget(const AppointmentDetails& appointment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void showGroups(const QList<GroupedContent>& groups, bool animate);
    void refreshFilter();
    void onCategoryChanged(const QString& label);
    void onDateChanged(std::optional<QDateTime> day);
    void onSearchChanged(const QString& text);
    void onAddPressed();
    void fetchNotes();
    // The label the session's counters give now for the selected label's words.
    void followCounters();
    QCoro::Task<> pickDay();
    void onCardTapped(const AppointmentDetails& appointment);
    void onMenuChosen(const AppointmentDetails& appointment, const QString& value);
    void renderCardAction();
    QCoro::Task<> askDeletion();
    int estimatedCardHeight(const AppointmentDetails& appointment);

    HomeScreenScope m_scope;
    LocalDatas& m_session;
    AppointmentCardActions* m_actions;
    CardActionBloc* m_cardActions;
    DialogHandle m_loader;
    bool m_askingDeletion = false;
    double m_width;

    QString m_searchText;
    QString m_selectedCategory;
    QList<GroupedContent> m_allGroups;
    QList<GroupedContent> m_foundGroups;
    std::optional<QDateTime> m_day;

    QComboBox* m_filter;
    QLineEdit* m_dayField;
    QToolButton* m_clearButton;
    QToolButton* m_addButton;
    QLineEdit* m_searchField;
    QStackedWidget* m_body;
    QWidget* m_loaderPage;
    QWidget* m_noNetworkPage;
    QWidget* m_noRecordsPage;
    QScrollArea* m_listPage;
    QTimer* m_recheckTimer = nullptr;
    // Card heights by the look that decides them, measured once on a card of that look.
    QHash<int, int> m_cardHeights;

    // What the list page shows now, so that a re-check that changed nothing rebuilds nothing.
    QList<AppointmentDetails> m_drawnRows;
    QStringList m_drawnUploading;
    std::optional<QString> m_drawnUploadName;
    QStringList m_drawnFailed;
    bool m_listDrawn = false;
};
