/*
 * Encodes and decodes the frames of a box file. appendFrame writes the length, the raw key, a
 * typed value and a CRC-32 of everything before it. readFrame checks the bounds, length, checksum
 * and layout of the frame at the start of a buffer, and returns views into that buffer.
 * decodeValue turns such a view into a Value without checking sizes again, because readFrame only
 * returns Ok once the value fills the frame exactly. Every multi-byte number is little-endian and
 * handled byte by byte, so the host's byte order never matters.
 */
#include "Services/box_frame.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace boxframe {

namespace {

// Assembles the four bytes low byte first: bytes 01 00 00 00 give 1 on any host.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void appendU32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

// The double's IEEE bits are taken with memcpy and written low byte first, so an Integer or Real
// round-trips bit for bit through readDouble.
void appendDouble(std::string& out, double d) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof d);
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

double readDouble(const char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[i])) << (8 * i);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Size of a well-formed raw key, or 0.
std::size_t rawKeySize(const std::uint8_t* p, std::size_t size) {
    if (size < 1)
        return 0;
    // An integer key is its type byte plus four bytes, so at least 5 bytes must be present.
    if (p[0] == static_cast<std::uint8_t>(KeyType::Integer))
        return size >= 5 ? 5 : 0;
    if (p[0] == static_cast<std::uint8_t>(KeyType::Text)) {
        if (size < 2)
            return 0;
        const std::size_t n = p[1];
        // Comparing size - 2 with n cannot overflow. For the text key "ab", the bytes are 01 02
        // 'a' 'b', which gives 4; with only 3 bytes present it gives 0.
        return size - 2 >= n ? 2 + n : 0;
    }
    return 0;
}

} // namespace

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
    // The CRC starts from zlib's initial value and is fed in chunks that each fit zlib's uInt
    // length.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; frames never exceed it, but stay correct for any size.
    while (size > 0) {
        const uInt chunk =
            size > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max() : static_cast<uInt>(size);
        crc = ::crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string textKey(std::string_view utf8) {
    std::string key;
    key.reserve(2 + utf8.size());
    key.push_back(static_cast<char>(KeyType::Text));
    // The count byte is the size cut to 8 bits. appendFrame then refuses any key whose count byte
    // does not match its actual bytes.
    key.push_back(static_cast<char>(static_cast<std::uint8_t>(utf8.size())));
    key.append(utf8);
    return key;
}

std::string integerKey(std::uint32_t value) {
    // The key takes 5 bytes: the type byte and then the value, little-endian.
    std::string key(1, static_cast<char>(KeyType::Integer));
    appendU32(key, value);
    return key;
}

ReadResult readFrame(const std::uint8_t* data, std::size_t size, bool verifyChecksum) {
    ReadResult result;
    if (size < kLengthSize) {
        result.status = ReadStatus::Truncated;
        return result;
    }
    // The checks run in this order: fewer than 4 bytes is Truncated, a length below 8 is
    // BadLength, and a length past the buffer is Truncated.
    const std::uint32_t length = readU32(data);
    if (length < kMinimumFrameLength) {
        result.status = ReadStatus::BadLength;
        return result;
    }
    if (length > size) {
        result.status = ReadStatus::Truncated;
        return result;
    }
    // The checksum covers the length field, the key and the value, and sits in the frame's last
    // four bytes.
    const std::size_t bodyEnd = length - kChecksumSize;
    if (verifyChecksum && crc32Of(data, bodyEnd) != readU32(data + bodyEnd)) {
        result.status = ReadStatus::BadChecksum;
        return result;
    }

    // The status is set to Undecodable in advance, so each early return below reports it.
    result.status = ReadStatus::Undecodable;
    const std::uint8_t* p = data + kLengthSize;
    std::size_t left = bodyEnd - kLengthSize;
    const std::size_t keySize = rawKeySize(p, left);
    if (keySize == 0) {
        // When the key area is empty there is no type byte to report, so 0 is given.
        result.offendingType = left > 0 ? p[0] : 0;
        return result;
    }
    FrameView frame;
    frame.length = length;
    frame.key = std::string_view(reinterpret_cast<const char*>(p), keySize);
    p += keySize;
    left -= keySize;

    if (left == 0) {
        // Nothing after the key marks a deletion. A text key "ab" gives a 12-byte frame: 4 length
        // bytes, 4 key bytes, 4 checksum bytes.
        frame.deletion = true;
    } else {
        const std::uint8_t type = p[0];
        ++p;
        --left;
        result.offendingType = type;
        std::size_t expected = 0;
        switch (type) {
        case static_cast<std::uint8_t>(ValueType::None):
            expected = 0;
            break;
        case static_cast<std::uint8_t>(ValueType::Integer):
        case static_cast<std::uint8_t>(ValueType::Real):
            expected = 8;
            break;
        case static_cast<std::uint8_t>(ValueType::YesNo):
            expected = 1;
            break;
        case static_cast<std::uint8_t>(ValueType::Text): {
            // A text value needs its 4-byte count before the expected size is known.
            if (left < 4)
                return result;
            const std::uint32_t n = readU32(p);
            p += 4;
            left -= 4;
            expected = n;
            break;
        }
        default:
            return result; // lists, maps and records: never written by this program
        }
        // The value must fill the frame exactly; leftover bytes mean it is not what the frame claims.
        if (left != expected)
            return result;
        frame.valueType = static_cast<ValueType>(type);
        frame.valueBytes = std::string_view(reinterpret_cast<const char*>(p), left);
    }
    result.status = ReadStatus::Ok;
    // The type byte matters only for Undecodable, so an accepted frame reports 0.
    result.offendingType = 0;
    result.frame = frame;
    return result;
}

Value decodeValue(const FrameView& frame) {
    if (frame.deletion)
        return Value::none();
    switch (frame.valueType) {
    case ValueType::None:
        return Value::none();
    case ValueType::Integer:
        // The Integer is rebuilt from its stored double directly, not through Value::integer,
        // which takes an int64.
        return {ValueType::Integer, readDouble(frame.valueBytes.data()), false, {}};
    case ValueType::Real:
        return Value::real(readDouble(frame.valueBytes.data()));
    case ValueType::YesNo:
        // A YesNo value carries exactly one byte, as readFrame required.
        return Value::flag(frame.valueBytes[0] != 0);
    case ValueType::Text:
        return Value::utf8(std::string(frame.valueBytes));
    }
    // This is reached only for a valueType outside the enum.
    return Value::none();
}

bool appendFrame(std::string& out, std::string_view rawKey, const Value* value) {
    // The raw key must be exactly one well-formed key, with no trailing bytes.
    if (rawKeySize(reinterpret_cast<const std::uint8_t*>(rawKey.data()), rawKey.size()) != rawKey.size())
        return false;
    std::size_t valueSize = 0;
    if (value) {
        switch (value->type) {
        case ValueType::None:
            valueSize = 1;
            break;
        case ValueType::Integer:
        case ValueType::Real:
            valueSize = 9;
            break;
        case ValueType::YesNo:
            valueSize = 2;
            break;
        case ValueType::Text:
            valueSize = 5 + value->text.size();
            break;
        }
    }
    // For example, the text key "ab" with a YesNo value gives 4 + 4 + 2 + 4 = 14.
    const std::size_t length = kLengthSize + rawKey.size() + valueSize + kChecksumSize;
    // This check runs before anything is appended, so out stays unchanged on failure.
    if (length > std::numeric_limits<std::uint32_t>::max())
        return false;

    const std::size_t start = out.size();
    out.reserve(start + length);
    appendU32(out, static_cast<std::uint32_t>(length));
    out.append(rawKey);
    if (value) {
        out.push_back(static_cast<char>(value->type));
        switch (value->type) {
        case ValueType::None:
            break;
        case ValueType::Integer:
        case ValueType::Real:
            appendDouble(out, value->number);
            break;
        case ValueType::YesNo:
            out.push_back(value->yesNo ? 1 : 0);
            break;
        case ValueType::Text:
            appendU32(out, static_cast<std::uint32_t>(value->text.size()));
            out.append(value->text);
            break;
        }
    }
    // The checksum is computed over this frame's bytes only, from its length field on, which
    // matches the range readFrame checks.
    appendU32(out, crc32Of(reinterpret_cast<const std::uint8_t*>(out.data() + start), out.size() - start));
    return true;
}

} // namespace boxframe
