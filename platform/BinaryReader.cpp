/*
 * Every read passes through Take, which checks the sticky failed flag and the bytes left, then
 * returns a pointer into the buffer and advances. A failed read leaves the position where it was.
 * Integers are assembled byte by byte, so the result does not depend on the host's byte order.
 */
#include "platform/BinaryReader.h"

#include <cstring>

namespace kes {

bool BinaryReader::Take(std::size_t count, const uint8_t *&out) {
    // Comparing with `size_ - pos_` cannot overflow for a huge count, and it is valid because Take
    // and Seek never move the position past `size_`.
    if (failed_ || count > size_ - pos_) {
        failed_ = true;
        return false;
    }
    out = data_ + pos_;
    pos_ += count;
    return true;
}

template <typename T> bool BinaryReader::ReadLittle(T &value) {
    const uint8_t *p = nullptr;
    if (!Take(sizeof(T), p))
        return false;
    // Values are built in 64 bits and then narrowed, so for example the bytes FE FF read as
    // int16_t give -2.
    uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    value = static_cast<T>(v);
    return true;
}

bool BinaryReader::ReadU8(uint8_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadU16(uint16_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadU32(uint32_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadU64(uint64_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadI16(int16_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadI32(int32_t &value) { return ReadLittle(value); }
bool BinaryReader::ReadI64(int64_t &value) { return ReadLittle(value); }

bool BinaryReader::ReadBytes(void *out, std::size_t count) {
    const uint8_t *p = nullptr;
    if (!Take(count, p))
        return false;
    // A zero count copies nothing, so `out` is never passed to memcpy in that case.
    if (count > 0)
        std::memcpy(out, p, count);
    return true;
}

bool BinaryReader::ReadBytes(std::vector<uint8_t> &out, std::size_t count) {
    const uint8_t *p = nullptr;
    if (!Take(count, p))
        return false;
    out.assign(p, p + count);
    return true;
}

bool BinaryReader::Skip(std::size_t count) {
    const uint8_t *p = nullptr;
    return Take(count, p);
}

bool BinaryReader::ReadZString(std::string &value, std::size_t maxLength) {
    if (failed_)
        return false;
    // The limit allows maxLength characters plus their zero byte, and SIZE_MAX is kept as is so
    // the +1 cannot wrap. Example: with maxLength 3, "abc\0" succeeds and advances 4 bytes, while
    // "abcd\0" fails.
    const std::size_t limit = std::min(size_ - pos_, maxLength == SIZE_MAX ? SIZE_MAX : maxLength + 1);
    const void *zero = limit > 0 ? std::memchr(data_ + pos_, 0, limit) : nullptr;
    if (zero == nullptr) {
        failed_ = true;
        return false;
    }
    const std::size_t length = static_cast<const uint8_t *>(zero) - (data_ + pos_);
    value.assign(reinterpret_cast<const char *>(data_ + pos_), length);
    pos_ += length + 1;
    return true;
}

bool BinaryReader::ReadFixedString(std::string &value, std::size_t width) {
    const uint8_t *p = nullptr;
    if (!Take(width, p))
        return false;
    const void *zero = width > 0 ? std::memchr(p, 0, width) : nullptr;
    // A field with no zero byte yields all `width` bytes, and the position always moves by the
    // whole width.
    const std::size_t length = zero ? static_cast<const uint8_t *>(zero) - p : width;
    value.assign(reinterpret_cast<const char *>(p), length);
    return true;
}

// Examples: the prefix 05 means 5 characters, FF 2C 01 means 300, and FF FF FF is followed by a
// 32-bit length.
bool BinaryReader::ReadArchiveString(std::string &value) {
    const std::size_t start = pos_;
    uint8_t shortLength = 0;
    if (!ReadU8(shortLength))
        return false;
    uint64_t length = shortLength;
    if (shortLength == 0xFF) {
        uint16_t middleLength = 0;
        if (!ReadU16(middleLength))
            return false;
        length = middleLength;
        if (middleLength == 0xFFFF) {
            uint32_t longLength = 0;
            if (!ReadU32(longLength))
                return false;
            length = longLength;
        }
    }
    const uint8_t *p = nullptr;
    if (!Take(static_cast<std::size_t>(length), p)) {
        // Rewinds to before the length prefix, but the reader stays failed.
        pos_ = start;
        return false;
    }
    value.assign(reinterpret_cast<const char *>(p), static_cast<std::size_t>(length));
    return true;
}

bool BinaryReader::Seek(std::size_t position) {
    // Seeking to exactly `size_` is allowed, and AtEnd is then true. Seek cannot clear the failed
    // state.
    if (failed_ || position > size_) {
        failed_ = true;
        return false;
    }
    pos_ = position;
    return true;
}

} // namespace kes
