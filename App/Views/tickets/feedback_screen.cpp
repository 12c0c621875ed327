/*
 * Lists the user's feedback entries and sends new ones through the bloc. A stacked body shows a
 * loader while the state is not Loaded, a "No Feedbacks" label for an empty list, or a scrollable
 * column of cards that each render rebuilds from scratch. The bar's action opens a pop-up form
 * whose draft text survives in m_text between openings; Save validates it, closes the pop-up and
 * adds a SendFeedBack event.
 */
#include "Views/tickets/feedback_screen.h"

#include "Bloc/tickets/feedback_bloc.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/decorated_text_field.h"
#include "Utils/screen_units.h"
#include "Views/tickets/support_widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Card width as a percentage of the ScreenUnits width.
constexpr double kCardWidthPercent = 90;

// One card: the entry's date centred, a one-pixel divider, then the text wrapped and selectable by
// mouse.
QWidget* feedBackFeed(const FeedbackModel& entry, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("feedbackCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(qRound(ScreenUnits::w(kCardWidthPercent)));
    auto* column = new QVBoxLayout(card);
    QLabel* date = supportLabel(entry.date, QStringLiteral("feedbackDateLabel"), 14, false, card);
    date->setAlignment(Qt::AlignCenter);
    column->addWidget(date);
    auto* divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("feedbackDivider"));
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setFixedHeight(1);
    divider->setContentsMargins(10, 0, 10, 0);
    column->addWidget(divider);
    QLabel* text = supportLabel(entry.txt_content, QStringLiteral("feedbackTextLabel"), 16, false, card);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return card;
}

} // namespace

FeedbackScreen::FeedbackScreen(FeedbackBloc* bloc, QWidget* parent)
    : QWidget(parent)
    , m_bloc(bloc) {
    setObjectName(QStringLiteral("FeedbackScreen"));
    setAutoFillBackground(true);
    // The bloc becomes the page's child and is destroyed with it; the destructor closes it first.
    m_bloc->setParent(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new SupportPageBar(QStringLiteral("Feedback"), this);
    bar->addAction(QStringLiteral("addFeedbackButton"), QStringLiteral("Enter Feedback"), [this] { openDialog(); });
    outer->addWidget(bar);

    m_body = new QStackedWidget(this);
    // render picks pages by index: 0 loader, 1 empty label, 2 card list.
    m_body->addWidget(supportLoader(QStringLiteral("feedbackLoader"), m_body));
    QLabel* empty =
        supportLabel(QStringLiteral("No Feedbacks !"), QStringLiteral("noFeedbacksLabel"), 18, false, m_body);
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("feedbackScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cardsArea = new QWidget;
    m_cardsArea->setObjectName(QStringLiteral("feedbackCardsArea"));
    m_cards = new QVBoxLayout(m_cardsArea);
    m_cards->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(m_cardsArea);
    m_body->addWidget(scroll);
    outer->addWidget(m_body, 1);

    connect(m_bloc, &FeedbackBloc::stateChanged, this, &FeedbackScreen::render);
    render();
}

FeedbackScreen::~FeedbackScreen() {
    m_bloc->close();
}

void FeedbackScreen::render() {
    const auto* loaded = std::get_if<feedback::LoadedState>(&m_bloc->state());
    if (!loaded) {
        m_body->setCurrentIndex(0);
        return;
    }
    // The cards are cleared before the empty check, so an empty list leaves no stale cards behind
    // the label.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (loaded->entries.isEmpty()) {
        m_body->setCurrentIndex(1);
        return;
    }
    for (const FeedbackModel& entry : loaded->entries)
        m_cards->addWidget(feedBackFeed(entry, m_cardsArea));
    m_body->setCurrentIndex(2);
}

void FeedbackScreen::openDialog() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("feedbackForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    DecoratedTextFieldOptions options;
    options.name = QStringLiteral("feedback");
    options.label = QStringLiteral("How could we make your experience better?");
    options.lines = 3;
    options.validator = &supportTextValidator;
    QPointer<FeedbackScreen> self(this);
    options.onChanged = [self](const QString& text) {
        if (self)
            self->m_text = text;
    };
    auto* field = new DecoratedTextField(std::move(options), form);
    field->setText(m_text);
    field->setMinimumWidth(qRound(ScreenUnits::w(35)));
    column->addWidget(field);
    // The Save callback may run after the field or the page is destroyed, so both are held through
    // QPointers.
    const QPointer<DecoratedTextField> guardedField(field);
    AlertPopUpOptions popUp;
    popUp.okText = QStringLiteral("Save");
    ContextExtension::showAlertPopUp(
        this, form,
        [self, guardedField] {
            // Invalid text leaves the pop-up open and shows the validator's error in the field.
            if (!self || !guardedField || !guardedField->validate())
                return;
            const QString text = guardedField->text();
            // The text is copied before the pop-up closes, and the event is added after it closes.
            ContextExtension::dialogOf(guardedField).close();
            self->m_bloc->add(feedback::SendFeedBack{{}, text});
        },
        QStringLiteral("Enter Feedback"), popUp);
    // Focus goes to the inner text edit once the pop-up is shown, so typing can start at once.
    field->textEdit()->setFocus();
}
