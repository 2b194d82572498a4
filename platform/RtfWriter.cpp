/*
 * Turns a RichDocument into RTF text in two passes. CollectTables first walks every run to gather
 * the distinct fonts and colours, in order of first use, and notes whether any size is set.
 * WriteRtf then writes the header from those tables, followed by each paragraph's runs, which
 * refer back to the tables by index. A run's text is escaped by AppendText, a picture goes out as
 * hex-encoded PNG, and a run with default format is written bare. LooksLikeRtf is the separate
 * check used when reading.
 */
#include "platform/Rtf.h"

#include <algorithm>

namespace kes {

namespace {

// Hex digits per picture line: two per byte, so a line break falls after every 64 bytes of PNG.
constexpr std::size_t HEX_LINE = 128;

struct Tables {
    std::vector<std::string> fonts;
    std::vector<uint32_t> colours;
    bool sized = false;

    // With no fonts, colours or sizes, the header needs neither a charset nor any table.
    bool Bare() const { return fonts.empty() && colours.empty() && !sized; }
    // A font's index is its position in the table, so it matches the \fN that AppendHeader numbers
    // from 0; it relies on CollectTables having seen every run's font.
    int FontIndex(const std::string &font) const {
        return static_cast<int>(std::find(fonts.begin(), fonts.end(), font) - fonts.begin());
    }
    // Colour table entries start at 1; 0 is the automatic colour.
    int ColourIndex(uint32_t colour) const {
        return static_cast<int>(std::find(colours.begin(), colours.end(), colour) - colours.begin()) + 1;
    }
};

Tables CollectTables(const RichDocument &document) {
    Tables tables;
    for (const RichParagraph &paragraph : document.paragraphs) {
        for (const RichRun &run : paragraph.runs) {
            const RichFormat &f = run.format;
            if (!f.font.empty() && std::find(tables.fonts.begin(), tables.fonts.end(), f.font) == tables.fonts.end())
                tables.fonts.push_back(f.font);
            // Only the low 24 bits are kept, so two colours that differ only above them share one
            // entry; the automatic colour is tested on the full value.
            const uint32_t colour = f.colour & 0xFFFFFF;
            if (f.colour != RICH_AUTO_COLOUR &&
                std::find(tables.colours.begin(), tables.colours.end(), colour) == tables.colours.end())
                tables.colours.push_back(colour);
            if (f.size > 0) tables.sized = true;
        }
    }
    return tables;
}

// A font name goes into the table with its own special characters escaped; the ';' ends the entry.
void AppendText(std::string &out, std::string_view utf8) {
    for (const char32_t c : DecodeUtf8(utf8)) {
        switch (c) {
        case U'\\':
            out += "\\\\";
            break;
        case U'{':
            out += "\\{";
            break;
        case U'}':
            out += "\\}";
            break;
        case U'\t':
            out += "\\tab ";
            break;
        default:
            // Other control characters, line breaks among them, are dropped.
            if (c < 0x20) break;
            if (c < 0x80) {
                out += static_cast<char>(c);
                break;
            }
            // \u takes a signed 16-bit number; characters beyond it go as a surrogate pair.
            auto unicode = [&out](uint32_t unit) { out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?"; };
            if (c > 0xFFFF) {
                const uint32_t v = c - 0x10000;
                unicode(0xD800 + (v >> 10));
                unicode(0xDC00 + (v & 0x3FF));
            } else {
                unicode(c);
            }
        }
    }
}

void AppendHeader(std::string &out, const Tables &tables) {
    out += "{\\rtf1";
    // A lone space ends the \rtf1 control word before the body begins.
    if (tables.Bare()) {
        out += ' ';
        return;
    }
    out += "\\ansi\\deff0";
    if (!tables.fonts.empty()) {
        out += "{\\fonttbl";
        for (std::size_t i = 0; i < tables.fonts.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil ";
            AppendText(out, tables.fonts[i]);
            out += ";}";
        }
        out += '}';
    }
    if (!tables.colours.empty()) {
        // The empty entry before the first ';' is colour 0, the automatic one, which is why
        // ColourIndex adds 1.
        out += "{\\colortbl;";
        for (const uint32_t c : tables.colours)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        out += '}';
    }
    out += "\n";
}

void AppendPicture(std::string &out, const RichPicture &picture) {
    static const char HEX[] = "0123456789abcdef";
    // A PNG whose pixel size cannot be read is given as 0 by 0.
    const auto pixels = PngSize(picture.png).value_or(std::make_pair(0, 0));
    out += "{\\pict\\pngblip\\picw" + std::to_string(pixels.first) + "\\pich" + std::to_string(pixels.second) +
           "\\picwgoal" + std::to_string(picture.width) + "\\pichgoal" + std::to_string(picture.height) + "\n";
    for (std::size_t i = 0; i < picture.png.size(); ++i) {
        out += HEX[picture.png[i] >> 4];
        out += HEX[picture.png[i] & 15];
        if ((i + 1) % (HEX_LINE / 2) == 0) out += '\n';
    }
    out += '}';
}

void AppendRun(std::string &out, const RichRun &run, const Tables &tables) {
    if (run.picture) {
        AppendPicture(out, *run.picture);
        return;
    }
    // A run with empty text writes nothing, not even an empty formatted group.
    if (run.text.empty()) return;
    const RichFormat &f = run.format;
    if (f.IsDefault()) {
        AppendText(out, run.text);
        return;
    }
    // Formatted text goes in its own group, so its font, size and colour end at the closing brace;
    // the space after the control words keeps them from running into the text.
    out += '{';
    if (!f.font.empty()) out += "\\f" + std::to_string(tables.FontIndex(f.font));
    if (f.size > 0) out += "\\fs" + std::to_string(f.size);
    if (f.colour != RICH_AUTO_COLOUR) out += "\\cf" + std::to_string(tables.ColourIndex(f.colour & 0xFFFFFF));
    if (f.bold) out += "\\b";
    if (f.italic) out += "\\i";
    if (f.underline) out += "\\ul";
    out += ' ';
    AppendText(out, run.text);
    out += '}';
}

} // namespace

std::string WriteRtf(const RichDocument &document) {
    const Tables tables = CollectTables(document);
    std::string out;
    AppendHeader(out, tables);
    // The tab stops written last; null before the first paragraph.
    const std::vector<int> *stops = nullptr;
    for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
        const RichParagraph &paragraph = document.paragraphs[p];
        if (p > 0) out += "\\par ";
        // \pard resets paragraph properties, so it is written only when the stops change. For
        // example, stops {720}, {720}, {} write \pard\tx720 before the first paragraph, nothing
        // before the second and a bare \pard before the third.
        if (stops ? *stops != paragraph.tabStops : !paragraph.tabStops.empty()) {
            out += "\\pard";
            for (const int stop : paragraph.tabStops)
                out += "\\tx" + std::to_string(stop);
            out += ' ';
        }
        stops = &paragraph.tabStops;
        for (const RichRun &run : paragraph.runs)
            AppendRun(out, run, tables);
    }
    out += '}';
    return out;
}

bool LooksLikeRtf(std::string_view bytes) {
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    // Only the opening "{\rtf" after leading spaces, tabs and line ends is checked; an empty or
    // all-blank text is not RTF.
    return start != std::string_view::npos && bytes.substr(start, 5) == "{\\rtf";
}

} // namespace kes
