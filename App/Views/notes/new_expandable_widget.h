#pragma once

#include "Bloc/edit_soap_note/edit_soap_note_bloc.h"
#include "Utils/note_html.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <optional>

class QLabel;
class QListWidget;
class QToolButton;
class QWidget;

// The section editor's text field: loads no resource but embedded pictures and opens no link; what is
// pasted or dropped is read as note HTML.
class NoteTextEdit : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteTextEdit)
public:
    explicit NoteTextEdit(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // After something was pasted or dropped: where it now lies, and whether the text was empty before.
    void inserted(int start, int end, bool wasEmpty);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

// One section of a note: collapsible, read-only rich text, an editing mode with its formatting toolbar,
// saving to the server, copying of the section's HTML, macros while typing and cleaning of pasted links.
// It takes ownership of its controller.
class NewExpandableWidget : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewExpandableWidget)
public:
    NewExpandableWidget(QString sectionTitle, QString sectionHtml, bool expandAll, bool recordedConversation,
                        EditSoapNoteBloc* bloc, QWidget* parent = nullptr);
    ~NewExpandableWidget() override;

    const QString& sectionTitle() const { return m_sectionTitle; }
    EditSoapNoteBloc& bloc() const { return *m_bloc; }
    bool isExpanded() const { return m_expanded; }
    bool isEditing() const;
    NoteTextEdit* editor() const { return m_editor; }
    // False for the short while after the card replaced its own text, when typing is not watched.
    bool watchesTyping() const { return m_handlerAttached; }

    // The panel's rebuild: a different section text is read again; a different expand-all flag expands or
    // collapses the card without saving.
    void setSectionHtml(const QString& html);
    void setExpandAll(bool expandAll);

    // The header buttons: "edit", "save", "copy" and "expand".
    void handleIconPress(const QString& action);

    // The document written as note HTML; nothing when it could not be written.
    std::optional<QString> deltaToHtml() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void loadHtmlFromBackend(const QString& html);
    void loadPlainText(const QString& html);
    void setExpanded(bool expanded);
    void saveFailed();
    void updateToolbar();
    void toggleList(bool ordered);
    void attachHandler();
    void detachHandler();
    void reattachLater(int milliseconds);

    // Macros and paste cleaning.
    void handleTextChange();
    void showMacroSuggestions(const QList<MacrosModel>& macros);
    void hideMacroSuggestions();
    void applyMacro(const MacrosModel& macro);
    void replaceRange(int start, int end, const QString& replacement);
    void pasted(int start, int end, bool wasEmpty);
    void cleanPastedContent();

    QString m_sectionTitle;
    QString m_sectionHtml;
    bool m_expandAll;
    bool m_recordedConversation;
    EditSoapNoteBloc* m_bloc;
    bool m_expanded = true;
    // The document as written right after its last load: collapsing saves only a changed text.
    QString m_loadedHtml;
    NoteHtmlReader m_reader;

    QLabel* m_title;
    QToolButton* m_copyButton;
    QToolButton* m_editButton;
    QToolButton* m_saveButton;
    QToolButton* m_expandButton;
    QWidget* m_body;
    QWidget* m_toolbar;
    QToolButton* m_boldButton;
    QToolButton* m_italicButton;
    QToolButton* m_underlineButton;
    QToolButton* m_numberedButton;
    QToolButton* m_bulletedButton;
    NoteTextEdit* m_editor;
    QLabel* m_error;

    bool m_handlerAttached = false;
    quint64 m_attachGeneration = 0;
    QList<MacrosModel> m_suggested;
    bool m_suggestionsShown = false;
    int m_highlighted = 0;
    QPointer<QFrame> m_suggestionBox;
    QListWidget* m_suggestionList = nullptr;
    int m_previousLength = 0;
    bool m_pastePending = false;
    std::optional<std::pair<int, int>> m_pastedRange;
    bool m_macroApplying = false;
};
