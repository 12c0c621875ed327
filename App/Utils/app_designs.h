#pragma once

#include <QString>

class QWidget;

// The shared shapes and input decorations. A decoration is a "decoration" property on the field that
// the theme's sheet draws; the field's "error" property switches its outline to red (see setError).
class AppDesigns {
public:
    // Rounded rectangle, radius 6, edge in the primary colour at 40%: a style sheet body.
    static QString border();
    // A circle of the given diameter with the same edge.
    static QString circleBorder(int diameter);

    // Radius 8; primary outline when enabled or focused, red in error; none when disabled.
    static void inputDec(QWidget* field, const QString& hintText = {});
    // Radius 5; thin outlines in 0xFF8E53FD, red in error; `label` shown in the empty field.
    static void webDec(QWidget* field, const QString& label);
    // Radius 8; thin primary outlines (also at rest), red in error; a faint hint.
    static void templateDec(QWidget* field, const QString& hintText);

    // Marks the field as showing an error (or not) and restyles it.
    static void setError(QWidget* field, bool error);
};
