/*
 * Engine construction, hash sizing, per-search resets and the principal-variation readout. The
 * constructor builds the move tables, allocates hash tables sized by ChooseHashSize and clears the
 * search tables. GetPrincipalVariation makes hash moves on the engine's own position and takes
 * every one back, leaving the position unchanged. GetPrincipalVariationText replays that line
 * again to format it.
 */
#include "engine/Engine.h"

#include "engine/MoveTables.h"
#include "platform/SystemMemory.h"

#include <algorithm>
#include <chrono>

uint32_t GetAutoHashSize() {
    return ChooseHashSize(1, 0, kes::TotalPhysicalMemory());
}

uint32_t ChooseHashSize(int autoSize, int sizeSetting, uint64_t physicalMemory) {
    // With autoSize on, the setting is ignored: 2^33 gives 4096, and anything under 2^21 gives 1.
    // A setting of zero or below becomes 1. The result is then capped at HASH_SIZE_LIMIT_MB.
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
    historyTable.Clear();
    lastScore.fill(0);
    hashMove.fill(NO_MOVE);
    killers.Clear();
    reportLogName = "log.txt";
}

CEngine::~CEngine() {
    FreeHashTables();
}

void CEngine::BuildMoveTables() {
    GetMoveTables();
}

void CEngine::ClearSearchTables() {
    // Seeded once, with one-second resolution, and kept across later calls.
    if (!bookRandomSeeded) {
        bookRandom.seed(static_cast<std::mt19937::result_type>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()));
        bookRandomSeeded = true;
    }
    historyTable.Clear();
    killers.Clear();
    pvLength.fill(0);
    for (auto &row : pvMoves)
        row.fill(0);
    lastScore.fill(0);
    rootScores.Clear();
}

uint32_t CEngine::AllocHashTables(uint32_t megabytes) {
    // Freeing first lets this be called again to resize. The answer is the transposition tables'
    // size alone.
    FreeHashTables();
    evalCache.Allocate();
    return hashTable.Allocate(megabytes);
}

void CEngine::FreeHashTables() {
    hashTable.Free();
    evalCache.Free();
}

// `moves` needs room for 199 entries, since at n = 197 the terminator goes to index 198.
int CEngine::GetPrincipalVariation(MoveCode *moves) {
    moves[0] = NO_MOVE;
    // Once a position of the line comes again the hash moves only go round: the line ends there.
    std::array<PositionKey, 199> seen{};
    seen[0] = positionKey;
    int n = 0;
    while (n < 198) {
        MoveCode move = ProbeHashMove();
        // The hash move may be NO_MOVE or stale, so it is checked against the current board before
        // it is made.
        if (!IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) break;
        // Fails at the per-ply limit or when the history is full, ending the line.
        if (!MakeSearchMove(move)) break;
        moves[n] = move;
        moves[n + 1] = NO_MOVE;
        ++n;
        // The move that repeats a position is kept, then the line stops.
        if (std::find(seen.begin(), seen.begin() + n, positionKey) != seen.begin() + n) break;
        seen[static_cast<std::size_t>(n)] = positionKey;
    }
    // Exactly the n moves made are taken back.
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
        // The piece is read before the move is made, so formatMove gets the moving piece.
        if (move == NO_MOVE || from >= BOARD_SIZE || to >= BOARD_SIZE || board[from] == EMPTY) break;
        text += formatMove(board[from], move);
        text += ' ';
        if (!MakeSearchMove(move)) break;
        ++made;
    }
    for (int i = 0; i < made; ++i)
        UnmakeSearchMove();
    // Answers the full line length even when fewer moves were formatted.
    return count;
}

void CEngine::PrepareNodeSearch(uint32_t nodePly, uint32_t mode) {
    // listBounds is cleared up to nodePly + 2, so nodePly + 3 must stay within the per-ply tables.
    assert(nodePly >= 1 && nodePly + 3 < MAX_PLY);
    ClearRequests();
    startClock = clocks.total;
    Start();
    timeBudget.SetMode(mode);
    timeBudget.Start(sideToMove, currentEntry, options, clocks);
    iteration = 1;
    nodeCounter = 0;
    stopSearch = 0;
    searchAlpha = -10000;
    searchBeta = 10000;
    ply = nodePly;
    // Empties the move lists of every ply up to just past the node.
    std::fill(listBounds.begin(), listBounds.begin() + nodePly + 3, 0);
}

void CEngine::ResetForNewGame() {
    ClearHashTables();
    ClearThinkingLines();
}

void CEngine::ClearThinkingLines() {
    // Without an observer, there is nothing to blank.
    if (!observer) return;
    for (int line = 0; line < THINKING_LINE_COUNT; ++line)
        observer->SetThinkingLine(static_cast<ThinkingLine>(line), " ");
}
