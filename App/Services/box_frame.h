#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The frames of a box file: [length u32][key][value][crc32 u32], little-endian, the length counting the whole
// frame. Kept free of Qt so that the reader can be fuzzed on its own.
namespace boxframe {

enum class KeyType : std::uint8_t { Integer = 0, Text = 1 };

enum class ValueType : std::uint8_t { None = 0, Integer = 1, Real = 2, YesNo = 3, Text = 4 };

constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kChecksumSize = 4;
constexpr std::size_t kMinimumFrameLength = kLengthSize + kChecksumSize;
constexpr std::size_t kMaximumTextKeyBytes = 255;

struct Value {
    ValueType type = ValueType::None;
    double number = 0; // Integer (stored as a double) and Real
    bool yesNo = false;
    std::string text; // UTF-8

    static Value none() { return {}; }
    static Value integer(std::int64_t n) { return {ValueType::Integer, static_cast<double>(n), false, {}}; }
    static Value real(double d) { return {ValueType::Real, d, false, {}}; }
    static Value flag(bool b) { return {ValueType::YesNo, 0, b, {}}; }
    static Value utf8(std::string s) { return {ValueType::Text, 0, false, std::move(s)}; }

    friend bool operator==(const Value&, const Value&) = default;
};

// The key as it is spelled in the frame, its type byte included: a box keeps its keys in this form, so that
// integer and text keys never collide and opening needs no conversion.
std::string textKey(std::string_view utf8);
std::string integerKey(std::uint32_t key);

// One frame that passed every check: its bytes lie inside the buffer it was read from.
struct FrameView {
    std::uint32_t length = 0;
    std::string_view key; // type byte included, as above
    bool deletion = false;
    ValueType valueType = ValueType::None;
    std::string_view valueBytes; // the bytes after the value's type byte (text: after its byte count)
};

enum class ReadStatus {
    Ok,
    Truncated,   // fewer than 4 bytes left, or the length runs past the end
    BadLength,   // length below 8
    BadChecksum, // the checksum does not match
    Undecodable, // the checksum matches, but key or value does not fit the frame or has an unknown type
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    FrameView frame;
    // For Undecodable: the type byte that could not be read (a key type or a value type).
    std::uint8_t offendingType = 0;
};

// Reads the frame at the start of `data`; never looks past `size` nor past the frame's own length. Without
// `verifyChecksum` it only re-reads a frame that was accepted before.
ReadResult readFrame(const std::uint8_t* data, std::size_t size, bool verifyChecksum = true);

// The value of an accepted frame (a deletion frame gives none).
Value decodeValue(const FrameView& frame);

// Appends one frame for a raw key (see textKey); a null value makes a deletion frame. Fails, appending
// nothing, when the frame would not fit its 32-bit length.
bool appendFrame(std::string& out, std::string_view rawKey, const Value* value);

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size);

} // namespace boxframe
