/*
 * Turns a text corpus of master games into opening-book entries. ReadMasterGames splits the text
 * line by line into games, starting a new game at the first header line or at a header that
 * follows move text, and notes each game's first unreadable header or move as its error instead of
 * stopping. MakeOpeningBook replays each error-free game from the initial position, leaving out
 * games with an illegal move, and counts per position key how many distinct games reached it
 * within the first maxPlies plies, separately for the side that moved into it. Keys reaching
 * minGames for a side get that side's flag and weight, and the book receives them sorted by key.
 */
#include "engine/BookMaker.h"

#include "engine/Position.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// The corpus is a few megabytes; anything far larger is not a corpus.
constexpr std::size_t MAX_CORPUS_SIZE = std::size_t(1) << 28;

// Accepts one or more digits followed by one or more dots and nothing else: "12." and "3..." pass,
// while "12" and "." fail.
bool IsMoveNumber(std::string_view token) {
    std::size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9')
        ++digits;
    // find_first_not_of from the first non-digit finds nothing only when every remaining character
    // is a dot.
    return digits > 0 && digits < token.size() && token.find_first_not_of('.', digits) == std::string_view::npos;
}

bool IsResult(std::string_view token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// A header line [Key "Value"]: its key and value, or false.
bool ParseHeader(std::string_view line, std::string_view &key, std::string_view &value) {
    // Both brackets are required. The key runs to the first space, and quotes are stripped only
    // when present at both ends: [Event "Cup"] gives Event and Cup. Both views point into `line`.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    line = line.substr(1, line.size() - 2);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    key = line.substr(0, space);
    value = line.substr(space + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return true;
}

// Is this move legal by the movement rules and the mover's king safety? The repetition rules judge play, not
// records, so they do not apply. Makes the move when it is.
bool MakeRecordedMove(CPosition &position, MoveCode move) {
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    const int side = position.sideToMove;
    // Also rejects moves onto a king, which the pseudo-legal test alone may let through.
    if (!position.IsPseudoLegalMove(from, to, side) || PieceTypeOf(position.board[to]) == KING) return false;
    if (!position.MakeMove(move)) return false;
    // A move that leaves the mover's own king in check is taken back so the position stays as it
    // was.
    if (position.IsInCheck(side)) {
        position.TakeBackMove();
        return false;
    }
    // MakeMove leaves the side words to its caller, as MakeSearchMove's EnterNode also shows, so
    // the turn is passed here.
    position.lastEntry = position.currentEntry;
    position.sideToMove = OtherSide(side);
    position.otherSide = side;
    return true;
}

std::string Describe(const MasterGame &game) {
    return "game at line " + std::to_string(game.line) + " (" + game.red + " - " + game.black + ")";
}

} // namespace

// Only the characters are checked, not legality. Rank 9 maps to row 0: "h2e2" gives from = 7 ×
// BOARD_COLUMNS + 7 and to = 7 × BOARD_COLUMNS + 4.
MoveCode ParseCoordinateMove(std::string_view text) {
    if (text.size() != 4) return NO_MOVE;
    int squares[2];
    for (int i = 0; i < 2; ++i) {
        const char file = text[2 * i];
        const char rank = text[2 * i + 1];
        if (file < 'a' || file > 'i' || rank < '0' || rank > '9') return NO_MOVE;
        squares[i] = (9 - (rank - '0')) * BOARD_COLUMNS + (file - 'a');
    }
    return MakeMoveCode(squares[0], squares[1]);
}

std::vector<MasterGame> ReadMasterGames(std::string_view text) {
    std::vector<MasterGame> games;
    bool inMoves = false;
    int lineNumber = 0;
    while (!text.empty()) {
        // A last line without '\n' makes find return npos, which min turns into the text's end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // min keeps the final line from removing one character past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        // Trailing '\r' is stripped so CRLF files read like LF files.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty()) continue;

        std::string_view key;
        std::string_view value;
        if (line.front() == '[') {
            // A header following move text begins the next game. Consecutive headers share one
            // game.
            if (games.empty() || inMoves) {
                games.emplace_back();
                games.back().line = lineNumber;
                inMoves = false;
            }
            MasterGame &game = games.back();
            if (!ParseHeader(line, key, value)) {
                // Only the first error is kept. Keys other than Event, Red and Black are ignored.
                if (game.error.empty()) game.error = "unreadable header at line " + std::to_string(lineNumber);
            } else if (key == "Event") {
                game.event = value;
            } else if (key == "Red") {
                game.red = value;
            } else if (key == "Black") {
                game.black = value;
            }
            continue;
        }

        // Move text before any header still gets a game, numbered from this line.
        if (games.empty()) {
            games.emplace_back();
            games.back().line = lineNumber;
        }
        inMoves = true;
        MasterGame &game = games.back();
        while (!line.empty()) {
            const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
            const std::string_view token = line.substr(0, space);
            line.remove_prefix(space);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            // Move numbers and results are skipped. Once a game has an error, including a header
            // error, its remaining tokens are ignored.
            if (token.empty() || IsMoveNumber(token) || IsResult(token) || !game.error.empty()) continue;
            if (ParseCoordinateMove(token) == NO_MOVE) {
                game.error =
                    "unreadable move '" + std::string(token.substr(0, 16)) + "' at line " + std::to_string(lineNumber);
            } else if (game.moves.size() >= HISTORY_SIZE) {
                game.error = "more than " + std::to_string(HISTORY_SIZE) + " plies";
            } else {
                // The text is kept, and MakeOpeningBook parses it again.
                game.moves.emplace_back(token);
            }
        }
    }
    return games;
}

bool ReadMasterGamesFile(const std::filesystem::path &path, std::vector<MasterGame> &games, std::string &error) {
    std::vector<uint8_t> bytes;
    // The size cap rejects oversized files, and `games` is untouched on any failure.
    if (!kes::ReadFileBytes(path, bytes, error, MAX_CORPUS_SIZE)) return false;
    games = ReadMasterGames(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    return true;
}

void MakeOpeningBook(const std::vector<MasterGame> &games, const BookMakerOptions &options, COpeningBook &book,
                     BookMakerReport &report) {
    report = BookMakerReport{};
    report.gamesRead = static_cast<int>(games.size());

    // Per position key, the number of games that reached it within the opening: [0] by a black move, [1] by red.
    std::map<PositionKey, std::pair<int, int>> reached;
    auto position = std::make_unique<CPosition>();
    for (const MasterGame &game : games) {
        if (!game.error.empty()) {
            report.skipped.push_back(Describe(game) + ": " + game.error);
            continue;
        }
        position->SetInitialPosition();
        // A set per game, so a position reached twice in one game counts once for that side.
        std::set<std::pair<PositionKey, int>> seen;
        std::string failure;
        // The whole game is replayed, even past maxPlies, so an illegal move late in a game still
        // leaves the game out.
        for (std::size_t ply = 0; ply < game.moves.size(); ++ply) {
            const int mover = position->sideToMove;
            if (!MakeRecordedMove(*position, ParseCoordinateMove(game.moves[ply]))) {
                failure = "illegal move " + game.moves[ply] + " at ply " + std::to_string(ply + 1);
                break;
            }
            // ply 0 is the first move, so only the positions after the first maxPlies moves are
            // recorded.
            if (static_cast<int>(ply) < options.maxPlies) seen.emplace(position->positionKey, SideIndex(mover));
        }
        if (!failure.empty()) {
            report.skipped.push_back(Describe(game) + ": " + failure);
            continue;
        }
        ++report.gamesUsed;
        // Counts are added only after the whole game proved legal.
        for (const auto &[key, sideIndex] : seen) {
            auto &counts = reached[key];
            // Side index 1 (red) counts in second, 0 (black) in first.
            ++(sideIndex ? counts.second : counts.first);
        }
    }

    auto weight = [](int count) {
        // bit_width gives 3 → 2, 4 → 3, 8 → 4, and counts of 16384 or more hit the cap of 15.
        return std::min(15, static_cast<int>(std::bit_width(static_cast<unsigned>(count))));
    };
    std::vector<std::pair<int64_t, uint16_t>> taken;
    for (const auto &[key, counts] : reached) {
        uint16_t flags = 0;
        // << binds tighter than |, so the weight is shifted into its field before it is merged
        // with the flag.
        if (counts.second >= options.minGames) flags |= BOOK_FOR_RED | weight(counts.second) << BOOK_RED_WEIGHT_SHIFT;
        if (counts.first >= options.minGames) flags |= BOOK_FOR_BLACK | weight(counts.first) << BOOK_BLACK_WEIGHT_SHIFT;
        // Keys where neither side reached minGames are dropped.
        if (flags) taken.emplace_back(static_cast<int64_t>(key), flags);
    }
    // The book's order is the key's order as a signed 64-bit number.
    std::sort(taken.begin(), taken.end());
    std::vector<BookEntry> entries;
    entries.reserve(taken.size());
    for (const auto &[key, flags] : taken) {
        const auto bits = static_cast<uint64_t>(key);
        // The low 32 bits of the key come first, then the high 32 bits.
        entries.push_back(BookEntry{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32), flags});
    }
    report.positions = static_cast<int>(entries.size());
    book.SetEntries(std::move(entries));
}
