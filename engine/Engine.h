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
// Public: setting it up (options, clocks, tables, position), the searches and pondering, the control words, the
// results and the parts of the search that the tests take one at a time (generators, evaluation, exchange, move
// picking, node search); the rest (root search, reports, time budget, options and clocks) is the search's own.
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

    // --- Object and search tables ---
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
    // The kind of the searches to come (SearchMode), as Think sets it, and the time budget of a search of the
    // current position from now, as a search's start sets it: for searching a node on its own.
    void SetSearchMode(uint32_t mode) { timeBudget.SetMode(mode); }
    void StartTimeBudget() { timeBudget.Start(sideToMove, currentEntry, options, clocks); }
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
    // Stores the current position's entry (mate scores as distances from this node) and counts the store.
    void StoreHash(uint32_t bound, int depth, int score, MoveCode move, int mateThreat);
    void SetHashMove(MoveCode move) { hashTable.SetMove(positionKey, sideToMove, move); }
    MoveCode ProbeHashMove() const { return hashTable.ProbeMove(positionKey, sideToMove); }
    // The primary or secondary slot of the current position in the table of the side to move; null when the
    // engine has no table or the slot's page is not provided yet.
    HashEntry *HashSlot(bool secondary) { return hashTable.Slot(positionKey, sideToMove, secondary); }
    // A stored score as the node at `ply` reads it (mate scores moved back by the distance from the root).
    int ScoreFromHash(int stored) const;
    int GetPrincipalVariation(MoveCode *moves);
    // As GetPrincipalVariation, and writes the moves as `formatMove` (piece, move) texts, each followed by one
    // blank, into `text`.
    int GetPrincipalVariationText(MoveCode *moves, std::string &text,
                                  const std::function<std::string(PieceCode, MoveCode)> &formatMove);

    // Makes a move of the search: board, lists, counts, keys and history entry; `ply` + 1 and the side words
    // exchanged. False, with nothing changed, when the history is full or `ply` would pass the per-ply tables.
    // `hashProbed`: whether the position after the move may probe the transposition table (its slots are then
    // loaded ahead); the quiescence search never does.
    bool MakeSearchMove(MoveCode move, bool hashProbed = true);
    // Takes back the last search move, `ply` - 1 and the side words exchanged.
    void UnmakeSearchMove();
    // MakeSearchMove and UnmakeSearchMove without their tests, for the node searches' own moves: generated or
    // found pseudo-legal in the node, made only while the history and the per-ply tables have room.
    void MakeNodeMove(MoveCode move, bool hashProbed);
    void UnmakeNodeMove();
    // After a search move: `ply` + 1, the side words exchanged and the new node's table entries loaded ahead.
    void EnterNode(bool hashProbed);
    // Start loading the hash slots of the position after `move` (none unless a piece stands on its from-square
    // here), whose key is worked out without making it.
    void PrefetchHashSlotsAfter(MoveCode move) const;

    // --- Move tables and generators ---
    static void BuildMoveTables();
    // Each fills the list of the current `ply` for the side to move and returns the number of entries added.
    int GenerateCaptures();
    int GenerateEvasions();
    int GenerateQuietMoves();

    // --- Evaluation ---
    int Evaluate(int alpha, int beta);
    uint32_t PositionalScore();

    // --- Endgame recognizers ---
    int ProbeRecognizer(int alpha, int beta, int depth, int &score);
    int RecognizeNoAttackers(int alpha, int beta, int depth, int &score);
    int RecognizeLoneRook(int alpha, int beta, int depth, int &score);

    // --- Static exchange and move picking ---
    int ExchangeValue(int from, int to);
    // The recapturing and the capturing side's attackers in ascending value; 1 when the swap list may be used.
    int CollectExchangeLists(int square, std::array<uint32_t, 16> &recapturers, int &recapturerCount,
                             std::array<uint32_t, 16> &capturers, int &capturerCount);
    MoveCode NextMove(int &stage, int &index);
    MoveCode NextRestMove(int &stage, int &index);
    static constexpr int PICK_REST = 9;
    static constexpr int PICK_DONE = 10;
    MoveCode NextEvasion(int &stage, int &index);

    // --- Node search and quiescence ---
    int Search(int alpha, int beta, int depth, int allowNull, int noRecaptureExtension);
    int Quiesce(int alpha, int beta);
    int GenerateQuiescenceCaptures();
    // Whether `bySide` attacks a palace square that the other side's king could step to.
    bool IsPalaceSquareAttacked(int square, int bySide) const;

    // --- Root search and iterative deepening ---
    int Think(uint32_t mode, MoveCode avoid);
    int IterativeDeepening(uint32_t limit, uint32_t mode, MoveCode avoid);

    // --- Stop test and pondering ---
    // The stop test: sets and returns `stopSearch` (time up + stop request + move-now request).
    uint32_t StopTest();
    void StopAndWait();
    void ResetPonder();
    void Ponder();
    int OnOpponentMove(MoveCode move);
    int TakePonderMove();

    // --- Report ---
    void WriteReport(const std::string &line);
    void ShowDepth(int iterationNumber, int deepest, int limit, int withDeepest);
    void ShowScore(int score);
    void ShowNodes(uint64_t nodes, uint32_t ticks);
    void ClearThinkingLines();

    // --- Data, in the order of the engine's data model ---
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
    // Receives the thinking-pane lines, board markers and caption texts; none when null.
    IEngineObserver *observer = nullptr;
    // Where the engine thread holds at its safe points (the stop test); none when null.
    kes::EngineGate *gate = nullptr;
    // The report log; the program's "log.txt" when null.
    CReportLog *reportLog = nullptr;
    // Set while Ponder runs its searches, so that a stop request raised in between is not cleared by the next
    // search's start.
    bool keepStopRequest = false;
    // Set when another thread hands the engine its work: the stop and move-now requests are then cleared only
    // by that thread when it hands over a job, never by the engine at a search's start, so a request raised
    // after the hand-over always ends the job it was meant for.
    bool stopClearedByOwner = false;

private:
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

    // The search's own state.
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
