#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

// Little-endian writer into a growing byte buffer; the counterpart of BinaryReader.
class BinaryWriter {
public:
    void WriteU8(uint8_t value) { bytes_.push_back(value); }
    void WriteU16(uint16_t value) { WriteLittle(value, 2); }
    void WriteU32(uint32_t value) { WriteLittle(value, 4); }
    void WriteU64(uint64_t value) { WriteLittle(value, 8); }
    void WriteI16(int16_t value) { WriteLittle(static_cast<uint16_t>(value), 2); }
    void WriteI32(int32_t value) { WriteLittle(static_cast<uint32_t>(value), 4); }
    void WriteI64(int64_t value) { WriteLittle(static_cast<uint64_t>(value), 8); }
    void WriteBytes(const void *data, std::size_t count);
    void WriteBytes(std::span<const uint8_t> data) { WriteBytes(data.data(), data.size()); }
    void WriteZeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    // The characters and a zero byte.
    void WriteZString(std::string_view value);
    // A fixed field of `width` bytes: the characters, cut to width - 1, then zeros.
    void WriteFixedString(std::string_view value, std::size_t width);
    // The archive string form: the shortest of the three length forms, then the characters.
    void WriteArchiveString(std::string_view value);
    // The bytes WriteArchiveString writes for a text of `length` characters.
    static std::size_t ArchiveStringSize(std::size_t length) {
        return (length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7) + length;
    }

    // Overwrites bytes already written (a count or an offset known only later).
    void PatchU32(std::size_t position, uint32_t value);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t> &Data() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }
    // Empties the buffer, keeping its room.
    void Clear() { bytes_.clear(); }

    // Room for `count` more bytes, so that a writer of a known size grows its buffer once.
    void Reserve(std::size_t count) { bytes_.reserve(bytes_.size() + count); }

private:
    // Inline: a large index is written a word at a time.
    void WriteLittle(uint64_t value, int count) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + std::size_t(count));
        for (int i = 0; i < count; ++i)
            bytes_[at + std::size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::vector<uint8_t> bytes_;
};

} // namespace kes
