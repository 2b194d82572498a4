/*
 * Reads game records into a CGameFile. Bytes that look binary go to ReadHlv; text is cut at its
 * first zero byte, loses a UTF-8 byte-order mark and gets a lower-case copy for keyword search. It
 * is then read as formatted games (FORMAT/START keywords) or as a bare move list. ParseRange
 * splits a game into header, setup block and move section, and tokenizes the moves with their
 * comments and remarks. It guesses the notation and symbol system from token statistics, then
 * replays the moves on the file's board. Free functions find each game's range in a multi-game
 * text, so one game can be taken out or replaced in place, and convert line ends.
 */
#include "game/GameFile.h"

#include "engine/Position.h"
#include "game/GameText.h"
#include "engine/Notation.h"
#include "platform/FileIo.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <new>

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsWordChar(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
// The nine file letters of a square, a to i.
bool IsFileLetter(char c) {
    return c >= 'a' && c <= 'i';
}

// Whole word at `at` of the lower-case text: no letter or digit directly before or after it.
bool IsWholeWordAt(std::string_view lower, std::size_t at, std::string_view word) {
    if (lower.compare(at, word.size(), word) != 0) return false;
    if (at > 0 && IsWordChar(lower[at - 1])) return false;
    const std::size_t after = at + word.size();
    return after >= lower.size() || !IsWordChar(lower[after]);
}

// The first whole-word occurrence of a keyword in [from, end) of the lower-case text that does not stand
// inside a "/* ... */" comment (a keyword written in a comment is part of the comment); npos when none.
std::size_t FindKeyword(std::string_view lower, std::string_view word, std::size_t from, std::size_t end) {
    end = std::min(end, lower.size());
    std::size_t at = from;
    // Once a "/*" has no "*/" after it, no later one has either: comments need no more looking for.
    bool closable = true;
    while (at < end) {
        // Cutting the view at end keeps every hit inside [at, end).
        const std::size_t hit = lower.substr(0, end).find(word, at);
        if (hit == std::string_view::npos) return std::string_view::npos;
        const std::size_t open = closable ? lower.substr(0, hit).find("/*", at) : std::string_view::npos;
        if (open != std::string_view::npos) {
            const std::size_t close = lower.find("*/", open + 2);
            if (close != std::string_view::npos) {
                at = close + 2;
                continue;
            }
            closable = false;
        }
        if (IsWholeWordAt(lower, hit, word)) return hit;
        // A hit inside a longer word only moves the search one character on.
        at = hit + 1;
    }
    return std::string_view::npos;
}

// The starts of the games of a text from `from` (which begins a line): whole words "format" that begin a line
// (after blanks), outside comments.
std::vector<std::size_t> FindGameStarts(std::string_view lower, std::size_t from) {
    std::vector<std::size_t> starts;
    std::size_t at = from;
    while (true) {
        const std::size_t hit = FindKeyword(lower, "format", at, lower.size());
        if (hit == std::string_view::npos) break;
        std::size_t before = hit;
        // Spaces and tabs before the word are passed over; the word starts a game only if that
        // reaches `from` or a line break.
        while (before > from && (lower[before - 1] == ' ' || lower[before - 1] == '\t'))
            --before;
        if (before == from || lower[before - 1] == '\n' || lower[before - 1] == '\r') starts.push_back(hit);
        // 6 skips the word "format".
        at = hit + 6;
    }
    return starts;
}

// Where the text of a game file begins: after a UTF-8 byte-order mark, which is no part of the first game.
std::size_t TextBegin(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// The games of a text (cut at its first zero byte, as the reader cuts it) from its lower-case copy: one from
// each "FORMAT" line, and one before the first of them when the text there holds a move section.
std::vector<GameTextRange> GameRangesOfLower(std::string_view lower) {
    const std::size_t first = TextBegin(lower);
    std::vector<std::size_t> starts = FindGameStarts(lower, first);
    const std::size_t leading = starts.empty() ? lower.size() : starts.front();
    // Text before the first FORMAT line counts as a game only when it holds "start{".
    if (FindKeyword(lower, "start{", first, leading) != std::string_view::npos) starts.insert(starts.begin(), first);
    std::vector<GameTextRange> ranges;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : lower.size();
        const std::size_t startWord = FindKeyword(lower, "start{", starts[i], next);
        // "}end" is looked for after "start{" when there is one. A closed range ends just after
        // "}end"; an open one runs to the next game's start. E.g. "format a\nstart{ x }end\nformat
        // b" gives {0, 22, closed} and {23, 31, open}.
        const std::size_t endWord =
            FindKeyword(lower, "}end", startWord == std::string::npos ? starts[i] : startWord + 6, next);
        ranges.push_back(endWord == std::string::npos ? GameTextRange{starts[i], next, false}
                                                      : GameTextRange{starts[i], endWord + 4, true});
    }
    return ranges;
}

// A block word ("var", "com", "diag", "setup") at `at`, whole, followed by "{" directly or after one
// character that is no letter or digit; the position of that "{", or npos.
std::size_t BlockBrace(std::string_view lower, std::size_t at, std::string_view word) {
    if (lower.compare(at, word.size(), word) != 0) return std::string_view::npos;
    if (at > 0 && IsWordChar(lower[at - 1])) return std::string_view::npos;
    const std::size_t next = at + word.size();
    if (next < lower.size() && lower[next] == '{') return next;
    if (next + 1 < lower.size() && !IsWordChar(lower[next]) && lower[next + 1] == '{') return next + 1;
    return std::string_view::npos;
}

// Characters a move token may hold once it has begun with a letter.
bool IsMoveChar(char c) {
    return IsWordChar(c) || c == '_' || c == '.' || c == '+' || c == '-' || c == '/' || c == '=' || c == '!' ||
           c == '?';
}
// A trailing run of these characters is read as the token's remark.
bool IsRemarkChar(char c) {
    return c == '!' || c == '?' || c == '+';
}

// The lower-case texts of a built-in symbol system, taken once from the notation tables.
struct LowerSymbols {
    std::array<std::string, 7> pieces;
    std::array<std::string, 3> positions;
    std::array<std::string, 3> movements;
};

// The tables are built on the first call. Red's symbols are lower-cased, so symbol matching
// ignores case. An out-of-range system is clamped to the first or last table.
const LowerSymbols &SymbolsOf(int system) {
    static const std::array<LowerSymbols, SYMBOL_SYSTEM_COUNT> tables = [] {
        std::array<LowerSymbols, SYMBOL_SYSTEM_COUNT> out;
        for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s) {
            for (int type = 0; type < 7; ++type)
                out[s].pieces[type] = AsciiLowerCopy(CNotation::GetPieceSymbol(MakePieceCode(SIDE_RED, type), s));
            for (int m = 0; m < 3; ++m) {
                out[s].positions[m] = AsciiLowerCopy(CNotation::GetPositionMarker(m, s));
                out[s].movements[m] = AsciiLowerCopy(CNotation::GetMovementMarker(m, s));
            }
        }
        return out;
    }();
    return tables[std::clamp(system, 0, SYMBOL_SYSTEM_COUNT - 1)];
}

// The pieces whose symbol (lower case) begins the text in the system, the king first, with their symbol's
// length. The first is CNotation::FindPiece's answer; the others let a reader try the next reading of a text
// that begins with two symbols (system 3's "t" and "tg").
struct PieceCandidate {
    int type;
    std::size_t length;
};
// At most one a piece type; kept on the stack, as every move token of an import asks for them.
struct PieceCandidateList {
    std::array<PieceCandidate, KING + 1> items{};
    std::size_t count = 0;
    const PieceCandidate *begin() const { return items.data(); }
    const PieceCandidate *end() const { return items.data() + count; }
    bool empty() const { return count == 0; }
};
PieceCandidateList PieceCandidates(std::string_view text, int system) {
    PieceCandidateList found;
    const LowerSymbols &symbols = SymbolsOf(system);
    // Types are tried from KING down to ROOK, so the king comes first; an empty symbol never
    // matches.
    for (int type = KING; type >= ROOK; --type) {
        const std::string &symbol = symbols.pieces[type];
        if (!symbol.empty() && text.starts_with(symbol)) found.items[found.count++] = {type, symbol.size()};
    }
    return found;
}

// The standard notation's file number of a column for a side.
int FileNumber(int side, int column) {
    return side == SIDE_RED ? 9 - column : column + 1;
}
// The column of a file number; -1 outside 1..9.
int FileColumn(int side, int number) {
    if (number < 1 || number > 9) return -1;
    return side == SIDE_RED ? 9 - number : number - 1;
}

bool IsPieceOf(PieceCode cell, int side, int type) {
    return cell != EMPTY && PieceSideOf(cell) == side && PieceTypeOf(cell) == type;
}

bool OnBoardAt(int row, int column) {
    return row >= 0 && row < BOARD_ROWS && column >= 0 && column < BOARD_COLUMNS;
}

// A valid placeholder for a token that could not be read: source and target the same square, which the game
// object refuses, so loading stops there.
constexpr MoveCode UNREAD_MOVE = 0;

} // namespace

// The rest of the line from `position`, without its line break; empty when position is at or past
// the end.
std::string_view ReadLineValue(std::string_view text, std::size_t position) {
    if (position >= text.size()) return {};
    const std::size_t end = text.find_first_of("\r\n", position);
    return text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
}

// Offsets found in the lower-case copy are used on the original text, so they index the text that
// the reader sees.
std::vector<GameTextRange> FindGameRanges(std::string_view text) {
    return GameRangesOfLower(AsciiLowerCopy(text.substr(0, text.find('\0'))));
}

// Answers the game's index, start offset and text, or an empty ReadGameText for an index out of
// range.
ReadGameText TakeGameText(std::string_view text, int index) {
    const std::vector<GameTextRange> ranges = FindGameRanges(text);
    if (index < 0 || static_cast<std::size_t>(index) >= ranges.size()) return {};
    const GameTextRange &range = ranges[static_cast<std::size_t>(index)];
    return {index, range.begin, std::string(text.substr(range.begin, range.end - range.begin))};
}

// True only when the game at the same index still starts at the same offset with the same text.
bool HoldsReadGame(std::string_view text, const ReadGameText &game) {
    if (game.index < 0) return false;
    const std::vector<GameTextRange> ranges = FindGameRanges(text);
    if (static_cast<std::size_t>(game.index) >= ranges.size()) return false;
    const GameTextRange &range = ranges[static_cast<std::size_t>(game.index)];
    return range.begin == game.begin && range.end - range.begin == game.text.size() &&
           text.substr(range.begin, range.end - range.begin) == game.text;
}

// On success, `replaced` gets the new text and true is answered; on any refusal it is left
// untouched and false is answered.
bool ReplaceGameInText(std::string_view text, int index, std::string_view game, std::string &replaced) {
    const std::vector<GameTextRange> ranges = FindGameRanges(text);
    if (index < 0 || static_cast<std::size_t>(index) >= ranges.size()) return false;
    const GameTextRange &old = ranges[static_cast<std::size_t>(index)];
    // What followed the old game (its line break, the next game's "FORMAT" line) stays as it was.
    std::string_view body = game;
    // A closed range ended at "}end", and the line break after it stays in the text, so the new
    // game's own trailing breaks are dropped.
    if (old.closed) {
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
            body.remove_suffix(1);
    }
    std::string result;
    result.reserve(text.size() - (old.end - old.begin) + body.size() + 1);
    result.append(text.substr(0, old.begin)).append(body);
    // An open range ran up to the next game's start; a line break is added there so that game's
    // FORMAT word still begins a line.
    if (!old.closed && old.end < text.size() && (body.empty() || body.back() != '\n')) result += '\n';
    result.append(text.substr(old.end));
    // Every other game must read back where and as it was.
    const std::vector<GameTextRange> now = FindGameRanges(result);
    // The number of games and the replaced game's start must not change. The other games are
    // compared by text, not offset, since games after the replaced one move.
    if (now.size() != ranges.size() || now[static_cast<std::size_t>(index)].begin != old.begin) return false;
    const std::string_view written(result);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i == static_cast<std::size_t>(index)) continue;
        if (written.substr(now[i].begin, now[i].end - now[i].begin) !=
            text.substr(ranges[i].begin, ranges[i].end - ranges[i].begin))
            return false;
    }
    replaced = std::move(result);
    return true;
}

// The text's first line break decides: "\n" when there is none or it is a lone LF, "\r\n" for
// CRLF, and "\r" for a lone CR.
std::string_view LineEndOf(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// CR, LF and CRLF each become one lineEnd, e.g. "a\r\nb\rc" with "\n" gives "a\nb\nc".
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += lineEnd;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

CGameFile::CGameFile() {
    Reset();
}

CGameFile::~CGameFile() = default;

// Anything that differs from an empty read counts: a move section, moves, a board other than the
// initial one, black to start, or header content.
bool CGameFile::HoldsGame() const {
    return moveSectionFound || moveCount > 0 || !IsInitialBoard(board) || startSide != SIDE_RED ||
           header.HasContent();
}

// systemChoices and setupChoices are not reset here; DetectNotation and DetectSetupSymbols assign
// them before they are read.
void CGameFile::Reset() {
    header.Reset();
    // A game read from a text, a file or a record has a date only when it says so.
    header.date = 0;
    errorCount = 0;
    formattedFlag = 0;
    moveSectionFound = false;
    moves.fill(0);
    remarks.fill(0);
    moveCount = 0;
    playedCount = 0;
    CopyInitialBoard(board);
    sideToMove = SIDE_RED;
    startSide = SIDE_RED;
    comments.clear();
    remarkList.clear();
    tokens.clear();
    tokenStats = TokenStats{};
    notationKind = 0;
    symbolSystem = 0;
    setupSymbolSystem = 0;
}

// Drops the loaded text and its lower-case copy with their memory, ends any batch, and forgets
// where "start{" was last missing.
void CGameFile::FreeTexts() {
    noStartWordFrom = std::string::npos;
    loadedText.clear();
    loadedText.shrink_to_fit();
    lowerText.clear();
    lowerText.shrink_to_fit();
    batchPosition = std::string::npos;
}

// ---------------------------------------------------------------------------------------------------------
// Files

GameFileResult CGameFile::Load(const std::filesystem::path &path, int gameIndex, bool preview) {
    GameFileResult result;
    std::vector<uint8_t> bytes;
    try {
        std::string error;
        if (!kes::ReadFileBytes(path, bytes, error, GAME_FILE_MAX_BYTES)) {
            result.error = error;
            return result;
        }
    } catch (const std::bad_alloc &) {
        if (ui.showMessage) ui.showMessage(MSG_INSUFFICIENT_MEMORY);
        result.error = MSG_INSUFFICIENT_MEMORY;
        return result;
    }
    return LoadBytes(bytes, gameIndex, preview);
}

GameFileResult CGameFile::LoadBytes(std::span<const uint8_t> bytes, int gameIndex, bool preview) {
    GameFileResult result;
    // An empty file holds no game; like a cancelled choice it is no error (the document then starts afresh).
    if (bytes.empty()) return result;
    // A preview reads only the first GAME_FILE_PREVIEW_BYTES.
    if (preview && bytes.size() > GAME_FILE_PREVIEW_BYTES) bytes = bytes.first(GAME_FILE_PREVIEW_BYTES);
    // Enough control bytes or the magic send the bytes to the binary reader; otherwise they are
    // read as text.
    const auto controls = std::count_if(bytes.begin(), bytes.end(), IsControlByte);
    // An ".hlv" file begins with its magic (whose zero bytes no text holds), however short it is.
    const bool hlvMagic = bytes.size() >= 4 && (bytes[0] == 0x7E || bytes[0] == 0x7F) && bytes[1] == 0x18 &&
                          bytes[2] == 0 && bytes[3] == 0;
    try {
        if (controls >= HLV_MIN_CONTROL_BYTES || hlvMagic) {
            Reset();
            if (!ReadHlv(bytes, preview)) {
                result.error = MSG_NOT_A_GAME_FILE;
                Reset();
                return result;
            }
            TakeBackMoves();
            // A binary game whose start position IsValidSetup refuses is not loaded.
            if (!IsValidSetup(board)) {
                result.error = "The .hlv game's start position is not a valid position.";
                Reset();
                return result;
            }
            result.ok = true;
            return result;
        }
        const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        const int parsed = ParseText(text, gameIndex, preview);
        FreeTexts();
        TakeBackMoves();
        // ParseText answers 1 for a read game. Any other answer, such as 0 for a refused or
        // out-of-range game choice, counts as a cancel and not as an error.
        result.ok = parsed == 1;
        result.cancelled = parsed != 1;
        if (result.ok && !HoldsGame()) {
            // Loading it would put an empty game under the file's name, and a save would write it there.
            result.ok = false;
            // The message depends on whether the bytes held any control byte.
            result.error = controls > 0 ? MSG_NOT_A_GAME_FILE : MSG_NO_GAME_IN_TEXT;
            Reset();
        }
    } catch (const std::bad_alloc &) {
        FreeTexts();
        Reset();
        if (ui.showMessage) ui.showMessage(MSG_INSUFFICIENT_MEMORY);
        result.ok = false;
        result.error = MSG_INSUFFICIENT_MEMORY;
    }
    return result;
}

// Refuses texts shorter than BATCH_MIN_BYTES or with as many control bytes as a binary file.
// batchPosition 0 starts the batch at the first game; ParseNextGame is then called until it
// answers 0.
bool CGameFile::OpenBatchText(std::string_view text) {
    FreeTexts();
    const auto controls =
        std::count_if(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<uint8_t>(c)); });
    if (text.size() < BATCH_MIN_BYTES || controls >= HLV_MIN_CONTROL_BYTES) return false;
    // Text ends at its first zero byte, as the reader sees it.
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    loadedText.assign(text);
    lowerText = AsciiLowerCopy(loadedText);
    batchPosition = 0;
    return true;
}

// Answers 0, freeing the texts, once nothing is left. ParseRange leaves batchPosition just past
// this game's "}end", or npos when no further game can follow, and npos frees the texts so the
// next call answers 0.
int CGameFile::ParseNextGame() {
    if (batchPosition == std::string::npos || batchPosition >= loadedText.size()) {
        FreeTexts();
        return 0;
    }
    ParseBatchGameAt(batchPosition);
    if (batchPosition == std::string::npos) FreeTexts();
    return 1;
}

// Each batch game starts from a Reset and is read as formatted text from `start` to the end of the
// loaded text, without preview.
void CGameFile::ParseBatchGameAt(std::size_t start) {
    Reset();
    formattedFlag = 1;
    ParseRange(start, loadedText.size(), true, false);
}

// text and lower must be a text and its lower-case copy with equal offsets. The answer is taken
// before lend's destructor clears batchPosition, so it is the offset after this game in the
// window, or npos.
std::size_t CGameFile::ParseBatchWindow(std::string &text, std::string &lower, std::size_t position) {
    // The window becomes the loaded text while the game is read, and goes back to the caller afterwards.
    struct Lend {
        CGameFile &file;
        std::string &text;
        std::string &lower;
        Lend(CGameFile &file, std::string &text, std::string &lower) : file(file), text(text), lower(lower) { Swap(); }
        // The destructor swaps the strings back even when reading throws.
        ~Lend() {
            Swap();
            file.batchPosition = std::string::npos;
            file.noStartWordFrom = std::string::npos;
        }
        void Swap() {
            file.loadedText.swap(text);
            file.lowerText.swap(lower);
        }
    } lend(*this, text, lower);
    noStartWordFrom = std::string::npos;
    ParseBatchGameAt(position);
    return batchPosition;
}

// ---------------------------------------------------------------------------------------------------------
// Texts

int CGameFile::ParseText(std::string_view text, int gameIndex, bool preview) {
    Reset();
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    // A byte-order mark is no part of the first game (nor of its first header line).
    text.remove_prefix(TextBegin(text));
    loadedText.assign(text);
    lowerText = AsciiLowerCopy(loadedText);
    batchPosition = std::string::npos;
    noStartWordFrom = std::string::npos;
    const bool formatted = FindKeyword(lowerText, "format", 0, lowerText.size()) != std::string::npos ||
                           FindKeyword(lowerText, "start", 0, lowerText.size()) != std::string::npos;
    if (formatted) {
        formattedFlag = 1;
        return ParseFormattedText(gameIndex, preview);
    }
    return ParseBareText(preview);
}

// With ASK_GAME_INDEX and two or more games, ui.selectGame is asked for a 1-based choice: a
// negative answer or one past the count cancels (0), and 0 means the first game. Without the
// callback, the first game is read. A gameIndex of 0 parses from the start, or from the batch
// position, to the end of the text.
int CGameFile::ParseFormattedText(int gameIndex, bool preview) {
    std::size_t begin = batchPosition == std::string::npos ? 0 : batchPosition;
    std::size_t end = lowerText.size();
    if (gameIndex == ASK_GAME_INDEX || gameIndex > 0) {
        // The games as the in-place save finds them again: the chosen one is read from its own text only.
        const std::vector<GameTextRange> ranges = GameRangesOfLower(lowerText);
        const int count = static_cast<int>(ranges.size());
        if (gameIndex == ASK_GAME_INDEX) {
            gameIndex = 0;
            if (count >= 2) {
                int chosen = ui.selectGame ? ui.selectGame(count) : 1;
                if (chosen < 0) return 0;
                if (chosen == 0) chosen = 1;
                if (chosen > count) return 0;
                gameIndex = chosen - 1;
            }
        }
        // E.g. gameIndex 5 with 3 games answers 0; with no game found, index 0 still reads the
        // whole text.
        if (gameIndex >= count && gameIndex > 0) return 0;
        if (count >= 2) {
            begin = ranges[static_cast<std::size_t>(gameIndex)].begin;
            end = ranges[static_cast<std::size_t>(gameIndex)].end;
        }
    }
    return ParseRange(begin, end, true, preview);
}

// A bare text has no header: all of it is the move section.
int CGameFile::ParseBareText(bool preview) {
    return ParseRange(0, lowerText.size(), false, preview);
}

int CGameFile::ParseRange(std::size_t begin, std::size_t end, bool formatted, bool preview) {
    const std::string_view text(loadedText);
    const std::string_view lower(lowerText);
    std::size_t headerEnd = begin;
    std::size_t moveBegin = begin;
    std::size_t moveEnd = end;
    std::size_t endWord = std::string::npos;
    if (formatted) {
        // A batch asks for "start{" game after game: once none is left, none is looked for again.
        const std::size_t startWord =
            begin >= noStartWordFrom ? std::string::npos : FindKeyword(lower, "start{", begin, end);
        if (startWord == std::string::npos) noStartWordFrom = std::min(noStartWordFrom, begin);
        moveSectionFound = startWord != std::string::npos;
        // 6 skips "start{".
        moveBegin = startWord == std::string::npos ? begin : startWord + 6;
        endWord = FindKeyword(lower, "}end", moveBegin, end);
        if (endWord != std::string::npos) moveEnd = endWord;
        // Without "start{" the header is the game's whole text, which ends at its "}end".
        headerEnd = startWord == std::string::npos ? moveEnd : startWord;
    }

    // The start position of this game only: a later game's block is no concern of this one.
    std::string_view setup;
    bool hasSetup = false;
    // The setup block is looked for from the game's start to its move end, so header and moves are
    // both searched.
    const std::size_t setupWord = FindKeyword(lower, "setup{", begin, moveEnd);
    if (setupWord != std::string::npos) {
        const std::size_t content = setupWord + 6;
        // The block ends at the first "}" after it. Without one, one error is counted and no setup
        // is read.
        const std::size_t close = text.find('}', content);
        if (close == std::string::npos) {
            ++errorCount;
        } else {
            setup = text.substr(content, close - content);
            hasSetup = true;
        }
    }

    if (formatted) ParseHeader(text.substr(begin, headerEnd - begin));
    // Both views cover the same offsets: tokens come from the lower-case text and comments from
    // the original.
    TokenizeMoves(text.substr(moveBegin, moveEnd - moveBegin), lower.substr(moveBegin, moveEnd - moveBegin));
    DetectNotation();
    // DetectNotation runs first, as DetectSetupSymbols starts from the moves' symbol system. The
    // setup then sets the board and start side that the move readers replay from.
    setupSymbolSystem = symbolSystem;
    if (hasSetup) ParseSetup(setup);
    ReadMovesByKind(preview);

    batchPosition = std::string::npos;
    // A batch goes on after "}end" only when more than 10 characters follow. E.g. with 100
    // characters, "}end" at 80 leaves 16 after offset 84, so the batch continues there; at 90 only
    // 6 are left and it ends.
    if (formatted && endWord != std::string::npos) {
        const std::size_t next = endWord + 4;
        if (next < lower.size() && lower.size() - next > 10) batchPosition = next;
    }
    tokens.clear();
    return 1;
}

// notationKind 0 reads standard moves, 1 algebraic and any other value coordinates. The side
// restarts from startSide, but the board is not restored here.
void CGameFile::ReadMovesWithSystem(int system) {
    symbolSystem = system;
    sideToMove = startSide;
    if (notationKind == 0)
        ReadStandardMoves();
    else if (notationKind == 1)
        ReadAlgebraicMoves();
    else
        ReadCoordinateMoves();
}

// Every trial read starts from the same board and error count, both restored after it. E.g. if
// system 3 reads 20 moves with 1 error and system 4 reads 20 with none, system 4 is kept. Without
// preview, the moves stay listed while the board and side return to the start; a preview keeps the
// board after the last move.
void CGameFile::ReadMovesByKind(bool preview) {
    const Board start = board;
    // Systems that the text cannot tell apart (system 3's elephant "T" is system 4's king) are each tried;
    // the one that reads the most moves, with the fewest errors, is kept (the first of equals).
    if (systemChoices.size() > 1) {
        const int errorsBefore = errorCount;
        int best = symbolSystem;
        int bestMoves = -1;
        int bestErrors = 0;
        for (const int system : systemChoices) {
            ReadMovesWithSystem(system);
            const int errors = errorCount - errorsBefore;
            if (moveCount > bestMoves || (moveCount == bestMoves && errors < bestErrors)) {
                best = system;
                bestMoves = moveCount;
                bestErrors = errors;
            }
            board = start;
            errorCount = errorsBefore;
        }
        symbolSystem = best;
    }
    ReadMovesWithSystem(symbolSystem);
    if (!preview) {
        playedCount = 0;
        board = start;
        sideToMove = startSide;
    }
}

void CGameFile::ParseHeader(std::string_view headerText) {
    header.ParseText(headerText);
}

void CGameFile::ParsePlayerLine(std::string_view value, int side) {
    header.ParsePlayerLine(value, side);
}

// ---------------------------------------------------------------------------------------------------------
// Tokens

void CGameFile::AddComment(int index, std::string text) {
    if (index < 0 || index >= GAME_FILE_MAX_MOVES) return;
    if (static_cast<int>(comments.size()) <= index) comments.resize(index + 1);
    comments[index] = std::move(text);
}

void CGameFile::StoreRemark(int index, RemarkCode remark) {
    if (index >= 0 && index < GAME_FILE_MAX_MOVES) remarks[index] = remark;
}

// Move numbers such as "12." never start a token, since a token must begin with a letter; other
// characters outside comments and blocks are passed over one at a time.
void CGameFile::TokenizeMoves(std::string_view section, std::string_view lower) {
    const std::size_t n = std::min(section.size(), lower.size());
    // Tokens past the move limit are counted (they make the readers count an error) but not kept.
    constexpr std::size_t KEEP = GAME_FILE_MAX_MOVES + 1;
    std::size_t tokenCount = tokens.size();
    // A comment belongs to the latest token read; comments before the first token share index 0
    // with it.
    const auto commentIndex = [&tokenCount]() { return tokenCount == 0 ? 0 : static_cast<int>(tokenCount - 1); };
    std::size_t i = 0;
    while (i < n) {
        const char c = lower[i];
        const auto byte = static_cast<unsigned char>(c);
        // Blanks, control bytes and bytes of 128 or more separate tokens.
        if (byte <= 32 || byte >= 128) {
            ++i;
            continue;
        }
        if (c == '#') {
            std::size_t end = lower.find_first_of("\r\n", i + 1);
            if (end == std::string_view::npos || end > n) end = n;
            AddComment(commentIndex(), std::string(section.substr(i + 1, end - i - 1)));
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < n && lower[i + 1] == '*') {
            const std::size_t close = lower.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos || close > n ? n : close;
            AddComment(commentIndex(), UnescapeFieldText(section.substr(i + 2, end - i - 2)));
            i = end == n ? n : end + 2;
            continue;
        }
        if (IsAsciiLetter(c)) {
            if (std::size_t brace = BlockBrace(lower, i, "var"); brace != std::string_view::npos && brace < n) {
                int depth = 0;
                std::size_t j = brace;
                std::size_t blockEnd = n;
                for (; j < n; ++j) {
                    // Depth rises at each "{" directly after "var" and falls at each "}". The
                    // block ends when it falls below 1, and a "varend" right after the closing
                    // brace is taken into the block.
                    if (lower[j] == '{' && j >= 3 && lower.compare(j - 3, 3, "var") == 0) {
                        ++depth;
                    } else if (lower[j] == '}') {
                        if (--depth < 1) {
                            blockEnd = j + 1;
                            if (lower.compare(blockEnd, 6, "varend") == 0 && blockEnd + 6 <= n) blockEnd += 6;
                            break;
                        }
                    }
                }
                // The whole variation, with its word and braces, is kept as one comment.
                AddComment(commentIndex(), std::string(section.substr(i, blockEnd - i)));
                i = blockEnd;
                continue;
            }
            if (std::size_t brace = BlockBrace(lower, i, "com"); brace != std::string_view::npos && brace < n) {
                const std::size_t close = lower.find('}', brace + 1);
                const std::size_t end = close == std::string_view::npos || close > n ? n : close;
                AddComment(commentIndex(), std::string(section.substr(brace + 1, end - brace - 1)));
                i = end == n ? n : end + 1;
                continue;
            }
            std::size_t brace = BlockBrace(lower, i, "diag");
            if (brace == std::string_view::npos) brace = BlockBrace(lower, i, "setup");
            if (brace != std::string_view::npos && brace < n) {
                const std::size_t close = lower.find('}', brace + 1);
                // Diagram and setup blocks are skipped here; ParseRange reads the setup on its
                // own.
                i = close == std::string_view::npos || close >= n ? n : close + 1;
                continue;
            }
            std::size_t j = i;
            // A token holds at most 100 characters.
            while (j < n && j - i < 100 && IsMoveChar(lower[j]))
                ++j;
            std::size_t tokenEnd = j;
            RemarkCode remark = 0;
            // The trailing run goes to ParseRemark, but the token keeps at least its first
            // character. E.g. "c2.5!?" becomes token "c2.5" with the remark read from "!?".
            if (IsRemarkChar(lower[j - 1])) {
                std::size_t run = j - 1;
                while (run > i + 1 && IsRemarkChar(lower[run - 1]))
                    --run;
                remark = ParseRemark(lower.substr(run, j - run));
                tokenEnd = run;
            }
            // Remarks of tokens past GAME_FILE_MAX_MOVES are dropped by StoreRemark.
            StoreRemark(static_cast<int>(tokenCount), remark);
            if (tokens.size() < KEEP) tokens.emplace_back(lower.substr(i, tokenEnd - i));
            ++tokenCount;
            i = j;
            continue;
        }
        ++i;
    }
    // However many tokens overflow, one error is counted for them.
    if (tokenCount > tokens.size()) ++errorCount;
}

// Token lengths, per-character counts and tokens by their number of digits: 0, 1, 2, or 3 and more
// (e.g. "h2+3" counts in class 2).
void CGameFile::CountTokenStats(const std::string &token) {
    int digits = 0;
    for (char c : token) {
        ++tokenStats.charCounts[static_cast<unsigned char>(c)];
        if (IsAsciiDigit(c)) ++digits;
    }
    const int length = static_cast<int>(token.size());
    tokenStats.shortest = std::min(tokenStats.shortest, length);
    tokenStats.longest = std::max(tokenStats.longest, length);
    ++tokenStats.digitClasses[std::min(digits, 3)];
}

void CGameFile::DetectNotation() {
    tokenStats = TokenStats{};
    notationKind = 0;
    symbolSystem = 0;
    systemChoices.assign(1, 0);
    if (tokens.empty()) return;
    int standardLike = 0;
    for (const std::string &token : tokens) {
        CountTokenStats(token);
        const std::size_t size = token.size();
        // A standard-looking token is longer than 3 and ends with a digit after a character that
        // is no letter or digit, as "h2+3" does.
        if (size > 3 && IsAsciiDigit(token[size - 1]) && !IsWordChar(token[size - 2])) ++standardLike;
    }
    const int count = static_cast<int>(tokens.size());
    // Integer percent: 9 of 11 tokens gives 81 and wins; 4 of 5 gives 80 and does not.
    const bool standardWins = standardLike == count || standardLike * 100 / count > 80;

    int letters = 0;
    int digits = 0;
    int others = 0;
    std::array<int, SYMBOL_SYSTEM_COUNT> mismatches{};
    std::array<std::string, SYMBOL_SYSTEM_COUNT> symbolLetters;
    for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
        symbolLetters[s] = AsciiLowerCopy(CNotation::GetSymbolLetters(s));
    for (int code = 0; code < 256; ++code) {
        // `others` counts distinct non-alphanumeric characters, not their occurrences.
        const int n = tokenStats.charCounts[code];
        if (n == 0) continue;
        const char c = static_cast<char>(code);
        if (IsAsciiLetter(c))
            letters += n;
        else if (IsAsciiDigit(c))
            digits += n;
        else
            ++others;
        // File letters and digits are not checked against any system's symbol letters.
        if (IsFileLetter(c) || IsAsciiDigit(c)) continue;
        for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
            if (symbolLetters[s].find(c) == std::string::npos) ++mismatches[s];
    }

    // More than two distinct other characters or a standard majority choose kind 0. Otherwise, at
    // least as many one-digit tokens as two-digit ones choose 1, and else 3.
    if (others > 2 || standardWins) {
        notationKind = 0;
    } else if (tokenStats.digitClasses[1] >= tokenStats.digitClasses[2]) {
        notationKind = 1;
    } else {
        notationKind = 3;
        // Equal letter and digit counts, as in "h2e2", mean pure square pairs with no piece
        // symbols, so system 0 is kept.
        if (letters == digits) return;
    }

    // A single system that accounts for every symbol character is taken alone.
    if (std::count(mismatches.begin(), mismatches.end(), 0) == 1) {
        symbolSystem = static_cast<int>(std::find(mismatches.begin(), mismatches.end(), 0) - mismatches.begin());
        systemChoices.assign(1, symbolSystem);
        return;
    }
    // Otherwise each token that FindPiece cannot read in a system adds a mismatch. The lowest
    // total wins, and every system tied with it is tried by ReadMovesByKind.
    for (const std::string &token : tokens)
        for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
            if (CNotation::FindPiece(token, s) < 0) ++mismatches[s];
    symbolSystem = static_cast<int>(std::min_element(mismatches.begin(), mismatches.end()) - mismatches.begin());
    systemChoices.clear();
    for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
        if (mismatches[s] == mismatches[symbolSystem]) systemChoices.push_back(s);
}

// ---------------------------------------------------------------------------------------------------------
// Start position

namespace {

// The words of a setup text: a letter followed by letters and digits, as [begin, end) of the text.
template <typename F> void ForEachSetupWord(std::string_view lower, F &&visit) {
    std::size_t i = 0;
    while (i < lower.size()) {
        if (!IsAsciiLetter(lower[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < lower.size() && IsWordChar(lower[j]))
            ++j;
        visit(i, j);
        i = j;
    }
}

// The piece of a setup word: its symbol is everything before the file letter and the rank digit; a word that
// is no symbol followed by a square takes the piece whose symbol begins it.
int SetupWordPiece(std::string_view word, int system) {
    if (word.size() >= 3) {
        const std::string_view symbol = word.substr(0, word.size() - 2);
        for (int type = KING; type >= ROOK; --type)
            if (SymbolsOf(system).pieces[type] == symbol) return type;
    }
    return CNotation::FindPiece(word, system);
}

} // namespace

// Words of three or more characters, other than "red", "black" and "move", are checked. The moves'
// system is kept while it reads every such word; otherwise the system with the fewest misses is
// taken. setupChoices starts with the chosen system, then adds every other system tied with it.
void CGameFile::DetectSetupSymbols(std::string_view lower) {
    std::array<int, SYMBOL_SYSTEM_COUNT> mismatches{};
    ForEachSetupWord(lower, [&](std::size_t b, std::size_t e) {
        const std::string_view word = lower.substr(b, e - b);
        if (word.size() < 3 || word == "red" || word == "black" || word == "move") return;
        for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
            if (CNotation::FindPiece(word, s) < 0) ++mismatches[s];
    });
    setupSymbolSystem = std::clamp(symbolSystem, 0, SYMBOL_SYSTEM_COUNT - 1);
    if (mismatches[setupSymbolSystem] > 0)
        setupSymbolSystem =
            static_cast<int>(std::min_element(mismatches.begin(), mismatches.end()) - mismatches.begin());
    setupChoices.assign(1, setupSymbolSystem);
    for (int s = 0; s < SYMBOL_SYSTEM_COUNT; ++s)
        if (s != setupSymbolSystem && mismatches[s] == mismatches[setupSymbolSystem]) setupChoices.push_back(s);
}

namespace {

template <typename SideOf>
int ReadSetupBoard(std::string_view lower, int system, bool sections, SideOf &&sideOf, Board &out, int &startSide);

} // namespace

void CGameFile::ParseSetup(std::string_view setup) {
    setup = TrimBlanks(setup);
    if (setup.empty()) return;
    const std::string lower = AsciiLowerCopy(setup);
    DetectSetupSymbols(lower);
    // The section form needs both "red" and "black" anywhere in the text, even inside longer
    // words.
    const bool sections = lower.find("red") != std::string::npos && lower.find("black") != std::string::npos;
    // Of systems that fit the words equally well, the first whose reading is a valid setup.
    if (setupChoices.size() > 1) {
        // Each tied system is read in full; without one that reads cleanly into a valid setup, the
        // first choice stays.
        for (const int system : setupChoices) {
            Board read{};
            int side = startSide;
            const int errors = ReadSetupBoard(
                lower, system, sections, [setup](std::size_t b) { return IsUpper(setup[b]) ? SIDE_RED : SIDE_BLACK; },
                read, side);
            if (errors == 0 && IsValidSetup(read)) {
                setupSymbolSystem = system;
                break;
            }
        }
    }
    // In the section form a piece takes the side of the last "red" or "black" before it; otherwise
    // an upper-case first letter makes it red and any other makes it black.
    if (sections)
        ParseSectionSetup(lower);
    else
        ParseCaseCodedSetup(setup);
}

namespace {

// Reads the pieces of a setup onto an empty board; the side of each piece comes from sideOf(word begin).
// Answers the number of errors; `startSide` receives the side named after "move", when there is one.
template <typename SideOf>
int ReadSetupBoard(std::string_view lower, int system, bool sections, SideOf &&sideOf, Board &out, int &startSide) {
    int errors = 0;
    out.fill(EMPTY);
    int sectionSide = SIDE_RED;
    bool afterMove = false;
    ForEachSetupWord(lower, [&](std::size_t b, std::size_t e) {
        const std::string_view word = lower.substr(b, e - b);
        // After "move", a side word names the side to start, and every later one does too.
        if (word == "move") {
            afterMove = true;
            return;
        }
        if (word == "red" || word == "black") {
            const int side = word == "red" ? SIDE_RED : SIDE_BLACK;
            if (afterMove)
                startSide = side;
            else if (sections)
                sectionSide = side;
            return;
        }
        // Words of one or two characters are errors.
        if (word.size() <= 2) {
            ++errors;
            return;
        }
        const int type = SetupWordPiece(word, system);
        const char file = word[word.size() - 2];
        const char rank = word[word.size() - 1];
        if (type < 0 || !IsAsciiDigit(rank) || !IsFileLetter(file)) {
            ++errors;
            return;
        }
        // Rank digit r and file letter f give row 9 - r and column f - 'a', e.g. "e0" is square 85
        // and "a9" square 0.
        const int square = (9 - (rank - '0')) * 9 + (file - 'a');
        // A second piece on one square is an error; the first one stays.
        if (out[square] != EMPTY) {
            ++errors;
            return;
        }
        out[square] = MakePieceCode(sections ? sectionSide : sideOf(b), type);
    });
    return errors;
}

} // namespace

// Read errors add to the file's count. An invalid board adds one more and leaves the board and
// start side as they were.
void CGameFile::ParseSectionSetup(std::string_view lower) {
    Board read{};
    int side = startSide;
    errorCount += ReadSetupBoard(
        lower, setupSymbolSystem, true, [](std::size_t) { return SIDE_RED; }, read, side);
    if (!IsValidSetup(read)) {
        ++errorCount;
        return;
    }
    board = read;
    startSide = side;
}

// The lower-case copy has the setup's own offsets, so sideOf can read the original case at each
// word's start.
void CGameFile::ParseCaseCodedSetup(std::string_view setup) {
    const std::string lower = AsciiLowerCopy(setup);
    Board read{};
    int side = startSide;
    errorCount += ReadSetupBoard(
        lower, setupSymbolSystem, false, [setup](std::size_t b) { return IsUpper(setup[b]) ? SIDE_RED : SIDE_BLACK; },
        read, side);
    if (!IsValidSetup(read)) {
        ++errorCount;
        return;
    }
    board = read;
    startSide = side;
}

// ---------------------------------------------------------------------------------------------------------
// Move readers

bool CGameFile::PlayReadMove(int from, int to) {
    if (moveCount >= GAME_FILE_MAX_MOVES) {
        ++errorCount;
        return false;
    }
    if (from < 0 || from >= BOARD_SIZE || to < 0 || to >= BOARD_SIZE) return false;
    const PieceCode piece = board[from];
    if (from == to || piece == EMPTY) return false;
    if (board[to] != EMPTY && PieceSideOf(board[to]) == sideToMove) return false;
    moves[moveCount++] = MakeMoveCode(from, to);
    board[to] = piece;
    board[from] = EMPTY;
    sideToMove = OtherSide(sideToMove);
    return true;
}

// One error when fewer moves were read than tokens were kept.
void CGameFile::FinishReading(int tokenCount) {
    if (moveCount < tokenCount) ++errorCount;
}

// The loop of the readers whose tokens name the squares: a token that does not read stands as an unread move
// (the other side is then to move); a move that cannot be played ends the reading.
void CGameFile::ReadSquareMoves(SquareTokenReader readToken) {
    moveCount = 0;
    for (const std::string &token : tokens) {
        if (moveCount >= GAME_FILE_MAX_MOVES) {
            ++errorCount;
            break;
        }
        int from = -1;
        int to = -1;
        if (!(this->*readToken)(token, from, to)) {
            ++errorCount;
            // An unread token still fills a move slot and passes the turn, so later tokens keep
            // their side.
            moves[moveCount++] = UNREAD_MOVE;
            sideToMove = OtherSide(sideToMove);
            continue;
        }
        // A refused move ends the reading; FinishReading then counts the shortfall.
        if (!PlayReadMove(from, to)) break;
    }
    FinishReading(static_cast<int>(tokens.size()));
}

// Reading stops at the first token that does not give a played move.
void CGameFile::ReadStandardMoves() {
    moveCount = 0;
    for (const std::string &token : tokens)
        if (!ReadStandardToken(token)) break;
    FinishReading(static_cast<int>(tokens.size()));
}

// Each candidate piece reading is tried in turn. A token is the symbol, then a file number 1 to 9
// or a position marker, then a movement marker (0 forward, 1 sideways, 2 backward), then a number.
bool CGameFile::ReadStandardToken(const std::string &token) {
    const int side = sideToMove;
    const bool red = side == SIDE_RED;
    const PieceCandidateList candidates = PieceCandidates(token, symbolSystem);
    for (const PieceCandidate &candidate : candidates) {
        const int type = candidate.type;
        std::string_view rest = std::string_view(token).substr(candidate.length);
        if (rest.empty()) continue;

        int fileNumber = 0;
        int marker = -1;
        if (IsAsciiDigit(rest.front())) {
            std::size_t used = 0;
            fileNumber = NumberAtStart(rest, &used);
            rest.remove_prefix(used);
            if (rest.empty() || fileNumber < 1 || fileNumber > 9) continue;
        } else {
            for (int m = 0; m < 3 && marker < 0; ++m) {
                const std::string &text = SymbolsOf(symbolSystem).positions[m];
                if (!text.empty() && rest.starts_with(text)) {
                    marker = m;
                    rest.remove_prefix(text.size());
                }
            }
        }
        int movement = -1;
        for (int m = 0; m < 3 && movement < 0; ++m) {
            const std::string &text = SymbolsOf(symbolSystem).movements[m];
            if (!text.empty() && rest.starts_with(text)) {
                movement = m;
                rest.remove_prefix(text.size());
            }
        }
        // A digit must follow the movement marker; characters after the number are not checked.
        if (movement < 0 || rest.empty() || !IsAsciiDigit(rest.front())) continue;
        std::size_t used = 0;
        const int number = NumberAtStart(rest, &used);
        const bool forward = movement == 0;
        const bool sideways = movement == 1;

        // The source square.
        int from = -1;
        if (fileNumber > 0) {
            const int column = FileColumn(side, fileNumber);
            // For a red advisor or elephant moving forward, or a black one moving backward, the
            // file is scanned from row 9 down; every other piece is taken as the first found from
            // row 0.
            const bool fromBottom = (type == ELEPHANT || type == ADVISOR) && ((red && forward) || (!red && !forward));
            for (int k = 0; k < BOARD_ROWS && from < 0; ++k) {
                const int row = fromBottom ? 9 - k : k;
                if (IsPieceOf(board[row * 9 + column], side, type)) from = row * 9 + column;
            }
        } else if (marker >= 0 && type != PAWN) {
            // Red with marker 2, or black with marker 0, takes the side's piece of that type found
            // last in board order, otherwise the first, on any file. Its file number is then set
            // for the target rules below.
            const bool fromEnd = (red && marker == 2) || (!red && marker == 0);
            for (int k = 0; k < BOARD_SIZE && from < 0; ++k) {
                const int square = fromEnd ? 89 - k : k;
                if (IsPieceOf(board[square], side, type)) from = square;
            }
            if (from >= 0) fileNumber = FileNumber(side, SquareColumn(from));
        } else if (marker >= 0) {
            // Pawns: the file holding two or more; of several such files, the one whose pawn nearest row 0
            // comes latest in board order.
            int bestColumn = -1;
            int bestTop = -1;
            for (int column = 0; column < BOARD_COLUMNS; ++column) {
                int count = 0;
                int top = -1;
                for (int row = 0; row < BOARD_ROWS; ++row)
                    if (IsPieceOf(board[row * 9 + column], side, PAWN)) {
                        if (top < 0) top = row * 9 + column;
                        ++count;
                    }
                if (count >= 2 && top > bestTop) {
                    bestTop = top;
                    bestColumn = column;
                }
            }
            if (bestColumn >= 0) {
                std::vector<int> onFile;
                for (int row = 0; row < BOARD_ROWS; ++row)
                    if (IsPieceOf(board[row * 9 + bestColumn], side, PAWN)) onFile.push_back(row * 9 + bestColumn);
                // Marker 1 takes the second pawn from row 0. Marker 0 for red or marker 2 for
                // black takes the pawn nearest row 0, and the other cases the farthest.
                if (marker == 1)
                    from = onFile[1];
                else if ((marker == 0) == red)
                    from = onFile.front();
                else
                    from = onFile.back();
                fileNumber = FileNumber(side, bestColumn);
            }
        } else if (type == KING) {
            // A king named without a file or marker is the side's first king in board order.
            for (int square = 0; square < BOARD_SIZE && from < 0; ++square)
                if (IsPieceOf(board[square], side, KING)) from = square;
            if (from >= 0) fileNumber = FileNumber(side, SquareColumn(from));
        }
        if (from < 0) continue;

        // The target square.
        const int row = SquareRow(from);
        const int column = SquareColumn(from);
        // Forward is toward row 0 for red and toward row 9 for black; backward is the opposite.
        const int ahead = red ? -1 : 1;
        const int direction = forward ? ahead : -ahead;
        int toRow = -1;
        int toColumn = -1;
        switch (type) {
        // An advisor goes one row to file 4, 5 or 6.
        case ADVISOR:
            if (sideways || number < 4 || number > 6) break;
            toRow = row + direction;
            toColumn = FileColumn(side, number);
            break;
        case ELEPHANT:
            // An elephant goes two rows to a file two away from its own.
            if (sideways || std::abs(fileNumber - number) != 2) break;
            toRow = row + 2 * direction;
            toColumn = FileColumn(side, number);
            break;
        case KNIGHT: {
            const int difference = std::abs(fileNumber - number);
            if (sideways || difference > 2 || number < 1 || number > 9) break;
            // Two files away means one row, one file away two rows. E.g. red's knight on file 2 at
            // row 9 moving forward to file 3 lands on row 7, column 6.
            toRow = row + (difference == 2 ? 1 : difference == 1 ? 2 : 0) * direction;
            toColumn = FileColumn(side, number);
            break;
        }
        // Rook, cannon, king and pawn: sideways keeps the row and takes the numbered file;
        // otherwise the number counts rows. E.g. red at row 9 moving forward 1 lands on row 8.
        default:
            if (number < 1 || number > 9) break;
            if (sideways) {
                toRow = row;
                toColumn = FileColumn(side, number);
            } else {
                toRow = row + number * direction;
                toColumn = column;
            }
            break;
        }
        if (!OnBoardAt(toRow, toColumn)) continue;
        // The first reading with a target on the board decides the token; if PlayReadMove refuses
        // it, no other reading is tried.
        return PlayReadMove(from, toRow * 9 + toColumn);
    }
    return false;
}

bool CGameFile::IsPieceMove(int from, int to) const {
    if (from < 0 || from >= BOARD_SIZE || to < 0 || to >= BOARD_SIZE || from == to) return false;
    const PieceCode piece = board[from];
    if (piece == EMPTY) return false;
    const int side = PieceSideOf(piece);
    if (board[to] != EMPTY && PieceSideOf(board[to]) == side) return false;
    // Squares a piece may not stand on are judged by IsPieceAllowedOnSquare.
    if (!IsPieceAllowedOnSquare(piece, to)) return false;
    const int type = PieceTypeOf(piece);
    const int rowDifference = SquareRow(to) - SquareRow(from);
    const int columnDifference = SquareColumn(to) - SquareColumn(from);
    const int distance = std::abs(to - from);
    if (type == ADVISOR || type == ELEPHANT || type == KNIGHT) {
        // A changed row and column keep index distances from matching inside one row or column,
        // e.g. 0 to 8 is distance 8 but the same row.
        if (rowDifference == 0 || columnDifference == 0) return false;
        if (type == ADVISOR) return distance == 8 || distance == 10;
        if (type == ELEPHANT) return (distance == 16 || distance == 20) && board[(from + to) / 2] == EMPTY;
        if (!(distance == 7 || distance == 11 || distance == 17 || distance == 19)) return false;
        // This rules out wrapped leaps, e.g. 8 to 19 is distance 11 but seven columns across.
        if (std::abs(rowDifference) >= 5 || std::abs(columnDifference) >= 5) return false;
        // The knight's leg, as the movement rules (and so the writer's ambiguity test) have it.
        const int leg = std::abs(rowDifference) == 2 ? from + (rowDifference / 2) * 9 : from + columnDifference / 2;
        return board[leg] == EMPTY;
    }
    if (rowDifference != 0 && columnDifference != 0) return false;
    // Row steps are 9 squares and column steps 1.
    const int step = rowDifference != 0 ? (rowDifference > 0 ? 9 : -9) : (columnDifference > 0 ? 1 : -1);
    int between = 0;
    int piecesBetween = 0;
    for (int square = from + step; square != to; square += step) {
        ++between;
        if (board[square] != EMPTY) ++piecesBetween;
    }
    switch (type) {
    case ROOK:
        return piecesBetween == 0;
    case CANNON:
        // A cannon jumps exactly one piece only when capturing; otherwise its path must be clear.
        return board[to] != EMPTY ? piecesBetween == 1 : piecesBetween == 0;
    case KING:
        return between == 0;
    case PAWN:
        if (between != 0) return false;
        if (rowDifference == 0) return true;
        return side == SIDE_RED ? from - to == 9 : to - from == 9;
    default:
        return false;
    }
}

// The last two characters are the target square. An optional hint before them, a file letter or a
// rank digit, limits the source to that column or row.
bool CGameFile::ReadAlgebraicToken(const std::string &token, int &from, int &to) const {
    const std::size_t size = token.size();
    if (size < 3) return false;
    const char targetFile = token[size - 2];
    const char targetRank = token[size - 1];
    if (!IsFileLetter(targetFile) || !IsAsciiDigit(targetRank)) return false;
    to = (9 - (targetRank - '0')) * 9 + (targetFile - 'a');
    const int side = sideToMove;
    const PieceCandidateList candidates = PieceCandidates(token, symbolSystem);
    // First a reading whose piece can make the move; failing that, the hinted piece as the text names it.
    for (const bool needMove : {true, false}) {
        for (const PieceCandidate &candidate : candidates) {
            const int type = candidate.type;
            if (size < candidate.length + 2) continue;
            // Without a hint, the source is the first piece of that type in board order that can
            // make the move.
            if (size < candidate.length + 3) {
                if (!needMove) continue;
                for (int square = 0; square < BOARD_SIZE; ++square)
                    if (IsPieceOf(board[square], side, type) && IsPieceMove(square, to)) {
                        from = square;
                        return true;
                    }
                continue;
            }
            const char hint = token[size - 3];
            int hintColumn = -1;
            int hintRow = -1;
            if (IsFileLetter(hint))
                hintColumn = hint - 'a';
            else if (IsAsciiDigit(hint))
                hintRow = 9 - (hint - '0');
            else
                continue;
            for (int square = 0; square < BOARD_SIZE; ++square) {
                if (!IsPieceOf(board[square], side, type)) continue;
                if (hintColumn >= 0 ? SquareColumn(square) != hintColumn : SquareRow(square) != hintRow) continue;
                if (!needMove || IsPieceMove(square, to)) {
                    from = square;
                    return true;
                }
            }
        }
    }
    return false;
}

void CGameFile::ReadAlgebraicMoves() {
    ReadSquareMoves(&CGameFile::ReadAlgebraicToken);
}

bool CGameFile::ReadCoordinateToken(const std::string &token, int &from, int &to) const {
    const std::size_t size = token.size();
    if (size < 4) return false;
    std::size_t source = size - 4;
    // If the third character from the end is no digit, one separator stands between the squares.
    // E.g. "h2-e2" gives from 70 to 67. Any characters before the squares are ignored.
    if (!IsAsciiDigit(token[size - 3]) && size > 4) source = size - 5;
    const char fromFile = token[source];
    const char fromRank = token[source + 1];
    const char toFile = token[size - 2];
    const char toRank = token[size - 1];
    if (!IsFileLetter(fromFile) || !IsAsciiDigit(fromRank) || !IsFileLetter(toFile) || !IsAsciiDigit(toRank))
        return false;
    from = (9 - (fromRank - '0')) * 9 + (fromFile - 'a');
    to = (9 - (toRank - '0')) * 9 + (toFile - 'a');
    return true;
}

void CGameFile::ReadCoordinateMoves() {
    ReadSquareMoves(&CGameFile::ReadCoordinateToken);
}

// ---------------------------------------------------------------------------------------------------------

bool AcceptGameFile(const CGameFile &file) {
    // With errors, the ui.continueAfterErrors callback decides; without that callback the file is
    // accepted.
    if (file.errorCount == 0) return true;
    return !file.ui.continueAfterErrors || file.ui.continueAfterErrors();
}
