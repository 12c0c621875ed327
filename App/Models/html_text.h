#pragma once

#include <QString>

// The plain text of an HTML fragment: tags dropped, the usual named and numeric entities decoded,
// blanks trimmed. Shared by the note record and the text helpers of the screens.
QString removeTags(QString text);
