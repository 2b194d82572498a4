#pragma once

#include "engine/Types.h"
#include "game/BoardSurface.h"
#include "game/Game.h"
#include "platform/EngineGate.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class CGameFile;

// Game-over codes: the winning side, or a draw.
constexpr int GAME_OVER_NONE = 0;
constexpr int GAME_OVER_DRAW = 24;

// A game ends drawn instead of making a move once it has this many plies.
constexpr int DRAW_PLY_LIMIT = 960;

// Move sound events of the end-of-game test.
enum MoveSound : int {
    SOUND_HUMAN_MOVE = 1,
    SOUND_HUMAN_CAPTURE = 2,
    SOUND_HUMAN_CHECK = 3,
    SOUND_HUMAN_LOST = 4,
    SOUND_HUMAN_VICTORY = 5,
    SOUND_COMPUTER_MOVE = 6,
    SOUND_COMPUTER_CAPTURE = 7,
    SOUND_COMPUTER_CHECK = 8,
    SOUND_COMPUTER_LOST = 9,
    SOUND_COMPUTER_VICTORY = 10,
};

// The thinking pane's state icon.
enum ThinkingState : int { THINKING_IDLE = 0, THINKING_COMPUTING = 1, THINKING_PONDERING = 2 };

// The wake-up notifications of the engine thread and the document (they carry no work of their own).
enum FlowNotice : int {
    NOTICE_SEARCH_STARTED = 295,
    NOTICE_SEARCH_ENDED = 296,
    NOTICE_STATE_CHANGED = 297,
    NOTICE_ENGINE_PARKED = 32804,
};

// What the game flow asks of the windows. Every member but Post runs on the user-interface thread and has a
// silent default, so the flow runs without windows in tests.
class IGameFlowView {
public:
    virtual ~IGameFlowView() = default;
    // Runs a task later on the user-interface thread. Called on the engine thread.
    virtual void Post(std::function<void()> task) = 0;

    virtual void InvalidateSquare(int square) { (void)square; }
    virtual void InvalidateMove(MoveCode move) {
        if (move < (90u << 7)) {
            InvalidateSquare(MoveFrom(move));
            InvalidateSquare(MoveTo(move));
        }
    }
    virtual void InvalidateBoard() {}
    virtual void UpdateNow() {}
    // Slides `piece` from one square to another; while it slides, the from-square shows empty and `coverSquare`
    // (when on the board) shows `coverPiece`.
    virtual void AnimateMove(PieceCode piece, int from, int to, int coverSquare, PieceCode coverPiece) {
        (void)piece, (void)from, (void)to, (void)coverSquare, (void)coverPiece;
    }
    virtual void DrawSideToMove() {}
    virtual void RefreshMoveList() {}
    virtual void RefreshGameTitle() {}
    virtual void RefreshClocks() {}
    virtual void ClearThinkingLines() {}
    virtual void SetThinkingState(ThinkingState state) { (void)state; }
    virtual void PlaySoundEvent(int event) { (void)event; }
    virtual void SetModified(bool modified) { (void)modified; }
    virtual bool IsModified() const { return false; }
    // The posted commands: game changed (32809), game over (32773), refill the Player Bar (32881), and the
    // wake-ups of FlowNotice.
    virtual void GameChanged() {}
    virtual void GameOverNotice(int code) { (void)code; }
    virtual void RefillPlayers() {}
    virtual void Notice(FlowNotice notice) { (void)notice; }
    // The flow asks for another level mode ("LimM", LEVEL_* bits), as loading a game does: the owner of the
    // settings changes them and hands the options down (SetOptions).
    virtual void SetLevelMode(int levelMode) { (void)levelMode; }
    // The board display's rotation (the human side at the bottom).
    virtual bool IsBoardRotated() const { return false; }
    virtual void SetBoardRotated(bool rotated) { (void)rotated; }
    // Clears the board input's lifted square and drag after navigation.
    virtual void CancelBoardInput() {}
};

// The document's game flow: the one game, the engine thread and its computing modes, the commit of moves, the
// end-of-game test, game over, navigation through the game and the commands that restart or stop play.
//
// Threads: only the user-interface thread calls these members and changes the game. The engine thread runs one
// job at a time on the engine's own copy of the position (a search or a ponder step) and posts its result back
// through IGameFlowView::Post; a result computed for an older generation of the game is dropped. The
// user-interface thread prepares every job (copying the position into the engine) and commits every move.
class CGameFlow {
public:
    explicit CGameFlow(const GameOptions &options = GameOptions());
    ~CGameFlow();
    CGameFlow(const CGameFlow &) = delete;
    CGameFlow &operator=(const CGameFlow &) = delete;

    void SetView(IGameFlowView *newView) { view = newView; }
    CGame &Game() { return game; }
    const CGame &Game() const { return game; }

    // --- Engine thread ---
    // Prepares the engine and starts the thread, held until the first Resume. `startDelayMs` is the pause
    // before the thread takes its first job.
    void StartEngineThread(int startDelayMs = 1000);
    // Tells the thread to quit, stops its search, releases and joins it. Results still posted are dropped.
    void Shutdown();
    bool IsEngineThreadRunning() const { return engineThread.joinable(); }
    // Tests: run on the engine thread after a job passed its checks and before its search starts, where a
    // stop, quit or game change raised meanwhile must still end the job. Set before the thread starts.
    void SetHandOverHook(std::function<void()> hook) { handOverHook = std::move(hook); }

    // --- Handshake ---
    // Stops what the engine thread does with the game in hand (its result will be dropped) and waits until the
    // thread is idle or held outside a search; the engine may then be changed.
    void HaltEngine();
    // The commands' suspend: when the suspended flag is clear or a job runs, set the flag, hold the engine
    // thread and set the engine-off flag.
    void Suspend();
    // Clears the suspended flag, releases the engine thread and lets the loop look for work.
    void Resume();
    // The game changed under the engine: the loop drops its result in hand (the search is stopped) and starts
    // over, clearing the engine-off flag.
    void RaiseInterrupt();
    // While the program asks the user about the game (whether to save it, which file to take): the engine
    // thread holds where it stands, no result of it is played, no job starts and no clock counts, the engine's
    // time for its move included, until the last ReleaseHold; a held search then goes on with the rest of its
    // time. Holds nest. A result that came back meanwhile is taken up after the release (or dropped, when the
    // game has changed since).
    void Hold();
    void ReleaseHold();
    // Holds the engine for the life of the object.
    class HoldScope {
    public:
        explicit HoldScope(CGameFlow &heldFlow) : flow(heldFlow) { flow.Hold(); }
        ~HoldScope() { flow.ReleaseHold(); }
        HoldScope(const HoldScope &) = delete;
        HoldScope &operator=(const HoldScope &) = delete;

    private:
        CGameFlow &flow;
    };

    // --- Game flow ---
    // Makes the game's pending move (chosenMove, choiceKind) and updates everything; false when it was not made.
    bool CommitMove();
    // The end-of-game test after a move of the side to move (the sides not yet swapped): the game-over code,
    // and the move sound in `sound`.
    int CheckGameEnd(int &sound);
    void GameOver(int code);
    // Plays the pending move with an animation and commits it (nothing when the engine-off flag is set).
    void PlayEngineMove();
    // The human's move completed on the board: commit it and settle the pondering.
    void CompleteHumanMove();
    bool IsComputerToMove(int sideIndex) const;

    // --- Navigation ---
    void Undo();
    void Redo();
    void StepForward(bool animate);
    void GoToPly(int ply);
    int PlyCount() const { return game.currentEntry; }
    MoveCode LastMove() const;

    // --- Document steps ---
    // A new game, or the handed-over game when there is one (the engine then stays held).
    void NewDocument();
    // The current user takes an empty human side of the game in play, as at a new game (after the Current User
    // dialog: the first game is set up before the user is known).
    void TakeCurrentUser();
    // Takes a game to load at the next NewDocument (from the database window or the opening-book tree), with
    // its games-index entry and record id in the database at databasePath (-1 for none).
    void SetHandOffGame(std::unique_ptr<CGameFile> file, int index, const std::string &databasePath,
                        int32_t recordId = -1);
    void DropHandOffGame();
    bool HasHandOffGame() const { return handOffGame != nullptr; }
    // Loads a game file: the game is stopped and the engine held. False, with the game unchanged, when it
    // was not replaced; `error` may carry a reason also on success (an illegal move ended the game early).
    bool LoadDocument(std::istream &in, std::string &error);
    bool SaveDocument(std::ostream &out);
    // Loads a text game (paste): the game stopped and the engine held. False when it was not loaded.
    bool LoadGameText(std::string_view text, std::string &error);
    // Stops any search at the document's close.
    void CloseDocument();

    // --- Commands ---
    // Switches to another computing mode; the game analysis (mode 1) starts through StartAnalysis.
    void SetComputingMode(int mode);
    // Starts a game analysis in computing mode 1 once its dialog was confirmed: the analysis file, from the
    // first position or from the current one, and the game's name for the file's header.
    void StartAnalysis(const std::string &fileName, bool fromBeginning, const std::string &gameName);
    void ForceOtherMove();
    void PauseGame();
    // False when the draw is refused (two plies or more played): the caller says "Sorry, no draw".
    bool OfferDraw();
    void Resign();
    void MoveNow();
    // "Display hint": the next move of the engine's hint list that is legal now, starting over at the list's
    // first entry when the one in turn is not; NO_MOVE when neither is.
    MoveCode TakeHint();
    // Who plays a side changed (Player Bar, option sheet): the engine starts over.
    void PlayersChanged();
    // The options the program hands down; the engine takes its share at the start of its next job.
    void SetOptions(const GameOptions &options) { game.SetOptions(options); }
    // The options changed: the engine starts over with them.
    void SettingsChanged();
    // Clears the engine's hash tables and evaluation cache with the engine halted; play then goes on.
    void ClearHashTables();

    // --- Board editor ---
    // Entering halts the engine and keeps the game; leaving (the board must be valid) starts a game without
    // moves from the edited board and lets play go on. The modified flag is set.
    void SetEditMode(bool on);
    // Leaves the editor with the game, and its modified flag, as they were when it was entered.
    void CancelEdit();

    // Menu states.
    bool IsTournamentGame() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanMoveNow() const;
    bool CanForceOtherMove() const;
    bool CanPause() const;
    bool CanOfferDraw() const;
    bool CanResign() const;
    bool CanShowHint() const;

    // --- Clocks ---
    // One tick of the 500 ms clock timer: counts the side to move's time and ends a tournament game whose
    // side ran out of time. Answers the side index whose clock text to refresh, -1 for none.
    int ClockTick();
    // The seconds a side's clock shows: the time used, or in a tournament game the time left.
    int ClockSeconds(int sideIndex) const;

    void RebuildAttackMarks();

    // --- State ---
    CellMarks attackMarks{};
    int gameOverCode = GAME_OVER_NONE;
    MoveCode avoidMove = NO_MOVE;
    std::atomic<int> busy{0};
    bool suspended = true;
    bool interrupt = false;
    int handOffIndex = -1;
    std::string handOffPath;
    // The record the handed-over game was read from: storing it again replaces that record's entry even
    // when the entry has moved since.
    int32_t handOffRecordId = -1;

    // The generation of the game that results belong to; raised by every change that makes a result stale.
    uint64_t Generation() const { return generation.load(); }
    bool IsJobRunning() const { return jobRunning; }
    // True while the loop has parked with nothing to do.
    bool IsIdle() const { return idled; }
    // Whether the game was modified when the editor was entered.
    bool modifiedBeforeEdit = false;

private:
    enum JobKind : int { JOB_THINK, JOB_PONDER };
    struct Job {
        JobKind kind = JOB_THINK;
        uint32_t searchMode = 0;
        MoveCode avoid = NO_MOVE;
        uint64_t generation = 0;
        int computingMode = 0;
        int side = SIDE_RED;
        // "ThPr": 0 above normal, 1 normal, 2 below normal.
        int priority = 1;
    };
    struct Result {
        Job job;
        int thinkResult = 0;
        bool dropped = false;
    };

    void EngineThreadMain(int startDelayMs);
    void ScheduleEngine();
    void StartJob(const Job &job);
    void OnEngineResult(const Result &result);
    void Idle();
    void DropResults();
    // A game ended by the human (resigned, drawn) ends the search of the engine still running or thinking on
    // the human's time, and the lines it showed.
    void ClearSearchOnHumansTime();
    static void ApplyPriority(int priority);
    void TurnBoardForHuman();
    void SwapSides();
    void TakeBackOne();
    // TakeBackOne, the game left in `gameState` with `engineOff`, and the position before the move shown: both
    // moves' squares, the attack marks, the move list and the side to move.
    void TakeBackAndShow(int gameState, int engineOff);
    void AfterLoad();
    // One analysis step's search is back: judge it, then step forward or end the run.
    void FinishAnalysisStep(int thinkResult);
    void EndAnalysis();
    // The user stopped a running analysis: its step in hand is dropped and the run ends as at the game's end.
    void StopAnalysis();
    // The user took the game elsewhere (navigation, a new or loaded game): a running analysis ends.
    void StopAnalysisRun();
    // Normal computing chosen during Find Solution in a game that was not in play: the game goes back to its state.
    void LeaveSolution();
    IGameFlowView &View() const;

    CGame game;
    IGameFlowView *view = nullptr;
    std::unique_ptr<CGameFile> handOffGame;

    kes::EngineGate gate;
    std::thread engineThread;
    std::mutex jobMutex;
    std::condition_variable jobReady;
    bool hasJob = false;
    Job pendingJob;
    bool quit = false;
    std::atomic<bool> quitting{false};
    std::atomic<uint64_t> generation{1};
    bool jobRunning = false;
    JobKind runningKind = JOB_THINK;
    bool idled = false;
    // The game's state when Find Solution was chosen.
    int stateBeforeSolution = GAME_IN_PLAY;
    int holds = 0;
    // The gate's suspend count when the first hold began: the release lets the thread go only if it ran then.
    uint32_t gateCountBeforeHold = 0;
    // A result that came back during a hold.
    std::optional<Result> heldResult;
    std::function<void()> handOverHook;
};
