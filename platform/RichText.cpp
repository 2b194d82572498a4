/*
 * Converts bytes to UTF-8 and code points, and builds RichDocument values from text and pictures.
 * One strict sequence check, Utf8SequenceLength, serves both validation and DecodeUtf8. Bytes that
 * fail it are read as Windows-1252 by BytesToUtf8, or become U+FFFD in DecodeUtf8. AddText splits
 * on line feeds through NewParagraph, which carries the last paragraph's tab stops forward.
 */
#include "platform/RichText.h"

#include <array>

namespace kes {

namespace {

// Windows-1252 characters 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr std::array<uint16_t, 32> CP1252_HIGH = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// The length of the valid UTF-8 sequence at `pos`, 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos, uint32_t &codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    // Overlong forms, surrogates and values past U+10FFFF are rejected. Example: C3 A9 gives
    // length 2 and value (0x03 << 6) | 0x29 = 0xE9; C0 80 decodes to 0, below the minimum 0x80, so
    // the result is 0.
    const uint8_t lead = byte(pos);
    std::size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool IsValidUtf8(std::string_view s) {
    uint32_t ignored = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t length = Utf8SequenceLength(s, pos, ignored);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

RichParagraph &LastParagraph(std::vector<RichParagraph> &paragraphs) {
    // Lets callers append to a document that has no paragraph yet.
    if (paragraphs.empty()) paragraphs.emplace_back();
    return paragraphs.back();
}

} // namespace

uint32_t Windows1252ToUnicode(uint8_t b) {
    // Only 0x80-0x9F go through the table; every other byte is its own code point.
    return b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80] : b;
}

void AppendUtf8(std::string &out, uint32_t c) {
    // Surrogates and values past U+10FFFF become U+FFFD. Example: 0xE9 is below 0x800, so it
    // becomes 0xC0 | 3 = C3 and then 0x80 | 0x29 = A9.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        uint32_t c = 0;
        const std::size_t length = Utf8SequenceLength(utf8, pos, c);
        // Each byte that starts no valid sequence becomes one U+FFFD, and decoding resumes at the
        // next byte: E2 82 at the end of the input gives two U+FFFD.
        if (length == 0) {
            out += U'\uFFFD';
            ++pos;
        } else {
            out += static_cast<char32_t>(c);
            pos += length;
        }
    }
    return out;
}

std::string BytesToUtf8(std::string_view bytes) {
    // Valid input is returned as is; otherwise every byte, ASCII too, goes through
    // Windows1252ToUnicode, so mixed input is never partly kept as UTF-8.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(out, Windows1252ToUnicode(b));
    }
    return out;
}

void RichDocument::AddText(std::string_view utf8, const RichFormat &format) {
    std::size_t pos = 0;
    // The loop runs once more after a final line feed or on empty input, so "" still leaves one
    // empty paragraph and "a\n" ends with an empty one.
    while (pos <= utf8.size()) {
        const std::size_t feed = utf8.find('\n', pos);
        std::string_view piece = utf8.substr(pos, feed == std::string_view::npos ? std::string_view::npos : feed - pos);
        std::string text;
        text.reserve(piece.size());
        for (const char ch : piece)
            if (ch != '\r') text += ch;
        RichParagraph &paragraph = LastParagraph(paragraphs);
        if (!text.empty()) {
            // Merging only into a text run of equal format keeps each picture a run of its own.
            if (!paragraph.runs.empty() && !paragraph.runs.back().picture && paragraph.runs.back().format == format)
                paragraph.runs.back().text += text;
            else
                paragraph.runs.push_back(RichRun{format, std::move(text), std::nullopt});
        }
        if (feed == std::string_view::npos) break;
        NewParagraph();
        pos = feed + 1;
    }
}

void RichDocument::AddPicture(const RichPicture &picture, const RichFormat &format) {
    LastParagraph(paragraphs).runs.push_back(RichRun{format, std::string(), picture});
}

void RichDocument::NewParagraph() {
    RichParagraph next;
    if (!paragraphs.empty()) next.tabStops = paragraphs.back().tabStops;
    // On an empty document this first makes an empty paragraph, so NewParagraph leaves two
    // paragraphs, both without tab stops.
    LastParagraph(paragraphs);
    paragraphs.push_back(std::move(next));
}

std::string RichDocument::PlainText() const {
    std::string text;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) text += '\n';
        // Pictures have empty text, so they add nothing.
        for (const RichRun &run : paragraphs[p].runs)
            text += run.text;
    }
    return text;
}

void RichDocument::SetTabStops(const std::vector<int> &stops) {
    // Only paragraphs already present change; later ones inherit the stops through NewParagraph's
    // copy of the last paragraph.
    for (RichParagraph &paragraph : paragraphs)
        paragraph.tabStops = stops;
}

void RichDocument::SetFont(const std::string &font, int halfPoints) {
    for (RichParagraph &paragraph : paragraphs) {
        for (RichRun &run : paragraph.runs) {
            run.format.font = font;
            run.format.size = halfPoints;
        }
    }
}

RichDocument RichDocument::FromPlainText(std::string_view bytes) {
    RichDocument document;
    document.AddText(BytesToUtf8(bytes));
    return document;
}

std::optional<std::pair<int, int>> PngSize(const std::vector<uint8_t> &png) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (png.size() < 24) return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (png[i] != SIGNATURE[i]) return std::nullopt;
    // Bytes 8-11 hold the first chunk's length, which is not checked. The first chunk must be
    // IHDR, with width and height big-endian at 16 and 20.
    if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
    const auto big = [&](std::size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
               static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    const uint32_t width = big(16);
    const uint32_t height = big(20);
    // Sizes beyond the int range are refused, so the casts below keep their value.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
}

} // namespace kes
