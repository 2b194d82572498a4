#pragma once

#include "engine/EngineObserver.h"
#include "engine/EngineOptions.h"
#include "engine/EvalCache.h"
#include "engine/HashTable.h"
#include "engine/HistoryTable.h"
#include "engine/KillerTable.h"
#include "engine/Position.h"
#include "engine/ReportLog.h"
#include "engine/RootScoreRecord.h"
#include "engine/SearchStats.h"
#include "engine/TimeBudget.h"
#include "platform/EngineGate.h"

#include <array>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <utility>

// Scores of this magnitude or more are mate scores.
constexpr int MATE_SCORE = 8001;
// Room for every legal move of any position (at most 119 pieces' moves).
constexpr int ROOT_MOVE_CAPACITY = 128;
// 27 x code(other side) + code(side to move), the code being 9 x rooks + 3 x cannons + knights.
constexpr int RECOGNIZER_COUNT = 729;

enum ThinkResult : int {
    THINK_BOOK = 2,
    THINK_SEARCHED = 3,
    THINK_FORCED = 4,
};

// Hash size in MB for the "Hash" setting: total physical memory shifted right by 21, at least 1.
uint32_t GetAutoHashSize();
// The hash size in MB that the engine uses: the automatic size when `autoSize` is on, else `sizeSetting`,
// brought into 1..HASH_SIZE_LIMIT_MB.
uint32_t ChooseHashSize(int autoSize, int sizeSetting, uint64_t physicalMemory);

// The search object of Kesto: a private copy of the position to search, the per-search tables, the
// transposition tables, the evaluation cache, the endgame recognizers, the time budget, the ponder state and the
// control words shared with the user-interface thread.
// Public: setting it up (options, clocks, tables, position, observer, gate, report log), the searches and
// pondering, the control requests, the results, and the parts of the search that the tests take one at a time
// (generators, evaluation, exchange, move picking, node search). The search's state is its own.
class CEngine : public CPosition, public CSearchStats {
public:
    // A recognizer: (alpha, beta, remaining depth, score out) -> 1 when it answers, 0 when it declines.
    using Recognizer = int (CEngine::*)(int alpha, int beta, int depth, int &score);

    // With the options of a fresh profile.
    CEngine();
    // With its own copy of `options`; the hash tables are sized from them.
    explicit CEngine(const EngineOptions &options);
    ~CEngine() override;
    CEngine(const CEngine &) = delete;
    CEngine &operator=(const CEngine &) = delete;

    // --- Setting up ---
    // Replaces the engine's copy of the options, which is all the engine reads of them. Only while no search
    // runs: a search reads the copy as it stood at its start. The hash tables keep their size.
    void SetOptions(const EngineOptions &newOptions) { options = newOptions; }
    // Hands in the game clocks' reading for the searches to come, as the options: each search's time budget starts
    // from it and measures the time from there by itself.
    void SetClocks(const ClockReading &reading) { clocks = reading; }
    // Hands in the opening book the searches to come play from (null: none), as the options. Only while no
    // search runs; the book must outlive the searches.
    void SetBook(const COpeningBook *openingBook) { book = openingBook; }
    const EngineOptions &Options() const { return options; }
    // The position to search next, as the game's: board, lists, keys and history; the search starts at its root.
    void SetPosition(const CPosition &position) {
        static_cast<CPosition &>(*this) = position;
        ply = 1;
        listBounds[1] = 0;
    }
    // Receives the thinking-pane lines, board markers and caption texts; none when null.
    void SetObserver(IEngineObserver *newObserver) { observer = newObserver; }
    // Where the engine thread holds at its safe points (the stop test); none when null. The searches' time
    // budgets then count only the time the thread is not held.
    void SetGate(kes::EngineGate *newGate) {
        gate = newGate;
        timeBudget.SetGate(newGate);
    }
    // The report log; the program's "log.txt" when null.
    void SetReportLog(CReportLog *log) { reportLog = log; }
    // On while another thread hands the engine its work: the stop and move-now requests are then cleared only by
    // that thread when it hands over a job (ClearRequests), never by the engine at a search's start, so a request
    // raised after the hand-over always ends the job it was meant for.
    void SetStopClearedByOwner(bool on) { stopClearedByOwner = on; }

    // --- Tables ---
    void ClearSearchTables();
    // Clears the transposition tables and blanks the thinking-pane lines.
    void ResetForNewGame();
    // Allocates the transposition tables for `megabytes` (CHashTable::Allocate) and the evaluation caches;
    // answers the size in MB in use, 0 when not even the smallest table could be had (the engine then searches
    // without one). The caches are ready at once; the search uses the transposition tables as far as their pages
    // are provided, so that no search waits for the system.
    uint32_t AllocHashTables(uint32_t megabytes);
    void ClearHashTables() { hashTable.Clear(); }
    void ClearEvalCache() { evalCache.Clear(); }
    void FreeHashTables();
    // Until the transposition tables' pages are all provided.
    void WaitForHashTables() { hashTable.Wait(); }
    // The transposition tables as they stand: size, pages provided, slots.
    const CHashTable &HashTable() const { return hashTable; }
    // Search starts between two passes over the tables (CHashTable::SetGenerationLimit), and the step of the
    // thread that provides the next allocation's pages (CHashTable::SetPagesHook).
    void SetHashGenerationLimit(uint32_t limit) { hashTable.SetGenerationLimit(limit); }
    void SetHashPagesHook(CPageProvider::StepHook hook) { hashTable.SetPagesHook(std::move(hook)); }
    // What a search's start does to the tables: the entries stored so far are no longer of the current search.
    void AgeHashTables() { hashTable.Age(); }

    // --- Searches and pondering ---
    // The engine's move in the current position by the options' limits for `mode` (SearchMode), `avoid` left
    // out in SEARCH_OTHER_MOVE: a ThinkResult, the move in `chosenMove`.
    int Think(uint32_t mode, MoveCode avoid);
    // As Think, to at most `limit` iterations.
    int IterativeDeepening(uint32_t limit, uint32_t mode, MoveCode avoid);
    void Ponder();
    void ResetPonder();
    // The opponent's move during or after a ponder step: 1 when it is the expected reply (the ponder search
    // goes on as the engine's own), else 0 and a running ponder search is stopped.
    int OnOpponentMove(MoveCode move);
    // After a hit: takes the pondered answer as the chosen move when it is ready and legal (1).
    int TakePonderMove();
    // Ends the ponder phase of a running ponder search (state 1 to 2) without stopping it; false when none ran.
    bool EndPondering() {
        uint32_t pondering = 1;
        return ponderState.compare_exchange_strong(pondering, 2);
    }
    // 0 no ponder step, 1 a ponder search of the expected reply runs, 2 the step is over.
    uint32_t PonderState() const { return ponderState.load(); }
    MoveCode ExpectedReply() const { return expectedReply.load(); }
    MoveCode PonderAnswer() const { return ponderAnswer.load(); }

    // --- Control requests, from any thread ---
    void RequestStop() { stopRequest = 1; }
    void RequestMoveNow() { moveNowRequest = 1; }
    // Both requests withdrawn: the owner's hand-over of a job.
    void ClearRequests() {
        stopRequest = 0;
        moveNowRequest = 0;
    }
    // Raises the stop request and waits until no search runs.
    void StopAndWait();
    bool IsSearching() const { return searchRunning.load() != 0; }
    // The stop test: sets and returns `stopSearch` (time up + stop request + move-now request).
    uint32_t StopTest();

    // --- Results ---
    // The score of the last search for `side`, as the next search of that side starts from it.
    int LastScore(int side) const { return lastScore[SideIndex(side)]; }
    void SetLastScore(int side, int score) { lastScore[SideIndex(side)] = score; }
    // The running search's iteration and its limit, and the score of the iteration (the completed one's at the end).
    uint32_t Iteration() const { return iteration; }
    uint32_t IterationLimit() const { return maxIterations; }
    int IterationScore() const { return iterationScore; }
    // The nodes of the search so far, the batch not yet added to `nodeTotal` included.
    uint64_t Nodes() const { return nodeTotal + nodeCounter; }
    // The root's principal variation of the last iteration.
    std::span<const MoveCode> PrincipalVariation() const { return {pvMoves[0].data(), pvLength[0]}; }
    // The root moves of the last search, in the order of its last iteration (order values in the high bits).
    std::span<const MoveListEntry> RootMoves() const { return {rootMoves.data(), rootMoveCount}; }
    uint32_t BookMoveCount() const { return bookMoveCount; }
    // The opponent's reply each completed iteration expected, the last iteration's last.
    std::span<const MoveCode> PredictedReplies() const {
        return {predictedReplyByIteration.data(), predictedReplyCount};
    }
    // Follows the hash moves from the current position: the moves, NO_MOVE after the last; answers their number.
    int GetPrincipalVariation(MoveCode *moves);
    // As GetPrincipalVariation, and writes the moves as `formatMove` (piece, move) texts, each followed by one
    // blank, into `text`.
    int GetPrincipalVariationText(MoveCode *moves, std::string &text,
                                  const std::function<std::string(PieceCode, MoveCode)> &formatMove);

    // --- Report ---
    void WriteReport(const std::string &line);
    void ShowDepth(int iterationNumber, int deepest, int limit, int withDeepest);
    void ShowScore(int score);
    void ShowNodes(uint64_t nodes, uint32_t ticks);
    void ClearThinkingLines();

    // --- The search's parts, for searching a node on its own ---
    // The kind of the searches to come (SearchMode), as Think sets it.
    void SetSearchMode(uint32_t mode) { timeBudget.SetMode(mode); }
    // The per-search state as a search's start leaves it (iteration 1, no stop and no requests, the counters
    // zero, a full window, the move lists empty, the time budget of `mode` from now), at the node `nodePly`
    // plies from the root (1 the root).
    void PrepareNodeSearch(uint32_t nodePly = 1, uint32_t mode = SEARCH_MOVE);
    // The node's distance from the root: 1 at the root, raised by every move made in the search.
    uint32_t Ply() const { return ply; }
    // The current node's hash move and killers, as the move picker reads them.
    void SetNodeMoveHints(MoveCode hash, MoveCode killer1, MoveCode killer2) {
        hashMove[ply] = hash;
        killers.Set(ply, killer1, killer2);
    }
    // Adds to the history score of `side`'s move, as a quiet move's cut-off does.
    void AddHistoryScore(int side, MoveCode move, uint32_t amount) { historyTable.Add(side, move, amount); }

    // Stores the current position's entry (mate scores as distances from this node) and counts the store.
    void StoreHash(uint32_t bound, int depth, int score, MoveCode move, int mateThreat);
    void SetHashMove(MoveCode move) { hashTable.SetMove(positionKey, sideToMove, move); }
    MoveCode ProbeHashMove() const { return hashTable.ProbeMove(positionKey, sideToMove); }
    // The primary or secondary slot of the current position in the table of the side to move; null when the
    // engine has no table or the slot's page is not provided yet.
    HashEntry *HashSlot(bool secondary) { return hashTable.Slot(positionKey, sideToMove, secondary); }
    // A stored score as the node at `ply` reads it (mate scores moved back by the distance from the root).
    int ScoreFromHash(int stored) const;

    // Makes a move of the search: board, lists, counts, keys and history entry; `ply` + 1 and the side words
    // exchanged. False, with nothing changed, when the history is full or `ply` would pass the per-ply tables.
    // `hashProbed`: whether the position after the move may probe the transposition table (its slots are then
    // loaded ahead); the quiescence search never does.
    bool MakeSearchMove(MoveCode move, bool hashProbed = true);
    // Takes back the last search move, `ply` - 1 and the side words exchanged.
    void UnmakeSearchMove();

    // Each fills the list of the current `ply` for the side to move and returns the number of entries added.
    int GenerateCaptures();
    int GenerateEvasions();
    int GenerateQuietMoves();

    int Evaluate(int alpha, int beta);
    uint32_t PositionalScore();
    // Drops the evaluation cache's structure score of the current position, so that the next evaluation
    // computes it again.
    void ForgetStructureScore() {
        if (EvalCacheEntry *entry = evalCache.StructureSlot(structureKey)) entry->keyLow ^= 1;
    }

    int ProbeRecognizer(int alpha, int beta, int depth, int &score);
    int RecognizeNoAttackers(int alpha, int beta, int depth, int &score);
    int RecognizeLoneRook(int alpha, int beta, int depth, int &score);
    // The recognizer for a material: a side's code is 9 x rooks + 3 x cannons + knights (each at most 2); null
    // when none.
    Recognizer RecognizerOf(int moverCode, int otherCode) const { return recognizers[27 * otherCode + moverCode]; }

    int ExchangeValue(int from, int to);
    // The recapturing and the capturing side's attackers in ascending value; 1 when the swap list may be used.
    int CollectExchangeLists(int square, std::array<uint32_t, 16> &recapturers, int &recapturerCount,
                             std::array<uint32_t, 16> &capturers, int &capturerCount);
    // The next move of the node's picker from `stage` (0 at first) and `index`; NO_MOVE when none is left.
    MoveCode NextMove(int &stage, int &index);
    MoveCode NextEvasion(int &stage, int &index);
    static constexpr int PICK_REST = 9;
    static constexpr int PICK_DONE = 10;

    int Search(int alpha, int beta, int depth, int allowNull, int noRecaptureExtension);
    int Quiesce(int alpha, int beta);
    int GenerateQuiescenceCaptures();
    // Whether `bySide` attacks a palace square that the other side's king could step to.
    bool IsPalaceSquareAttacked(int square, int bySide) const;

private:
    static void BuildMoveTables();
    // MakeSearchMove and UnmakeSearchMove without their tests, for the node searches' own moves: generated or
    // found pseudo-legal in the node, made only while the history and the per-ply tables have room.
    void MakeNodeMove(MoveCode move, bool hashProbed);
    void UnmakeNodeMove();
    // After a search move: `ply` + 1, the side words exchanged and the new node's table entries loaded ahead.
    void EnterNode(bool hashProbed);
    // Start loading the hash slots of the position after `move` (none unless a piece stands on its from-square
    // here), whose key is worked out without making it.
    void PrefetchHashSlotsAfter(MoveCode move) const;
    MoveCode NextRestMove(int &stage, int &index);
    // The score cache's key: the evaluation without its opening development score depends on the pieces only.
    // 0 means "do not cache".
    uint64_t ScoreCacheKey() const { return positionKey; }
    void DevelopmentScore(int &redSum, int &blackSum) const;
    void InitRecognizers();
    // The recognizer for both sides' rook, cannon and knight counts, for positions where no count passes 2: a
    // side's code is 9 x rooks + 3 x cannons + knights, the index 27 x the other side's code + the mover's.
    Recognizer RecognizerFor() const {
        auto code = [this](int side) {
            return 9 * PieceCount(side, ROOK) + 3 * PieceCount(side, CANNON) + PieceCount(side, KNIGHT);
        };
        return recognizers[27 * code(otherSide) + code(sideToMove)];
    }
    int ExchangeSearch(int from, int square, int stand);
    // Attackers of the square for `side` (entries square | type << 8); returns their number.
    int CollectAttackers(int square, int side, std::array<uint32_t, 16> &attackers);
    // NextMove's stages before the rest of the quiet moves, and that last stage (the list in order, taken
    // moves skipped).
    MoveCode NextStagedMove(int &stage, int &index);
    // The move that NextMove is likely to give next (NO_MOVE when it cannot tell): the next good capture or the
    // killers, or the next move of the last stage.
    MoveCode PeekNextMove(int stage, int index) const;
    // Takes the move of the highest order value left in [start, end) out of the list (the first of equals);
    // false when none is left.
    bool TakeBestMove(int start, int end, MoveCode &move);
    // The principal-variation row of the node at `ply` becomes `move` followed by the row of its child.
    void UpdateVariation(MoveCode move);
    // History and killer update for a quiet move that proved best or caused a cut-off at `ply`.
    void RewardQuietMove(MoveCode move, int depth);
    int BuildRootMoves(int inBook, int useWeights);
    int RootQuiesce(int alpha, int beta);
    MoveCode NextRootMove(int &iterator);
    int SearchRoot(int alpha, int beta, int depth, uint32_t mode);
    // Where the search stands towards the opponent's move, from the ponder words.
    PonderPhase CurrentPonderPhase() const {
        if (ponderState.load() != 1) return PonderPhase::NONE;
        return actualReply.load() == NO_MOVE ? PonderPhase::PONDERING : PonderPhase::HIT;
    }
    void ReportSearchStart();
    void ReportPvLine(int firstEntry, int count, int iterationNumber, int score, uint32_t ticks, uint64_t nodes,
                      int final);
    void ReportSummary(int depth, int score, MoveCode move, uint32_t ticks, uint64_t nodes);
    void ShowCurrentMove(PieceCode piece, MoveCode move, int number);
    void ShowPrincipalVariation(int firstEntry, int count);
    void SpyShowMove(MoveCode expectedReply, MoveCode bestMove, MoveCode predictedReply);
    void SpyClearMoves();
    void ShowCoachHint();
    // In a tournament game (any mode but find-solution) the lines of depth, current move, score and principal
    // variation are blanked once instead of written. Answers true when the caller may write its line.
    bool MayWriteLine(int blanked, std::initializer_list<ThinkingLine> lines);

    // The search's state, in the order of the engine's data model.
    int32_t searchAlpha = -10000;
    int32_t searchBeta = 10000;
    int32_t iterationScore = 20000;
    uint32_t iteration = 1;
    uint32_t maxIterations = 0;
    uint32_t nodeCounter = 0;
    // Row r belongs to ply r + 1.
    std::array<std::array<MoveCode, MAX_PLY>, MAX_PLY> pvMoves{};
    std::array<uint32_t, MAX_PLY> pvLength{};
    uint32_t rootMoveCount = 0;
    std::array<MoveListEntry, ROOT_MOVE_CAPACITY> rootMoves{};
    uint32_t bookMoveCount = 0;
    // By side index (black 0, red 1).
    std::array<int32_t, 2> lastScore{};
    // 1 at the root, raised by every move made in the search.
    uint32_t ply = 1;
    CEvalCache evalCache;
    // The transposition tables.
    CHashTable hashTable;
    std::array<MoveCode, MAX_PLY> hashMove{};
    CHistoryTable historyTable;
    CKillerTable killers;
    std::atomic<uint32_t> ponderState{0};
    std::atomic<uint32_t> expectedReply{NO_MOVE};
    std::atomic<uint32_t> ponderAnswer{NO_MOVE};
    std::array<Recognizer, RECOGNIZER_COUNT> recognizers{};
    std::atomic<uint32_t> stopRequest{0};
    std::atomic<uint32_t> moveNowRequest{0};
    std::atomic<uint32_t> searchRunning{0};
    uint32_t stopSearch = 0;
    std::array<MoveCode, MAX_PLY> predictedReplyByIteration{};
    uint32_t predictedReplyCount = 0;

    // The book choice's generator, seeded from the time on the first ClearSearchTables.
    std::mt19937 bookRandom;
    // SetObserver, SetGate, SetReportLog.
    IEngineObserver *observer = nullptr;
    kes::EngineGate *gate = nullptr;
    CReportLog *reportLog = nullptr;
    // Set while Ponder runs its searches, so that a stop request raised in between is not cleared by the next
    // search's start.
    bool keepStopRequest = false;
    // SetStopClearedByOwner.
    bool stopClearedByOwner = false;
    uint32_t pliesPlayed = 0;
    std::array<MoveListEntry, ROOT_MOVE_CAPACITY> bookMoves{};
    // The completed score of each search, for the thinking pane's previous score.
    CRootScoreRecord rootScores;
    std::atomic<uint32_t> expectedReplyPiece{EMPTY};
    std::atomic<uint32_t> actualReply{NO_MOVE};
    // The kind of search, the searcher's side and the deadline.
    CTimeBudget timeBudget;
    // Set while a search has not yet completed its first iteration: until then only a stop request ends it
    // (StopTest).
    bool awaitingFirstIteration = false;
    std::string reportLogName = "log.txt";
    uint32_t paneReporting = 1;
    std::array<MoveCode, MAX_PLY> bestMoveByIteration{};
    uint32_t bestMoveCount = 0;
    // The options as they stood when handed in (construction, or the start of a search).
    EngineOptions options;
    // The game clocks as they stood when handed in.
    ClockReading clocks;
    const COpeningBook *book = nullptr;
    bool bookRandomSeeded = false;
    // Thinking-pane lines blanked for a tournament game: depth, current move, score, principal variation.
    std::array<bool, 4> linesBlanked{};
};

// Most moves of a node come from the last stage, which is short enough to stay inline in the search.
inline void CEngine::StoreHash(uint32_t bound, int depth, int score, MoveCode move, int mateThreat) {
    const int distance = static_cast<int>(ply) - 1;
    if (score >= MATE_SCORE)
        score += distance;
    else if (score <= -MATE_SCORE)
        score -= distance;
    switch (hashTable.Store(positionKey, sideToMove, bound, depth, score, move, mateThreat)) {
    case CHashTable::REPLACED:
        ++hashReplacements;
        [[fallthrough]];
    case CHashTable::STORED:
        ++hashStores;
        break;
    case CHashTable::NOT_STORED:
        break;
    }
}

inline MoveCode CEngine::NextMove(int &stage, int &index) {
    return stage == PICK_REST ? NextRestMove(stage, index) : NextStagedMove(stage, index);
}

inline MoveCode CEngine::NextRestMove(int &stage, int &index) {
    const int end = listBounds[ply + 1];
    while (index < end && moveList[index] == 0)
        ++index;
    if (index < end) return moveList[index++] & MOVE_MASK;
    stage = PICK_DONE;
    return NO_MOVE;
}

inline int CEngine::ScoreFromHash(int stored) const {
    const int distance = static_cast<int>(ply) - 1;
    if (stored >= MATE_SCORE) return stored - distance;
    if (stored <= -MATE_SCORE) return stored + distance;
    return stored;
}

inline bool CEngine::MakeSearchMove(MoveCode move, bool hashProbed) {
    if (ply + 1 >= MAX_PLY || !MakeMove(move)) return false;
    EnterNode(hashProbed);
    return true;
}

inline void CEngine::MakeNodeMove(MoveCode move, bool hashProbed) {
    assert(ply + 1 < MAX_PLY && currentEntry + 1 < HISTORY_SIZE &&
           IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove) && IsOccupancyConsistent());
    MakeMoveUnchecked(move);
    EnterNode(hashProbed);
}

inline void CEngine::EnterNode(bool hashProbed) {
    ++ply;
    std::swap(sideToMove, otherSide);
    // The node's hash slots and evaluation cache entry are read soon: start loading them now.
    if (hashProbed) hashTable.Prefetch(positionKey, sideToMove);
    evalCache.Prefetch(structureKey, ScoreCacheKey());
}

inline void CEngine::PrefetchHashSlotsAfter(MoveCode move) const {
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    if (from >= BOARD_SIZE || to >= BOARD_SIZE || board[from] == EMPTY) return;
    const auto &moverKeys = ZOBRIST_KEYS[ZobristKind(board[from])];
    PositionKey key = positionKey ^ moverKeys[from] ^ moverKeys[to];
    if (board[to] != EMPTY) key ^= ZOBRIST_KEYS[ZobristKind(board[to])][to];
    hashTable.Prefetch(key, otherSide);
}

inline void CEngine::UnmakeSearchMove() {
    TakeBackMove();
    --ply;
    std::swap(sideToMove, otherSide);
}

inline void CEngine::UnmakeNodeMove() {
    TakeBackMoveUnchecked();
    assert(IsOccupancyConsistent());
    --ply;
    std::swap(sideToMove, otherSide);
}
