#pragma once

#include "Models/scribe_model.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class LoaderSpinner;
class QLabel;
class QPushButton;
class QStackedWidget;
class ScribeChoosingBloc;

// The second onboarding page: the scribes from the server as cards, two to a page, one of which the
// provider may pick. The pick only enables "Proceed"; it is neither sent nor handed on.
class PcScribeChoosingScreen : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PcScribeChoosingScreen)
public:
    explicit PcScribeChoosingScreen(QWidget* parent = nullptr);
    ~PcScribeChoosingScreen() override;

    // A scribe's picture: an absolute https address as it is (http only where the API server is), else
    // the picture name as one path segment on the profile-image host. Nothing for no name.
    static std::optional<QUrl> pictureUrl(const QString& profilePicture);
    // The profile-image host's picture folder with one file name, already percent-encoded.
    static QUrl profileFolderUrl(const QString& encodedName);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    std::optional<int> selectedIndex() const { return m_selected; }

private:
    void render();
    void buildPages();
    void goToPage(int target);
    void toggle(int index);
    void updateControls();
    QWidget* scribeCard(const ScribeModel& scribe, int index);

    ScribeChoosingBloc* m_bloc;
    QList<ScribeModel> m_scribes;
    QList<QList<int>> m_pages; // indexes into m_scribes, one or two per page
    int m_currentPage = 0;
    std::optional<int> m_selected;
    LoaderSpinner* m_loader;
    QWidget* m_content;
    QStackedWidget* m_pager;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_proceed;
    QList<QWidget*> m_cards;
};
