#pragma once

#include "Models/support_model.h"

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

class ChatDataBloc;
class QPropertyAnimation;

// The conversation as rows: a day label ("MMM dd, yyyy") before each day's messages, oldest first.
class ChatMessageModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatMessageModel)
public:
    enum Role { KindRole = Qt::UserRole + 1, TimeRole, OwnRole };
    enum class Kind { Day, Message };

    explicit ChatMessageModel(QObject* parent = nullptr);

    // Follows the controller's messages; `scribeId` tells the provider's own messages (sent to the scribe).
    void follow(ChatDataBloc* bloc, const QString& scribeId);
    // Shows these messages, e.g. the controller's after a change of state.
    void reset(QList<SupportModel> messages);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A row's height as last measured for a list `width` wide: every insertion lays out the whole list
    // again, and measuring wrapped text is the costly part. Nothing when not measured at that width.
    std::optional<int> measuredHeight(int row, int width) const;
    void keepMeasuredHeight(int row, int width, int height) const;

private:
    struct Row {
        Kind kind;
        QString day;
        SupportModel message;
        mutable int measuredWidth = 0;
        mutable int measuredHeight = 0;
    };

    void insertLive(int index);

    QPointer<ChatDataBloc> m_bloc;
    QString m_scribeId;
    QList<Row> m_rows;
};

// Paints day labels and message bubbles: the provider's own on the right in the primary colour, the
// scribe's on the left on the page colour.
class ChatMessageDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatMessageDelegate)
public:
    // Rows are as wide as `view`'s viewport.
    explicit ChatMessageDelegate(QListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int messageHeight(const QString& text, int width) const;

    QListView* m_view;
    QFont m_textFont;
    QFont m_timeFont;
    QFont m_dayFont;
    QFontMetrics m_text;
    QFontMetrics m_time;
    QFontMetrics m_day;
};

// The message area: one view over the model, only the visible rows painted, scrolled to the end after
// each change.
class ChatMessageList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatMessageList)
public:
    explicit ChatMessageList(QWidget* parent = nullptr);

    ChatMessageModel* messageModel() const { return m_model; }
    // Animates to the end once the rows are laid out.
    void scrollToEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChatMessageModel* m_model;
    QPropertyAnimation* m_scroll;
};
