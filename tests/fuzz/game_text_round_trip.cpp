// Write-then-read of fuzzed games: a game made from the bytes (a start reached by legal moves, legal moves
// with remarks and comments, header fields holding any bytes) is written as the game object writes it, in the
// kind and system the bytes ask for, and must read back whole.
#include "engine/Position.h"
#include "game/GameFile.h"
#include "game/GameText.h"
#include "engine/Notation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hands out the input bytes in order; once they run out, Next returns 0, so every later draw is
// still defined and nothing is read past the buffer.
struct ByteSource {
    const uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    uint8_t Next() { return at < size ? data[at++] : 0; }
    std::string Text() {
        std::string text;
        // The length byte is taken first and the loop also stops at the end of input, so a text
        // holds at most 23 bytes and may be shorter than drawn: bytes 5, 'a', 'b' give "ab".
        for (int length = Next() % 24; length > 0 && at < size; --length)
            text += static_cast<char>(Next());
        return text;
    }
};

std::vector<MoveCode> LegalMoves(CPosition &position) {
    // Moves are read from listBounds[1] up to the returned end, and only the MOVE_MASK bits are
    // kept.
    const int end = position.GenerateLegalMoves(position.sideToMove, 1, 0);
    std::vector<MoveCode> moves;
    for (int i = position.listBounds[1]; i < end; ++i)
        moves.push_back(position.moveList[i] & MOVE_MASK);
    return moves;
}

void Play(CPosition &position, MoveCode move) {
    // The sides are swapped here so that the next LegalMoves call generates moves for the
    // opponent.
    position.MakeMove(move);
    std::swap(position.sideToMove, position.otherSide);
}

CGameHeader FuzzedHeader(ByteSource &in) {
    CGameHeader header;
    for (int side = 0; side < 2; ++side) {
        header.name[side] = in.Text();
        header.club[side] = in.Text();
        header.title[side] = in.Next() % 8;
        // An odd byte means no rating; otherwise the rating is 101 plus ten times the next byte,
        // so 150 gives 1601.
        header.rating[side] = in.Next() % 2 ? 0 : 101 + in.Next() * 10;
    }
    // Days stop at 28 and months run 1 to 12, so every packed date is a real calendar day.
    header.date = in.Next() % 2 ? 0 : PackDate(1950 + in.Next() % 80, 1 + in.Next() % 12, 1 + in.Next() % 28);
    header.result = in.Next() % 7;
    header.place = in.Text();
    header.event = in.Text();
    // An event number is drawn only when there is an event name, and it falls between -100 and
    // 155.
    header.eventNumber = header.event.empty() ? 0 : in.Next() - 100;
    header.sponsor = in.Text();
    header.round = in.Text();
    header.author = in.Text();
    header.comment = in.Text();
    header.gameTitle = in.Text();
    if (in.Next() % 2) header.clockTime = {60 * in.Next(), 60 * in.Next()};
    return header;
}

bool SameHeader(const CGameHeader &a, const CGameHeader &b) {
    return a.name == b.name && a.kind == b.kind && a.club == b.club && a.title == b.title && a.rating == b.rating &&
           a.date == b.date && a.result == b.result && a.place == b.place && a.event == b.event &&
           a.eventNumber == b.eventNumber && a.sponsor == b.sponsor && a.round == b.round && a.author == b.author &&
           a.comment == b.comment && a.gameTitle == b.gameTitle && a.clockTime == b.clockTime;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ByteSource in{data, size};
    const TextNotation wanted{in.Next() % 4, in.Next() % SYMBOL_SYSTEM_COUNT};
    const int setupSystem = in.Next() % SYMBOL_SYSTEM_COUNT;

    auto position = std::make_unique<CPosition>();
    position->SetInitialPosition();
    // Up to 79 random legal moves from the initial position give a start reached by legal play,
    // ending early if no move is left.
    for (int opening = in.Next() % 80; opening > 0; --opening) {
        const auto moves = LegalMoves(*position);
        if (moves.empty()) break;
        Play(*position, moves[in.Next() % moves.size()]);
    }
    Board start{};
    for (int square = 0; square < BOARD_SIZE; ++square)
        start[square] = position->board[square] == EMPTY ? PieceCode(EMPTY) : position->board[square] & PIECE_LOW_BITS;
    const int startSide = position->sideToMove;
    const bool standardStart = IsInitialBoard(start) && startSide == SIDE_RED;
    // A setup block is written only when the start differs from the standard board with red to
    // move.
    const std::string setup = standardStart ? std::string() : WriteSetupBlock(start, startSide, 0, setupSystem);

    const CGameHeader header = FuzzedHeader(in);
    // A fresh position is built from the start board, so the plies are played from the same board
    // that the text records.
    position = std::make_unique<CPosition>();
    position->SetupFromBoard(start);
    position->sideToMove = startSide;
    position->otherSide = OtherSide(startSide);
    std::vector<GamePly> plies;
    for (int count = in.Next() % 120; count > 0; --count) {
        const auto moves = LegalMoves(*position);
        if (moves.empty()) break;
        const MoveCode move = moves[in.Next() % moves.size()];
        const RemarkCode remark = in.Next() % 8;
        // The moving piece and the notation flags are taken before the move is played, and about
        // one ply in four gets a comment.
        plies.push_back({position->board[MoveFrom(move)], move, GetNotationFlags(*position, move), remark,
                         in.Next() % 4 == 0 ? in.Text() : std::string()});
        Play(*position, move);
    }

    const std::string text = WriteGameText(wanted, header, setup, plies);
    CGameFile file;
    // The text must parse as exactly one game with no errors.
    if (file.ParseText(text, 0, false) != 1 || file.errorCount != 0) std::abort();
    if (file.moveCount != static_cast<int>(plies.size())) std::abort();
    for (std::size_t i = 0; i < plies.size(); ++i) {
        if ((file.moves[i] & MOVE_MASK) != plies[i].move || file.remarks[i] != plies[i].remark) std::abort();
        // The parsed comment list may be shorter than the plies; a missing entry counts as empty.
        if ((i < file.comments.size() ? file.comments[i] : std::string()) != plies[i].comment) std::abort();
    }
    for (int square = 0; square < BOARD_SIZE; ++square) {
        const PieceCode cell = file.board[square];
        if ((cell == EMPTY ? cell : cell & PIECE_LOW_BITS) != start[square]) std::abort();
    }
    if (file.startSide != startSide || !SameHeader(file.header, header)) std::abort();
    return 0;
}
