#include "engine/Engine.h"

#include "engine/MoveTables.h"
#include "platform/SystemMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The tables are read at random: large ones ask for huge pages (their pages stay untouched until used).
template <typename T> TablePointer<T> AllocateZeroed(std::size_t count) {
    T *table = static_cast<T *>(std::calloc(count, sizeof(T)));
    if (table) kes::AdviseHugePages(table, count * sizeof(T));
    return TablePointer<T>(table);
}

// Transposition-table slots start at a cache-line boundary, and at a huge-page boundary when a table spans
// huge pages.
HashEntry *AlignedSlots(HashEntry *table, std::uintptr_t alignment) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(table);
    const std::uintptr_t aligned = (address + alignment - 1) & ~(alignment - 1);
    return table + (aligned - address) / sizeof(HashEntry);
}

} // namespace

void FreeTable::operator()(void *table) const {
    std::free(table);
}

uint32_t GetAutoHashSize() {
    return ChooseHashSize(1, 0, kes::TotalPhysicalMemory());
}

uint32_t ChooseHashSize(int autoSize, int sizeSetting, uint64_t physicalMemory) {
    uint64_t megabytes =
        autoSize ? std::max<uint64_t>(1, physicalMemory >> 21) : static_cast<uint64_t>(std::max(sizeSetting, 1));
    return static_cast<uint32_t>(std::min<uint64_t>(megabytes, HASH_SIZE_LIMIT_MB));
}

CEngine::CEngine() : CEngine(EngineOptions()) {}

CEngine::CEngine(const EngineOptions &optionsIn) : options(optionsIn) {
    BuildMoveTables();
    stopRequest = 0;
    searchRunning = 0;
    AllocHashTables(ChooseHashSize(options.autoHash, options.hashMegabytes, kes::TotalPhysicalMemory()));
    paneReporting = 1;
    ply = 1;
    bestMoveCount = 0;
    predictedReplyCount = 0;
    InitRecognizers();
    for (auto &table : historyScores)
        table.fill(0);
    lastRootEntry = -1;
    lastScore.fill(0);
    hashMove.fill(NO_MOVE);
    killer1.fill(NO_MOVE);
    killer2.fill(NO_MOVE);
    reportLogName = "log.txt";
}

CEngine::~CEngine() {
    FreeHashTables();
}

void CEngine::BuildMoveTables() {
    GetMoveTables();
}

void CEngine::ClearSearchTables() {
    if (!bookRandomSeeded) {
        bookRandom.seed(static_cast<std::mt19937::result_type>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()));
        bookRandomSeeded = true;
    }
    for (auto &table : historyScores)
        table.fill(0);
    lastRootEntry = -1;
    killer1.fill(NO_MOVE);
    killer2.fill(NO_MOVE);
    pvLength.fill(0);
    for (auto &row : pvMoves)
        row.fill(0);
    lastScore.fill(0);
    rootScoreKeys.fill(0);
}

void CEngine::AgeHistory() {
    if (lastRootEntry < 0) return;
    int behind = lastRootEntry - currentEntry;
    if (behind >= 0 && behind <= 2) {
        for (auto &table : historyScores)
            for (uint32_t &score : table)
                score >>= 8;
        lastRootEntry = currentEntry;
    } else {
        for (auto &table : historyScores)
            table.fill(0);
        lastRootEntry = -1;
    }
}

void CEngine::AddHistoryScore(int side, MoveCode move, uint32_t amount) {
    uint32_t index = move & MOVE_MASK;
    if (index >= HISTORY_TABLE_SIZE) return;
    uint32_t &score = historyScores[side == SIDE_RED ? 0 : 1][index];
    score = score > UINT32_MAX - amount ? UINT32_MAX : score + amount;
}

uint32_t CEngine::AllocHashTables(uint32_t megabytes) {
    FreeHashTables();
    evalCache = AllocateZeroed<EvalCacheEntry>(EVAL_CACHE_SIZE + HASH_SPARE_ENTRIES);
    evalCacheSize = evalCache ? EVAL_CACHE_SIZE : 0;
    evalCacheMask = evalCache ? EVAL_CACHE_MASK : 0;
    scoreCache = AllocateZeroed<ScoreCacheEntry>(SCORE_CACHE_SIZE);
    // Every node reads the caches: they are provided now (a few MB).
    if (evalCache) kes::PrefaultPages(evalCache.get(), (EVAL_CACHE_SIZE + HASH_SPARE_ENTRIES) * sizeof(EvalCacheEntry));
    if (scoreCache) kes::PrefaultPages(scoreCache.get(), SCORE_CACHE_SIZE * sizeof(ScoreCacheEntry));

    megabytes = std::clamp<uint32_t>(megabytes, 1, HASH_SIZE_LIMIT_MB);
    for (; megabytes >= 1; megabytes /= 2) {
        uint64_t entries = static_cast<uint64_t>(megabytes) << 20 >> 6;
        // Room to start the slots at the alignment's boundary.
        const std::uintptr_t alignment =
            entries * sizeof(HashEntry) >= kes::HUGE_PAGE_BYTES ? kes::HUGE_PAGE_BYTES : 64;
        const uint64_t alignmentEntries = alignment / sizeof(HashEntry);
        const uint64_t tableEntries = entries + HASH_SPARE_ENTRIES + alignmentEntries;
        ttBlack = AllocateZeroed<HashEntry>(tableEntries);
        ttRed = AllocateZeroed<HashEntry>(tableEntries);
        if (ttBlack && ttRed) {
            ttBlackSlots = AlignedSlots(ttBlack.get(), alignment);
            ttRedSlots = AlignedSlots(ttRed.get(), alignment);
            uint64_t half = entries / 2;
            ttModulus = static_cast<uint32_t>(half % 2 == 0 ? half - 1 : half);
            ttModulusInverse = UINT64_MAX / ttModulus + 1;
            hashAged = true;
            hashEmpty = true;
            hashGeneration = 1;
            hashSizeMegabytes = megabytes;
            hashPages.Start({ttBlackSlots, ttRedSlots}, static_cast<std::size_t>(ttModulus) * HASH_PAIR_BYTES,
                            hashPagesHook);
            return megabytes;
        }
        ttBlack.reset();
        ttRed.reset();
    }
    ttModulus = 0;
    ttModulusInverse = 0;
    hashSizeMegabytes = 0;
    return 0;
}

void CEngine::WaitForHashTables() {
    hashPages.Wait();
}

void CEngine::ClearHashTables() {
    // Tables as they were allocated, or cleared, need no clearing (nor the time to touch every page).
    if (hashEmpty) return;
    // Both slots of every position, so that no entry survives a clear; nothing lies beyond the provided pages.
    std::size_t count = static_cast<std::size_t>(HashReadyPairs()) * 2;
    if (ttBlackSlots) std::memset(ttBlackSlots, 0, count * sizeof(HashEntry));
    if (ttRedSlots) std::memset(ttRedSlots, 0, count * sizeof(HashEntry));
    hashAged = true;
    hashEmpty = true;
    hashGeneration = 1;
}

void CEngine::ClearEvalCache() {
    if (evalCache) std::memset(evalCache.get(), 0, static_cast<std::size_t>(evalCacheSize) * sizeof(EvalCacheEntry));
    if (scoreCache) std::memset(scoreCache.get(), 0, SCORE_CACHE_SIZE * sizeof(ScoreCacheEntry));
}

void CEngine::FreeHashTables() {
    hashPages.Stop();
    ttBlack.reset();
    ttRed.reset();
    ttBlackSlots = nullptr;
    ttRedSlots = nullptr;
    evalCache.reset();
    scoreCache.reset();
    ttModulus = 0;
    ttModulusInverse = 0;
    evalCacheSize = 0;
    evalCacheMask = 0;
    hashSizeMegabytes = 0;
}

void CEngine::AgeHashTables() {
    if (hashAged) return;
    hashAged = true;
    if (hashGeneration < hashGenerationLimit) {
        ++hashGeneration;
        return;
    }
    // Out of generations: every entry becomes one of an earlier search, and the numbering starts again.
    hashGeneration = 1;
    std::size_t count = static_cast<std::size_t>(HashReadyPairs()) * 2;
    for (HashEntry *table : {ttBlackSlots, ttRedSlots}) {
        if (!table) continue;
        for (std::size_t i = 0; i < count; ++i)
            table[i].depthFlags &= ~HASH_GENERATION_MASK;
    }
}

namespace {

bool KeyMatches(const HashEntry &entry, PositionKey key) {
    return entry.keyLow == static_cast<uint32_t>(key) && entry.keyHigh == static_cast<uint32_t>(key >> 32);
}

bool IsEmptySlot(const HashEntry &entry) {
    return entry.keyLow == 0 && entry.keyHigh == 0;
}

} // namespace

void CEngine::StoreHash(uint32_t bound, int depth, int score, MoveCode move, int mateThreat) {
    HashEntry *primary = HashSlot(false);
    if (!primary) return;
    const uint32_t stamp =
        hashGeneration << HASH_GENERATION_SHIFT | (static_cast<uint32_t>(std::max(depth, 0)) & HASH_DEPTH_MASK);
    if (!IsEmptySlot(*primary)) {
        // Only a deeper entry of the current search blocks: one of an earlier search has a smaller generation.
        if ((primary->depthFlags & (HASH_GENERATION_MASK | HASH_DEPTH_MASK)) > stamp) return;
        ++hashReplacements;
        if (!KeyMatches(*primary, positionKey)) *HashSlot(true) = *primary;
    }
    ++hashStores;
    hashAged = false;
    hashEmpty = false;
    primary->keyLow = static_cast<uint32_t>(positionKey);
    primary->keyHigh = static_cast<uint32_t>(positionKey >> 32);
    primary->depthFlags = stamp | (bound & HASH_BOUND_MASK) | (mateThreat ? HASH_MATE_THREAT : 0);
    // Mate scores are stored as distances from this node, for every kind of bound.
    int distance = static_cast<int>(ply) - 1;
    if (score >= MATE_SCORE)
        score += distance;
    else if (score <= -MATE_SCORE)
        score -= distance;
    primary->moveScore = (move & MOVE_MASK) | static_cast<uint32_t>(static_cast<uint16_t>(score)) << 16;
}

void CEngine::SetHashMove(MoveCode move) {
    HashEntry *primary = HashSlot(false);
    if (!primary) return;
    primary->moveScore = (primary->moveScore & 0xFFFF0000u) | (move & 0xFFFF);
    hashEmpty = false;
}

MoveCode CEngine::ProbeHashMove() const {
    HashEntry *primary = const_cast<CEngine *>(this)->HashSlot(false);
    if (!primary) return NO_MOVE;
    if (KeyMatches(*primary, positionKey)) {
        MoveCode move = primary->moveScore & MOVE_MASK;
        if (move != 0 && move != NO_MOVE) return move;
    }
    const HashEntry *secondary = const_cast<CEngine *>(this)->HashSlot(true);
    if (KeyMatches(*secondary, positionKey)) return secondary->moveScore & MOVE_MASK;
    if (KeyMatches(*primary, positionKey)) return primary->moveScore & MOVE_MASK;
    return NO_MOVE;
}

int CEngine::GetPrincipalVariation(MoveCode *moves) {
    moves[0] = NO_MOVE;
    // Once a position of the line comes again the hash moves only go round: the line ends there.
    std::array<PositionKey, 199> seen{};
    seen[0] = positionKey;
    int n = 0;
    while (n < 198) {
        MoveCode move = ProbeHashMove();
        if (!IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) break;
        if (!MakeSearchMove(move)) break;
        moves[n] = move;
        moves[n + 1] = NO_MOVE;
        ++n;
        if (std::find(seen.begin(), seen.begin() + n, positionKey) != seen.begin() + n) break;
        seen[static_cast<std::size_t>(n)] = positionKey;
    }
    for (int i = 0; i < n; ++i)
        UnmakeSearchMove();
    return n;
}

int CEngine::GetPrincipalVariationText(MoveCode *moves, std::string &text,
                                       const std::function<std::string(PieceCode, MoveCode)> &formatMove) {
    int count = GetPrincipalVariation(moves);
    text.clear();
    int made = 0;
    for (int i = 0; i < count && made < 200; ++i) {
        MoveCode move = moves[i];
        int from = MoveFrom(move);
        int to = MoveTo(move);
        if (move == NO_MOVE || from >= BOARD_SIZE || to >= BOARD_SIZE || board[from] == EMPTY) break;
        text += formatMove(board[from], move);
        text += ' ';
        if (!MakeSearchMove(move)) break;
        ++made;
    }
    for (int i = 0; i < made; ++i)
        UnmakeSearchMove();
    return count;
}

void CEngine::ResetForNewGame() {
    ClearHashTables();
    ClearThinkingLines();
}

void CEngine::ClearThinkingLines() {
    if (!observer) return;
    for (int line = 0; line < THINKING_LINE_COUNT; ++line)
        observer->SetThinkingLine(static_cast<ThinkingLine>(line), " ");
}
