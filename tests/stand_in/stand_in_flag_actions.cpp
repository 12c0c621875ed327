#include "stand_in_flag_actions.h"

#include "stand_in_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kScale = 3; // screen pixels per font pixel
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;

// A 3 by 5 pixel capital per letter, rows from the top, '#' inked.
// clang-format off
constexpr const char* kGlyphs[26] = {
    ".#." "#.#" "###" "#.#" "#.#", // a
    "##." "#.#" "##." "#.#" "##.", // b
    ".##" "#.." "#.." "#.." ".##", // c
    "##." "#.#" "#.#" "#.#" "##.", // d
    "###" "#.." "##." "#.." "###", // e
    "###" "#.." "##." "#.." "#..", // f
    ".##" "#.." "#.#" "#.#" ".##", // g
    "#.#" "#.#" "###" "#.#" "#.#", // h
    "###" ".#." ".#." ".#." "###", // i
    "..#" "..#" "..#" "#.#" ".#.", // j
    "#.#" "#.#" "##." "#.#" "#.#", // k
    "#.." "#.." "#.." "#.." "###", // l
    "#.#" "###" "###" "#.#" "#.#", // m
    "##." "#.#" "#.#" "#.#" "#.#", // n
    ".#." "#.#" "#.#" "#.#" ".#.", // o
    "##." "#.#" "##." "#.." "#..", // p
    ".#." "#.#" "#.#" "##." ".##", // q
    "##." "#.#" "##." "#.#" "#.#", // r
    ".##" "#.." ".#." "..#" "##.", // s
    "###" ".#." ".#." ".#." ".#.", // t
    "#.#" "#.#" "#.#" "#.#" "###", // u
    "#.#" "#.#" "#.#" "#.#" ".#.", // v
    "#.#" "#.#" "###" "###" "#.#", // w
    "#.#" "#.#" ".#." "#.#" "#.#", // x
    "#.#" "#.#" ".#." ".#." ".#.", // y
    "###" "..#" ".#." "#.." "###", // z
};
// clang-format on

void drawLetter(QImage& image, QChar letter, int left, int top) {
    const int index = letter.unicode() - 'a';
    if (index < 0 || index >= 26)
        return;
    const char* rows = kGlyphs[index];
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            if (rows[y * kGlyphWidth + x] == '#')
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        image.setPixel(left + x * kScale + dx, top + y * kScale + dy, qRgb(255, 255, 255));
}

} // namespace

QByteArray standInFlagPng(const QString& code) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The hue follows the code, so neighbouring entries of the list look different.
    const int hue = (code.size() == 2 ? (code.at(0).unicode() * 31 + code.at(1).unicode() * 17) : 0) % 360;
    image.fill(QColor::fromHsv(hue, 170, 170));
    const int textWidth = 2 * kGlyphWidth * kScale + kScale;
    const int left = (kWidth - textWidth) / 2;
    const int top = (kHeight - kGlyphHeight * kScale) / 2;
    for (int i = 0; i < code.size() && i < 2; ++i)
        drawLetter(image, code.at(i), left + i * (kGlyphWidth + 1) * kScale, top);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void installFlagImages(StandInServer& server) {
    server.setFileFolder(QString(flag_sample::kFlagPath), [](const StandInRequest& request) {
        static const QRegularExpression flagPath(QStringLiteral("^/flags/w40/([a-z]{2})\\.png$"));
        const QRegularExpressionMatch match = flagPath.match(request.path);
        if (!match.hasMatch())
            return StandInReply::raw(QByteArrayLiteral("Not found"), "text/plain", 404);
        StandInReply reply = StandInReply::raw(standInFlagPng(match.captured(1)), "image/png");
        // A flag does not change: a client may keep it for a year without asking again.
        reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=31536000, immutable")));
        reply.headers.append(qMakePair(QByteArray("Last-Modified"), QByteArray("Mon, 01 Jan 2024 00:00:00 GMT")));
        return reply;
    });
}
