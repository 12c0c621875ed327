#pragma once

#include "Models/about_content_model.h"

#include <QList>
#include <QString>

#include <optional>

// One section of a help topic: a heading, an optional paragraph and optional bullet points.
struct HelpSection {
    QString title;
    std::optional<QString> content;
    QList<AboutContentModel> bulletPoints;
};

// The built-in help of the three ways to start a visit. Made on first use and kept for the process.
class JsonData {
public:
    static const QList<HelpSection>& captureConversation();
    static const QList<HelpSection>& dictateNotes();
    static const QList<HelpSection>& upload();
};
