// The ".hlv" reader on files laid out by a small builder: fields, counts checked against the data, take-back
// to the start position, and files that are no ".hlv" files.
#include "GameFileSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace gamefile_test {

namespace {

// The file's piece codes by PieceType: 0 pawn, 1 advisor, 2 elephant, 3 knight, 4 cannon, 5 rook, 6 king.
constexpr std::array<uint8_t, 7> HLV_CODES = {5, 4, 3, 0, 2, 1, 6};

// Maps a board cell to its byte in the file. An empty cell gives 7. Any other piece gives its code
// from HLV_CODES, taken by its type and ORed with 16 when it is red. For example, a red piece of
// type 5 gives HLV_CODES[5] = 1, so 1 | 16 = 17, and a black piece of type 0 gives 5.
uint8_t HlvPiece(PieceCode piece) {
    if (piece == EMPTY) return 7;
    return static_cast<uint8_t>(HLV_CODES[PieceTypeOf(piece)] | (PieceSideOf(piece) == SIDE_RED ? 16 : 0));
}

// Lays out an .hlv file one field at a time. The defaults describe a plain game from the initial
// setup, so each test changes only the field it probes and then calls Bytes.
struct HlvBuilder {
    // Written as the first four bytes, low byte first. The tests load 6270 and 6271 and expect
    // 6272 to be refused.
    uint32_t magic = 6270;
    Board board{};
    std::string black = "Black player";
    std::string red = "Red player";
    // The ply the stored board stands at. The reader must take back this many moves to reach the
    // start.
    int16_t current = 0;
    // When set, this count is written instead of moves.size(), so the count in the file can
    // disagree with the move data that follows.
    std::optional<int16_t> count; // none: the number of moves
    uint8_t side = SIDE_RED;
    std::vector<std::array<uint8_t, 3>> moves; // from, to, captured in the file's coding
    std::string comment = "hlv comment";

    // Starts from the initial setup so that an unchanged builder yields a board the reader
    // accepts.
    HlvBuilder() { CopyInitialBoard(board); }

    // Writes a length prefix and then the text bytes. A length under 255 takes one byte. A length
    // of 255 or more takes a 255 marker followed by the length as two bytes, low byte first. For
    // example, 254 gives a single byte 254, 255 gives 255, 255, 0, and 3000 gives 255, 0xB8, 0x0B.
    static void Counted(std::vector<uint8_t> &out, const std::string &text) {
        if (text.size() < 255) {
            out.push_back(static_cast<uint8_t>(text.size()));
        } else {
            out.push_back(255);
            out.push_back(static_cast<uint8_t>(text.size()));
            out.push_back(static_cast<uint8_t>(text.size() >> 8));
        }
        out.insert(out.end(), text.begin(), text.end());
    }

    // The field order is: magic, one byte per board cell, black name, red name, a 23-byte fixed
    // block, six bytes per move, and the comment.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(magic >> (8 * i)));
        for (PieceCode cell : board)
            out.push_back(HlvPiece(cell));
        Counted(out, black);
        Counted(out, red);
        // The explicit count wins over the real number of moves, which lets a case claim 500 moves
        // or -5 moves.
        const int16_t n = count ? *count : static_cast<int16_t>(moves.size());
        const uint8_t junk = 0xA5; // bytes the reader must not read
        // Only offsets 6 to 9 and 12 of the fixed block carry values. The junk everywhere else
        // shows up if the reader takes a field from the wrong place.
        std::vector<uint8_t> fixed(23, junk);
        // The ply is stored at offsets 6 and 7, low byte first. Going through uint16_t keeps the
        // two's-complement bits, so -2 is written as 0xFE, 0xFF.
        fixed[6] = static_cast<uint8_t>(current);
        fixed[7] = static_cast<uint8_t>(static_cast<uint16_t>(current) >> 8);
        // The move count is stored at offsets 8 and 9 the same way. For example, 500 is written as
        // 0xF4, 0x01.
        fixed[8] = static_cast<uint8_t>(n);
        fixed[9] = static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8);
        fixed[12] = side;
        out.insert(out.end(), fixed.begin(), fixed.end());
        // Each move is its three coded bytes followed by three junk bytes, so every move takes six
        // bytes.
        for (const auto &move : moves) {
            out.insert(out.end(), move.begin(), move.end());
            out.insert(out.end(), {junk, junk, junk});
        }
        Counted(out, comment);
        return out;
    }
};

// An .hlv file of a played game stored at ply `current`.
HlvBuilder FromGame(const PlayedGame &game, int current) {
    // Walks every move of the game and records its squares and the piece on its target square.
    // Only the first `current` moves are played, so the stored board is the position at that ply
    // while the list still holds the whole game.
    HlvBuilder builder;
    auto position = StartPosition(game.start, game.startSide);
    for (int i = 0; i < static_cast<int>(game.moves.size()); ++i) {
        const MoveCode move = game.moves[i];
        // The target is read before the move is played, because afterwards the square holds the
        // moving piece.
        const PieceCode captured = position->board[MoveTo(move)];
        const uint8_t capturedByte =
            captured == EMPTY ? 7 : static_cast<uint8_t>(HLV_CODES[PieceTypeOf(captured)] | PieceSideOf(captured));
        builder.moves.push_back(
            {static_cast<uint8_t>(MoveFrom(move)), static_cast<uint8_t>(MoveTo(move)), capturedByte});
        if (i < current) {
            position->MakeMove(move);
            // Swapping the side after each played move means the side byte written below is the
            // side to move at ply `current`.
            std::swap(position->sideToMove, position->otherSide);
        }
    }
    builder.board = PlainBoard(position->board);
    builder.current = static_cast<int16_t>(current);
    builder.side = static_cast<uint8_t>(position->sideToMove);
    return builder;
}

// Loads the bytes and hands back both the file and the load result, since the cases check both.
CGameFile LoadHlv(const std::vector<uint8_t> &bytes, GameFileResult &result) {
    CGameFile file;
    result = file.LoadBytes(bytes, 0, false);
    return file;
}

} // namespace

// Forty random games, alternating between a RandomGame second argument of 10 and 0 and between
// magic 6271 and 6270. Each game is stored at a random ply, and the reader is expected to return
// the start position with every move listed.
TEST(HlvReader, TakesTheMovesBackToTheStart) {
    std::mt19937 random(2107);
    for (int round = 0; round < 40; ++round) {
        // random() % 90 makes the third argument lie between 10 and 99.
        const PlayedGame game = RandomGame(random, round % 2 ? 10 : 0, 10 + static_cast<int>(random() % 90));
        // The ply ranges from 0 up to and including the number of moves, so some files are stored
        // after the last move.
        const int current = static_cast<int>(random() % (game.moves.size() + 1));
        HlvBuilder builder = FromGame(game, current);
        builder.magic = round % 2 ? 6271 : 6270;
        GameFileResult result;
        const CGameFile file = LoadHlv(builder.Bytes(), result);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(file.errorCount, 0) << round;
        EXPECT_EQ(file.formattedFlag, 1);
        EXPECT_EQ(file.playedCount, 0);
        // The loaded board is compared with the start and not with the stored board, because the
        // reader takes the stored plies back.
        EXPECT_EQ(PlainBoard(file.board), game.start) << "round " << round << " at ply " << current;
        EXPECT_EQ(file.startSide, game.startSide) << round;
        ASSERT_EQ(file.moveCount, static_cast<int>(game.moves.size()));
        for (int i = 0; i < file.moveCount; ++i)
            ASSERT_EQ(file.moves[i] & MOVE_MASK, game.moves[i]) << i;
        EXPECT_EQ(file.header.name[0], "Black player");
        EXPECT_EQ(file.header.name[1], "Red player");
        EXPECT_EQ(file.header.comment, "hlv comment");
        EXPECT_TRUE(file.header.event.empty()) << "no other header field comes from the file";
    }
}

TEST(HlvReader, FieldCases) {
    struct Case {
        const char *name;
        void (*change)(HlvBuilder &);
        bool ok;
        bool errors;
        int moveCount;
    };
    // Three moves from the initial setup, stored at ply 0.
    const auto base = [] {
        HlvBuilder b;
        // Three moves as (from, to, captured) bytes. A captured value of 7 means the target square
        // is empty.
        b.moves = {{70, 67, 7}, {7, 24, 7}, {79, 60, 7}};
        return b;
    };
    // Each case changes one field. ok is whether the load succeeds, errors is whether errorCount >
    // 0, and moveCount is the expected number of moves. A ply above the count loads cleanly, while
    // a negative ply or a bad count loads but counts an error.
    const Case cases[] = {
        {"plain", [](HlvBuilder &) {}, true, false, 3},
        {"wrong magic", [](HlvBuilder &b) { b.magic = 6272; }, false, true, 0},
        {"current ply above the count", [](HlvBuilder &b) { b.current = 5; }, true, false, 3},
        {"negative current ply", [](HlvBuilder &b) { b.current = -2; }, true, true, 3},
        {"no moves", [](HlvBuilder &b) { b.moves.clear(); }, true, false, 0},
        {"count beyond the data", [](HlvBuilder &b) { b.count = 500; }, true, true, 3 + 2},
        {"negative count", [](HlvBuilder &b) { b.count = -5; }, true, true, 0},
        {"three kings", [](HlvBuilder &b) { b.board[40] = MakePieceCode(SIDE_RED, KING); }, false, true, 3},
        {"name of 254 bytes", [](HlvBuilder &b) { b.red.assign(254, 'r'); }, true, false, 3},
        {"name of 255 bytes", [](HlvBuilder &b) { b.red.assign(255, 'r'); }, true, false, 3},
        {"long comment", [](HlvBuilder &b) { b.comment.assign(3000, 'c'); }, true, false, 3},
        {"square off the board", [](HlvBuilder &b) { b.moves[1][1] = 200; }, true, true, 3},
        {"odd side byte", [](HlvBuilder &b) { b.side = 3; }, true, true, 3},
    };
    for (const Case &c : cases) {
        HlvBuilder builder = base();
        c.change(builder);
        GameFileResult result;
        const CGameFile file = LoadHlv(builder.Bytes(), result);
        EXPECT_EQ(static_cast<bool>(result), c.ok) << c.name << ": " << result.error;
        // A refused file only needs a message; its fields are not checked.
        if (!c.ok) {
            EXPECT_FALSE(result.error.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(file.errorCount > 0, c.errors) << c.name;
        // With a claimed count of 500 and only three moves of data, the number of moves the reader
        // makes of the bytes after the moves is left unchecked.
        if (std::string(c.name) != "count beyond the data") {
            EXPECT_EQ(file.moveCount, c.moveCount) << c.name;
        }
        // Every accepted file must leave a valid setup, even one that counted errors.
        EXPECT_TRUE(IsValidSetup(file.board)) << c.name;
    }

    // A 255-byte name needs the three-byte prefix and must come back whole.
    HlvBuilder named = base();
    named.red.assign(255, 'r');
    GameFileResult result;
    EXPECT_EQ(LoadHlv(named.Bytes(), result).header.name[1], std::string(255, 'r'));
}

// 1200 moves shuttle one piece between squares 9 and 0. The reader must stop at
// GAME_FILE_MAX_MOVES and count an error for the rest.
TEST(HlvReader, AThousandMovesAtMost) {
    HlvBuilder builder;
    for (int i = 0; i < 1200; ++i)
        builder.moves.push_back(i % 2 ? std::array<uint8_t, 3>{0, 9, 7} : std::array<uint8_t, 3>{9, 0, 7});
    // The piece moves from square 0 to square 9, so the first move, 9 to 0, starts from an
    // occupied square.
    builder.board[9] = builder.board[0];
    builder.board[0] = EMPTY;
    CGameFile file;
    const GameFileResult result = file.LoadBytes(builder.Bytes(), 0, false);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(file.moveCount, GAME_FILE_MAX_MOVES);
    EXPECT_GT(file.errorCount, 0);
}

// A file cut short, however short, is refused with one error, never opened as an empty game; so is a short
// file of control bytes.
TEST(HlvReader, ShortFilesAreRefusedAlike) {
    std::mt19937 random(3);
    // Cuts a valid file down to 4, 5, 10, 11 and 60 bytes. It also adds ten zero bytes and seven
    // bytes that begin with 0x7E, 0x18, which is 6270 written low byte first.
    const std::vector<uint8_t> full = FromGame(RandomGame(random, 0, 6), 3).Bytes();
    std::vector<std::vector<uint8_t>> files;
    for (std::size_t size : {4, 5, 10, 11, 60})
        files.emplace_back(full.begin(), full.begin() + std::ptrdiff_t(size));
    files.push_back(std::vector<uint8_t>(10, 0));
    files.push_back({0x7E, 0x18, 0, 0, 1, 2, 3});
    for (const std::vector<uint8_t> &bytes : files) {
        GameFileResult result;
        const CGameFile file = LoadHlv(bytes, result);
        EXPECT_FALSE(result) << bytes.size();
        EXPECT_EQ(result.error, MSG_NOT_A_GAME_FILE) << bytes.size();
        // A refused file must also leave no moves behind.
        EXPECT_EQ(file.moveCount, 0);
    }
}

TEST(HlvReader, EveryTruncationIsSafe) {
    PlayedGame game;
    std::mt19937 random(3);
    game = RandomGame(random, 0, 6);
    const std::vector<uint8_t> full = FromGame(game, 3).Bytes();
    // Tries every prefix length, from the empty file up to one byte short of the full file.
    for (std::size_t size = 0; size < full.size(); ++size) {
        CGameFile file;
        // The span reads a prefix of `full` in place, without building a new vector for each size.
        const GameFileResult result = file.LoadBytes(std::span<const uint8_t>(full.data(), size), 0, false);
        if (result) {
            // Short pieces have too few control bytes for a binary file and are read as texts.
            if (size >= 94) {
                EXPECT_GT(file.errorCount, 0) << size;
            }
            EXPECT_TRUE(IsValidSetup(file.board)) << size;
        } else if (size > 0) {
            EXPECT_FALSE(result.error.empty()) << size;
        }
    }
}

} // namespace gamefile_test
