// libFuzzer target over the box-file frame reader: walks the input as opening a box does.
#include "Services/box_frame.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void walk(const std::uint8_t* data, std::size_t size) {
    std::size_t offset = 0;
    while (offset < size) {
        const boxframe::ReadResult result = boxframe::readFrame(data + offset, size - offset);
        if (result.status != boxframe::ReadStatus::Ok)
            break;
        const std::uint32_t length = result.frame.length;
        require(length >= boxframe::kMinimumFrameLength && length <= size - offset);

        // The accepted frame again, alone in an allocation of its exact length: any read past the frame
        // trips the address sanitizer.
        auto exact = std::make_unique<std::uint8_t[]>(length);
        std::memcpy(exact.get(), data + offset, length);
        const boxframe::ReadResult alone = boxframe::readFrame(exact.get(), length);
        require(alone.status == boxframe::ReadStatus::Ok && alone.frame.length == length);

        const boxframe::Value value = boxframe::decodeValue(alone.frame);
        require(value.text.size() < length);

        // Frames are canonical, except for a yes/no byte other than 0 or 1.
        const bool canonical = alone.frame.deletion || alone.frame.valueType != boxframe::ValueType::YesNo ||
                               static_cast<std::uint8_t>(alone.frame.valueBytes[0]) <= 1;
        if (canonical) {
            std::string again;
            require(boxframe::appendFrame(again, alone.frame.key, alone.frame.deletion ? nullptr : &value));
            require(again.size() == length && std::memcmp(again.data(), exact.get(), length) == 0);
        }
        offset += length;
    }
}

std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Mutations almost never keep a checksum right; a copy with every checksum rewritten lets the key and value
// decoding see arbitrary frames as well.
std::unique_ptr<std::uint8_t[]> withChecksumsFixed(const std::uint8_t* data, std::size_t size) {
    auto copy = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(copy.get(), data, size);
    std::size_t offset = 0;
    while (size - offset >= boxframe::kLengthSize) {
        const std::uint32_t length = readU32(copy.get() + offset);
        if (length < boxframe::kMinimumFrameLength || length > size - offset)
            break;
        const std::uint32_t crc = boxframe::crc32Of(copy.get() + offset, length - boxframe::kChecksumSize);
        for (std::size_t i = 0; i < 4; ++i)
            copy[offset + length - 4 + i] = static_cast<std::uint8_t>((crc >> (8 * i)) & 0xFF);
        offset += length;
    }
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    walk(data, size);
    walk(withChecksumsFixed(data, size).get(), size);
    return 0;
}
