// The node search and the quiescence search called directly: the null move's conditions, the scores of a
// node without a move, the repetition rules and the quiescence answers.
#include "SearchTestSupport.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

namespace searchtest {

namespace {

// An engine with a board and `side` to move, ready for a direct call of Search or Quiesce at ply 1.
std::unique_ptr<CEngine> EngineAt(const std::array<std::string_view, 10> &rows, int side) {
    auto engine = MakeSearchEngine();
    SetBoard(*engine, rows, side);
    return engine;
}

// Fresh tables, and the node `ply` plies from the root (the deadline of a search under the settings' depth
// limit: none).
void Prepare(CEngine &engine, uint32_t ply = 1) {
    engine.ComputeKeys();
    engine.ClearSearchTables();
    engine.ClearHashTables();
    engine.PrepareNodeSearch(ply);
}

// The history entry of the move that led to the node (only its check mark and key are read).
void AddEntry(CEngine &engine, int checkFlags, PositionKey keyBefore = 0) {
    HistoryEntry &entry = engine.history[engine.currentEntry];
    entry = HistoryEntry{};
    entry.move = MakeMoveCode(Sq(5, 8), Sq(5, 7));
    entry.movingPiece = MakePieceCode(OtherSide(engine.sideToMove), ROOK);
    entry.capturedPiece = EMPTY;
    entry.checkFlags = checkFlags;
    entry.positionKeyBefore = keyBefore;
    engine.lastEntry = ++engine.currentEntry;
}

uint32_t NodesOf(CEngine &engine, int alpha, int beta, int depth, int allowNull) {
    Prepare(engine);
    engine.Search(alpha, beta, depth, allowNull, 0);
    return static_cast<uint32_t>(engine.Nodes());
}

// The key of the position after a move (repetition keys ignore the side to move).
PositionKey SearchKeyAfter(CEngine &engine, MoveCode move) {
    Prepare(engine);
    EXPECT_TRUE(engine.MakeSearchMove(move));
    const PositionKey key = engine.positionKey;
    engine.UnmakeSearchMove();
    return key;
}

const std::array<std::string_view, 10> INITIAL_ROWS = {"rnbakabnr", ".........", ".c.....c.", "p.p.p.p.p", ".........",
                                                       ".........", "P.P.P.P.P", ".C.....C.", ".........", "RNBAKABNR"};

// Red to move, its king checked by the rook on its file.
const std::array<std::string_view, 10> RED_IN_CHECK = {"...k.....", ".........", ".........", ".........", "....r....",
                                                       ".........", "..P......", "..C......", ".........", "R...K...."};
// Red has only its king and advisors: no null move in such an endgame.
const std::array<std::string_view, 10> RED_KING_AND_ADVISORS = {
    "...k.....", ".........", ".........", ".........", "r........",
    ".........", ".........", ".........", "....A....", "...AK...."};
// Red is mated: rooks on its two back ranks. (The black knights keep the endgame recognizers out.)
const std::array<std::string_view, 10> RED_MATED = {"n..k....n", ".........", ".........", ".........", ".........",
                                                    ".........", ".........", ".........", "........r", "r...K...."};
// Red is not in check and has no move: the king's squares are covered by the rook and the facing kings.
const std::array<std::string_view, 10> RED_STALEMATED = {"n...k...n", ".........", ".........", ".........",
                                                         ".........", ".........", ".........", ".........",
                                                         "r........", "...K....."};
// As above, with one red pawn whose step forward is red's only move.
const std::array<std::string_view, 10> RED_PAWN_ONLY = {"n...k...n", ".........", ".........", ".........",
                                                        ".........", ".........", "P........", ".........",
                                                        "r........", "...K....."};

TEST(NodeSearch, NullMoveOnlyOutOfCheckWithMaterialAndOffThePrincipalWindow) {
    const struct {
        const char *name;
        std::array<std::string_view, 10> rows;
        bool inCheck;
        int alpha, beta; // (-10000, 10000) is the root window at ply 1
        bool nullTried;
    } cases[] = {
        {"middle game, zero window", INITIAL_ROWS, false, 0, 1, true},
        {"middle game, the root window", INITIAL_ROWS, false, -10000, 10000, false},
        {"in check", RED_IN_CHECK, true, 0, 1, false},
        {"king and advisors only", RED_KING_AND_ADVISORS, false, 0, 1, false},
    };
    for (const auto &c : cases) {
        auto engine = EngineAt(c.rows, SIDE_RED);
        if (c.inCheck) AddEntry(*engine, 6);
        const uint32_t without = NodesOf(*engine, c.alpha, c.beta, 48, 0);
        const uint32_t with = NodesOf(*engine, c.alpha, c.beta, 48, 1);
        EXPECT_EQ(with != without, c.nullTried) << c.name << ": " << with << " nodes against " << without;
    }
}

// A side without a move scores ply - 10001 whether it is mated or stalemated (there is no stalemate), and
// the node stores that score as exact.
TEST(NodeSearch, NoMoveScoresAMateAtTheNode) {
    for (bool mated : {true, false}) {
        auto engine = EngineAt(mated ? RED_MATED : RED_STALEMATED, SIDE_RED);
        if (mated) AddEntry(*engine, 6);
        for (uint32_t ply : {1u, 5u}) {
            Prepare(*engine, ply);
            EXPECT_EQ(engine->Search(-10000, 10000, 24, 1, 0), static_cast<int>(ply) - 10001) << mated;
            const HashEntry *slot = engine->HashSlot(false);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->depthFlags & HASH_BOUND_MASK, HASH_EXACT) << mated;
        }
    }
}

// A quiet move that makes a position occur a third time since the last capture is not searched: with red's
// only move so removed, red has no move.
TEST(NodeSearch, QuietMoveRepeatingTwiceIsNotSearched) {
    const MoveCode step = MakeMoveCode(Sq(6, 0), Sq(5, 0));
    for (int earlier : {0, 1, 2}) {
        auto engine = EngineAt(RED_PAWN_ONLY, SIDE_RED);
        const PositionKey after = SearchKeyAfter(*engine, step);
        for (int k = 0; k < earlier; ++k)
            AddEntry(*engine, 10, after);
        AddEntry(*engine, 10);
        Prepare(*engine);
        const int score = engine->Search(-10000, 10000, 12, 1, 0);
        if (earlier == 2)
            EXPECT_EQ(score, 1 - 10001);
        else
            EXPECT_GT(score, -8000) << earlier;
    }
}

// A checking move may not repeat any earlier position since the last capture: the only mate, a check, is
// then not found. (Black's pawn always has a move, so no quiet move mates.)
TEST(NodeSearch, CheckingMoveRepeatingOnceIsNotSearched) {
    const std::array<std::string_view, 10> rows = {"n...k....", "R........", ".........", ".........", "..p.....R",
                                                   ".........", ".........", ".........", ".........", "...K....."};
    const MoveCode mate = MakeMoveCode(Sq(4, 8), Sq(0, 8));
    for (bool repeated : {false, true}) {
        auto engine = EngineAt(rows, SIDE_RED);
        if (repeated) AddEntry(*engine, 10, SearchKeyAfter(*engine, mate));
        Prepare(*engine);
        const int score = engine->Search(-10000, 10000, 24, 1, 0);
        if (repeated) {
            EXPECT_LT(score, 8001);
        } else {
            EXPECT_EQ(score, 10001 - 2);
            ASSERT_FALSE(engine->PrincipalVariation().empty());
            EXPECT_EQ(engine->PrincipalVariation()[0], mate);
        }
    }
}

TEST(Quiescence, KingCaptureScoresAtOnce) {
    const std::array<std::string_view, 10> rows = {"....k....", ".........", ".........", ".........", ".........",
                                                   "....R....", ".........", ".........", ".........", "...K....."};
    auto engine = EngineAt(rows, SIDE_RED);
    for (uint32_t ply : {1u, 7u}) {
        Prepare(*engine, ply);
        EXPECT_EQ(engine->GenerateQuiescenceCaptures(), 65280);
        Prepare(*engine, ply);
        EXPECT_EQ(engine->Quiesce(-10000, 10000), 10001 - static_cast<int>(ply));
    }
}

// Without captures the static score is the answer, below alpha too; with only losing captures (left out)
// the answer is alpha.
TEST(Quiescence, NoCapturesAndLosingCaptures) {
    const std::array<std::string_view, 10> quiet = {".....k...", ".........", ".........", "p........", ".........",
                                                    ".........", "....P....", ".........", ".........", "...K....."};
    const std::array<std::string_view, 10> losing = {"r....k...", ".........", ".........", "p........", ".........",
                                                     "R........", ".........", ".........", ".........", "...K....."};
    auto engine = EngineAt(quiet, SIDE_RED);
    Prepare(*engine);
    const int stand = engine->Evaluate(-10000, 10000);
    Prepare(*engine);
    EXPECT_EQ(engine->Quiesce(-10000, 10000), stand);
    Prepare(*engine);
    EXPECT_LT(engine->Quiesce(stand + 50, stand + 60), stand + 50);

    engine = EngineAt(losing, SIDE_RED);
    Prepare(*engine);
    EXPECT_EQ(engine->GenerateQuiescenceCaptures(), 65535);
    Prepare(*engine);
    const int losingStand = engine->Evaluate(-10000, 10000);
    Prepare(*engine);
    EXPECT_EQ(engine->Quiesce(losingStand + 50, losingStand + 60), losingStand + 50);
}

} // namespace

} // namespace searchtest
