#pragma once

#include "Models/speciality.h"

#include <QList>
#include <QString>

#include <optional>

// The profile form's rules that need no widget: the signature text and the checks of the fields the
// shared validators do not cover.
namespace profile_rules {

// A stored signature as the form shows it: a blank that starts a line is dropped.
QString storedSignature(const QString& signature);
// The four lines offered when none is stored; the title stands as stored, its "." included.
QString defaultSignature(const QString& title, const QString& name, const QString& specialty, const QString& practice);

// Rewrites one line after a change of the field that feeds it: `index` 1 is the title and name line
// (the title when `isTitle`), 2 the specialty, 3 the practice. A signature without that line, or whose
// title and name line has no ".", comes back unchanged: the provider's own signature is never cut.
QString changeSign(const QString& signature, int index, const QString& text, bool isTitle = false);

// A stored title without its dots ("Dr." gives "Dr"); none for an empty one.
std::optional<QString> titleChoice(const std::optional<QString>& stored);
// The id, as text, of the first specialty of that name; none when the list has none or it has no id.
std::optional<QString> specialtyId(const QList<Speciality>& specialities, const QString& name);

std::optional<QString> validateAddress(const QString& text);
std::optional<QString> validateCity(const QString& text);
std::optional<QString> validateState(const QString& text);
std::optional<QString> validateZip(const QString& text);
std::optional<QString> validateSignature(const QString& text);

} // namespace profile_rules
