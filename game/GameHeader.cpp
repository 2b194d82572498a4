#include "game/GameHeader.h"
#include "platform/SystemCalls.h"

#include "engine/Types.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Indexed by PlayerTitle code; the empty text at 0 means code 0 writes nothing, and
// ParsePlayerTitle starts its search at 1.
constexpr std::array<const char *, 8> TITLE_TEXTS = {"", "MR", "MS", "DR", "CM", "ICM", "GM", "IGM"};
// Indexed by GameResult; index 0 is the empty text of no result.
constexpr std::array<const char *, 7> RESULT_TEXTS = {"",    "0-0",         "0.5-0.5", "1-0", "1-0 (Resign)",
                                                      "0-1", "0-1 (Resign)"};

// At most maxParts parts come back, the last holding the rest with its separators, and there is
// always at least one part, so callers may read parts[0]. For example, Split("1:2:3:4", ':', 3)
// gives "1", "2" and "3:4".
std::vector<std::string_view> Split(std::string_view s, char separator, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = s.find(separator);
        if (at == std::string_view::npos) break;
        parts.push_back(s.substr(0, at));
        s.remove_prefix(at + 1);
    }
    parts.push_back(s);
    return parts;
}

// The three spellings are compared exactly, so "na" is an ordinary value.
bool IsNoValue(std::string_view s) {
    return s == "NA" || s == "N/A" || s == "N\\A";
}

bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
    // Expects a hex digit, which callers check first; 'B' gives 'b' - 'a' + 10 = 11.
    return IsAsciiDigit(c) ? c - '0' : AsciiLower(c) - 'a' + 10;
}

// Whether the text before `at` ends in `word`, ignoring case.
bool EndsWithWordAt(std::string_view text, std::size_t at, std::string_view word) {
    // The size check keeps substr from starting before the text; `word` must be lower case, since
    // it is compared with a lowered copy.
    return at >= word.size() && AsciiLowerCopy(text.substr(at - word.size(), word.size())) == word;
}

// Whether byte i of a field must be escaped to read back as itself.
bool MustEscape(std::string_view s, std::size_t i, FieldText use) {
    const char c = s[i];
    const bool comment = use == FieldText::Comment || use == FieldText::MoveComment;
    // The reader trims blanks at the ends of every value but a move's comment.
    if (IsAsciiBlank(c) && (i == 0 || i + 1 == s.size()) && use != FieldText::MoveComment) return true;
    if (static_cast<unsigned char>(c) < 32) {
        // A comment keeps its line ends and tabs, a header line its tabs.
        if (c == '\t') return false;
        // Every other control byte is escaped; line ends survive only inside a comment.
        return !(comment && (c == '\r' || c == '\n'));
    }
    // A backslash is escaped only before an 'x', so the text "\x41" is written "\x5Cx41" and reads
    // back as "\x41", while other backslashes stay as they are.
    if (c == '\\') return i + 1 < s.size() && s[i + 1] == 'x';
    if (comment) return c == '/' && i > 0 && s[i - 1] == '*';
    if (c == '/') return i + 1 < s.size() && s[i + 1] == '*';
    if (c == '{') return EndsWithWordAt(s, i, "start") || EndsWithWordAt(s, i, "setup");
    return c == ';' && use == FieldText::List;
}

// A name that the reader would take for no name or for the engine.
bool NameNeedsEscape(std::string_view name) {
    const std::string lower = AsciiLowerCopy(name);
    // Uses the same test as ParsePlayerLine's engine check: "kesto" ending the name or followed by
    // a non-letter, so "Kesto 2" matches but "Kestos" does not.
    return IsNoValue(name) || (lower.starts_with("kesto") && (lower.size() == 5 || !IsAsciiLetter(lower[5])));
}

std::string NumberOrEmpty(int value) {
    // A zero is written as an empty field.
    return value == 0 ? std::string() : std::to_string(value);
}

// Spans [begin, end) of the closed "/* ... */" comments of a header text.
std::vector<std::pair<std::size_t, std::size_t>> CommentSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find("/*", from);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("*/", open + 2);
        if (close == std::string_view::npos) break;
        spans.emplace_back(open, close + 2);
        from = close + 2;
    }
    return spans;
}

bool InSpans(const std::vector<std::pair<std::size_t, std::size_t>> &spans, std::size_t at) {
    return std::any_of(spans.begin(), spans.end(), [at](const auto &s) { return at >= s.first && at < s.second; });
}

// The value of the first line outside the comments that begins with the keyword as a whole word: the rest of
// that line, without blanks at both ends. A keyword counts only at the start of a line, so a name or a comment
// that holds a keyword is never read as a header line.
bool FindKeywordValue(std::string_view text, std::string_view lower, std::string_view keyword,
                      const std::vector<std::pair<std::size_t, std::size_t>> &spans, std::string_view &value) {
    // `lower` must be the lowered copy of `text`, of the same length, so that an index into one is
    // valid in the other.
    std::size_t lineStart = 0;
    // The `<=` lets a last line without a line end, or an empty one, be checked; after it,
    // lineStart becomes size + 1 and the loop stops. A "\r\n" pair is seen as a line end followed
    // by an empty line.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::size_t at = lineStart;
        while (at < lineEnd && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const std::size_t after = at + keyword.size();
        // Only the keyword's first byte is checked against the comment spans.
        if (after <= lineEnd && lower.substr(at, keyword.size()) == keyword && !InSpans(spans, at) &&
            (after == lineEnd || !(IsAsciiLetter(text[after]) || IsAsciiDigit(text[after])))) {
            value = TrimBlanks(text.substr(after, lineEnd - after));
            return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// `lower` must already be lower case for the "resign" test. The tests run in order, so "0-0" wins
// over any other form in the same text. For example, "1-0 (resign)" gives 3 + 1 = 4.
GameResult ParseResultValue(std::string_view lower) {
    if (Contains(lower, "0-0")) return 1;
    if (Contains(lower, "0,5-0,5") || Contains(lower, "0.5-0.5") || Contains(lower, "1/2-1/2") ||
        Contains(lower, "1-1"))
        return 2;
    const int resign = Contains(lower, "resign") ? 1 : 0;
    if (Contains(lower, "1-0")) return 3 + resign;
    if (Contains(lower, "0-1")) return 5 + resign;
    return 0;
}

} // namespace

// Each escaped byte becomes four characters with upper-case hex digits, so a leading blank of a
// Line value is written "\x20". The 8-byte buffer holds those four characters and the terminator.
std::string EscapeFieldText(std::string_view text, FieldText use, bool escapeFirst) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((i == 0 && escapeFirst) || MustEscape(text, i, use)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escaped;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UnescapeFieldText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A sequence is decoded only when the backslash, the 'x' and both hex digits are all
        // present (i + 3 < size). Either case of hex digit is accepted, and anything else keeps
        // its backslash as a plain byte.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && IsHexDigit(text[i + 2]) &&
            IsHexDigit(text[i + 3])) {
            out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
            // Skips the three bytes after the backslash; the loop's ++i passes the last one.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PlayerTitleText(PlayerTitle code) {
    // Codes outside the table give empty text.
    return code >= 0 && code < static_cast<int>(TITLE_TEXTS.size()) ? TITLE_TEXTS[code] : "";
}

// Case-insensitive after trimming; unknown or empty text gives 0.
PlayerTitle ParsePlayerTitle(std::string_view text) {
    const std::string lower = AsciiLowerCopy(TrimBlanks(text));
    for (int code = 1; code < static_cast<int>(TITLE_TEXTS.size()); ++code) {
        if (lower == AsciiLowerCopy(TITLE_TEXTS[code])) return code;
    }
    return 0;
}

const char *GetEngineName() {
    return "Kesto";
}

PackedDate PackDate(int year, int month, int day) {
    // Day takes the low 5 bits and month the next 4, with no range check. Month 12 and day 31 fill
    // the low nine bits with 12 << 5 | 31 = 415.
    return (static_cast<uint32_t>(year) << 9) | (static_cast<uint32_t>(month) << 5) | static_cast<uint32_t>(day);
}

bool UnpackDate(PackedDate packed, int &year, int &month, int &day) {
    year = static_cast<int>(packed >> 9);
    month = static_cast<int>((packed >> 5) & 15);
    day = static_cast<int>(packed & 31);
    // The year is not checked, and packed 0 fails because its day is 0, so FormatDate writes 0 as
    // empty text.
    return month >= 1 && month <= 12 && day != 0;
}

std::string FormatDate(PackedDate packed) {
    int year = 0, month = 0, day = 0;
    if (!UnpackDate(packed, year, month, day)) return {};
    char text[40];
    // Day and month are padded to two digits, so day 5 of month 3 begins "05-03-".
    std::snprintf(text, sizeof text, "%02d-%02d-%d", day, month, year);
    return text;
}

int FullYear(int year) {
    if (year < 0 || year >= 100) return year;
    return year + (year < 10 ? 2000 : 1900);
}

PackedDate ParseDate(std::string_view text) {
    std::string unified(text);
    // Makes '-', '.' and '/' interchangeable as separators.
    std::replace(unified.begin(), unified.end(), '-', '/');
    std::replace(unified.begin(), unified.end(), '.', '/');
    // A fourth part collects anything after the third number, and it is ignored.
    const auto parts = Split(unified, '/', 4);
    if (parts.size() < 3) return 0;
    std::array<int, 3> n{};
    for (int i = 0; i < 3; ++i) {
        const std::string_view part = TrimBlanks(parts[i]);
        if (part.empty()) return 0;
        n[i] = NumberAfterBlanks(part);
    }
    const int a = n[0], b = n[1], c = n[2];
    // By default the numbers are taken as year, month, day. When the first could be a day (1-31),
    // a second that is 0 or above 31 is the year; otherwise a third that is 0 or above 31 is the
    // year and the first is the day.
    int year = a, month = b, day = c;
    if (a >= 1 && a <= 31) {
        if (b == 0 || b > 31) {
            year = b;
            month = a;
        } else if (c == 0 || c > 31) {
            year = c;
            day = a;
        }
    }
    // The checks allow 31 here so that a month/day order can still be swapped below. "3/15/1999"
    // gives day 3 and month 15, and the swap makes it month 3, day 15.
    if (month == 0 || month > 31 || day == 0 || day > 31) return 0;
    if (month > 12) std::swap(month, day);
    // Both numbers are above 12, so the text is no date.
    if (month > 12) return 0;
    // "1/2/3" keeps the year-month-day order, since no part exceeds 31, and its year 1 becomes
    // 2001.
    year = FullYear(year);
    if (year < 1 || year > 9999) return 0;
    return PackDate(year, month, day);
}

PackedDate TodayDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = kes::LocalTime(now);
    // tm_year counts from 1900 and tm_mon from 0.
    return PackDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

CGameHeader::CGameHeader() {
    // A new header therefore has today's date, no time limits and human players.
    Reset();
}

void CGameHeader::ResetSide(int side) {
    title[side] = 0;
    name[side].clear();
    // A reset side is human again even if it was the engine's.
    kind[side] = PLAYER_HUMAN;
    rating[side] = 0;
    club[side].clear();
}

void CGameHeader::ResetEvent() {
    // A reset sets the date to today, not to 0, so a reset header still writes a DATE line.
    date = TodayDate();
    secondDate = 0;
    sponsor.clear();
    event.clear();
    place.clear();
    section = 0;
    stage = 0;
    board = 0;
    eventNumber = 0;
}

void CGameHeader::ResetGame() {
    ResetEvent();
    // -1 on both sides means no limit, and GetText then leaves out the TIME line.
    clockTime = {-1, -1};
    gameTitle.clear();
    round.clear();
    comment.clear();
    result = 0;
}

void CGameHeader::Reset() {
    ResetSide(BLACK_INDEX);
    ResetSide(RED_INDEX);
    ResetGame();
    // Only a full Reset clears the author.
    author.clear();
}

// Only the player fields move; clockTime and result stay with their sides.
void CGameHeader::SwapSides() {
    std::swap(title[0], title[1]);
    std::swap(name[0], name[1]);
    std::swap(kind[0], kind[1]);
    std::swap(rating[0], rating[1]);
    std::swap(club[0], club[1]);
}

std::string CGameHeader::GetResultText() const {
    // Results outside the table give empty text.
    return result >= 0 && result < static_cast<int>(RESULT_TEXTS.size()) ? RESULT_TEXTS[result] : "";
}

char CGameHeader::GetResultLetter() const {
    // The letter is from red's side: 3 and 4 are red wins, 5 and 6 black wins. Results 0 and 1
    // give a blank.
    switch (result) {
    case 2:
        return 'D';
    case 3:
    case 4:
        return 'W';
    case 5:
    case 6:
        return 'L';
    default:
        return ' ';
    }
}

std::string CGameHeader::GetResultMark() const {
    const char letter = GetResultLetter();
    return letter == ' ' ? std::string() : std::string("(") + letter + ")";
}

std::string CGameHeader::GetTimeLimitText(int side) const {
    // Seconds are cut to whole minutes. Above 60 minutes the text is h:mm, so 5400 s gives "1:30",
    // while 3600 s stays "60".
    const int minutes = clockTime[side] / 60;
    char text[40];
    if (minutes > 60)
        std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    else
        std::snprintf(text, sizeof text, "%d", minutes);
    return text;
}

void CGameHeader::ParseTimeLimit(int side, std::string_view text) {
    const auto parts = Split(text, ':', 3);
    // A first part with no digit (also for empty text) means no limit.
    if (std::none_of(parts[0].begin(), parts[0].end(), IsAsciiDigit)) {
        clockTime[side] = -1;
        return;
    }
    // An apostrophe anywhere switches to seconds. One number is minutes, or seconds with the
    // apostrophe. Three numbers are h:m:s. Two are h:m, or m:s with the apostrophe, so "1:30"
    // gives (60 + 30) * 60 = 5400.
    const bool secondsMode = Contains(text, "'");
    const int64_t p0 = NumberAfterBlanks(parts[0]);
    const int64_t p1 = parts.size() > 1 ? NumberAfterBlanks(parts[1]) : 0;
    const int64_t p2 = parts.size() > 2 ? NumberAfterBlanks(parts[2]) : 0;
    int64_t seconds = 0;
    if (parts.size() == 1)
        seconds = secondsMode ? p0 : p0 * 60;
    else if (parts.size() == 3)
        seconds = (p0 * 60 + p1) * 60 + p2;
    else
        seconds = secondsMode ? p0 * 60 + p1 : (p0 * 60 + p1) * 60;
    // Computing in 64 bits and clamping to INT_MAX keeps large inputs from overflowing the int
    // field.
    clockTime[side] = static_cast<int>(std::min<int64_t>(seconds, INT_MAX));
}

void CGameHeader::ParseTimeLimits(std::string_view text) {
    // Red comes first, as GetText writes it. With no ';' black gets empty text and so no limit; a
    // third part is ignored.
    const auto parts = Split(text, ';', 3);
    ParseTimeLimit(RED_INDEX, TrimBlanks(parts[0]));
    ParseTimeLimit(BLACK_INDEX, parts.size() > 1 ? TrimBlanks(parts[1]) : std::string_view());
}

std::string CGameHeader::DisplayName(int side) const {
    return kind[side] == PLAYER_ENGINE ? std::string(GetEngineName()) : name[side];
}

std::string CGameHeader::NamesLineValue() const {
    const std::string redName = DisplayName(RED_INDEX);
    const std::string blackName = DisplayName(BLACK_INDEX);
    // Both names are needed; otherwise the line is empty.
    if (redName.empty() || blackName.empty()) return {};
    const char letter = GetResultLetter();
    // With red winning and names A and B, this gives "A(W)B"; with no result, "A(vs)B".
    const std::string sign = letter == ' ' ? "vs" : std::string(1, letter);
    return EscapeFieldText(redName, FieldText::Line) + "(" + sign + ")" + EscapeFieldText(blackName, FieldText::Line);
}

std::string CGameHeader::GetGameLineValue() const {
    const std::string names = NamesLineValue();
    if (gameTitle.empty()) return names;
    // A title that reads like the names' line would read back as no title.
    const std::string title = EscapeFieldText(gameTitle, FieldText::Line);
    // Forcing the first byte's escape makes the written title differ from the names line, so the
    // reader keeps it as a title.
    return title == names ? EscapeFieldText(gameTitle, FieldText::Line, true) : title;
}

std::string CGameHeader::GetText() const {
    std::string text;
    text += "GAME    \t" + GetGameLineValue() + "\n";
    // A TIME line needs both limits, since the reader gives black no limit when its part is
    // missing.
    if (clockTime[RED_INDEX] != -1 && clockTime[BLACK_INDEX] != -1)
        text += "TIME    \t" + GetTimeLimitText(RED_INDEX) + "\"; " + GetTimeLimitText(BLACK_INDEX) + "\"\n";
    const auto playerLine = [this](int side) {
        // The engine's side writes the engine's name unescaped. A human name that would read as no
        // value or as the engine has its first byte escaped.
        const std::string playerName = kind[side] == PLAYER_ENGINE
                                           ? std::string(GetEngineName())
                                           : EscapeFieldText(name[side], FieldText::List, NameNeedsEscape(name[side]));
        // The fields are name;rating;title;club, and a zero rating or title code writes an empty
        // field.
        return playerName + ";" + NumberOrEmpty(rating[side]) + ";" + PlayerTitleText(title[side]) + ";" +
               EscapeFieldText(club[side], FieldText::List) + "\n";
    };
    text += "RED     \t" + playerLine(RED_INDEX);
    text += "BLACK   \t" + playerLine(BLACK_INDEX);
    if (date != 0) text += "DATE    \t" + FormatDate(date) + "\n";
    if (result != 0) text += "RESULT \t" + GetResultText() + "\n";
    if (!place.empty()) text += "PLACE  \t" + EscapeFieldText(place, FieldText::List) + "\n";
    if (!event.empty())
        text += "EVENT  \t" + EscapeFieldText(event, FieldText::List, IsNoValue(event)) + "; " +
                NumberOrEmpty(eventNumber) + "\n";
    if (!sponsor.empty()) text += "SPONSOR \t" + EscapeFieldText(sponsor, FieldText::Line) + "\n";
    if (section != 0) text += "SECTION \t" + std::to_string(section) + "\n";
    if (stage != 0) text += "STAGE   \t" + std::to_string(stage) + "\n";
    if (board != 0) text += "BOARD   \t" + std::to_string(board) + "\n";
    if (!round.empty()) text += "ROUND   \t" + EscapeFieldText(round, FieldText::Line) + "\n";
    if (!author.empty()) text += "AUTHOR  \t" + EscapeFieldText(author, FieldText::Line) + "\n";
    if (!comment.empty()) text += "/* " + EscapeFieldText(comment, FieldText::Comment) + " */";
    return text;
}

void CGameHeader::ParsePlayerLine(std::string_view value, int side) {
    // A fifth part collects anything after the club.
    const auto parts = Split(TrimBlanks(value), ';', 5);
    const std::string_view playerName = TrimTrailingBlanks(parts[0]);
    // A no-value name clears the name but leaves kind as it was.
    if (IsNoValue(playerName)) {
        name[side].clear();
    } else {
        name[side] = UnescapeFieldText(playerName);
        const std::string lower = AsciiLowerCopy(playerName);
        // The test runs on the still-escaped text, so a name written with its first byte escaped
        // never matches. A name that does not match leaves kind unchanged.
        if (lower.starts_with("kesto") && (lower.size() == 5 || !IsAsciiLetter(lower[5]))) kind[side] = PLAYER_ENGINE;
    }
    if (parts.size() > 1) {
        const std::string_view ratingText = TrimLeadingBlanks(parts[1]);
        // The rating must start with a digit, and only numbers above 100 are kept, so "95" leaves
        // the rating as it was.
        if (!ratingText.empty() && IsAsciiDigit(ratingText.front())) {
            const int number = NumberAfterBlanks(ratingText);
            if (number > 100) rating[side] = number;
        }
    }
    if (parts.size() > 2) {
        const std::string_view titleText = TrimBlanks(parts[2]);
        // An empty title field leaves the title; unknown title text sets 0.
        if (!titleText.empty()) title[side] = ParsePlayerTitle(titleText);
    }
    if (parts.size() > 3) {
        const std::string_view clubText = TrimLeadingBlanks(parts[3]);
        // Trailing blanks of the club stay unless it is the last field; the writer escapes a
        // club's end blanks.
        if (!clubText.empty()) club[side] = UnescapeFieldText(clubText);
    }
}

void CGameHeader::ParseText(std::string_view text) {
    const std::string lower = AsciiLowerCopy(text);
    const auto spans = CommentSpans(text);
    std::string_view value;
    // Each keyword is searched from the start of the text, so only its first line counts.
    if (FindKeywordValue(text, lower, "red", spans, value)) ParsePlayerLine(value, RED_INDEX);
    if (FindKeywordValue(text, lower, "black", spans, value)) ParsePlayerLine(value, BLACK_INDEX);
    if (FindKeywordValue(text, lower, "time", spans, value)) ParseTimeLimits(value);
    // Text with no recognized result sets 0.
    if (FindKeywordValue(text, lower, "result", spans, value)) result = ParseResultValue(AsciiLowerCopy(value));
    if (FindKeywordValue(text, lower, "event", spans, value)) {
        const std::size_t semicolon = value.find(';');
        const std::string_view eventName = TrimBlanks(value.substr(0, semicolon));
        // A no-value event leaves both the event and its number unchanged; without a ';' the
        // number becomes 0.
        if (!IsNoValue(eventName)) {
            event = UnescapeFieldText(eventName);
            eventNumber =
                semicolon == std::string_view::npos ? 0 : SignedNumberAfterBlanks(value.substr(semicolon + 1));
        }
    }
    if (FindKeywordValue(text, lower, "place", spans, value))
        place = UnescapeFieldText(TrimBlanks(value.substr(0, value.find(';'))));
    if (FindKeywordValue(text, lower, "round", spans, value)) round = UnescapeFieldText(value);
    // An unreadable date sets 0, not today.
    if (FindKeywordValue(text, lower, "date", spans, value)) date = ParseDate(value);
    if (FindKeywordValue(text, lower, "author", spans, value)) author = UnescapeFieldText(value);
    if (FindKeywordValue(text, lower, "sponsor", spans, value)) sponsor = UnescapeFieldText(value);
    if (FindKeywordValue(text, lower, "section", spans, value)) section = SignedNumberAfterBlanks(value);
    if (FindKeywordValue(text, lower, "stage", spans, value)) stage = SignedNumberAfterBlanks(value);
    if (FindKeywordValue(text, lower, "board", spans, value)) board = SignedNumberAfterBlanks(value);
    // The GAME line is the game title, unless it is the line the writer makes from the players and the
    // result of a game without a title.
    if (FindKeywordValue(text, lower, "game", spans, value) && std::string(value) != NamesLineValue())
        gameTitle = UnescapeFieldText(value);
    if (!spans.empty()) {
        const auto [open, close] = spans.front();
        comment = UnescapeFieldText(TrimBlanks(text.substr(open + 2, close - open - 4)));
    }
}

bool CGameHeader::HasContent() const {
    for (int side : {BLACK_INDEX, RED_INDEX}) {
        // A set time limit (not -1) also counts as content.
        if (title[side] != 0 || !name[side].empty() || kind[side] != PLAYER_HUMAN || rating[side] != 0 ||
            !club[side].empty() || clockTime[side] != -1)
            return true;
    }
    return date != 0 || secondDate != 0 || !sponsor.empty() || !event.empty() || !place.empty() || section != 0 ||
           stage != 0 || board != 0 || eventNumber != 0 || result != 0 || !round.empty() || !comment.empty() ||
           !gameTitle.empty() || !author.empty();
}

void CGameHeader::FillHumanNames(const CurrentUser &user) {
    for (int side : {RED_INDEX, BLACK_INDEX}) {
        // Red is tried before black. The method returns after the first empty human side, so at
        // most one side is filled.
        if (!name[side].empty() || kind[side] != PLAYER_HUMAN) continue;
        // When the other side already has the user's name, nothing is filled.
        if (user.name != name[1 - side]) {
            name[side] = user.name;
            title[side] = ParsePlayerTitle(user.title);
            rating[side] = user.rating;
        }
        return;
    }
}
