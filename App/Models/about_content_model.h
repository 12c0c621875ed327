#pragma once

#include <QString>

// One bullet point of a help section: its lead-in and the text that follows it on the same line.
struct AboutContentModel {
    QString title;
    QString content;
};
