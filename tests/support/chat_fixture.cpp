#include "chat_fixture.h"

#include "Services/build_config.h"
#include "Services/local_datas.h"
#include "Services/service_registry.h"
#include "Views/pc_chat/chat_container.h"
#include "Views/pc_chat/chat_message_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace test_support {

namespace {

// Default options with only TLS switched on, for the screens fixture.
ProtocolFixture::Options overTls() {
    ProtocolFixture::Options options;
    options.tls = true;
    return options;
}

} // namespace

ChatFixture::ChatFixture()
    : m_screens(overTls()) {
    installChatActions(server());
    // A listen result of 0 counts as failure, and the test process stops instead of running
    // without a chat host.
    if (chat().listen() == 0)
        qFatal("the stand-in's chat socket cannot listen");
    BuildConfig config = BuildConfig::current();
    config.chatHost = chat().host();
    BuildConfig::setForTests(config);
    UserInfo provider;
    provider.provider_id = QString::fromLatin1(kProviderId);
    getIt<LocalDatas>().userInfo = provider;
}

bool ChatFixture::openHome() {
    return m_screens.openHome() != nullptr;
}

void ChatFixture::toggleChat() {
    auto* button = m_screens.find<QToolButton>(QStringLiteral("chatButton"));
    if (!button)
        qFatal("no chat button");
    click(button);
}

ChatContainer* ChatFixture::panel() const {
    // Several containers may exist, and only a visible one counts, so a hidden panel reads as
    // closed.
    for (ChatContainer* panel : m_screens.window().findChildren<ChatContainer*>(QStringLiteral("chatContainer")))
        if (panel->isVisible())
            return panel;
    return nullptr;
}

QString ChatFixture::page() const {
    ChatContainer* shown = panel();
    if (!shown)
        return QStringLiteral("no panel");
    auto* pages = shown->findChild<QStackedWidget*>(QStringLiteral("chatPages"));
    // An empty string means the stack or its current page is missing, which differs from "no
    // panel".
    return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

QLineEdit* ChatFixture::field() const {
    ChatContainer* shown = panel();
    return shown ? shown->findChild<QLineEdit*>(QStringLiteral("chatMessageField")) : nullptr;
}

QToolButton* ChatFixture::sendButton() const {
    ChatContainer* shown = panel();
    return shown ? shown->findChild<QToolButton*>(QStringLiteral("chatSendButton")) : nullptr;
}

QLabel* ChatFixture::label(const QString& objectName) const {
    ChatContainer* shown = panel();
    return shown ? shown->findChild<QLabel*>(objectName) : nullptr;
}

QStringList ChatFixture::rows() const {
    QStringList out;
    ChatContainer* shown = panel();
    auto* list = shown ? shown->findChild<ChatMessageList*>(QStringLiteral("chatMessageList")) : nullptr;
    if (!list)
        return out;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString text = index.data().toString();
        // Day rows are separators. Other rows are tagged by OwnRole, so the user's own text "Hi"
        // gives "me:Hi".
        if (index.data(ChatMessageModel::KindRole).toInt() == static_cast<int>(ChatMessageModel::Kind::Day))
            out.append(QStringLiteral("day:") + text);
        else
            out.append(
                (index.data(ChatMessageModel::OwnRole).toBool() ? QStringLiteral("me:") : QStringLiteral("scribe:")) +
                text);
    }
    return out;
}

} // namespace test_support
