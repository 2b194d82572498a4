#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <utility>
#include <vector>

namespace engine_test {

namespace {

TEST(HashSizing, SettingsAreBroughtIntoAnAllocatableRange) {
    constexpr uint64_t GB = uint64_t(1) << 30;
    struct Case {
        int autoSize;
        int sizeSetting;
        uint64_t physical;
        uint32_t megabytes;
    } cases[] = {
        {0, 16, 8 * GB, 16},
        {0, 1, 8 * GB, 1},
        {0, 0, 8 * GB, 1},                        // a profile value of 0
        {0, -7, 8 * GB, 1},                       // a negative profile value
        {0, 1 << 30, 8 * GB, HASH_SIZE_LIMIT_MB}, // far more than can be allocated
        {1, 0, GB, 512},                          // physical memory >> 21
        {1, 0, 64 * GB, HASH_SIZE_LIMIT_MB},
        {1, 0, 0, 1}, // memory size unknown
        {1, 0, 1 << 20, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseHashSize(c.autoSize, c.sizeSetting, c.physical), c.megabytes)
            << c.autoSize << " " << c.sizeSetting << " " << c.physical;
    EXPECT_GE(GetAutoHashSize(), 1u);
    EXPECT_LE(GetAutoHashSize(), HASH_SIZE_LIMIT_MB);
}

TEST(HashSizing, TablesHaveAnOddModulusOfHalfTheirEntries) {
    auto engine = MakeEngine(16);
    EXPECT_EQ(engine->HashTable().Megabytes(), 16u);
    EXPECT_EQ(engine->HashTable().Modulus(), 131071u);
    EXPECT_EQ(engine->AllocHashTables(1), 1u);
    EXPECT_EQ(engine->HashTable().Modulus(), 8191u);
    EXPECT_EQ(engine->AllocHashTables(0), 1u); // never below one MB
    EXPECT_EQ(engine->AllocHashTables(HASH_SIZE_LIMIT_MB * 4), HASH_SIZE_LIMIT_MB);
    EXPECT_EQ(engine->HashTable().Modulus(), (HASH_SIZE_LIMIT_MB << 13) - 1);
}

TEST(HashSizing, TheEvaluationCacheHasItsFixedSize) {
    CEvalCache cache;
    EXPECT_EQ(cache.StructureSlot(1), nullptr);
    cache.Allocate();
    EXPECT_EQ(cache.StructureSize(), EVAL_CACHE_SIZE);
    EXPECT_EQ(cache.StructureMask(), EVAL_CACHE_MASK);
    EXPECT_EQ(cache.StructureSlot(EVAL_CACHE_SIZE + 3), cache.StructureSlot(3));
    cache.Free();
    EXPECT_EQ(cache.StructureSize(), 0u);
    EXPECT_EQ(cache.StructureSlot(1), nullptr);
}

// The slot index is the low key word modulo the odd modulus in use, computed by multiplications: exact for every
// key, while the pages are provided (the provided front's modulus) and after (the tables' own).
TEST(HashSizing, SlotIndexIsTheKeyModuloTheModulus) {
    auto engine = MakeEngine(1);
    std::mt19937_64 random(16);
    auto expectIndexes = [&](uint32_t modulus) {
        ASSERT_EQ(engine->HashTable().ActiveModulus(), modulus);
        std::vector<PositionKey> keys = {0,
                                         1,
                                         modulus - 1,
                                         modulus,
                                         modulus + 1,
                                         0xFFFFFFFFull,
                                         0xFFFFFFFEull,
                                         (0xFFFFFFFFull / modulus) * modulus,
                                         (0xFFFFFFFFull / modulus) * modulus - 1};
        for (int i = 0; i < 20000; ++i)
            keys.push_back(random());
        for (PositionKey key : keys)
            ASSERT_EQ(engine->HashTable().Index(key), static_cast<uint32_t>(key) % modulus) << key << " " << modulus;
    };
    for (uint32_t megabytes : {1u, 3u, 16u, 100u, HASH_SIZE_LIMIT_MB}) {
        ASSERT_EQ(engine->AllocHashTables(megabytes), megabytes);
        const uint32_t modulus = engine->HashTable().Modulus();
        if (const uint32_t active = engine->HashTable().ActiveModulus(); active != modulus) {
            // The front provided at once, or more when the page thread was quick: a power of two less one.
            EXPECT_GE(active, (CPageProvider::AT_ONCE_BYTES / 2 / HASH_PAIR_BYTES) - 1);
            EXPECT_TRUE(std::has_single_bit(active + 1)) << active;
            expectIndexes(active);
            // The default size's whole tables are left out: their modulus is of the same kind.
            if (megabytes == HASH_SIZE_LIMIT_MB) continue;
            engine->WaitForHashTables();
        }
        expectIndexes(modulus);
    }
}

TEST(HashSizing, WithoutTablesTheEngineStoresAndFindsNothing) {
    auto engine = MakeEngine();
    engine->FreeHashTables();
    engine->StoreHash(HASH_EXACT, 60, 100, MakeMoveCode(64, 67), 0);
    engine->SetHashMove(MakeMoveCode(64, 67));
    EXPECT_EQ(engine->ProbeHashMove(), NO_MOVE);
    EXPECT_EQ(engine->HashSlot(false), nullptr);
    engine->ClearHashTables();
    engine->AgeHashTables();
    EXPECT_NE(engine->Evaluate(-10000, 10000), 12345); // evaluates without a cache
}

// The table's rules for a store, on a table of its own: keys are set at will.
class HashStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(table.Allocate(1), 1u);
        table.Wait();
    }
    // A key whose primary slot is `index` (keys differ in their high word or by multiples of the modulus).
    PositionKey KeyAt(uint32_t index, uint32_t high) const { return PositionKey(high) << 32 | index; }
    void Store(PositionKey key, uint32_t bound, int depth, int score, MoveCode move, int threat = 0) {
        table.Store(key, SIDE_RED, bound, depth, score, move, threat);
    }
    HashEntry &Primary(PositionKey key) { return *table.Slot(key, SIDE_RED, false); }
    HashEntry &Secondary(PositionKey key) { return *table.Slot(key, SIDE_RED, true); }
    CHashTable table;
    const MoveCode m1 = MakeMoveCode(64, 67);
    const MoveCode m2 = MakeMoveCode(70, 67);
};

TEST_F(HashStore, DifferentKeyMovesTheOldEntryToTheSecondarySlot) {
    PositionKey a = KeyAt(5, 1), b = KeyAt(5, 2);
    Store(a, HASH_EXACT, 36, 50, m1);
    Store(b, HASH_LOWER_BOUND, 36, 60, m2);
    EXPECT_EQ(Primary(b).keyHigh, 2u);
    EXPECT_EQ(Secondary(b).keyHigh, 1u);
    EXPECT_EQ(Secondary(b).moveScore & MOVE_MASK, m1);
    EXPECT_EQ(table.ProbeMove(a, SIDE_RED), m1); // found in the secondary slot
}

TEST_F(HashStore, SameKeyLeavesTheSecondarySlotAlone) {
    PositionKey a = KeyAt(7, 1), b = KeyAt(7, 2);
    Store(a, HASH_EXACT, 24, 10, m1);
    Store(b, HASH_EXACT, 24, 20, m2); // a goes to the secondary slot
    Store(b, HASH_UPPER_BOUND, 36, 30, m1);
    EXPECT_EQ(Secondary(b).keyHigh, 1u);
    EXPECT_EQ(Primary(b).depthFlags & HASH_BOUND_MASK, HASH_UPPER_BOUND);
}

TEST_F(HashStore, DeeperEntryOfTheCurrentSearchBlocksTheStoreEntirely) {
    PositionKey a = KeyAt(9, 1), b = KeyAt(9, 2), c = KeyAt(9, 3);
    Store(a, HASH_EXACT, 12, 1, m1);
    Store(b, HASH_EXACT, 60, 2, m2); // a to the secondary slot
    Store(c, HASH_EXACT, 30, 3, m1);
    EXPECT_EQ(Primary(c).keyHigh, 2u);
    EXPECT_EQ(Secondary(c).keyHigh, 1u);

    table.Age(); // a new search: earlier entries no longer block
    Store(c, HASH_EXACT, 30, 3, m1);
    EXPECT_EQ(Primary(c).keyHigh, 3u);
    EXPECT_EQ(Secondary(c).keyHigh, 2u);
}

// The engine stores a mate score as the distance from the node, for every bound, and a node reads it back as the
// distance from the root.
TEST(HashScores, MateScoresAreStoredAsDistancesForEveryBound) {
    auto engine = MakeEngine();
    const MoveCode move = MakeMoveCode(64, 67);
    const auto storedScore = [&] { return static_cast<int16_t>(engine->HashSlot(false)->moveScore >> 16); };
    const int mate = 9990;
    for (uint32_t bound : {HASH_EXACT, HASH_LOWER_BOUND, HASH_UPPER_BOUND}) {
        engine->ClearHashTables();
        engine->PrepareNodeSearch(5);
        engine->StoreHash(bound, 12, mate, move, 0);
        int stored = storedScore();
        EXPECT_EQ(stored, mate + 4);
        engine->PrepareNodeSearch(3);
        EXPECT_EQ(engine->ScoreFromHash(stored), mate + 2);
        engine->PrepareNodeSearch(5);
        engine->StoreHash(bound, 12, -mate, move, 0);
        stored = storedScore();
        EXPECT_EQ(stored, -mate - 4);
        engine->PrepareNodeSearch(1);
        EXPECT_EQ(engine->ScoreFromHash(stored), -mate - 4);
    }
    engine->ClearHashTables();
    engine->PrepareNodeSearch(9);
    engine->StoreHash(HASH_EXACT, 12, -1234, move, 0);
    EXPECT_EQ(storedScore(), -1234); // no shift below mate scores
}

TEST_F(HashStore, BoundDepthAndThreatBitsRoundTrip) {
    PositionKey key = KeyAt(17, 1);
    Store(key, HASH_LOWER_BOUND, 1206, 77, m2, 1);
    const HashEntry &e = Primary(key);
    EXPECT_EQ(e.depthFlags & HASH_DEPTH_MASK, 1206u);
    EXPECT_TRUE(table.IsCurrentSearchEntry(e));
    EXPECT_EQ(e.depthFlags & HASH_BOUND_MASK, HASH_LOWER_BOUND);
    EXPECT_EQ(e.depthFlags & HASH_MATE_THREAT, HASH_MATE_THREAT);
    EXPECT_EQ(e.moveScore & MOVE_MASK, m2);
    EXPECT_EQ(e.moveScore & 0xC000, 0u);
}

TEST_F(HashStore, TablesAreKeptApartBySideToMove) {
    PositionKey key = KeyAt(19, 1);
    Store(key, HASH_EXACT, 12, 5, m1);
    EXPECT_EQ(table.ProbeMove(key, SIDE_BLACK), NO_MOVE);
    EXPECT_EQ(table.ProbeMove(key, SIDE_RED), m1);
}

TEST_F(HashStore, ClearingEmptiesBothSlots) {
    PositionKey a = KeyAt(21, 1), b = KeyAt(21, 2);
    Store(a, HASH_EXACT, 12, 1, m1);
    Store(b, HASH_EXACT, 12, 2, m2);
    table.Clear();
    EXPECT_EQ(table.ProbeMove(a, SIDE_RED), NO_MOVE);
    EXPECT_EQ(table.ProbeMove(b, SIDE_RED), NO_MOVE);
}

// A store answers what it did; a table without memory stores nothing.
TEST(HashTable, StoreAnswersWhetherItFilledReplacedOrLeftTheSlot) {
    CHashTable table;
    const MoveCode move = MakeMoveCode(64, 67);
    EXPECT_EQ(table.Store(5, SIDE_RED, HASH_EXACT, 24, 1, move, 0), CHashTable::NOT_STORED);
    ASSERT_EQ(table.Allocate(1), 1u);
    const PositionKey a = PositionKey(1) << 32 | 5, b = PositionKey(2) << 32 | 5;
    EXPECT_EQ(table.Store(a, SIDE_RED, HASH_EXACT, 24, 1, move, 0), CHashTable::STORED);
    EXPECT_EQ(table.Store(a, SIDE_BLACK, HASH_EXACT, 24, 1, move, 0), CHashTable::STORED);
    EXPECT_EQ(table.Store(b, SIDE_RED, HASH_EXACT, 12, 2, move, 0), CHashTable::NOT_STORED); // a is deeper
    EXPECT_EQ(table.Store(b, SIDE_RED, HASH_EXACT, 36, 2, move, 0), CHashTable::REPLACED);
    EXPECT_EQ(table.Slot(b, SIDE_RED, true)->keyHigh, 1u);
    EXPECT_EQ(table.ProbeMove(a, SIDE_RED), move);

    table.Free();
    EXPECT_EQ(table.Slot(a, SIDE_RED, false), nullptr);
    EXPECT_EQ(table.Megabytes(), 0u);
}

using Line = std::array<MoveCode, 2>;

// Two lines of a move each from the start whose positions (red to move) differ but share their primary slot in the
// engine's tables.
std::pair<Line, Line> LinesSharingASlot(const CEngine &engine) {
    CPosition position;
    position.SetInitialPosition();
    std::map<uint32_t, std::pair<PositionKey, Line>> seen;
    auto movesOf = [&](int side) {
        const int n = position.GenerateLegalMoves(side, 1, 0);
        std::vector<MoveCode> moves;
        for (int i = 0; i < n; ++i)
            moves.push_back(position.moveList[i] & MOVE_MASK);
        return moves;
    };
    for (MoveCode red : movesOf(SIDE_RED)) {
        position.MakeMove(red);
        for (MoveCode black : movesOf(SIDE_BLACK)) {
            position.MakeMove(black);
            const PositionKey key = position.positionKey;
            position.TakeBackMove();
            const auto [it, added] = seen.try_emplace(engine.HashTable().Index(key), key, Line{red, black});
            if (!added && it->second.first != key) return {it->second.second, Line{red, black}};
        }
        position.TakeBackMove();
    }
    ADD_FAILURE() << "no two positions share a slot";
    return {};
}

// The engine counts the stores that its table took and, of those, the ones that put another position's entry out.
TEST(HashTable, TheEngineCountsStoresAndReplacements) {
    auto engine = MakeEngine();
    const auto [first, second] = LinesSharingASlot(*engine);
    const auto storeAt = [&](const Line &line, int depth) {
        for (MoveCode move : line)
            ASSERT_TRUE(engine->MakeSearchMove(move));
        engine->StoreHash(HASH_EXACT, depth, 1, line[1], 0);
        engine->UnmakeSearchMove();
        engine->UnmakeSearchMove();
    };
    storeAt(first, 24);
    storeAt(second, 12); // the first is deeper
    EXPECT_EQ(engine->hashStores, 1u);
    EXPECT_EQ(engine->hashReplacements, 0u);
    storeAt(second, 36);
    EXPECT_EQ(engine->hashStores, 2u);
    EXPECT_EQ(engine->hashReplacements, 1u);
}

// Every slot of both tables, the generation aside, and whether it is an entry of the current search.
void ExpectSameTables(const CEngine &engine, const CEngine &reference, int search) {
    ASSERT_EQ(engine.HashTable().Modulus(), reference.HashTable().Modulus());
    const std::size_t count = 2 * static_cast<std::size_t>(engine.HashTable().Modulus());
    const std::pair<const HashEntry *, const HashEntry *> tables[] = {
        {engine.HashTable().Slots(SIDE_BLACK), reference.HashTable().Slots(SIDE_BLACK)},
        {engine.HashTable().Slots(SIDE_RED), reference.HashTable().Slots(SIDE_RED)}};
    for (const auto &[slots, referenceSlots] : tables) {
        for (std::size_t i = 0; i < count; ++i) {
            const HashEntry &e = slots[i];
            const HashEntry &r = referenceSlots[i];
            ASSERT_TRUE(e.keyLow == r.keyLow && e.keyHigh == r.keyHigh && e.moveScore == r.moveScore &&
                        (e.depthFlags & ~HASH_GENERATION_MASK) == (r.depthFlags & ~HASH_GENERATION_MASK) &&
                        engine.HashTable().IsCurrentSearchEntry(e) == reference.HashTable().IsCurrentSearchEntry(r))
                << "search " << search << " slot " << i;
        }
    }
}

// Generations in the entries take the place of a pass over the tables before every search: after each search of
// a game, analyses of the same position and a cleared table included, the tables hold the same entries, the
// same of them current, as with a pass before every search; also when the generations wrap round.
TEST(HashGenerations, TablesMatchAPassBeforeEverySearch) {
    EngineOptions options = searchtest::TestOptions();
    options.depthLimit = 4;
    auto reference = searchtest::MakeSearchEngine(options);
    reference->SetHashGenerationLimit(1); // numbering starts again, with a pass, at every search
    auto engine = searchtest::MakeSearchEngine(options);
    auto wrapping = searchtest::MakeSearchEngine(options);
    wrapping->SetHashGenerationLimit(3);
    CEngine *const engines[] = {reference.get(), engine.get(), wrapping.get()};
    for (CEngine *e : engines)
        e->SetInitialPosition();

    for (int search = 0; search < 16; ++search) {
        for (CEngine *e : engines) {
            if (search == 11) e->ClearHashTables();
            e->Think(SEARCH_MOVE, NO_MOVE);
        }
        ASSERT_NE(reference->chosenMove, NO_MOVE);
        for (CEngine *e : {engine.get(), wrapping.get()}) {
            ASSERT_EQ(e->nodeTotal, reference->nodeTotal) << search;
            ASSERT_EQ(e->chosenMove, reference->chosenMove) << search;
            ExpectSameTables(*e, *reference, search);
        }
        if (search % 3 == 2) continue; // the same position again
        const MoveCode move = reference->chosenMove;
        for (CEngine *e : engines) {
            ASSERT_TRUE(e->MakeMove(move));
            std::swap(e->sideToMove, e->otherSide);
        }
    }
    EXPECT_GT(engine->HashTable().Generation(), 4u);
}

// The pages of a new table are provided on another thread while the engine already uses the table as far as they
// are: every position is stored and found there, whatever its key, and stays until the tables in use grow at a
// search start; once all are provided every slot takes entries.
TEST(HashGenerations, EntriesStoredWhileThePagesAreProvidedStay) {
    CHashTable table;
    ASSERT_EQ(table.Allocate(256), 256u);
    const uint32_t modulus = table.Modulus();
    ASSERT_LT(table.ActiveModulus(), modulus);
    const uint32_t indexes[] = {7, modulus / 2, modulus / 3 * 2, modulus / 5 * 4, modulus - 1};
    auto key = [](uint32_t index) { return PositionKey(index + 1) << 32 | index; };
    for (int pass = 0; pass < 2; ++pass) {
        const MoveCode move = pass == 0 ? MakeMoveCode(64, 67) : MakeMoveCode(65, 68);
        for (uint32_t index : indexes)
            for (int side : {SIDE_BLACK, SIDE_RED})
                table.Store(key(index), side, HASH_EXACT, 24, 5, move, 0);
        for (uint32_t index : indexes) {
            for (int side : {SIDE_BLACK, SIDE_RED}) {
                EXPECT_EQ(table.ProbeMove(key(index), side), move) << pass << " " << index << " " << side;
                EXPECT_LT(table.Slot(key(index), side, true) - table.Slots(side),
                          2 * static_cast<std::ptrdiff_t>(table.ReadyPairs()));
            }
        }
        table.Wait();
        ASSERT_EQ(table.ActiveModulus(), modulus);
    }
    // The last primary slot takes the last position.
    EXPECT_EQ(table.Index(key(modulus - 1)), modulus - 1);
}

class PrincipalVariation : public ::testing::Test {
protected:
    void SetUp() override { engine = MakeEngine(); }
    // Stores the moves one after the other from the current position, then takes them back.
    void Plant(const std::vector<MoveCode> &moves) {
        for (MoveCode move : moves) {
            engine->StoreHash(HASH_EXACT, 12, 0, NO_MOVE, 0);
            engine->SetHashMove(move);
            ASSERT_TRUE(engine->MakeSearchMove(move));
        }
        for (std::size_t i = 0; i < moves.size(); ++i)
            engine->UnmakeSearchMove();
    }
    std::unique_ptr<CEngine> engine;
};

TEST_F(PrincipalVariation, PlantedLineComesBackAndThePositionIsRestored) {
    std::vector<MoveCode> line = {MakeMoveCode(64, 67), MakeMoveCode(7, 24), MakeMoveCode(88, 69), MakeMoveCode(8, 7)};
    engine->ClearHashTables();
    Plant(line);
    CPosition before = *engine;
    std::array<MoveCode, MAX_PLY> moves{};
    ASSERT_EQ(engine->GetPrincipalVariation(moves.data()), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(moves[i], line[i]);
    EXPECT_EQ(moves[4], NO_MOVE);
    EXPECT_EQ(engine->board, before.board);
    EXPECT_EQ(engine->positionKey, before.positionKey);
    EXPECT_EQ(engine->structureKey, before.structureKey);
    EXPECT_EQ(engine->currentEntry, before.currentEntry);
    EXPECT_EQ(engine->pieceLists, before.pieceLists);
    EXPECT_EQ(engine->sideToMove, SIDE_RED);
    EXPECT_EQ(engine->Ply(), 1u);

    std::string text;
    EXPECT_EQ(engine->GetPrincipalVariationText(moves.data(), text,
                                                [](PieceCode, MoveCode move) { return std::to_string(move); }),
              4);
    EXPECT_EQ(text, std::to_string(line[0]) + " " + std::to_string(line[1]) + " " + std::to_string(line[2]) + " " +
                        std::to_string(line[3]) + " ");
    EXPECT_EQ(engine->board, before.board);
}

TEST_F(PrincipalVariation, MoveThatIsNotPseudoLegalEndsTheLine) {
    engine->ClearHashTables();
    engine->SetHashMove(MakeMoveCode(81, 54)); // a rook through its own pawn
    std::array<MoveCode, MAX_PLY> moves{};
    moves.fill(0);
    EXPECT_EQ(engine->GetPrincipalVariation(moves.data()), 0);
    EXPECT_EQ(moves[0], NO_MOVE);
}

// A line whose hash moves go round ends at its first repeated position: the moves back to the start, once.
TEST_F(PrincipalVariation, CycleStopsAtItsFirstRepeatedPositionAndNearTheHistoryEnd) {
    engine->ClearHashTables();
    const std::vector<MoveCode> cycle = {MakeMoveCode(82, 65), MakeMoveCode(1, 20), MakeMoveCode(65, 82),
                                         MakeMoveCode(20, 1)};
    Plant(cycle);
    CPosition before = *engine;
    std::array<MoveCode, MAX_PLY> moves{};
    ASSERT_EQ(engine->GetPrincipalVariation(moves.data()), 4);
    EXPECT_EQ(std::vector<MoveCode>(moves.begin(), moves.begin() + 4), cycle);
    EXPECT_EQ(moves[4], NO_MOVE);
    EXPECT_EQ(engine->board, before.board);
    EXPECT_EQ(engine->currentEntry, before.currentEntry);
    std::string text;
    EXPECT_EQ(engine->GetPrincipalVariationText(moves.data(), text,
                                                [](PieceCode, MoveCode move) { return std::to_string(move); }),
              4);
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 4) << text;
    // A line that comes back to a position inside it, not to the start, ends there too.
    engine->ClearHashTables();
    Plant({MakeMoveCode(64, 67), MakeMoveCode(1, 20), MakeMoveCode(82, 65), MakeMoveCode(20, 1), MakeMoveCode(65, 82)});
    EXPECT_EQ(engine->GetPrincipalVariation(moves.data()), 5) << "the fifth move comes back to the first position";
    EXPECT_EQ(moves[4], MakeMoveCode(65, 82));
    engine->ClearHashTables();
    Plant(cycle);

    engine->currentEntry = HISTORY_SIZE - 3; // only three plies of history left
    engine->lastEntry = engine->currentEntry;
    EXPECT_EQ(engine->GetPrincipalVariation(moves.data()), 3);
    EXPECT_EQ(engine->currentEntry, HISTORY_SIZE - 3);
    EXPECT_EQ(engine->board, before.board);
}

TEST(EngineObject, TwoEnginesWorkIndependently) {
    auto first = MakeEngine();
    auto second = MakeEngine();
    std::array<MoveCode, MAX_PLY> moves{};
    first->ClearHashTables();
    second->ClearHashTables();
    first->StoreHash(HASH_EXACT, 12, 0, MakeMoveCode(64, 67), 0);
    EXPECT_EQ(second->GetPrincipalVariation(moves.data()), 0);
    ASSERT_TRUE(second->MakeSearchMove(MakeMoveCode(70, 67)));
    EXPECT_EQ(first->board[67], EMPTY);
    first.reset();

    // The second engine still generates from its own board and has its own recognizers.
    int generated = second->GenerateCaptures() + second->GenerateQuietMoves();
    EXPECT_EQ(generated, second->GeneratePseudoLegalMoves(second->sideToMove, 1));
    Board kings = BoardFromRows({"....k....", ".........", ".........", ".........", ".........", ".........",
                                 ".........", ".........", ".........", "...K....."});
    ASSERT_TRUE(SetUpBoard(*second, kings, SIDE_RED));
    int score = 1;
    EXPECT_EQ(second->ProbeRecognizer(-10000, 10000, 12, score), 1);
    EXPECT_EQ(score, 0);
}

TEST(HistoryTable, ScoresSaturateAndAgeingFollowsTheRoot) {
    CHistoryTable history;
    history.Clear();
    MoveCode move = MakeMoveCode(64, 67);
    history.Add(SIDE_RED, move, 0xFFFFFFF0u);
    history.Add(SIDE_RED, move, 0x100u);
    EXPECT_EQ(history.Of(SIDE_RED)[move], 0xFFFFFFFFu);
    EXPECT_EQ(history.Of(SIDE_BLACK)[move], 0u);

    const int root = 10;
    history.Age(root); // no earlier root: nothing happens
    EXPECT_EQ(history.Of(SIDE_RED)[move], 0xFFFFFFFFu);
    history.SetLastRootEntry(root);
    history.Age(root);
    EXPECT_EQ(history.Of(SIDE_RED)[move], 0xFFFFFFu);
    history.SetLastRootEntry(root + 5);
    history.Age(root);
    EXPECT_EQ(history.Of(SIDE_RED)[move], 0u);
    EXPECT_EQ(history.LastRootEntry(), -1);
}

// A new game's tables: the history scores, the last scores and the principal variation of the game before are gone.
TEST(EngineObject, ClearingTheSearchTablesForgetsTheGameBefore) {
    auto fresh = searchtest::MakeSearchEngine();
    auto engine = searchtest::MakeSearchEngine();
    auto firstQuietMove = [](CEngine &e) {
        e.SetNodeMoveHints(NO_MOVE, NO_MOVE, NO_MOVE);
        int stage = 0, index = 0;
        MoveCode move = NO_MOVE;
        while ((move = e.NextMove(stage, index)) != NO_MOVE && e.board[MoveTo(move)] != EMPTY) {
        }
        return move;
    };
    EngineOptions options = searchtest::TestOptions();
    options.depthLimit = 3;
    engine->SetOptions(options);
    ASSERT_EQ(engine->Think(SEARCH_MOVE, NO_MOVE), THINK_SEARCHED);
    ASSERT_FALSE(engine->PrincipalVariation().empty());
    engine->SetInitialPosition();
    engine->AddHistoryScore(SIDE_RED, MakeMoveCode(89, 71), 500);
    ASSERT_NE(firstQuietMove(*engine), firstQuietMove(*fresh));
    engine->SetLastScore(SIDE_BLACK, 40);

    engine->ClearSearchTables();
    EXPECT_EQ(firstQuietMove(*engine), firstQuietMove(*fresh));
    EXPECT_TRUE(engine->PrincipalVariation().empty());
    EXPECT_EQ(engine->LastScore(SIDE_RED), 0);
    EXPECT_EQ(engine->LastScore(SIDE_BLACK), 0);
}

} // namespace

} // namespace engine_test
