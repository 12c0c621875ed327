/*
 * Builds the placeholder frame that holds a work-pane part's place: a centred title naming the
 * part for its kind and a detail line naming the selected patient. The constructor stacks the two
 * labels between stretches, and setAppointment later stores the paused-visit data, sets the
 * appointmentId property and fills or clears the detail line.
 */
#include "Views/home/work_pane_placeholder.h"

#include "Services/local_datas.h"
#include "Utils/text_extensions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Each kind maps to one line of title text; the empty return after the switch is reached only for
// a value outside the three enumerators, such as one cast from an integer.
QString titleOf(WorkPanePlaceholder::Kind kind) {
    switch (kind) {
    case WorkPanePlaceholder::Kind::VisitPart:
        return QStringLiteral("Visit part (PcStartVisitPart): capture, dictate or upload a visit");
    case WorkPanePlaceholder::Kind::SoupNote:
        return QStringLiteral("Note panel (PCSoupNote): the note of the completed visit");
    case WorkPanePlaceholder::Kind::AppointmentCreation:
        return QStringLiteral("New-appointment form (AppointmentCreationScreen)");
    }
    return {};
}

// Each kind gets its own object name, so style sheets and lookups by name can tell the three
// placeholders apart; an unknown value gives an empty name, as in titleOf.
QString objectNameOf(WorkPanePlaceholder::Kind kind) {
    switch (kind) {
    case WorkPanePlaceholder::Kind::VisitPart:
        return QStringLiteral("visitPartPlaceholder");
    case WorkPanePlaceholder::Kind::SoupNote:
        return QStringLiteral("soupNotePlaceholder");
    case WorkPanePlaceholder::Kind::AppointmentCreation:
        return QStringLiteral("appointmentCreationPlaceholder");
    }
    return {};
}

} // namespace

WorkPanePlaceholder::WorkPanePlaceholder(Kind kind, QString identityKey, QWidget* parent)
    : QFrame(parent)
    , m_kind(kind)
    , m_identityKey(std::move(identityKey)) {
    setObjectName(objectNameOf(kind));
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("workPanePlaceholderLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setText(titleOf(kind));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    // The device font keeps its family and other settings; only its pixel size is forced to 18 for
    // the title.
    QFont font = LocalDatas::deviceFontStyle();
    font.setPixelSize(18);
    title->setFont(font);

    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("workPaneDetailLabel"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);

    // The stretches above and below keep the title and detail centred vertically, whatever height
    // the frame is given.
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(m_detail);
    layout->addStretch();
}

void WorkPanePlaceholder::setAppointment(const std::optional<AppointmentDetails>& appointment,
                                         const std::optional<PausedData>& pausedData) {
    // Stored before the null check, so a call without an appointment still replaces the paused
    // data, by default with nothing.
    m_pausedData = pausedData;
    // The id goes into a dynamic property, empty when nothing is selected, so it can be read by
    // name from outside the class.
    setProperty("appointmentId", appointment ? appointment->bookingappointment_id : QString());
    if (!appointment) {
        m_detail->clear();
        return;
    }
    // A missing name and an empty one both show as "Unknown"; any other name is shown after
    // DevDebugExtension::capitalize.
    const QString name = appointment->patient_name.value_or(QString());
    m_detail->setText(QStringLiteral("Patient Name : %1")
                          .arg(name.isEmpty() ? QStringLiteral("Unknown") : DevDebugExtension::capitalize(name)));
}
