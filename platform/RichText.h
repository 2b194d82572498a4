#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

// The colour of text that names none: the reader's and the window's default.
constexpr uint32_t RICH_AUTO_COLOUR = 0xFF000000;

// Character format of a run. Colours are 0x00BBGGRR; the size is in half points, 0 for the default size; an
// empty font name is the default font.
struct RichFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    uint32_t colour = RICH_AUTO_COLOUR;
    int size = 0;
    std::string font;

    bool operator==(const RichFormat &) const = default;
    bool IsDefault() const { return *this == RichFormat(); }
};

// A picture: PNG bytes and the size it is shown at, in twips.
struct RichPicture {
    std::vector<uint8_t> png;
    int width = 0;
    int height = 0;

    bool operator==(const RichPicture &) const = default;
};

// A run of text in one format (UTF-8, tabs as '\t', no line feeds), or one picture.
struct RichRun {
    RichFormat format;
    std::string text;
    std::optional<RichPicture> picture;

    bool operator==(const RichRun &) const = default;
};

// A paragraph: its runs and its tab stops (twips from the left margin, ascending).
struct RichParagraph {
    std::vector<RichRun> runs;
    std::vector<int> tabStops;

    bool operator==(const RichParagraph &) const = default;
};

// A rich-text document: paragraphs in order. An empty document has no paragraphs.
struct RichDocument {
    std::vector<RichParagraph> paragraphs;

    bool operator==(const RichDocument &) const = default;

    // Appends text in a format to the last paragraph (starting one when there is none); line feeds start new
    // paragraphs, carriage returns are dropped. Runs of one format are merged.
    void AddText(std::string_view utf8, const RichFormat &format = RichFormat());
    // Appends a picture to the last paragraph.
    void AddPicture(const RichPicture &picture, const RichFormat &format = RichFormat());
    // Starts a new paragraph with the tab stops of the last one.
    void NewParagraph();
    // The text without formats: paragraphs joined by line feeds, pictures left out (UTF-8).
    std::string PlainText() const;
    // Sets the tab stops of every paragraph.
    void SetTabStops(const std::vector<int> &stops);
    // Sets one font and size on every run.
    void SetFont(const std::string &font, int halfPoints);
    // A document of a plain text in the default format; the text's bytes are taken as UTF-8, or as
    // Windows-1252 when they are not valid UTF-8.
    static RichDocument FromPlainText(std::string_view bytes);
};

// The system's bytes as UTF-8: unchanged when they are valid UTF-8, else read as Windows-1252.
std::string BytesToUtf8(std::string_view bytes);
// A Windows-1252 byte as a code point.
uint32_t Windows1252ToUnicode(uint8_t byte);
// Appends a code point as UTF-8 (invalid ones as U+FFFD).
void AppendUtf8(std::string &out, uint32_t codePoint);
// Decodes UTF-8 into code points; invalid sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// The pixel size of a PNG image from its header; nullopt when the bytes are not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::vector<uint8_t> &png);

} // namespace kes
