/*
 * Checks the rich text code: WriteRtf turns a RichDocument of paragraphs, formatted runs and PNG
 * pictures into RTF, and ReadRtf parses RTF into one, reporting success and an error message in an
 * RtfReadResult. The program's own documents must come back unchanged after a write and a read.
 * RTF from other writers must still read as a success and give its best plain text. Exceeding the
 * size and nesting bounds fails with fixed messages, yet the text read before the fault is kept.
 */
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kes {

namespace {

// The smallest PNG: one white pixel, 2 x 3 pixels declared in its header.
std::vector<uint8_t> TinyPng(int width = 2, int height = 3) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Each dimension is appended as four bytes, most significant first, where PngSize finds them:
    // TinyPng(729, 810) reports 729 by 810.
    for (const int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(v >> shift));
    for (const uint8_t b : {8, 2, 0, 0, 0, 0x7B, 0x7D, 0x5C, 0x00}) // braces and a backslash in the data
        png.push_back(b);
    return png;
}

// Flags a failed read but returns the document either way.
RichDocument Read(const std::string &rtf) {
    RichDocument document;
    const RtfReadResult result = ReadRtf(rtf, document);
    EXPECT_TRUE(result.ok) << result.error << " in " << rtf;
    return document;
}

// Colours pack red into the lowest byte, so 0x0000FF is red and 0x800000 navy; size counts
// half-points, so 24 is the 12pt run.
RichFormat Format(bool bold, uint32_t colour = RICH_AUTO_COLOUR, int size = 0, std::string font = {}) {
    RichFormat f;
    f.bold = bold;
    f.colour = colour;
    f.size = size;
    f.font = std::move(font);
    return f;
}

} // namespace

TEST(Rtf, OwnDocumentsComeBackAsWritten) {
    RichFormat italicUnder;
    italicUnder.italic = true;
    italicUnder.underline = true;
    std::vector<RichDocument> documents;

    // The braces and backslash come back only if the writer escapes them.
    RichDocument game = RichDocument::FromPlainText("FORMAT\tWXF\n1.\tC2.5\tc8.5\n{braces} \\ back\n");
    game.SetTabStops({288, 576, 864});
    game.SetFont("Courier New", 20);
    documents.push_back(game);

    RichDocument styled;
    styled.AddText("plain ");
    styled.AddText("bold red", Format(true, 0x0000FF));
    styled.AddText(" navy 12pt", Format(false, 0x800000, 24, "Arial"));
    styled.AddText("\nslanted", italicUnder);
    styled.AddText(" black", Format(false, 0x000000));
    documents.push_back(styled);

    RichDocument foreign;
    foreign.AddText("\xC3\xA9t\xC3\xA9 \xE5\xB8\xA5 \xF0\x9F\x98\x80 \xE2\x82\xAC", Format(true)); // BMP and beyond
    documents.push_back(foreign);

    RichDocument pictures;
    pictures.AddText("before ");
    pictures.AddPicture(RichPicture{TinyPng(), 4535, 4535});
    pictures.AddText(" after\n");
    pictures.AddPicture(RichPicture{TinyPng(729, 810), 1440, 1600});
    documents.push_back(pictures);

    // FromPlainText splits at each line feed, giving "a\tb", "c\td" and "e"; the middle paragraph
    // has no stops, so stops must not carry over from one paragraph to the next.
    RichDocument tabsPerParagraph = RichDocument::FromPlainText("a\tb\nc\td\ne");
    tabsPerParagraph.paragraphs[0].tabStops = {100};
    tabsPerParagraph.paragraphs[2].tabStops = {200, 300};
    documents.push_back(tabsPerParagraph);

    for (const RichDocument &document : documents) {
        const std::string rtf = WriteRtf(document);
        EXPECT_EQ(Read(rtf), document) << rtf;
        EXPECT_EQ(Read(rtf).PlainText(), document.PlainText());
    }
}

TEST(Rtf, PlainDocumentsAreWrittenBare) {
    // With no formatting there is no font or colour table: backslash and braces are escaped, a
    // line feed becomes \par and a tab \tab.
    EXPECT_EQ(WriteRtf(RichDocument::FromPlainText("a\\b{c}\n\td")), "{\\rtf1 a\\\\b\\{c\\}\\par \\tab d}");
    // Bytes that are not UTF-8 are Windows-1252.
    EXPECT_EQ(WriteRtf(RichDocument::FromPlainText("\x80 \xE9")), "{\\rtf1 \\u8364? \\u233?}");
    // The snippet has no colour table for \cf1, so only the bold is written back.
    const std::string styled = WriteRtf(RichDocument(Read("{\\rtf1 {\\b\\cf1 x}}")));
    EXPECT_EQ(styled, "{\\rtf1 {\\b x}}");
}

TEST(Rtf, ForeignSnippetsGiveTheirBestReading) {
    struct Case {
        const char *name;
        std::string rtf;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"font and colour tables",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern Courier "
         "New;}}{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 Hello \\cf1\\b world\\b0\\par}",
         "Hello world\n"},
        {"unknown and ignorable destinations",
         "{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title Secret}}{\\*\\unknown {nested} text}visible"
         "{\\stylesheet{\\s0 Normal;}}}",
         "visible"},
        {"fields keep their result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} end}", "link end"},
        {"hex and unicode escapes", "{\\rtf1 caf\\'e9 \\u24101\\'3f {\\uc2\\u8364 ab}! \\u-10179?\\u-8704?}",
         "caf\xC3\xA9 \xE5\xB8\xA5 \xE2\x82\xAC! \xF0\x9F\x98\x80"},
        {"symbols", "{\\rtf1 a\\~b\\_c\\-d\\emdash\\{\\}\\\\}",
         "a\xC2\xA0"
         "b-cd\xE2\x80\x94{}\\"},
        {"line breaks and raw line feeds", "{\\rtf1 one\\line two\r\nthree\\\nfour}", "one\ntwothree\nfour"},
        {"truncated in a group", "{\\rtf1 {\\b bold", "bold"},
        {"truncated in a control word", "{\\rtf1 text\\pa", "text"},
        {"truncated hex escape", "{\\rtf1 x\\'4", "x"},
        {"huge \\bin in text", "{\\rtf1 a\\bin999999999 {}}}}", "a"},
        {"\\bin skips braces", "{\\rtf1 a{\\*\\skip\\bin3 }}{}b}", "ab"},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"text after the document", "{\\rtf1 in}out", "in"},
        {"overlong control word and parameter",
         "{\\rtf1 \\" + std::string(200, 'x') + "12345678901234567890 ok\\fs99999999999999999999 !}", "ok!"},
        {"lone surrogates", "{\\rtf1 \\u-10179?x\\u-8704?}", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {"picture in a shape group, metafile skipped",
         "{\\rtf1 {\\*\\shppict{\\pict\\jpegblip 0011}}{\\nonshppict{\\pict\\wmetafile8 0011}}x}", "x"},
    };
    for (const Case &c : cases) {
        RichDocument document;
        const RtfReadResult result = ReadRtf(c.rtf, document);
        EXPECT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_EQ(document.PlainText(), c.text) << c.name;
    }
}

TEST(Rtf, FormatsOfForeignText) {
    // red0 green128 blue0 packs to 0x008000, green in the middle byte. \plain returns "c" to the
    // default format, the second \pard drops the stops from \tx720 and \tx1440, and the panose
    // group stays out of font 3's name.
    const RichDocument document = Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3{\\*\\panose 0}Times;}}{\\colortbl;"
                                       "\\red0\\green128\\blue0;}\\pard\\tx720\\tx1440 a{\\f3\\fs28\\cf1\\b\\i\\ul "
                                       "b}\\plain c\\par\\pard d}");
    ASSERT_EQ(document.paragraphs.size(), 2u);
    const RichParagraph &first = document.paragraphs[0];
    EXPECT_EQ(first.tabStops, (std::vector<int>{720, 1440}));
    ASSERT_EQ(first.runs.size(), 3u);
    EXPECT_TRUE(first.runs[0].format.IsDefault());
    const RichFormat &b = first.runs[1].format;
    EXPECT_TRUE(b.bold && b.italic && b.underline);
    EXPECT_EQ(b.font, "Times");
    EXPECT_EQ(b.size, 28);
    EXPECT_EQ(b.colour, 0x008000u);
    EXPECT_TRUE(first.runs[2].format.IsDefault());
    EXPECT_TRUE(document.paragraphs[1].tabStops.empty());
}

TEST(Rtf, PicturesOfForeignText) {
    std::string hex;
    for (const uint8_t b : TinyPng(10, 20)) {
        static const char HEX[] = "0123456789ABCDEF";
        hex += HEX[b >> 4];
        hex += HEX[b & 15];
        hex += ' ';
    }
    // No goal size: 15 twips a pixel, scaled; the binary form reads the same bytes.
    RichDocument document = Read("{\\rtf1 {\\pict\\pngblip\\picscalex50\\picscaley200 " + hex + "}}");
    ASSERT_EQ(document.paragraphs[0].runs.size(), 1u);
    ASSERT_TRUE(document.paragraphs[0].runs[0].picture);
    EXPECT_EQ(document.paragraphs[0].runs[0].picture->width, 75);
    EXPECT_EQ(document.paragraphs[0].runs[0].picture->height, 600);
    EXPECT_EQ(document.paragraphs[0].runs[0].picture->png, TinyPng(10, 20));
    const std::vector<uint8_t> png = TinyPng(10, 20);
    // The raw bytes after \bin include braces, a backslash and a zero byte; building the string
    // from the vector's range keeps the zero, and the reader must take the counted bytes unparsed.
    document = Read("{\\rtf1 {\\pict\\pngblip\\picwgoal100\\pichgoal200\\bin" + std::to_string(png.size()) + " " +
                    std::string(png.begin(), png.end()) + "}}");
    ASSERT_EQ(document.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(document.paragraphs[0].runs[0].picture->png, png);
    // Bytes that are no PNG make no picture.
    EXPECT_TRUE(Read("{\\rtf1 {\\pict\\pngblip 00112233}}").paragraphs[0].runs.empty());
}

TEST(Rtf, BoundsGiveClearErrors) {
    struct Case {
        const char *name;
        std::string rtf;
        const char *error;
    };
    // The too-large case is RTF_MAX_INPUT letters plus the wrapper; the paragraph case writes one
    // \par more than RTF_MAX_PARAGRAPHS.
    const std::vector<Case> cases = {
        {"not rtf", "plain text", "The text is not rich text."},
        {"empty", "", "The text is not rich text."},
        {"deep nesting", "{\\rtf1 ok" + std::string(100000, '{') + "x", "The rich text is nested too deeply."},
        {"too large", "{\\rtf1 " + std::string(RTF_MAX_INPUT, 'a') + "}", "The rich text is too large."},
        {"too much text", "{\\rtf1 " + std::string(RTF_MAX_TEXT + 10, 'a') + "}", "The rich text is too large."},
        {"too many paragraphs",
         "{\\rtf1 " +
             [] {
                 std::string s;
                 for (std::size_t i = 0; i <= RTF_MAX_PARAGRAPHS; ++i)
                     s += "\\par ";
                 return s;
             }() +
             "}",
         "The rich text is too large."},
    };
    for (const Case &c : cases) {
        RichDocument document;
        const RtfReadResult result = ReadRtf(c.rtf, document);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
    // What came before the fault is kept.
    RichDocument document;
    // A truncated group otherwise keeps its text, so the missing x shows that a thousand open
    // braces already pass the nesting bound.
    ReadRtf("{\\rtf1 ok" + std::string(1000, '{') + "x", document);
    EXPECT_EQ(document.PlainText(), "ok");
}

TEST(RichText, PlainTextAndEncodings) {
    // CRLF counts as one break and the final line feed opens an empty last paragraph, giving
    // three.
    EXPECT_EQ(RichDocument::FromPlainText("a\r\nb\n").paragraphs.size(), 3u);
    EXPECT_EQ(RichDocument::FromPlainText("a\r\nb\n").PlainText(), "a\nb\n");
    // A byte that is not part of valid UTF-8, like 0xE9 here, is taken as Windows-1252 and becomes
    // two UTF-8 bytes; valid UTF-8 passes unchanged.
    EXPECT_EQ(BytesToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(BytesToUtf8("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(DecodeUtf8("a\xFF"), std::u32string(U"a\uFFFD"));
    EXPECT_EQ(PngSize(TinyPng(729, 810)), std::make_pair(729, 810));
    // Bytes that are no PNG give no size.
    EXPECT_FALSE(PngSize({1, 2, 3}));
}

} // namespace kes
