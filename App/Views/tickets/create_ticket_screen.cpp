/*
 * Builds the support-ticket form and redraws it from the bloc's state: a loader page while
 * loading, the form once loaded, and a pop with true once the ticket is created. SupportTypeSheet
 * floats over the lower half of the screen and sends the clicked issue name back into the
 * read-only support-type field. A picture is kept only in m_picture; each pick or removal re-sends
 * the shown categories as UpdateDatas so that the bloc emits a state and render swaps the add tile
 * and the preview. Submit validates both text fields and then hands every value to the bloc as one
 * CreateTicket event.
 */
#include "Views/tickets/create_ticket_screen.h"

#include "Bloc/tickets/create_ticket_bloc.h"
#include "Services/file_picker_services.h"
#include "Services/service_registry.h"
#include "Utils/app_style.h"
#include "Utils/context_extension.h"
#include "Utils/decorated_text_field.h"
#include "Utils/gradient_button.h"
#include "Utils/screen_units.h"
#include "Views/tickets/support_widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Width in pixels of this page, not of the screen, above which the attachment sits beside the
// fields and the picture box grows.
constexpr int kWideWindow = 700;
constexpr int kTitlePx = 18;

// Returns the error text for an empty value and nullopt when the value passes.
std::optional<QString> supportTypeValidator(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Select Support Type");
    return std::nullopt;
}

std::optional<QString> descriptionValidator(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Description must be filled !");
    return std::nullopt;
}

// For example, a 900 px page gives half the screen width by half its height; a 600 px page gives
// the full width by a fifth of the height.
QSize pictureBox(int windowWidth) {
    if (windowWidth > kWideWindow)
        return {qRound(ScreenUnits::w(50)), qRound(ScreenUnits::h(50))};
    return {qRound(ScreenUnits::w(100)), qRound(ScreenUnits::h(20))};
}

} // namespace

// The sheet stays out of any layout and starts hidden; openChooser and arrange size it to the
// parent's lower half.
SupportTypeSheet::SupportTypeSheet(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("supportTypeSheet"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    scroll->setWidget(content);
    column->addWidget(scroll);
    hide();
}

void SupportTypeSheet::setCategories(const QList<IssueCategoryModel>& categories) {
    // render passes the categories on every Loaded state, so the buttons are rebuilt only when a
    // name or an issue list differs. The count check forces the first build: with an empty list,
    // the first call adds only the stretch, and later empty calls then see one item and return.
    if (categories.size() == m_categories.size() &&
        std::equal(categories.begin(), categories.end(), m_categories.begin(),
                   [](const auto& a, const auto& b) { return a.category == b.category && a.issues == b.issues; }) &&
        m_list->count() > 0)
        return;
    m_categories = categories;
    // Stretch items have no widget, so delete receives null for them.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* content = m_list->parentWidget();
    for (const IssueCategoryModel& category : categories) {
        QLabel* name =
            AppStyle::label(category.category, QStringLiteral("categoryLabel"), content, QStringLiteral("accent"));
        name->setFont(AppStyle::font(kTitlePx, QFont::Bold));
        m_list->addWidget(name);
        for (const QString& issue : category.issues) {
            auto* button = new QPushButton(issue, content);
            button->setObjectName(QStringLiteral("issueButton"));
            button->setFont(AppStyle::font(kTitlePx));
            button->setCursor(Qt::PointingHandCursor);
            AppStyle::setRole(button, QStringLiteral("link"));
            // The issue text is captured by value; the sheet hides before emitting, so the
            // receiver can move focus elsewhere.
            connect(button, &QPushButton::clicked, this, [this, issue] {
                hide();
                emit chosen(issue);
            });
            m_list->addWidget(button, 0, Qt::AlignLeft);
            m_list->setAlignment(button, Qt::AlignLeft);
            button->setContentsMargins(24, 0, 0, 0);
        }
    }
    m_list->addStretch(1);
}

void SupportTypeSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

CreateTicketScreen::CreateTicketScreen(CreateTicketBloc* bloc, QWidget* parent)
    : QWidget(parent)
    , m_bloc(bloc) {
    setObjectName(QStringLiteral("CreateTicketScreen"));
    setAutoFillBackground(true);
    // The bloc becomes the page's child and is destroyed with it; the destructor closes it first.
    m_bloc->setParent(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new SupportPageBar(QStringLiteral("Create Ticket"), this));

    m_body = new QStackedWidget(this);
    // render switches pages by index, so the loader must stay at 0 and the form at 1.
    m_body->addWidget(supportLoader(QStringLiteral("createTicketLoader"), m_body));
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("createTicketForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    const int inset = qRound(ScreenUnits::sp(20));
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(12);

    m_upper = new QBoxLayout(QBoxLayout::LeftToRight);
    auto* fields = new QVBoxLayout;
    DecoratedTextFieldOptions type;
    type.name = QStringLiteral("supportType");
    type.label = QStringLiteral("Support Type :");
    type.hint = QStringLiteral("Select");
    // The field cannot be typed into; it is filled only from the sheet, and a click, Space or
    // Enter opens the sheet.
    type.readOnly = true;
    type.validator = &supportTypeValidator;
    type.onSubmitted = [this](const QString&) { openChooser(); };
    m_supportType = new DecoratedTextField(std::move(type), form);
    // The filter on the inner line edit turns clicks and Space into openChooser calls.
    m_supportType->lineEdit()->installEventFilter(this);
    m_supportType->lineEdit()->setCursor(Qt::PointingHandCursor);
    fields->addWidget(m_supportType);
    fields->addWidget(
        supportLabel(QStringLiteral("Severity :"), QStringLiteral("severityTitleLabel"), kTitlePx, false, form));
    m_severity = new QComboBox(form);
    m_severity->setObjectName(QStringLiteral("severityComboBox"));
    m_severity->setAccessibleName(QStringLiteral("Severity"));
    m_severity->addItems(severities());
    // Low is preselected, so the severity is never empty at submit.
    m_severity->setCurrentIndex(0);
    fields->addWidget(m_severity);
    fields->addStretch(1);
    m_upper->addLayout(fields, 1);

    auto* attachmentColumn = new QVBoxLayout;
    m_attachmentTitle =
        supportLabel(QStringLiteral("Attachment :"), QStringLiteral("attachmentTitleLabel"), kTitlePx, false, form);
    attachmentColumn->addWidget(m_attachmentTitle);
    m_attachment = new QWidget(form);
    m_attachment->setObjectName(QStringLiteral("attachmentField"));
    auto* attachmentLayout = new QVBoxLayout(m_attachment);
    attachmentLayout->setContentsMargins(0, 0, 0, 0);
    m_addPicture = new QPushButton(QStringLiteral("Tap to Add"), m_attachment);
    m_addPicture->setObjectName(QStringLiteral("addPictureButton"));
    m_addPicture->setCursor(Qt::PointingHandCursor);
    m_addPicture->setFont(AppStyle::font(kTitlePx));
    AppStyle::setRole(m_addPicture, QStringLiteral("pictureTile"));
    // The task is discarded; the coroutine runs on by itself and checks through a QPointer that
    // the page still exists.
    connect(m_addPicture, &QPushButton::clicked, this, [this] {
        auto task = pickPicture();
        Q_UNUSED(task);
    });
    attachmentLayout->addWidget(m_addPicture);
    m_preview = new QWidget(m_attachment);
    m_preview->setObjectName(QStringLiteral("picturePreview"));
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* remove = new QToolButton(m_preview);
    remove->setObjectName(QStringLiteral("removePictureButton"));
    remove->setText(QStringLiteral("\u2715"));
    remove->setToolTip(QStringLiteral("Remove picture"));
    remove->setAccessibleName(QStringLiteral("Remove picture"));
    connect(remove, &QToolButton::clicked, this, &CreateTicketScreen::removePicture);
    previewLayout->addWidget(remove, 0, Qt::AlignRight);
    m_previewPicture = new QPushButton(m_preview);
    m_previewPicture->setObjectName(QStringLiteral("picturePreviewButton"));
    m_previewPicture->setAccessibleName(QStringLiteral("Picture"));
    m_previewPicture->setFlat(true);
    connect(m_previewPicture, &QPushButton::clicked, this, &CreateTicketScreen::showPicture);
    previewLayout->addWidget(m_previewPicture, 1);
    // Hidden until a picture is set; render shows either this preview or the add tile, never both.
    m_preview->hide();
    attachmentLayout->addWidget(m_preview);
    attachmentColumn->addWidget(m_attachment);
    m_upper->addLayout(attachmentColumn);
    column->addLayout(m_upper);

    DecoratedTextFieldOptions description;
    description.name = QStringLiteral("description");
    description.label = QStringLiteral("Description :");
    description.hint = QStringLiteral("Describe your ticket here...");
    description.lines = 4;
    description.validator = &descriptionValidator;
    m_description = new DecoratedTextField(std::move(description), form);
    column->addWidget(m_description);

    auto* create = new GradientButton(
        QStringLiteral("\u2713  Create Ticket"), [this] { submit(); }, form);
    create->setObjectName(QStringLiteral("createTicketButton"));
    create->setAccessibleName(QStringLiteral("Create Ticket"));
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(form);
    m_body->addWidget(scroll);
    outer->addWidget(m_body, 1);

    // Parented to the screen but kept out of its layout so that it overlaps the form.
    m_sheet = new SupportTypeSheet(this);
    // Validating after the choice clears an error left by an earlier empty submit.
    connect(m_sheet, &SupportTypeSheet::chosen, this, [this](const QString& issue) {
        m_supportType->setText(issue);
        m_supportType->validate();
        m_severity->setFocus();
    });

    // Each bloc state is drawn by render; arrange runs first so the box sizes are set before the
    // initial state is drawn.
    connect(m_bloc, &CreateTicketBloc::stateChanged, this, &CreateTicketScreen::render);
    arrange();
    render();
}

CreateTicketScreen::~CreateTicketScreen() {
    m_bloc->close();
}

QStringList CreateTicketScreen::severities() {
    return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
}

void CreateTicketScreen::render() {
    const CreateTicketState& state = m_bloc->state();
    // The created state only pops the page with true; no widget is updated.
    if (std::holds_alternative<CreateTicketCreated>(state)) {
        ContextExtension::navigatorPop(this, true);
        return;
    }
    const auto* loaded = std::get_if<CreateTicketLoaded>(&state);
    // Every state other than Loaded or Created shows the loader and closes an open sheet.
    if (!loaded) {
        m_sheet->hide();
        m_body->setCurrentIndex(0);
        return;
    }
    m_sheet->setCategories(loaded->categories);
    const bool picked = m_picture.has_value();
    m_addPicture->setVisible(!picked);
    m_preview->setVisible(picked);
    if (picked) {
        const QSize box = pictureBox(width());
        // KeepAspectRatioByExpanding fills the whole box, so the scaled image may exceed it on one
        // side.
        m_previewPicture->setIcon(QIcon(QPixmap(*m_picture).scaled(box, Qt::KeepAspectRatioByExpanding)));
        m_previewPicture->setIconSize(box);
    }
    m_body->setCurrentIndex(1);
}

void CreateTicketScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Beside the fields on a wide window, under them on a narrow one.
void CreateTicketScreen::arrange() {
    // Runs on every resize, so the direction, spacing, box sizes and title visibility follow the
    // page width; the title is hidden when wide.
    const bool wide = width() > kWideWindow;
    m_upper->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_upper->setSpacing(wide ? qRound(ScreenUnits::w(10)) : 12);
    m_attachmentTitle->setVisible(!wide);
    const QSize box = pictureBox(width());
    m_addPicture->setFixedSize(box);
    m_previewPicture->setFixedSize(box);
    // A hidden sheet keeps its old geometry until openChooser sets it again.
    if (m_sheet->isVisible())
        m_sheet->setGeometry(0, height() / 2, width(), height() - height() / 2);
}

// Both branches fall through to the base filter, so the line edit still receives the event after
// the chooser opens.
bool CreateTicketScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_supportType->lineEdit() && event->type() == QEvent::MouseButtonRelease)
        openChooser();
    else if (watched == m_supportType->lineEdit() && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        openChooser();
    return QWidget::eventFilter(watched, event);
}

void CreateTicketScreen::openChooser() {
    // Lower half of the page: with height 601 the sheet starts at y 300 and is 301 px tall, so odd
    // heights lose no pixel.
    m_sheet->setGeometry(0, height() / 2, width(), height() - height() / 2);
    m_sheet->show();
    m_sheet->raise();
    // Focus on the sheet lets its keyPressEvent receive Escape.
    m_sheet->setFocus();
}

void CreateTicketScreen::submit() {
    // Both fields show their errors, whichever fails.
    const bool typeValid = m_supportType->validate();
    const bool descriptionValid = m_description->validate();
    if (!typeValid || !descriptionValid)
        return;
    // The leading braces fill the event's base; the picture may be nullopt, and the texts are sent
    // as shown.
    m_bloc->add(CreateTicket{{}, m_picture, m_supportType->text(), m_severity->currentText(), m_description->text()});
}

// Categories of the Loaded state, or an empty list in any other state.
QList<IssueCategoryModel> CreateTicketScreen::shownCategories() const {
    const auto* loaded = std::get_if<CreateTicketLoaded>(&m_bloc->state());
    return loaded ? loaded->categories : QList<IssueCategoryModel>();
}

QCoro::Task<> CreateTicketScreen::pickPicture() {
    QPointer<CreateTicketScreen> self(this);
    // Single selection; the await may outlive the page, hence the check below.
    const std::optional<PickedFile> file = co_await getIt<FilePickerServices>().selectFiles(false);
    if (!self)
        co_return;
    // A cancelled pick, or a picture already set, leaves m_picture unchanged; UpdateDatas is sent
    // either way, so render runs.
    if (file && !m_picture)
        m_picture = file->path;
    m_bloc->add(UpdateDatas{{}, shownCategories()});
}

// Re-sends the current categories so that the bloc emits a state and render hides the preview.
void CreateTicketScreen::removePicture() {
    m_picture.reset();
    m_bloc->add(UpdateDatas{{}, shownCategories()});
}

void CreateTicketScreen::showPicture() {
    if (!m_picture)
        return;
    // Scaled to fit 80% of the screen's width and height with its aspect ratio kept, then shown in
    // a content dialog.
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("pictureFullView"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(*m_picture)
                           .scaled(qRound(ScreenUnits::w(80)), qRound(ScreenUnits::h(80)), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation));
    ContextExtension::showContentDialog(this, picture);
}
