#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <bit>

#include <utility>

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
    EXPECT_EQ(engine->hashTable.Megabytes(), 16u);
    EXPECT_EQ(engine->hashTable.Modulus(), 131071u);
    EXPECT_EQ(engine->AllocHashTables(1), 1u);
    EXPECT_EQ(engine->hashTable.Modulus(), 8191u);
    EXPECT_EQ(engine->AllocHashTables(0), 1u); // never below one MB
    EXPECT_EQ(engine->AllocHashTables(HASH_SIZE_LIMIT_MB * 4), HASH_SIZE_LIMIT_MB);
    EXPECT_EQ(engine->hashTable.Modulus(), (HASH_SIZE_LIMIT_MB << 13) - 1);
    EXPECT_EQ(engine->evalCache.StructureSize(), EVAL_CACHE_SIZE);
    EXPECT_EQ(engine->evalCache.StructureMask(), EVAL_CACHE_MASK);
}

// The slot index is the low key word modulo the odd modulus in use, computed by multiplications: exact for every
// key, while the pages are provided (the provided front's modulus) and after (the tables' own).
TEST(HashSizing, SlotIndexIsTheKeyModuloTheModulus) {
    auto engine = MakeEngine(1);
    std::mt19937_64 random(16);
    auto expectIndexes = [&](uint32_t modulus) {
        ASSERT_EQ(engine->hashTable.ActiveModulus(), modulus);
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
            ASSERT_EQ(engine->hashTable.Index(key), static_cast<uint32_t>(key) % modulus) << key << " " << modulus;
    };
    for (uint32_t megabytes : {1u, 3u, 16u, 100u, HASH_SIZE_LIMIT_MB}) {
        ASSERT_EQ(engine->AllocHashTables(megabytes), megabytes);
        const uint32_t modulus = engine->hashTable.Modulus();
        if (const uint32_t active = engine->hashTable.ActiveModulus(); active != modulus) {
            // The front provided at once, or more when the page thread was quick: a power of two less one.
            EXPECT_GE(active, (CPageProvider::AT_ONCE_BYTES / 2 / HASH_PAIR_BYTES) - 1);
            EXPECT_TRUE(std::has_single_bit(active + 1)) << active;
            expectIndexes(active);
            // The default size's whole tables are left out: their modulus is of the same kind.
            if (megabytes == HASH_SIZE_LIMIT_MB) continue;
            engine->hashTable.Wait();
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
    engine->hashTable.Age();
    EXPECT_NE(engine->Evaluate(-10000, 10000), 12345); // evaluates without a cache
}

class HashStore : public ::testing::Test {
protected:
    void SetUp() override { engine = MakeEngine(); }
    // A key whose primary slot is `index` (keys differ in their high word or by multiples of the modulus).
    PositionKey KeyAt(uint32_t index, uint32_t high) const { return PositionKey(high) << 32 | index; }
    void Store(PositionKey key, uint32_t bound, int depth, int score, MoveCode move, int threat = 0) {
        engine->positionKey = key;
        engine->StoreHash(bound, depth, score, move, threat);
    }
    HashEntry &Primary(PositionKey key) {
        engine->positionKey = key;
        return *engine->HashSlot(false);
    }
    HashEntry &Secondary(PositionKey key) {
        engine->positionKey = key;
        return *engine->HashSlot(true);
    }
    std::unique_ptr<CEngine> engine;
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
    engine->positionKey = a;
    EXPECT_EQ(engine->ProbeHashMove(), m1); // found in the secondary slot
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

    engine->hashTable.Age(); // a new search: earlier entries no longer block
    Store(c, HASH_EXACT, 30, 3, m1);
    EXPECT_EQ(Primary(c).keyHigh, 3u);
    EXPECT_EQ(Secondary(c).keyHigh, 2u);
}

TEST_F(HashStore, MateScoresAreStoredAsDistancesForEveryBound) {
    const int mate = 9990;
    for (uint32_t bound : {HASH_EXACT, HASH_LOWER_BOUND, HASH_UPPER_BOUND}) {
        engine->hashTable.Age();
        PositionKey key = KeyAt(11, bound);
        engine->ply = 5;
        Store(key, bound, 12, mate, m1);
        int16_t stored = static_cast<int16_t>(Primary(key).moveScore >> 16);
        EXPECT_EQ(stored, mate + 4);
        engine->ply = 3;
        EXPECT_EQ(engine->ScoreFromHash(stored), mate + 2);
        engine->ply = 5;
        Store(key, bound, 12, -mate, m1);
        stored = static_cast<int16_t>(Primary(key).moveScore >> 16);
        EXPECT_EQ(stored, -mate - 4);
        engine->ply = 1;
        EXPECT_EQ(engine->ScoreFromHash(stored), -mate - 4);
    }
    engine->ply = 9;
    Store(KeyAt(13, 1), HASH_EXACT, 12, -1234, m1);
    EXPECT_EQ(static_cast<int16_t>(Primary(KeyAt(13, 1)).moveScore >> 16), -1234); // no shift below mate scores
}

TEST_F(HashStore, BoundDepthAndThreatBitsRoundTrip) {
    PositionKey key = KeyAt(17, 1);
    Store(key, HASH_LOWER_BOUND, 1206, 77, m2, 1);
    const HashEntry &e = Primary(key);
    EXPECT_EQ(e.depthFlags & HASH_DEPTH_MASK, 1206u);
    EXPECT_TRUE(engine->hashTable.IsCurrentSearchEntry(e));
    EXPECT_EQ(e.depthFlags & HASH_BOUND_MASK, HASH_LOWER_BOUND);
    EXPECT_EQ(e.depthFlags & HASH_MATE_THREAT, HASH_MATE_THREAT);
    EXPECT_EQ(e.moveScore & MOVE_MASK, m2);
    EXPECT_EQ(e.moveScore & 0xC000, 0u);
}

TEST_F(HashStore, TablesAreKeptApartBySideToMove) {
    PositionKey key = KeyAt(19, 1);
    engine->sideToMove = SIDE_RED;
    Store(key, HASH_EXACT, 12, 5, m1);
    engine->sideToMove = SIDE_BLACK;
    EXPECT_EQ(engine->ProbeHashMove(), NO_MOVE);
    engine->sideToMove = SIDE_RED;
    EXPECT_EQ(engine->ProbeHashMove(), m1);
}

TEST_F(HashStore, ClearingEmptiesBothSlots) {
    PositionKey a = KeyAt(21, 1), b = KeyAt(21, 2);
    Store(a, HASH_EXACT, 12, 1, m1);
    Store(b, HASH_EXACT, 12, 2, m2);
    engine->ClearHashTables();
    engine->positionKey = a;
    EXPECT_EQ(engine->ProbeHashMove(), NO_MOVE);
    engine->positionKey = b;
    EXPECT_EQ(engine->ProbeHashMove(), NO_MOVE);
}

// A store answers what it did, which the engine counts as stores and replacements; a table without memory
// stores nothing.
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

    auto engine = MakeEngine();
    engine->positionKey = a;
    engine->StoreHash(HASH_EXACT, 24, 1, move, 0);
    engine->positionKey = b;
    engine->StoreHash(HASH_EXACT, 12, 2, move, 0);
    engine->StoreHash(HASH_EXACT, 36, 2, move, 0);
    EXPECT_EQ(engine->hashStores, 2u);
    EXPECT_EQ(engine->hashReplacements, 1u);
    table.Free();
    EXPECT_EQ(table.Slot(a, SIDE_RED, false), nullptr);
    EXPECT_EQ(table.Megabytes(), 0u);
}

// Every slot of both tables, the generation aside, and whether it is an entry of the current search.
void ExpectSameTables(const CEngine &engine, const CEngine &reference, int search) {
    ASSERT_EQ(engine.hashTable.Modulus(), reference.hashTable.Modulus());
    const std::size_t count = 2 * static_cast<std::size_t>(engine.hashTable.Modulus());
    const std::pair<const HashEntry *, const HashEntry *> tables[] = {
        {engine.hashTable.Slots(SIDE_BLACK), reference.hashTable.Slots(SIDE_BLACK)},
        {engine.hashTable.Slots(SIDE_RED), reference.hashTable.Slots(SIDE_RED)}};
    for (const auto &[slots, referenceSlots] : tables) {
        for (std::size_t i = 0; i < count; ++i) {
            const HashEntry &e = slots[i];
            const HashEntry &r = referenceSlots[i];
            ASSERT_TRUE(e.keyLow == r.keyLow && e.keyHigh == r.keyHigh && e.moveScore == r.moveScore &&
                        (e.depthFlags & ~HASH_GENERATION_MASK) == (r.depthFlags & ~HASH_GENERATION_MASK) &&
                        engine.hashTable.IsCurrentSearchEntry(e) == reference.hashTable.IsCurrentSearchEntry(r))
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
    reference->hashTable.SetGenerationLimit(1); // numbering starts again, with a pass, at every search
    auto engine = searchtest::MakeSearchEngine(options);
    auto wrapping = searchtest::MakeSearchEngine(options);
    wrapping->hashTable.SetGenerationLimit(3);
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
    EXPECT_GT(engine->hashTable.Generation(), 4u);
}

// The pages of a new table are provided on another thread while the engine already uses the table as far as they
// are: every position is stored and found there, whatever its key, and stays until the tables in use grow at a
// search start; once all are provided every slot takes entries.
TEST(HashGenerations, EntriesStoredWhileThePagesAreProvidedStay) {
    auto engine = MakeEngine(256);
    const uint32_t modulus = engine->hashTable.Modulus();
    ASSERT_LT(engine->hashTable.ActiveModulus(), modulus);
    const uint32_t indexes[] = {7, modulus / 2, modulus / 3 * 2, modulus / 5 * 4, modulus - 1};
    auto key = [](uint32_t index) { return PositionKey(index + 1) << 32 | index; };
    for (int pass = 0; pass < 2; ++pass) {
        const MoveCode move = pass == 0 ? MakeMoveCode(64, 67) : MakeMoveCode(65, 68);
        for (uint32_t index : indexes) {
            engine->positionKey = key(index);
            for (int side : {SIDE_BLACK, SIDE_RED}) {
                engine->sideToMove = side;
                engine->StoreHash(HASH_EXACT, 24, 5, move, 0);
            }
        }
        for (uint32_t index : indexes) {
            engine->positionKey = key(index);
            for (int side : {SIDE_BLACK, SIDE_RED}) {
                engine->sideToMove = side;
                EXPECT_EQ(engine->ProbeHashMove(), move) << pass << " " << index << " " << side;
                EXPECT_LT(engine->HashSlot(true) - engine->hashTable.Slots(side),
                          2 * static_cast<std::ptrdiff_t>(engine->hashTable.ReadyPairs()));
            }
        }
        engine->hashTable.Wait();
        ASSERT_EQ(engine->hashTable.ActiveModulus(), modulus);
    }
    // The last primary slot takes the last position.
    engine->positionKey = key(modulus - 1);
    EXPECT_EQ(engine->hashTable.Index(engine->positionKey), modulus - 1);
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
    EXPECT_EQ(engine->ply, 1u);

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

TEST(EngineObject, HistoryScoresSaturateAndAgeingFollowsTheRoot) {
    auto engine = MakeEngine();
    MoveCode move = MakeMoveCode(64, 67);
    engine->historyTable.Add(SIDE_RED, move, 0xFFFFFFF0u);
    engine->historyTable.Add(SIDE_RED, move, 0x100u);
    EXPECT_EQ(engine->historyTable.Of(SIDE_RED)[move], 0xFFFFFFFFu);
    EXPECT_EQ(engine->historyTable.Of(SIDE_BLACK)[move], 0u);

    engine->historyTable.Age(engine->currentEntry); // no earlier root: nothing happens
    EXPECT_EQ(engine->historyTable.Of(SIDE_RED)[move], 0xFFFFFFFFu);
    engine->historyTable.SetLastRootEntry(engine->currentEntry);
    engine->historyTable.Age(engine->currentEntry);
    EXPECT_EQ(engine->historyTable.Of(SIDE_RED)[move], 0xFFFFFFu);
    engine->historyTable.SetLastRootEntry(engine->currentEntry + 5);
    engine->historyTable.Age(engine->currentEntry);
    EXPECT_EQ(engine->historyTable.Of(SIDE_RED)[move], 0u);
    EXPECT_EQ(engine->historyTable.LastRootEntry(), -1);

    engine->historyTable.Add(SIDE_BLACK, move, 7);
    engine->killers.Add(3, move);
    engine->pvLength[2] = 4;
    engine->ClearSearchTables();
    EXPECT_EQ(engine->historyTable.Of(SIDE_BLACK)[move], 0u);
    EXPECT_EQ(engine->killers.First(3), NO_MOVE);
    EXPECT_EQ(engine->pvLength[2], 0u);
}

} // namespace

} // namespace engine_test
