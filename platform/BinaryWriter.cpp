/*
 * Appends to a growable byte vector in little-endian order. Its string forms match the zero-ended,
 * fixed-width and archive forms read by BinaryReader.
 */
#include "platform/BinaryWriter.h"

#include <algorithm>

namespace kes {

void BinaryWriter::WriteBytes(const void *data, std::size_t count) {
    const auto *p = static_cast<const uint8_t *>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

void BinaryWriter::WriteZString(std::string_view value) {
    WriteBytes(value.data(), value.size());
    WriteU8(0);
}

void BinaryWriter::WriteFixedString(std::string_view value, std::size_t width) {
    if (width == 0)
        return;
    // At least one zero byte is always written: width 4 turns "abcdef" into "abc" plus one zero,
    // and "ab" into "ab" plus two zeros.
    const std::size_t length = std::min(value.size(), width - 1);
    WriteBytes(value.data(), length);
    WriteZeros(width - length);
}

void BinaryWriter::WriteArchiveString(std::string_view value) {
    const std::size_t length = value.size();
    // Example: a length of 300 writes FF 2C 01, and a length of 65534 already takes the 32-bit
    // form.
    if (length < 0xFF) {
        WriteU8(static_cast<uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(length));
    }
    WriteBytes(value.data(), length);
}

void BinaryWriter::PatchU32(std::size_t position, uint32_t value) {
    // Overwrites bytes that are already written, in little-endian order, and skips positions past
    // the end, so it never grows the buffer.
    for (int i = 0; i < 4 && position + i < bytes_.size(); ++i)
        bytes_[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace kes
