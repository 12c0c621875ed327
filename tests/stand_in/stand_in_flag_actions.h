#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

class StandInServer;

namespace flag_sample {

// Where the flag images are served: the build's default flag-image host points here.
inline constexpr QLatin1StringView kFlagPath{"/flags/"};

} // namespace flag_sample

// The stand-in's own flag picture of a lower-case two-letter country code: a PNG 40 pixels wide in a
// colour of its own, with the code written on it.
QByteArray standInFlagPng(const QString& code);

// Flag images at "/flags/w40/<code>.png" for every two-letter code, with the caching headers of a
// public image service; anything else under "/flags/" is not found.
void installFlagImages(StandInServer& server);
