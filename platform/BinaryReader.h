#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kes {

// Bounds-checked little-endian reader over a byte buffer it does not own. A read past the end, or a
// malformed string, fails: the read answers false, leaves its output untouched, and the reader stays failed,
// so a parser may read a whole record and test Ok() once.
class BinaryReader {
public:
    BinaryReader() = default;
    BinaryReader(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    explicit BinaryReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

    bool ReadU8(uint8_t &value);
    bool ReadU16(uint16_t &value);
    bool ReadU32(uint32_t &value);
    bool ReadU64(uint64_t &value);
    bool ReadI16(int16_t &value);
    bool ReadI32(int32_t &value);
    bool ReadI64(int64_t &value);
    bool ReadBytes(void *out, std::size_t count);
    bool ReadBytes(std::vector<uint8_t> &out, std::size_t count);
    bool Skip(std::size_t count);

    // A string ended by a zero byte; fails when no zero comes within maxLength bytes or before the end.
    bool ReadZString(std::string &value, std::size_t maxLength = SIZE_MAX);
    // A fixed field of `width` bytes holding a zero-ended string (the rest of the field is skipped).
    bool ReadFixedString(std::string &value, std::size_t width);
    // The archive string form: a length byte, or 255 and a 16-bit length, or 255, 65535 and a 32-bit
    // length, then the characters.
    bool ReadArchiveString(std::string &value);

    bool Seek(std::size_t position);
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return failed_ ? 0 : size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }
    bool Ok() const { return !failed_; }
    bool Failed() const { return failed_; }

private:
    bool Take(std::size_t count, const uint8_t *&out);
    template <typename T> bool ReadLittle(T &value);

    const uint8_t *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace kes
