/*
 * Builds one card per given upload, in list order, in a scrolling column with a stretch below so a
 * short list sits at the top. Each card shows the name and date on one line, then gender and
 * reason. A missing date or gender shows as empty text, and a missing reason shows as "Not
 * Mentioned". The cards are built once in the constructor and are not redrawn later.
 */
#include "Views/settings/pending_upload_screen.h"

#include "Utils/app_style.h"
#include "Utils/screen_units.h"
#include "Utils/text_extensions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kTextPx = 18;

// All card lines share one font size and one style role.
QLabel* cardText(const QString& text, const QString& objectName, QWidget* parent) {
    QLabel* label = AppStyle::label(text, objectName, parent, QStringLiteral("uploadCardText"));
    label->setFont(AppStyle::font(kTextPx));
    return label;
}

QFrame* uploadCard(const UploadAudioModel& upload, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("pendingUploadCard"));
    AppStyle::setRole(card, QStringLiteral("uploadCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(cardText(QStringLiteral("Name : ") + DevDebugExtension::makeSmall(upload.patientName),
                            QStringLiteral("pendingNameLabel"), card));
    top->addStretch(1);
    // A missing date still takes its place at the right, as an empty label.
    top->addWidget(cardText(upload.selDate.value_or(QString()), QStringLiteral("pendingDateLabel"), card));
    column->addLayout(top);
    column->addWidget(cardText(QStringLiteral("Gender : ") + upload.txtGender.value_or(QString()),
                               QStringLiteral("pendingGenderLabel"), card));
    column->addWidget(cardText(QStringLiteral("Reason : ") + upload.reason.value_or(QStringLiteral("Not Mentioned")),
                               QStringLiteral("pendingReasonLabel"), card));
    return card;
}

} // namespace

PendingUploadScreen::PendingUploadScreen(QList<UploadAudioModel> uploads, QWidget* parent)
    : QWidget(parent)
    , m_uploads(std::move(uploads)) {
    setObjectName(QStringLiteral("PendingUploadScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pendingUploadList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The 20 sp inset is scaled by ScreenUnits and rounded to whole pixels.
    const int inset = qRound(ScreenUnits::sp(20));
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(12);
    // The cards are built from the stored copy of the list, and any later change to that member
    // does not redraw them.
    for (const UploadAudioModel& upload : std::as_const(m_uploads))
        column->addWidget(uploadCard(upload, content));
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}
