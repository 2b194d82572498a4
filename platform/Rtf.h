#pragma once

#include "platform/RichText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kes {

// Bounds of the RTF reader: input past them is refused or cut, never followed.
constexpr std::size_t RTF_MAX_INPUT = 16u << 20;          // bytes of RTF
constexpr int RTF_MAX_DEPTH = 100;                        // nesting of groups
constexpr std::size_t RTF_MAX_TEXT = 4u << 20;            // bytes of text read
constexpr std::size_t RTF_MAX_PARAGRAPHS = 100000;        // paragraphs read
constexpr std::size_t RTF_MAX_RUNS = 200000;              // runs read
constexpr std::size_t RTF_MAX_PICTURE = 8u << 20;         // bytes of one picture
constexpr std::size_t RTF_MAX_PICTURES_TOTAL = 32u << 20; // bytes of all pictures
constexpr std::size_t RTF_MAX_TABLE = 4096;               // entries of the font and colour tables
constexpr std::size_t RTF_MAX_TAB_STOPS = 64;             // tab stops of a paragraph

// The document as RTF. A document in the default format is written bare ("{\rtf1 text}"); fonts, colours
// and sizes bring the character set, font table and colour table with them. Characters beyond ASCII are
// written as \uN? escapes, pictures as PNG pictures with their display size.
std::string WriteRtf(const RichDocument &document);

struct RtfReadResult {
    bool ok = false;
    // Why the text could not be read whole; the document then holds what was read before.
    std::string error;
};

// Reads the RTF subset the system uses and what other programs write around it: groups, the font and colour
// tables, bold, italic, underline, colour, size, font, paragraphs, tabs and tab stops, \'hh and \uN
// characters, PNG pictures. Other destinations are skipped. Truncated input gives what was read.
RtfReadResult ReadRtf(std::string_view rtf, RichDocument &document);

// True when the bytes begin as RTF does ("{\rtf", after blanks).
bool LooksLikeRtf(std::string_view bytes);

} // namespace kes
