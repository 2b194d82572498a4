#include "platform/Rtf.h"

#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kes {

namespace {

// Longer control words keep only their first 32 letters; the rest are still consumed.
constexpr std::size_t MAX_WORD = 32;
// Digits past ten are consumed but ignored, so the value fits a long long before it is clamped to
// int.
constexpr int MAX_PARAMETER_DIGITS = 10;
constexpr long long MAX_GOAL = 1 << 20; // twips of a picture's side

// Where the characters of a group go.
enum class Destination { TEXT, SKIP, FONT_TABLE, COLOUR_TABLE, PICTURE };

// Destinations whose content is not text of the document.
// clang-format off
constexpr std::string_view SKIPPED_DESTINATIONS[] = {
    "author", "blipuid", "bkmkend", "bkmkstart", "buptim", "colorschememapping", "comment", "creatim",
    "datastore", "do", "doccomm", "falt", "fldinst", "filetbl", "footer", "footerf", "footerl", "footerr",
    "footnote", "generator", "header", "headerf", "headerl", "headerr", "info", "keywords", "latentstyles",
    "listoverridetable", "listtable", "mmathPr", "nonshppict", "object", "operator", "pgdsctbl", "picprop",
    "printim", "private", "revtbl", "revtim", "rsidtbl", "stylesheet", "subject", "tc", "template", "themedata",
    "title", "txe", "userprops", "xe", "xmlnstbl",
};
// clang-format on

int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct GroupState {
    Destination destination = Destination::TEXT;
    RichFormat format;
    std::vector<int> tabStops;
    int unicodeSkip = 1;
};

struct PictureState {
    bool png = false;
    bool tooLarge = false;
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    std::vector<uint8_t> bytes;
    // -1 while no high hex digit waits for its partner.
    int pendingNibble = -1;
};

class RtfParser {
public:
    RtfParser(std::string_view input, RichDocument &output) : rtf(input), document(output) {}

    RtfReadResult Run() {
        document = RichDocument();
        // Bytes before the first '{' are ignored; without one, pos is npos and nothing is read.
        pos = rtf.find('{');
        while (pos < rtf.size() && error.empty() && !finished) {
            const char c = rtf[pos++];
            if (c == '{') {
                OpenGroup();
            } else if (c == '}') {
                CloseGroup();
            } else if (c == '\\') {
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else {
                Character(static_cast<uint8_t>(c) < 0x80 ? static_cast<uint32_t>(c)
                                                         : Windows1252ToUnicode(static_cast<uint8_t>(c)));
            }
        }
        // A parsed document always ends with at least one paragraph.
        if (document.paragraphs.empty()) document.paragraphs.emplace_back();
        RtfReadResult result;
        result.ok = error.empty();
        result.error = error;
        return result;
    }

private:
    // Groups.

    void OpenGroup() {
        skipCount = 0;
        if (stack.size() >= static_cast<std::size_t>(RTF_MAX_DEPTH)) {
            error = "The rich text is nested too deeply.";
            return;
        }
        stack.push_back(state);
        ignorableNext = false;
        // The first control word of the new group may name its destination.
        destinationWordExpected = true;
    }

    void CloseGroup() {
        skipCount = 0;
        ignorableNext = false;
        destinationWordExpected = false;
        // An unmatched '}' ends reading.
        if (stack.empty()) {
            finished = true;
            return;
        }
        // Groups nested inside a picture keep the PICTURE destination, so the picture is finished
        // only when its outermost group closes.
        if (state.destination == Destination::PICTURE && stack.back().destination != Destination::PICTURE)
            FinishPicture();
        // Commits a last font entry that lacks its ';'. After a ';' the entry is already cleared,
        // and this adds nothing.
        if (state.destination == Destination::FONT_TABLE) CommitFont();
        state = stack.back();
        stack.pop_back();
        if (stack.empty()) finished = true; // the document's own group is closed
    }

    // Control words and symbols.

    void ReadControl() {
        if (pos >= rtf.size()) return;
        const char c = rtf[pos];
        if (!IsAsciiLetter(c)) {
            ++pos;
            ControlSymbol(c);
            return;
        }
        std::string word;
        while (pos < rtf.size() && IsAsciiLetter(rtf[pos])) {
            if (word.size() < MAX_WORD) word += rtf[pos];
            ++pos;
        }
        bool hasParameter = false;
        bool negative = false;
        long long value = 0;
        if (pos < rtf.size() && rtf[pos] == '-' && pos + 1 < rtf.size() && IsAsciiDigit(rtf[pos + 1])) {
            negative = true;
            ++pos;
        }
        int digits = 0;
        while (pos < rtf.size() && IsAsciiDigit(rtf[pos])) {
            if (digits++ < MAX_PARAMETER_DIGITS) value = value * 10 + (rtf[pos] - '0');
            hasParameter = true;
            ++pos;
        }
        value = std::clamp(negative ? -value : value, -2147483648LL, 2147483647LL);
        // One space after the word is its delimiter and is consumed; further spaces are text.
        if (pos < rtf.size() && rtf[pos] == ' ') ++pos;
        ControlWord(word, hasParameter, static_cast<int>(value));
    }

    void ControlSymbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Character(static_cast<uint8_t>(c));
            break;
        case '\'': {
            // A broken escape takes its hex digits with it.
            const int high = pos < rtf.size() ? HexValue(rtf[pos]) : -1;
            if (high < 0) break;
            ++pos;
            const int low = pos < rtf.size() ? HexValue(rtf[pos]) : -1;
            if (low < 0) break;
            ++pos;
            // Example: \'e9 gives 14 * 16 + 9 = 0xE9, then the Windows-1252 mapping.
            Character(Windows1252ToUnicode(static_cast<uint8_t>(high * 16 + low)));
            break;
        }
        case '~':
            Character(0xA0);
            break;
        case '_':
            Character('-');
            break;
        case '*':
            ignorableNext = true;
            // Returns before clearing destinationWordExpected, so in "{\*\word" the word can still
            // name the group's destination.
            return;
        case '\r':
        case '\n':
            ParagraphBreak();
            break;
        default:
            break;
        }
        destinationWordExpected = false;
    }

    void ControlWord(const std::string &word, bool hasParameter, int value) {
        const bool atGroupStart = destinationWordExpected;
        const bool ignorable = ignorableNext;
        destinationWordExpected = false;
        ignorableNext = false;
        // \bin is honoured in every destination, skipped ones too, so its raw bytes are stepped
        // over instead of parsed as RTF.
        if (word == "bin") {
            Binary(hasParameter ? value : 0);
            return;
        }
        if (state.destination == Destination::SKIP) return;
        // Only the word right after '{' may change the destination; unknown words fall through and
        // act in the current one.
        if (atGroupStart && StartDestination(word, ignorable)) return;
        switch (state.destination) {
        case Destination::FONT_TABLE:
            if (word == "f" && hasParameter) {
                CommitFont();
                // Example: \f1 commits the entry in progress and starts entry 1.
                fontNumber = value;
            }
            return;
        case Destination::COLOUR_TABLE:
            // Example: \red255\green0\blue0; stores 255 | 0 << 8 | 0 << 16 = 0x000000FF.
            if (word == "red") colourParts[0] = std::clamp(value, 0, 255), colourSet = true;
            if (word == "green") colourParts[1] = std::clamp(value, 0, 255), colourSet = true;
            if (word == "blue") colourParts[2] = std::clamp(value, 0, 255), colourSet = true;
            return;
        case Destination::PICTURE:
            PictureWord(word, hasParameter, value);
            return;
        default:
            break;
        }
        TextWord(word, hasParameter, value);
    }

    // A control word that opens a group may name its destination; true when it did.
    bool StartDestination(const std::string &word, bool ignorable) {
        if (word == "fonttbl") {
            state.destination = Destination::FONT_TABLE;
            fontNumber = -1;
            fontName.clear();
        } else if (word == "colortbl") {
            state.destination = Destination::COLOUR_TABLE;
        } else if (word == "pict") {
            // A \pict inside a picture is skipped whole, keeping the outer picture's bytes.
            if (state.destination == Destination::PICTURE) {
                state.destination = Destination::SKIP;
            } else {
                state.destination = Destination::PICTURE;
                picture = PictureState();
            }
        } else if (word == "shppict") {
            return true; // the picture inside it is read
        } else if (ignorable || std::find(std::begin(SKIPPED_DESTINATIONS), std::end(SKIPPED_DESTINATIONS), word) !=
                                    std::end(SKIPPED_DESTINATIONS)) {
            // Any other group opened with \* is skipped. The checks above run first, so
            // "{\*\shppict" is still read.
            state.destination = Destination::SKIP;
        } else {
            return false;
        }
        return true;
    }

    void TextWord(const std::string &word, bool hasParameter, int value) {
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        // Example: \b and \b1 turn bold on, and \b0 turns it off.
        const bool on = !hasParameter || value != 0;
        RichFormat &f = state.format;
        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            ParagraphBreak();
        } else if (word == "tab") {
            Character('\t');
        } else if (word == "u" && hasParameter) {
            Unicode(value);
        } else if (word == "uc" && hasParameter) {
            state.unicodeSkip = std::clamp(value, 0, 10);
        } else if (word == "b") {
            f.bold = on;
        } else if (word == "i") {
            f.italic = on;
        } else if (word == "ul") {
            f.underline = on;
        } else if (word == "ulnone") {
            f.underline = false;
        } else if (word == "plain") {
            f = RichFormat();
        } else if (word == "cf") {
            // \cf indexes the colour table read so far; an index outside it gives the automatic
            // colour.
            f.colour = hasParameter && value >= 0 && static_cast<std::size_t>(value) < colours.size()
                           ? colours[value]
                           : RICH_AUTO_COLOUR;
        } else if (word == "fs") {
            // Half points: \fs24 is 12 points. A missing, zero or negative value, or one over
            // 3276, gives the default size.
            f.size = hasParameter && value > 0 && value <= 3276 ? value : 0;
        } else if (word == "f") {
            const auto found =
                std::find_if(fonts.begin(), fonts.end(), [value](const auto &font) { return font.first == value; });
            // With duplicate font numbers the first entry wins; an unknown number gives the
            // default font.
            f.font = found != fonts.end() && hasParameter ? found->second : std::string();
        } else if (word == "pard") {
            state.tabStops.clear();
            ApplyParagraphFormat();
        } else if (word == "tx" && hasParameter) {
            // At most 64 stops are kept and negative ones are ignored; their order is taken as
            // written.
            if (state.tabStops.size() < RTF_MAX_TAB_STOPS && value >= 0) state.tabStops.push_back(value);
            ApplyParagraphFormat();
        } else if (word == "emdash") {
            Character(0x2014);
        } else if (word == "endash") {
            Character(0x2013);
        } else if (word == "lquote") {
            Character(0x2018);
        } else if (word == "rquote") {
            Character(0x2019);
        } else if (word == "ldblquote") {
            Character(0x201C);
        } else if (word == "rdblquote") {
            Character(0x201D);
        } else if (word == "bullet") {
            Character(0x2022);
        }
    }

    void PictureWord(const std::string &word, bool hasParameter, int value) {
        if (word == "pngblip") picture.png = true;
        if (word == "jpegblip" || word == "emfblip" || word == "wmetafile" || word == "dibitmap" || word == "wbitmap" ||
            word == "macpict")
            picture.png = false;
        if (!hasParameter) return;
        if (word == "picwgoal") picture.goalWidth = static_cast<int>(std::clamp<long long>(value, 0, MAX_GOAL));
        if (word == "pichgoal") picture.goalHeight = static_cast<int>(std::clamp<long long>(value, 0, MAX_GOAL));
        if (word == "picscalex") picture.scaleX = std::clamp(value, 1, 1000);
        if (word == "picscaley") picture.scaleY = std::clamp(value, 1, 1000);
    }

    // \binN: N raw bytes follow; only a picture keeps them.
    void Binary(int count) {
        // The count is cut to the bytes left, so pos never passes the end; a negative count reads
        // nothing.
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), rtf.size() - pos);
        if (state.destination == Destination::PICTURE) {
            for (std::size_t i = 0; i < n; ++i)
                PictureByte(static_cast<uint8_t>(rtf[pos + i]));
        }
        pos += n;
    }

    // Characters.

    void Character(uint32_t c) {
        destinationWordExpected = false;
        switch (state.destination) {
        case Destination::SKIP:
            return;
        case Destination::FONT_TABLE:
            // Font names are kept in printable ASCII.
            if (c == ';')
                CommitFont();
            else if (c >= 0x20 && c < 0x7F && fontName.size() < 256)
                fontName += static_cast<char>(c);
            return;
        case Destination::COLOUR_TABLE:
            // A colour entry ends at ';'; its values come from the \red, \green and \blue words.
            if (c == ';') CommitColour();
            return;
        case Destination::PICTURE:
            // Hex digits pair into bytes, high digit first: "4f" gives 0x4F. Whitespace and other
            // characters between them are ignored.
            if (const int nibble = c < 0x80 ? HexValue(static_cast<char>(c)) : -1; nibble >= 0) {
                if (picture.pendingNibble < 0) {
                    picture.pendingNibble = nibble;
                } else {
                    PictureByte(static_cast<uint8_t>(picture.pendingNibble * 16 + nibble));
                    picture.pendingNibble = -1;
                }
            }
            return;
        case Destination::TEXT:
            break;
        }
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        // A high surrogate followed by an ordinary character becomes U+FFFD before that character.
        if (highSurrogate != 0) {
            highSurrogate = 0;
            AddCodePoint(0xFFFD);
        }
        AddCodePoint(c);
    }

    void Unicode(int value) {
        // Negative values are signed 16-bit units: -3913 + 65536 = 61623 (0xF0B7).
        uint32_t unit = static_cast<uint32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
        // Set even for surrogate halves, so the fallback after each half is dropped.
        skipCount = state.unicodeSkip;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (highSurrogate != 0) AddCodePoint(0xFFFD);
            highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate == 0) {
                AddCodePoint(0xFFFD);
                return;
            }
            unit = 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            highSurrogate = 0;
            AddCodePoint(unit);
            return;
        }
        if (highSurrogate != 0) {
            highSurrogate = 0;
            AddCodePoint(0xFFFD);
        }
        AddCodePoint(unit);
    }

    void AddCodePoint(uint32_t c) {
        // Control characters other than tab are dropped; line breaks come only from
        // ParagraphBreak.
        if (c < 0x20 && c != '\t') return;
        if (textBytes >= RTF_MAX_TEXT) {
            error = "The rich text is too large.";
            return;
        }
        std::string utf8;
        AppendUtf8(utf8, c);
        textBytes += utf8.size();
        RichParagraph &paragraph = CurrentParagraph();
        if (!paragraph.runs.empty() && !paragraph.runs.back().picture && paragraph.runs.back().format == state.format) {
            paragraph.runs.back().text += utf8;
        } else if (NewRun()) {
            paragraph.runs.push_back(RichRun{state.format, std::move(utf8), std::nullopt});
        }
        // Tab stops are copied on each character, so a paragraph keeps the stops in force at its
        // last character.
        paragraph.tabStops = state.tabStops;
    }

    bool NewRun() {
        // Counts every run made, pictures included, across the whole document.
        if (++runCount > RTF_MAX_RUNS) {
            error = "The rich text is too large.";
            return false;
        }
        return true;
    }

    RichParagraph &CurrentParagraph() {
        if (document.paragraphs.empty()) document.paragraphs.emplace_back();
        return document.paragraphs.back();
    }

    void ApplyParagraphFormat() { CurrentParagraph().tabStops = state.tabStops; }

    void ParagraphBreak() {
        // \par inside a table, a picture or a skipped group breaks nothing.
        if (state.destination != Destination::TEXT) return;
        if (document.paragraphs.size() >= RTF_MAX_PARAGRAPHS) {
            error = "The rich text is too large.";
            return;
        }
        // The ending paragraph takes the current tab stops, and the new one starts with them.
        CurrentParagraph().tabStops = state.tabStops;
        RichParagraph next;
        next.tabStops = state.tabStops;
        document.paragraphs.push_back(std::move(next));
    }

    // Tables.

    void CommitFont() {
        // Trims spaces at both ends. An entry needs a number of 0 or more and a name that is not
        // blank, and at most 4096 are kept.
        while (!fontName.empty() && fontName.back() == ' ')
            fontName.pop_back();
        const std::size_t start = fontName.find_first_not_of(' ');
        if (fontNumber >= 0 && start != std::string::npos && fonts.size() < RTF_MAX_TABLE)
            fonts.emplace_back(fontNumber, fontName.substr(start));
        fontName.clear();
        fontNumber = -1;
    }

    // An entry without parts (the usual first one) is the automatic colour.
    void CommitColour() {
        // The parts go into 0x00BBGGRR, with red in the low byte.
        if (colours.size() < RTF_MAX_TABLE)
            colours.push_back(colourSet ? colourParts[0] | colourParts[1] << 8 | colourParts[2] << 16
                                        : RICH_AUTO_COLOUR);
        colourSet = false;
        colourParts = {0, 0, 0};
    }

    // Pictures.

    void PictureByte(uint8_t b) {
        // Past the per-picture or document-wide limit, the picture is marked and later dropped,
        // while its remaining bytes are still consumed.
        if (picture.bytes.size() >= RTF_MAX_PICTURE || pictureBytes >= RTF_MAX_PICTURES_TOTAL) {
            picture.tooLarge = true;
            return;
        }
        picture.bytes.push_back(b);
        ++pictureBytes;
    }

    void FinishPicture() {
        // Only PNG data that stayed within bounds and has a readable header becomes a run.
        if (!picture.png || picture.tooLarge) return;
        RichPicture result;
        result.png = std::move(picture.bytes);
        const auto pixels = PngSize(result.png);
        if (!pixels) return;
        // Without a goal size the picture is shown at 96 pixels an inch (15 twips a pixel).
        const long long width = picture.goalWidth > 0 ? picture.goalWidth : pixels->first * 15LL;
        const long long height = picture.goalHeight > 0 ? picture.goalHeight : pixels->second * 15LL;
        // Example: a 32 x 16 pixel PNG with no goal is 480 x 240 twips; \picwgoal1440 with
        // \picscalex50 gives width 720. Results are clamped to 1 through MAX_GOAL.
        result.width = static_cast<int>(std::clamp(width * picture.scaleX / 100, 1LL, MAX_GOAL));
        result.height = static_cast<int>(std::clamp(height * picture.scaleY / 100, 1LL, MAX_GOAL));
        if (!NewRun()) return;
        CurrentParagraph().runs.push_back(RichRun{RichFormat(), std::string(), std::move(result)});
    }

    std::string_view rtf;
    RichDocument &document;
    std::size_t pos = 0;
    std::string error;
    bool finished = false;

    GroupState state;
    std::vector<GroupState> stack;
    // Set by \* for the next control word only.
    bool ignorableNext = false;
    // True from '{' until the group's first control word, control symbol or character.
    bool destinationWordExpected = false;
    int skipCount = 0;
    // A high surrogate waiting for its low half; 0 when none.
    uint32_t highSurrogate = 0;

    std::vector<std::pair<int, std::string>> fonts;
    int fontNumber = -1;
    std::string fontName;
    std::vector<uint32_t> colours;
    std::array<uint32_t, 3> colourParts = {0, 0, 0};
    bool colourSet = false;

    PictureState picture;
    std::size_t pictureBytes = 0;
    std::size_t textBytes = 0;
    std::size_t runCount = 0;
};

} // namespace

RtfReadResult ReadRtf(std::string_view rtf, RichDocument &document) {
    // Input that is too large, or is not RTF, is refused before parsing and leaves an empty
    // document with no paragraphs.
    if (rtf.size() > RTF_MAX_INPUT) {
        document = RichDocument();
        return RtfReadResult{false, "The rich text is too large."};
    }
    if (!LooksLikeRtf(rtf)) {
        document = RichDocument();
        return RtfReadResult{false, "The text is not rich text."};
    }
    return RtfParser(rtf, document).Run();
}

} // namespace kes
