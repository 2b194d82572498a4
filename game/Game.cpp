/*
 * Records moves and result markers into the history and its ply records, and loads game files onto
 * the position that CGame derives from. MakeMove either plays a move through CPosition::MakeMove
 * or writes a marker as a bare history entry. Either way it then rebuilds the ply record with the
 * notation flags taken before the move, the origin, the text and possibly the engine's score.
 * ReplaceWithGameFile checks each file move against the generated safe moves before playing it,
 * then copies comments, remarks, header and clocks. After every record lastEntry is set to
 * currentEntry, so the redo tail ends at the newest entry.
 */
#include "game/Game.h"

#include "engine/Engine.h"
#include "game/GameFile.h"
#include "engine/Notation.h"
#include "game/Remark.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cstdio>
#include <ctime>


namespace {

// Returned by reference for out-of-range plies, so the reference stays valid after the call.
const std::string EMPTY_TEXT;

// Valid indexes of both history and plyRecords are 0..HISTORY_SIZE-1.
bool IsPly(int ply) {
    return ply >= 0 && ply < HISTORY_SIZE;
}

} // namespace

const char *MarkerText(MoveCode marker) {
    switch (marker) {
    case MOVE_RED_WINS:
        return "1-0 (Red wins)";
    case MOVE_BLUE_WINS:
        return "0-1 (Blue wins)";
    case MOVE_DRAW:
        return "0-0 (Draws)";
    case MOVE_NO_RESULT:
        return "N/A";
    default:
        return "";
    }
}

const char *SideLogName(int side) {
    return side == SIDE_BLACK ? "Black" : "White";
}

CGame::CGame(const GameOptions &optionsIn) : engine(std::make_unique<CEngine>(optionsIn.engine)), options(optionsIn) {
    header.Reset();
    computingMode = COMPUTE_NORMAL;
    dragging = 0;
    pickedSquare = OFF_BOARD;
    FreeEditSnapshots();
    editMode = 0;
    savedSide = sideToMove;
    gameState = GAME_IN_PLAY;
    header.kind[SideIndex(SIDE_BLACK)] = PLAYER_ENGINE;
    ClearHintList();
}

CGame::~CGame() = default;

// With no ui set, a function-local default IGameUi answers instead, so callers can always call
// through the returned reference.
IGameUi &CGame::Ui() const {
    static IGameUi silent;
    return ui ? *ui : silent;
}

void CGame::ClearHintList() {
    hintMoves.fill(NO_MOVE);
    hintCount = 0;
    hintPosition = 0;
}

const std::string &CGame::GetMoveText(int ply) const {
    return IsPly(ply) ? plyRecords[ply].text : EMPTY_TEXT;
}

const std::string &CGame::GetPlyComment(int ply) const {
    return IsPly(ply) ? plyRecords[ply].comment : EMPTY_TEXT;
}

std::string CGame::GetMoveTextWithRemark(int ply) const {
    if (!IsPly(ply)) return {};
    const PlyRecord &record = plyRecords[ply];
    return record.text + RemarkText(record.remark);
}

std::string CGame::GetHistoryMoveText(int entry) const {
    if (!IsPly(entry)) return {};
    const HistoryEntry &made = history[entry];
    // A marker entry has no moving piece, so its text comes from MarkerText rather than
    // FormatMove.
    if (IsResultMarker(made.move)) return MarkerText(made.move);
    return FormatMove(options.engine.notation, made.movingPiece, made.move, plyRecords[entry].notationFlags);
}

std::string CGame::GetLastMoveText() const {
    // The last made entry is currentEntry - 1; at the start this is -1, which gives an empty text.
    return GetHistoryMoveText(currentEntry - 1);
}

bool CGame::MakeMove(MoveCode move, int origin) {
    move &= MOVE_MASK;
    if (currentEntry < 0 || currentEntry >= HISTORY_SIZE) return false;
    // The score test reads the engine-off flag as it stood before the move clears it.
    const int engineOffBefore = engineOff;
    // The entry this call fills; both branches advance currentEntry past it.
    const int made = currentEntry;
    uint32_t flags = 0;
    // A marker leaves the board as it is; the keys recorded are the current ones and the game
    // becomes over.
    if (IsResultMarker(move)) {
        HistoryEntry &entry = history[made];
        entry.move = move;
        entry.movingPiece = EMPTY;
        entry.capturedPiece = EMPTY;
        entry.positionKeyBefore = positionKey;
        entry.structureKeyBefore = structureKey;
        ++currentEntry;
        gameState = GAME_OVER;
    } else {
        // The flags depend on the position before the move, so they are read first; if
        // CPosition::MakeMove then fails, no record has been touched.
        flags = GetNotationFlags(*this, move);
        if (!CPosition::MakeMove(move)) return false;
        gameState = GAME_IN_PLAY;
        engineOff = 0;
    }
    history[made].checkFlags = 0;
    // The sides are not yet swapped, so this is the mover's clock.
    history[made].moverClock = gameClock.Side(SideIndex(sideToMove));
    lastEntry = currentEntry;

    PlyRecord &record = plyRecords[made];
    record.Reset();
    record.notationFlags = flags;
    record.origin = origin;
    record.text = GetLastMoveText();
    // Example: with engineOff 1 the move clears it to 0, yet engineOffBefore keeps this move's
    // score from being stored.
    if (gameState == GAME_IN_PLAY && engineOffBefore == 0) StoreScore();
    return true;
}

void CGame::StoreEngineScore() {
    if (gameState == GAME_IN_PLAY && engineOff == 0) StoreScore();
}

void CGame::StoreScore() {
    const int made = currentEntry - 1;
    if (!IsPly(made) || IsResultMarker(history[made].move)) return;
    PlyRecord &record = plyRecords[made];
    // The sides are not swapped yet: the side to move is the one that made the move.
    if (header.kind[SideIndex(sideToMove)] != PLAYER_ENGINE) return;
    const int score = engine->LastScore(sideToMove);
    record.score = score;
    // When the opponent is human, its preceding ply gets the same score negated (35 gives -35,
    // NO_SCORE stays); currentEntry >= 2 keeps made - 1 at 0 or above.
    if (header.kind[SideIndex(otherSide)] == PLAYER_HUMAN && currentEntry >= 2)
        plyRecords[made - 1].score = score == NO_SCORE ? NO_SCORE : -score;
}

int CGame::UndoMove() {
    if (currentEntry <= 0) return 0;
    // Read before TakeBackMove, which moves currentEntry.
    const bool marker = IsResultMarker(history[currentEntry - 1].move);
    TakeBackMove();
    return marker ? 0 : 1;
}

int CGame::ReplayMove() {
    return RedoMove();
}

int CGame::IsHumanToMove(int sideIndex) const {
    // Only side indexes 0 and 1 are answered; anything else gives 0.
    if (gameState == GAME_OVER || sideIndex < 0 || sideIndex > 1) return 0;
    return header.kind[sideIndex] == PLAYER_HUMAN ? 1 : 0;
}

void CGame::NewGame() {
    if (options.newGamePlayers != 0) {
        header.ResetGame();
        // gameStarted is set only below, so the swap happens from the second new game on.
        if (options.newGamePlayers == 1 && options.swapPlayers && gameStarted) header.SwapSides();
    } else {
        header.Reset();
        header.kind[SideIndex(SIDE_BLACK)] = PLAYER_ENGINE;
    }
    header.FillHumanNames(currentUser);
    gameStarted = true;

    SetInitialPosition();
    gameState = GAME_IN_PLAY;
    engine->ClearSearchTables();
    engine->ResetCounters();
    gameClock.Reset();

    const std::time_t now = std::time(nullptr);
    const std::tm local = kes::LocalTime(now);
    char line[96];
    std::strftime(line, sizeof line, "\n----------------------------------\nOpen A New Game At: %H:%M\n", &local);
    engine->SetOptions(options.engine);
    engine->WriteReport(line);
    engine->ResetForNewGame();

    dragging = 0;
    pickedSquare = OFF_BOARD;
}

void CGame::RefreshMoveTexts() {
    // Runs up to lastEntry, so the redo tail's texts are refreshed too.
    for (int entry = 0; entry < lastEntry && entry < HISTORY_SIZE; ++entry)
        plyRecords[entry].text = GetHistoryMoveText(entry);
    if (openingStatusShown) UpdateOpeningStatus();
}

int CGame::LoadGameFile(const CGameFile &file, std::string &error) {
    bool replaced = false;
    return ReplaceWithGameFile(file, error, replaced);
}

// Both checks come before replaced is set, so a refused game leaves the position and header
// untouched.
int CGame::ReplaceWithGameFile(const CGameFile &file, std::string &error, bool &replaced) {
    error.clear();
    replaced = false;
    const int count = file.moveCount;
    if (count < 0 || count > MAX_LOADED_PLIES) {
        error = "The game has " + std::to_string(count) + " moves; a game holds at most " +
                std::to_string(MAX_LOADED_PLIES) + ".";
        return 0;
    }
    if (!IsValidSetup(file.board)) {
        error = "The game's start position is not a valid position.";
        return 0;
    }

    replaced = true;
    sideToMove = file.startSide == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
    otherSide = OtherSide(sideToMove);
    currentEntry = 0;
    lastEntry = 0;
    SetupFromBoard(file.board);
    gameState = GAME_IN_PLAY;

    int result = 1;
    for (int i = 0; i < count; ++i) {
        const MoveCode move = file.moves[i] & MOVE_MASK;
        const int made = currentEntry;
        uint32_t flags = 0;
        // Only the final item may be a marker; a marker earlier in the list fails the legality
        // test below.
        if (IsResultMarker(move) && i == count - 1) {
            // A result marker may close the move list.
            HistoryEntry &entry = history[made];
            entry = HistoryEntry{};
            entry.move = move;
            entry.positionKeyBefore = positionKey;
            entry.structureKeyBefore = structureKey;
            ++currentEntry;
            gameState = GAME_OVER;
        } else {
            // The safe moves land in list 1 from listBounds[1]; std::max keeps the range empty
            // rather than reversed if end lies before it.
            const int end = GenerateSafeMoves(sideToMove, 1);
            const auto first = moveList.begin() + listBounds[1];
            const auto last = moveList.begin() + std::max(end, listBounds[1]);
            const bool legal = !IsResultMarker(move) && std::any_of(first, last, [move](MoveListEntry listed) {
                return (listed & MOVE_MASK) == move;
            });
            if (!legal) {
                error = "Move " + std::to_string(i + 1) + " of the game is not a legal move; the game was loaded " +
                        "up to the move before it.";
                result = 0;
                break;
            }
            flags = GetNotationFlags(*this, move);
            CPosition::MakeMove(move);
            history[made].checkFlags = 0;
            // Loaded moves carry no clock counter; the loader swaps the sides itself because
            // CPosition::MakeMove leaves them.
            history[made].moverClock = 0;
            std::swap(sideToMove, otherSide);
        }
        lastEntry = currentEntry;
        PlyRecord &record = plyRecords[made];
        record.Reset();
        record.notationFlags = flags;
        record.text = GetHistoryMoveText(made);
        if (static_cast<std::size_t>(i) < file.comments.size()) record.comment = file.comments[i];
        // The text reader fills the remarks; a database record fills the remark list.
        RemarkCode remark = file.remarks[i];
        if (remark == 0 && static_cast<std::size_t>(i) < file.remarkList.size()) remark = file.remarkList[i];
        record.remark = remark >= 0 && remark < REMARK_CODE_COUNT ? remark : 0;
    }

    header = file.header;
    // Both header times must be non-negative to be used; each is doubled for the clock, so 300
    // becomes 600.
    if (header.clockTime[0] >= 0 && header.clockTime[1] >= 0)
        gameClock.Set(static_cast<uint32_t>(header.clockTime[0]) * 2, static_cast<uint32_t>(header.clockTime[1]) * 2);
    else
        gameClock.Reset();
    // Cleared whether or not every move was legal.
    engineOff = 0;
    return result;
}
