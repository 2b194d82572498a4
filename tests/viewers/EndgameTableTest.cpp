/*
 * Checks the shipped endgame file in three ways: against the generator's output byte for byte,
 * against CheckEndgameTable, and against a sampled independent search built on CPosition.
 * ShippedBytes reads the file once per run and Shipped decodes it once. Both stay empty when the
 * file cannot be read, which the generator test reports. Search copies a viewer board into an
 * engine position and answers bounded win questions depth first with make and take-back, so the
 * position is unchanged after each call.
 */
#include "engine/Position.h"
#include "platform/FileIo.h"
#include "viewers/EndgameGenerator.h"
#include "viewers/ViewerGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

const std::vector<uint8_t> &ShippedBytes() {
    // The read error is ignored, so a missing file gives an empty vector.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data;
        std::string error;
        kes::ReadFileBytes(std::string(KES_SOURCE_DIR) + "/resources/data/krkaaee.kdx", data, error);
        return data;
    }();
    return bytes;
}

const std::vector<EndgameDbEntry> &Shipped() {
    static const std::vector<EndgameDbEntry> entries = ReadEndgameDatabase(ShippedBytes()).entries;
    return entries;
}

// An independent search with the engine's position and move rules: a win is a capture that black cannot
// answer by a capture, or a black side without a legal move.
class Search {
public:
    explicit Search(const CViewerGame &game) {
        Board board{};
        for (int s = 0; s < BOARD_SIZE; ++s)
            board[s] = game.Cell(s) == EMPTY ? PieceCode(EMPTY) : MakePieceCode(game.Cell(s) & 24, game.Cell(s) & 7);
        // ok is false when the engine does not accept the board, and the test asserts it before
        // searching.
        ok = position_->SetupFromBoard(board);
    }

    // Red is to move. A capture wins at once unless black has a capturing reply, and a capture
    // that leaves black no reply at all also wins. A quiet move must leave black lost within plies
    // - 1. At 0 or fewer plies the answer is false.
    bool RedWinsWithin(int plies) {
        if (plies < 1) return false;
        for (MoveCode move : Legal(SIDE_RED)) {
            const bool capture = position_->board[MoveTo(move)] != EMPTY;
            position_->MakeMove(move);
            bool wins;
            if (capture) {
                wins = true;
                for (MoveCode reply : Legal(SIDE_BLACK))
                    wins = wins && position_->board[MoveTo(reply)] == EMPTY;
            } else {
                wins = BlackLosesWithin(plies - 1);
            }
            position_->TakeBackMove();
            if (wins) return true;
        }
        return false;
    }

    // Black is to move and is lost with no legal move. Otherwise red needs at least 2 more plies,
    // any black capture saves black, and every reply must leave red winning within plies - 1. For
    // example, plies 1 with any legal black move gives false.
    bool BlackLosesWithin(int plies) {
        const std::vector<MoveCode> moves = Legal(SIDE_BLACK);
        if (moves.empty()) return true;
        if (plies < 2) return false;
        for (MoveCode move : moves) {
            if (position_->board[MoveTo(move)] != EMPTY) return false;
            position_->MakeMove(move);
            const bool wins = RedWinsWithin(plies - 1);
            position_->TakeBackMove();
            if (!wins) return false;
        }
        return true;
    }

    bool ok = false;

private:
    // Generates pseudo-legal moves into list level 1 and copies the slots from listBounds[1] to
    // listBounds[2], masked by MOVE_MASK, before any move is tried. It then drops king captures
    // and keeps the moves after which side is not in check, taking each trial move back.
    std::vector<MoveCode> Legal(int side) {
        position_->GeneratePseudoLegalMoves(side, 1);
        std::vector<MoveCode> pseudo;
        for (int i = position_->listBounds[1]; i < position_->listBounds[2]; ++i)
            pseudo.push_back(position_->moveList[i] & MOVE_MASK);
        std::vector<MoveCode> legal;
        for (MoveCode move : pseudo) {
            if (PieceTypeOf(position_->board[MoveTo(move)]) == KING && position_->board[MoveTo(move)] != EMPTY)
                continue;
            position_->MakeMove(move);
            if (!position_->IsInCheck(side)) legal.push_back(move);
            position_->TakeBackMove();
        }
        return legal;
    }

    std::unique_ptr<CPosition> position_ = std::make_unique<CPosition>();
};

} // namespace

TEST(EndgameTable, GeneratorReproducesTheShippedFile) {
    ASSERT_FALSE(ShippedBytes().empty()) << "resources/data/krkaaee.kdx is missing";
    EndgameTableStatistics statistics;
    const std::vector<uint8_t> generated = WriteEndgameDatabase(GenerateEndgameTable(&statistics));
    EXPECT_EQ(generated, ShippedBytes()) << "regenerate with: make_kdx resources/data/krkaaee.kdx";
    EXPECT_EQ(statistics.anomalies, 0);
    // Every index must fall into exactly one of the three counted classes.
    EXPECT_EQ(statistics.indexes, statistics.noPosition + statistics.redToMove + statistics.blackInCheck);
}

TEST(EndgameTable, EveryEntryAgreesWithAOnePlySearchOfTheTable) {
    const EndgameDbReadResult file = ReadEndgameDatabase(ShippedBytes());
    ASSERT_TRUE(file.ok) << file.reason;
    ASSERT_EQ(file.entries.size(), static_cast<std::size_t>(ENDGAME_INDEX_COUNT));
    const EndgameCheckResult result = CheckEndgameTable(file.entries);
    EXPECT_EQ(result.checked, ENDGAME_INDEX_COUNT);
    EXPECT_EQ(result.mismatches, 0) << (result.faults.empty() ? "" : result.faults.front());

    // The checker notices a changed value.
    std::vector<EndgameDbEntry> changed = file.entries;
    // Finds the first entry whose red value is 127, a one-ply win since a value of 128 - D is a
    // win in D plies. It is changed to 125, three plies, with its black value kept, and the
    // checker run on that one index must notice.
    int index = 0;
    while (RedToMoveValue(changed[index]) != 127)
        ++index;
    changed[index] = MakeEndgameDbEntry(125, BlackToMoveValue(changed[index]));
    EXPECT_GE(CheckEndgameTable(changed, index, index + 1).mismatches, 1);
}

// Samples of the table against the engine's rules: a stored distance of D plies is a win within D plies and
// not within D - 2; a longer win or a draw is no win within the searched depth.
TEST(EndgameTable, SampledValuesAgreeWithAnIndependentSearch) {
    const auto &entries = Shipped();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(ENDGAME_INDEX_COUNT));
    auto game = std::make_unique<CViewerGame>();
    // The fixed seed gives the same samples on every run.
    std::mt19937 random(7);
    int redChecked = 0, blackChecked = 0;
    for (int sample = 0; sample < 400; ++sample) {
        const int index = static_cast<int>(random() % ENDGAME_INDEX_COUNT);
        if (entries[index] == ENDGAME_NO_POSITION) continue;
        game->SetupFromIndex(index);
        Search search(*game);
        ASSERT_TRUE(search.ok) << index;
        // The deeper searches run on fewer samples: 7 plies for the first 20, 5 for the next 80
        // and 3 for the rest.
        const int depth = sample < 20 ? 7 : sample < 100 ? 5 : 3;
        const EndgameValue red = RedToMoveValue(entries[index]);
        if (red != ENDGAME_NO_VALUE) {
            // Non-wins get distance 1000, so min picks the depth and the expected answer is false.
            // For example, with distance 3 and depth 5, a 3-ply search must succeed and a 1-ply
            // search fail; with distance 9 and depth 5, a 5-ply search must fail.
            const int distance = IsEndgameWin(red) ? static_cast<int>(EndgameDistance(red)) : 1000;
            EXPECT_EQ(search.RedWinsWithin(std::min(distance, depth)), distance <= depth) << "red, index " << index;
            if (distance <= depth) {
                EXPECT_FALSE(search.RedWinsWithin(distance - 2)) << "red, index " << index;
            }
            ++redChecked;
        }
        const EndgameValue black = BlackToMoveValue(entries[index]);
        const int distance = IsEndgameWin(black) ? static_cast<int>(EndgameDistance(black)) : 1000;
        EXPECT_EQ(search.BlackLosesWithin(std::min(distance, depth - 1)), distance <= depth - 1)
            << "black, index " << index;
        // A black side with no legal move is lost at any depth, so the shorter bound is tested
        // only from distance 2.
        if (distance >= 2 && distance <= depth - 1) {
            EXPECT_FALSE(search.BlackLosesWithin(distance - 2)) << "black, index " << index;
        }
        ++blackChecked;
    }
    // Longer wins, which random samples rarely hit.
    for (int distance : {3, 5, 7}) {
        // For each distance 3, 5 and 7, steps from a random start by 7919 modulo the index count
        // until three entries with red value 128 - distance are found.
        for (int found = 0, index = static_cast<int>(random() % ENDGAME_INDEX_COUNT); found < 3;
             index = (index + 7919) % ENDGAME_INDEX_COUNT) {
            if (entries[index] == ENDGAME_NO_POSITION || RedToMoveValue(entries[index]) != 128 - distance) continue;
            ++found;
            game->SetupFromIndex(index);
            Search search(*game);
            EXPECT_TRUE(search.RedWinsWithin(distance)) << "red, index " << index;
            EXPECT_FALSE(search.RedWinsWithin(distance - 2)) << "red, index " << index;
        }
    }
    // Red samples are skipped when the red value is ENDGAME_NO_VALUE, so its threshold is lower
    // than black's.
    EXPECT_GT(redChecked, 200);
    EXPECT_GT(blackChecked, 300);
}
