#pragma once

#include "engine/Types.h"
#include "game/GameHeader.h"
#include "game/Remark.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A game file holds at most this many moves (one per history entry of a game).
constexpr int GAME_FILE_MAX_MOVES = HISTORY_SIZE;
// The game index that asks the user which game to take when a text holds several.
constexpr int ASK_GAME_INDEX = 16777215;
// Files larger than this are no game files; they are refused instead of being read into memory.
constexpr std::size_t GAME_FILE_MAX_BYTES = std::size_t(64) << 20;
// A preview reads only the start of a file.
constexpr std::size_t GAME_FILE_PREVIEW_BYTES = 4096;
// A file with this many bytes that no text holds (controls other than carriage return, line feed and tab)
// is read as an ".hlv" file, and is no batch of text games; nor is a file shorter than BATCH_MIN_BYTES.
constexpr long HLV_MIN_CONTROL_BYTES = 30;
constexpr std::size_t BATCH_MIN_BYTES = 10;
constexpr bool IsControlByte(uint8_t b) {
    return b < 32 && b != '\r' && b != '\n' && b != '\t';
}

// The texts of the reader's messages and of the dialog that asks whether to go on after parse errors.
constexpr const char *MSG_INSUFFICIENT_MEMORY = "Insufficient memory available\n";
// Why a file or a text that holds no game is refused (the game in hand stays as it was).
constexpr const char *MSG_NOT_A_GAME_FILE = "The file is not a game file: it is neither a text game nor an .hlv game.";
constexpr const char *MSG_NO_GAME_IN_TEXT = "The text holds no game: neither a move nor a header line was found.";
constexpr const char *MSG_ERROR_PARSING_TITLE = "Error parsing game";
constexpr const char *MSG_ERROR_PARSING_TEXT = "There are some errors when parsing the game";
constexpr const char *MSG_ERROR_PARSING_QUESTION = "Do you want to continue?";
constexpr const char *MSG_ERROR_PARSING_NOTE = "(Kesto stops parsing when the first error occurse)";

// What the reader asks of the window layer. Every member may be empty: no chooser takes the first game,
// no message box shows nothing, and no question about parse errors goes on.
struct GameFileUi {
    // The Select Game dialog for a text of `gameCount` games: the chosen number 1..gameCount (0 is taken as
    // 1), or a negative number for Cancel.
    std::function<int(int gameCount)> selectGame;
    // A message box with the text.
    std::function<void(const std::string &text)> showMessage;
    // The dialog "Error parsing game": true for OK (go on with the game read so far), false for Cancel.
    std::function<bool()> continueAfterErrors;
};

// The outcome of reading a file or a text. A cancelled game choice, a game index beyond the games of the
// text and an empty file are no success and carry no error text.
struct GameFileResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Per-token character statistics from which the notation of a move section is recognised.
struct TokenStats {
    std::array<int, 256> charCounts{};
    int shortest = 100;
    int longest = 0;
    // Tokens with 0, 1, 2, and 3 or more digits.
    std::array<int, 4> digitClasses{};
};

// One game as read from a text, a file or a database record, before it becomes the game object: header,
// moves with their remarks and comments, and the start position. Also the reader of the text game format
// and of ".hlv" files, and the writer of its WXF text.
//
// Moves are (from << 7) | to; moves read from an ".hlv" file also carry the captured piece (type and side
// bits) in bits 16-23, so users of the moves mask them with MOVE_MASK.
class CGameFile {
public:
    CGameFile();
    virtual ~CGameFile();

    // Empties all lists, zeroes the counts and the error count, clears the remarks, red to move, the initial
    // setup on the board, the header reset.
    void Reset();

    // Reading a file: a file with 30 or more control bytes is read as an ".hlv" file; any other as a text.
    // gameIndex is 0 for the first game or ASK_GAME_INDEX to ask through ui.selectGame. After reading, the
    // board holds the start position.
    GameFileResult Load(const std::filesystem::path &path, int gameIndex, bool preview);
    GameFileResult LoadBytes(std::span<const uint8_t> bytes, int gameIndex, bool preview);

    // The text parsers: 0 when the user cancelled the choice of a game or the chosen game does not exist,
    // else 1; problems of the content raise errorCount.
    int ParseText(std::string_view text, int gameIndex, bool preview);
    int ParseFormattedText(int gameIndex, bool preview);
    int ParseBareText(bool preview);

    // Parts of the text reader, on the loaded text (and its lower-case copy, aligned byte for byte).
    void TokenizeMoves(std::string_view section, std::string_view lowerSection);
    void ParseHeader(std::string_view header);
    void ParsePlayerLine(std::string_view value, int side);
    void DetectNotation();
    void CountTokenStats(const std::string &token);
    void ParseSetup(std::string_view setup);
    void ParseCaseCodedSetup(std::string_view setup);
    void ParseSectionSetup(std::string_view lowerSetup);
    void DetectSetupSymbols(std::string_view lowerSetup);

    // The reading of a text of several games, one game after the other (a file: CTextBatchReader).
    bool OpenBatchText(std::string_view text);
    // 0 when no game is left; else reads the next game (1).
    int ParseNextGame();
    // Reads the game that begins at `position` of a window of a batch's text (`text` and its lower-case copy
    // `lower`, which stay the caller's); where the next game begins, or npos when the window holds no more.
    std::size_t ParseBatchWindow(std::string &text, std::string &lower, std::size_t position);

    // The move readers: turn the tokens into moves in the recognised notation, playing them on the board.
    void ReadStandardMoves();
    void ReadAlgebraicMoves();
    void ReadCoordinateMoves();
    bool IsPieceMove(int from, int to) const;

    // The ".hlv" reader: 0 (with an error) when the bytes are no ".hlv" file or do not hold what they claim.
    int ReadHlv(std::span<const uint8_t> bytes, bool preview);
    // Takes the first playedCount moves back from the board; afterwards playedCount is 0.
    void TakeBackMoves();
    // True when reading found a move, a set-up position, a header field or a move section: something to
    // load as a game.
    bool HoldsGame() const;

    // The WXF text of the game file and its parts; a game whose standard moves would not read back (a pawn of
    // the second of two crowded files) is written in ICCS coordinates. The start position's pieces are written
    // in the built-in symbol system `setupSystem` (see GetSetupSymbolSystem).
    std::string GetWxfText(int setupSystem = 0) const;
    std::string GetWxfMoves() const;
    std::string GetWxfSetup(int setupSystem = 0) const;

    CGameHeader header;
    // Problems met while reading; 0 means the game was read cleanly.
    int errorCount = 0;
    // 1 when the text was a formatted text (or the file an ".hlv" file).
    int formattedFlag = 0;
    // The text held a move section ("START{"): a game text, even one without moves or header lines.
    bool moveSectionFound = false;
    std::array<MoveCode, GAME_FILE_MAX_MOVES> moves{};
    // Remark of move i as read from a text.
    std::array<RemarkCode, GAME_FILE_MAX_MOVES> remarks{};
    int moveCount = 0;
    // Moves already played on the stored board (".hlv" files only; 0 otherwise).
    int playedCount = 0;
    // The start position.
    Board board{};
    // The side of the next move while reading.
    int sideToMove = SIDE_RED;
    // The side to move in the start position: from a "SETUP{" block's "MOVE n, BLACK", or from an ".hlv"
    // file; red otherwise.
    int startSide = SIDE_RED;
    // Comment of move i (empty: none).
    std::vector<std::string> comments;
    // Remark of move i as read from a database record.
    std::vector<RemarkCode> remarkList;
    // The move tokens of the move section, in order.
    std::vector<std::string> tokens;
    TokenStats tokenStats;
    // NotationKind: 0 standard, 1 short algebraic, 2 long algebraic, 3 coordinates.
    int notationKind = 0;
    // SymbolSystem 0-4 of the moves, and of the start position (which may be written in another system).
    int symbolSystem = 0;
    int setupSymbolSystem = 0;
    // The text as loaded and its lower-case copy (kept for a batch, freed after reading otherwise).
    std::string loadedText;
    std::string lowerText;
    // Where the next game of a batch begins in both texts; npos when none is left.
    std::size_t batchPosition = std::string::npos;

    // The window layer's callbacks.
    GameFileUi ui;

private:
    int ParseRange(std::size_t begin, std::size_t end, bool formatted, bool preview);
    void ParseBatchGameAt(std::size_t start);
    void ReadMovesByKind(bool preview);
    void ReadMovesWithSystem(int system);
    bool PlayReadMove(int from, int to);
    void AddComment(int index, std::string text);
    void StoreRemark(int index, RemarkCode remark);
    bool ReadStandardToken(const std::string &token);
    bool ReadAlgebraicToken(const std::string &token, int &from, int &to) const;
    bool ReadCoordinateToken(const std::string &token, int &from, int &to) const;
    using SquareTokenReader = bool (CGameFile::*)(const std::string &token, int &from, int &to) const;
    void ReadSquareMoves(SquareTokenReader readToken);
    void FinishReading(int tokenCount);
    // The moves that fit the board in a notation kind (system 0), with their count and whether a pawn was
    // named by its place on its file.
    std::string WxfMoves(int kind, int &written, bool &pawnMarker) const;
    void FreeTexts();

    // Symbol systems that fit the move tokens (and the setup's words) equally well, the chosen one first.
    std::vector<int> systemChoices;
    std::vector<int> setupChoices;
    // Where the loaded text is known to hold no "start{" any more (npos: not known).
    std::size_t noStartWordFrom = std::string::npos;
};

// The rest of a line from `position` up to a carriage return or line feed (or the end of the text).
std::string_view ReadLineValue(std::string_view text, std::size_t position);

// Where one game of a text of several lies: from its "FORMAT" line to just after its "}END" (closed), or to the
// next game's "FORMAT" line or the end of the text when it has no "}END".
struct GameTextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool closed = false;
};
// The games of a text in order, as the reader counts, offers and reads them: a "FORMAT" word that begins a line
// starts one, and so does the text before the first of them when it holds a "START{"; a UTF-8 byte-order mark
// at the start is no part of a game.
std::vector<GameTextRange> FindGameRanges(std::string_view text);
// One game of a file's text as it was read: its index among the games, where it began and its bytes.
struct ReadGameText {
    int index = -1;
    std::size_t begin = 0;
    std::string text;
};
// Game `index` of a text (index -1 when there is no such game).
ReadGameText TakeGameText(std::string_view text, int index);
// Whether a text still holds the game as it was read: the same bytes, where they were, as the same game.
bool HoldsReadGame(std::string_view text, const ReadGameText &game);
// The text with its game `index` replaced by `game` and every other byte as it was; false when the text holds
// no such game, or the new game would change where the others begin or how they read.
bool ReplaceGameInText(std::string_view text, int index, std::string_view game, std::string &replaced);
// The line end a text is written with: that of its first line ("\r\n", "\r" or "\n"); "\n" for a text of one line.
std::string_view LineEndOf(std::string_view text);
// The text with every line end ("\r\n", "\r" or "\n") written as `lineEnd`.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd);

// Asks the window layer whether to take a game that was read with errors: true when it was read cleanly or
// the user chose to go on.
bool AcceptGameFile(const CGameFile &file);
// Whether a read file holds something that a game takes when it is opened or pasted: a header field, a set-up
// start, or a first move the game can make (prose read as a bare move list does not).
bool HoldsLoadableGame(const CGameFile &file);
