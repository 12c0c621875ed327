#include "Utils/check_box_selector.h"

#include "Utils/context_extension.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

CheckBoxSelector::CheckBoxSelector(QStringList options, QWidget* parent)
    : QWidget(parent)
    , m_continue(new QPushButton(QStringLiteral("Continue"), this)) {
    setObjectName(QStringLiteral("checkBoxSelector"));
    auto* column = new QVBoxLayout(this);
    for (const QString& option : options) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("optionCheckBox"));
        box->setText(option);
        box->setCursor(Qt::PointingHandCursor);
        connect(box, &QCheckBox::toggled, this, [this, option](bool ticked) { toggle(option, ticked); });
        column->addWidget(box);
    }
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setFlat(true);
    m_continue->setCursor(Qt::PointingHandCursor);
    m_continue->setEnabled(false);
    column->addWidget(m_continue, 0, Qt::AlignRight);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        const QStringList chosen = m_selection;
        emit continued(chosen);
        // Closes the dialog it is shown in, handing back the choice.
        ContextExtension::dialogOf(this).close(chosen);
    });
}

void CheckBoxSelector::toggle(const QString& option, bool ticked) {
    if (ticked) {
        if (!m_selection.contains(option))
            m_selection.append(option);
    } else {
        m_selection.removeOne(option);
    }
    m_continue->setEnabled(!m_selection.isEmpty());
}
