/*
 * Runs one game between the user-interface thread and a single engine thread. The UI side builds a
 * Job in ScheduleEngine and hands it over in StartJob under jobMutex. EngineThreadMain waits for
 * it, passes the gate, searches or ponders, and posts a Result back through the view.
 * OnEngineResult then plays the move and calls ScheduleEngine again. A generation counter, raised
 * by DropResults, marks every job started earlier as stale. The flags suspended, holds, busy and
 * jobRunning decide whether ScheduleEngine may start a job at all, so most commands suspend,
 * change the game, raise an interrupt and resume.
 */
#include "game/GameFlow.h"

#include "engine/Engine.h"
#include "game/GameFile.h"

#include <chrono>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// "LimM" of a loaded game: a normal game with neither a time nor a depth limit.
constexpr int LIMIT_LOADED_GAME = LEVEL_NORMAL;

// GenerateLegalMoves returns the end of the list it filled, and this code counts from
// listBounds[1], so the count is end minus that start. A result of 0 means the side has no legal
// move, which CheckGameEnd treats as a lost game.
int LegalMoveCount(CPosition &position, int side) {
    const int end = position.GenerateLegalMoves(side, 1, 0);
    return end - position.listBounds[1];
}

} // namespace

// Only the game is built here. The engine thread is started later by StartEngineThread.
CGameFlow::CGameFlow(const GameOptions &options) : game(options) {}

// The thread captures this, so it must be joined before any member goes away.
CGameFlow::~CGameFlow() {
    Shutdown();
}

// Without a view, calls go to a static object whose Post drops the task, so callers never test for
// a missing view. Its other members come from IGameFlowView itself.
IGameFlowView &CGameFlow::View() const {
    static struct : IGameFlowView {
        void Post(std::function<void()>) override {}
    } silent;
    return view ? *view : silent;
}

// ---------------------------------------------------------------------------------------------------------------
// Engine thread

void CGameFlow::StartEngineThread(int startDelayMs) {
    // A second call while the thread runs does nothing.
    if (engineThread.joinable()) return;
    game.PrepareEngine();
    game.GetEngine().SetGate(&gate);
    // Only this thread clears the stop requests, when it hands over a job (StartJob).
    game.GetEngine().SetStopClearedByOwner(true);
    // The thread starts suspended: ScheduleEngine returns while suspended is set, so no job starts
    // until Resume.
    suspended = true;
    gate.Suspend();
    engineThread = std::thread([this, startDelayMs] { EngineThreadMain(startDelayMs); });
}

// The steps run in this order for a reason. quitting makes the thread drop its job and post
// nothing. quit, set under the mutex, ends its wait. The generation step makes any job in hand
// stale. StopAndWait ends a running search. Resume lets a thread blocked in gate.Enter pass, so it
// can reach the wait, see quit and return before join.
void CGameFlow::Shutdown() {
    if (!engineThread.joinable()) return;
    quitting = true;
    {
        std::lock_guard lock(jobMutex);
        quit = true;
    }
    jobReady.notify_all();
    ++generation;
    game.GetEngine().StopAndWait();
    gate.Resume();
    engineThread.join();
    game.GetEngine().SetGate(nullptr);
    game.GetEngine().SetStopClearedByOwner(false);
}

// The first wait is only a start delay that quit can cut short. After it, each pass takes one
// pending job, clearing hasJob under the lock.
void CGameFlow::EngineThreadMain(int startDelayMs) {
    {
        std::unique_lock lock(jobMutex);
        jobReady.wait_for(lock, std::chrono::milliseconds(startDelayMs), [this] { return quit; });
    }
    CEngine &engine = game.GetEngine();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobMutex);
            jobReady.wait(lock, [this] { return quit || hasJob; });
            if (quit) return;
            job = pendingJob;
            hasJob = false;
        }
        // Enter waits here while the gate is suspended, so a job handed over during a suspension
        // starts only after Resume.
        gate.Enter();
        Result result{job};
        // Set when the generation has moved on since StartJob stamped the job, for example after
        // DropResults or Shutdown: the job is not run.
        if (quitting || job.generation != generation.load()) {
            result.dropped = true;
        } else {
            if (handOverHook) handOverHook();
            ApplyPriority(job.priority);
            if (job.kind == JOB_PONDER)
                engine.Ponder();
            else
                result.thinkResult = engine.Think(job.searchMode, job.avoid);
        }
        gate.Leave();
        // A dropped result is still posted, because only OnEngineResult clears jobRunning and
        // schedules the next job.
        if (view && !quitting) view->Post([this, result] { OnEngineResult(result); });
    }
}

// Indices 0, 1 and 2 map to nice values -5, 0 and 5, and anything else counts as 1. For example,
// threadPriority 2 gives nice 5. The thread ID makes the call apply to the calling engine thread
// only, and a failure is ignored.
void CGameFlow::ApplyPriority(int priority) {
#ifdef __linux__
    // Best effort: raising the priority needs a privilege that a user seldom has.
    static constexpr int NICE_VALUES[] = {-5, 0, 5};
    if (priority < 0 || priority > 2) priority = 1;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), NICE_VALUES[priority]);
#else
    (void)priority;
#endif
}

// Runs on the UI thread. Options and cleared requests are set before the hand-over, so a stop
// raised after this line ends this job.
void CGameFlow::StartJob(const Job &job) {
    CEngine &engine = game.GetEngine();
    // The engine reads only its own copy of the options while it searches.
    engine.SetOptions(game.Options().engine);
    // Cleared here, before the hand-over, and never by the engine thread: a stop raised from now on ends this job.
    engine.ClearRequests();
    // Stays true until OnEngineResult takes the result, so ScheduleEngine starts nothing else in
    // the meantime.
    jobRunning = true;
    runningKind = job.kind;
    {
        std::lock_guard lock(jobMutex);
        pendingJob = job;
        // The stamp that EngineThreadMain and OnEngineResult compare with generation to recognise
        // a stale job.
        pendingJob.generation = generation.load();
        pendingJob.priority = game.Options().threadPriority;
        hasJob = true;
    }
    jobReady.notify_one();
}

// The engine loop's dispatch, run on the user-interface thread whenever the loop may take up work.
void CGameFlow::ScheduleEngine() {
    // The editor's board is no position to search.
    if (!engineThread.joinable() || quitting || jobRunning || suspended || holds > 0 || busy.load() > 0 ||
        game.editMode)
        return;
    CEngine &engine = game.GetEngine();
    // Set by Idle. The next job after an idle spell starts from a reset ponder state.
    if (idled) {
        idled = false;
        engine.ResetPonder();
    }
    // RaiseInterrupt leaves this flag, and here it turns the engine back on. This is how commands
    // that set engineOff, such as ForceOtherMove, still get a search.
    if (interrupt) {
        interrupt = false;
        game.engineOff = 0;
    }
    Job job;
    job.computingMode = game.computingMode;
    job.side = game.sideToMove;
    switch (job.computingMode) {
    case COMPUTE_NORMAL:
    case COMPUTE_FORCE_OTHER:
        // In play modes the engine searches when it owns the side to move. Otherwise it ponders
        // when the game allows it, and otherwise it parks.
        if (IsComputerToMove(SideIndex(game.sideToMove))) {
            View().Notice(NOTICE_SEARCH_STARTED);
            View().SetThinkingState(THINKING_COMPUTING);
            game.BeginEngineSearch();
            // For a forced other move the search gets avoidMove, the move ForceOtherMove took
            // back, as the move to avoid.
            job.searchMode = job.computingMode == COMPUTE_FORCE_OTHER ? SEARCH_OTHER_MOVE : SEARCH_MOVE;
            job.avoid = avoidMove;
            StartJob(job);
        } else if (game.CanPonder()) {
            View().SetThinkingState(THINKING_PONDERING);
            game.BeginPonder();
            job.kind = JOB_PONDER;
            StartJob(job);
        } else {
            Idle();
        }
        break;
    // Each analysis job searches one position. When BeginAnalysisStep has no step to start, the
    // analysis ends.
    case COMPUTE_ANALYSIS:
        if (game.gameState != GAME_IN_PLAY || game.engineOff) {
            Idle();
        } else if (!game.BeginAnalysisStep()) {
            EndAnalysis();
        } else {
            View().Notice(NOTICE_SEARCH_STARTED);
            View().SetThinkingState(THINKING_COMPUTING);
            game.BeginEngineSearch();
            job.searchMode = SEARCH_ANALYSIS;
            StartJob(job);
        }
        break;
    // These modes search whatever the side to move, the game state or engineOff.
    case COMPUTE_ANALYSIS_ON_FLY:
    case COMPUTE_FIND_SOLUTION:
        View().Notice(NOTICE_SEARCH_STARTED);
        View().SetThinkingState(THINKING_COMPUTING);
        game.BeginEngineSearch();
        job.searchMode = job.computingMode == COMPUTE_FIND_SOLUTION ? SEARCH_SOLUTION : SEARCH_ANALYSIS_ON_FLY;
        StartJob(job);
        break;
    // Any other mode parks the loop. A notice is shown only while the engine is on.
    default:
        if (!game.engineOff) View().Notice(NOTICE_ENGINE_PARKED);
        Idle();
        break;
    }
}

// Setting suspended keeps ScheduleEngine from starting a job until Resume.
void CGameFlow::Idle() {
    idled = true;
    suspended = true;
    View().SetThinkingState(THINKING_IDLE);
}

// Runs on the UI thread for each posted result, and again through ReleaseHold for a held one.
void CGameFlow::OnEngineResult(const Result &result) {
    if (quitting) return;
    // Only the latest result is kept. jobRunning stays true, so nothing new starts before
    // ReleaseHold posts it again.
    if (holds > 0) {
        // The job counts as running until its result is taken up.
        heldResult = result;
        return;
    }
    jobRunning = false;
    View().Notice(NOTICE_SEARCH_ENDED);
    CEngine &engine = game.GetEngine();
    // A stale or dropped result changes nothing in the game. A stale ponder also resets the ponder
    // state before the next job.
    if (result.dropped || result.job.generation != generation.load()) {
        if (result.job.kind == JOB_PONDER) engine.ResetPonder();
        ScheduleEngine();
        return;
    }
    // A ponder counts only when the move made since is the reply the engine expected. Its answer
    // is then played and the previous ply is marked 2. Any other outcome parks the loop.
    if (result.job.kind == JOB_PONDER) {
        game.FinishPonder();
        if (LastMove() == engine.ExpectedReply() && engine.TakePonderMove()) {
            if (game.currentEntry > 0) game.plyRecords[game.currentEntry - 1].analysisMark = 2;
            PlayEngineMove();
            engine.ResetPonder();
            ScheduleEngine();
        } else {
            Idle();
        }
        return;
    }
    game.FinishEngineSearch(result.thinkResult);
    if (result.job.computingMode == COMPUTE_ANALYSIS) {
        FinishAnalysisStep(result.thinkResult);
        return;
    }
    // If the side to move is unchanged, the user has not moved yet and the loop waits. If a move
    // was made meanwhile, the new position is searched.
    if (result.job.computingMode == COMPUTE_ANALYSIS_ON_FLY) {
        // The analysis's move (analysisBestMove) judges the move made next in this position (CompleteHumanMove).
        if (game.sideToMove == result.job.side) {
            Idle();
        } else {
            RaiseInterrupt();
            ScheduleEngine();
        }
        return;
    }
    // A search without a move (no legal move) parks the loop instead of searching again at once.
    if (!IsBoardMove(game.chosenMove)) {
        // Parking avoids searching the same position again and again when there is no move to
        // play.
        Idle();
        return;
    }
    // The mode goes back to normal, so a forced other move or a solution is played only once.
    PlayEngineMove();
    game.computingMode = COMPUTE_NORMAL;
    avoidMove = NO_MOVE;
    // The solution of a stopped game is played into it, and the game stays stopped: no clock runs, no engine
    // answers.
    if (result.job.computingMode == COMPUTE_FIND_SOLUTION && stateBeforeSolution != GAME_IN_PLAY &&
        game.gameState == GAME_IN_PLAY) {
        // A solution found for a stopped game leaves that game stopped, as the comment above says.
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
        View().Notice(NOTICE_STATE_CHANGED);
    }
    ScheduleEngine();
}

// The step's search is stored. When no played move follows, the analysis ends; otherwise it steps
// on without animation, scores the next position and schedules its search.
void CGameFlow::FinishAnalysisStep(int thinkResult) {
    game.FinishAnalysisStep(game.TakeAnalysisSearch(thinkResult));
    if (game.NextPlayedMove() == NO_MOVE) {
        EndAnalysis();
        return;
    }
    StepForward(false);
    game.StoreAnalysisScore();
    ScheduleEngine();
}

// It leaves the game stopped with the engine off, parks the loop and refreshes the move list for
// the stored results.
void CGameFlow::EndAnalysis() {
    game.analysisDone = 1;
    game.computingMode = COMPUTE_NORMAL;
    game.gameState = GAME_STOPPED;
    game.engineOff = 1;
    IGameFlowView &v = View();
    v.RefreshMoveList();
    v.Notice(NOTICE_STATE_CHANGED);
    Idle();
}

// This only ends analysis mode and does not stop a running search. Callers such as Undo and
// GoToPly stop the engine themselves.
void CGameFlow::StopAnalysisRun() {
    if (game.computingMode != COMPUTE_ANALYSIS) return;
    game.analysisDone = 1;
    game.computingMode = COMPUTE_NORMAL;
}

void CGameFlow::StopAnalysis() {
    // The step in hand is dropped, so nothing is judged or stepped after the stop.
    DropResults();
    game.GetEngine().StopAndWait();
    EndAnalysis();
}

// ---------------------------------------------------------------------------------------------------------------
// Handshake

void CGameFlow::DropResults() {
    // Every job stamped before this step becomes stale. The stop request and the gate interrupt
    // are sent only while a job runs.
    ++generation;
    if (jobRunning) {
        game.GetEngine().RequestStop();
        gate.Interrupt();
    }
}

// It drops results, suspends the loop and stops the engine. The loop repeats while a search is
// still running, because a search that began just after the stop request clears it.
void CGameFlow::HaltEngine() {
    DropResults();
    suspended = true;
    CEngine &engine = game.GetEngine();
    // A search that began just after the stop request clears it; stop that one too.
    do {
        engine.StopAndWait();
        gate.Suspend();
    } while (engine.IsSearching());
}

// It acts when the loop is not yet suspended or a job still runs, and it also switches the engine
// off. A later RaiseInterrupt plus ScheduleEngine turns it back on.
void CGameFlow::Suspend() {
    if (!suspended || jobRunning) {
        suspended = true;
        gate.Suspend();
        game.engineOff = 1;
    }
}

// The gate is resumed before scheduling, so a job started now can pass gate.Enter.
void CGameFlow::Resume() {
    suspended = false;
    gate.Resume();
    ScheduleEngine();
}

// Both halves are needed: dropping results discards the old search, and the interrupt flag makes
// the next ScheduleEngine clear engineOff.
void CGameFlow::RaiseInterrupt() {
    interrupt = true;
    DropResults();
}

// Holds nest. Only the first suspends the gate, and it keeps what Suspend returned for the last
// release.
void CGameFlow::Hold() {
    if (holds++ > 0) return;
    gateCountBeforeHold = gate.Suspend();
}

void CGameFlow::ReleaseHold() {
    // Only the last release acts. The gate is resumed only if it was not suspended before the hold
    // and the loop was not suspended during it.
    if (holds == 0 || --holds > 0) return;
    // A game loaded meanwhile leaves the engine suspended, as it was suspended before the hold.
    if (gateCountBeforeHold == 0 && !suspended) gate.Resume();
    if (heldResult) {
        // Taken up after what the caller does next (a new or loaded game makes it stale).
        View().Post([this, result = *heldResult] { OnEngineResult(result); });
        heldResult.reset();
        return;
    }
    ScheduleEngine();
}

// ---------------------------------------------------------------------------------------------------------------
// Game flow

MoveCode CGameFlow::LastMove() const {
    const int entry = game.currentEntry;
    // The move of the entry before currentEntry. At the start or beyond HISTORY_SIZE there is
    // none.
    return entry > 0 && entry <= HISTORY_SIZE ? game.history[entry - 1].move : NO_MOVE;
}

// Returns false for an index outside 0..1, a game that is not in play, or an engine that is off.
bool CGameFlow::IsComputerToMove(int sideIndex) const {
    return game.gameState == GAME_IN_PLAY && !game.engineOff && sideIndex >= 0 && sideIndex <= 1 &&
           game.header.kind[sideIndex] == PLAYER_ENGINE;
}

void CGameFlow::SwapSides() {
    // sideToMove and otherSide must always name the two different sides, so they change together.
    std::swap(game.sideToMove, game.otherSide);
}

bool CGameFlow::CommitMove() {
    // When the ply limit is already reached, the game ends as a draw before the move is made.
    if (game.currentEntry >= DRAW_PLY_LIMIT) {
        GameOver(GAME_OVER_DRAW);
        return false;
    }
    if (!IsBoardMove(game.chosenMove)) return false;
    // While busy is above zero, ScheduleEngine starts no job, so a callback from the view cannot
    // start a search on a half-made move.
    ++busy;
    const MoveCode previous = LastMove();
    if (!game.MakeMove(game.chosenMove, game.choiceKind)) {
        --busy;
        return false;
    }
    IGameFlowView &v = View();
    v.InvalidateMove(previous);
    v.InvalidateMove(LastMove());
    int sound = 0;
    // CheckGameEnd runs before SwapSides, so it still sees the player who moved as sideToMove.
    const int code = CheckGameEnd(sound);
    SwapSides();
    v.DrawSideToMove();
    if (code == GAME_OVER_NONE) {
        RebuildAttackMarks();
        // When play goes on after a result was recorded, that result no longer holds and is
        // cleared.
        if (game.header.result != 0) {
            game.header.result = 0;
            v.RefreshGameTitle();
        }
    } else {
        GameOver(code);
    }
    v.PlaySoundEvent(sound);
    v.SetModified(true);
    v.GameChanged();
    v.UpdateNow();
    v.RefreshMoveList();
    --busy;
    return true;
}

// Returns the winning side, or GAME_OVER_NONE, and picks the sound. For example, if red moves and
// black has no legal move, the code is SIDE_RED, with the victory sound when red is human. The
// capture sound is the plain move sound plus one.
int CGameFlow::CheckGameEnd(int &sound) {
    const int mover = game.sideToMove;
    const int opponent = OtherSide(mover);
    // Once the game is over, no mover counts as human, so the computer sounds are used.
    const bool humanMover = game.gameState != GAME_OVER && game.header.kind[SideIndex(mover)] == PLAYER_HUMAN;
    int code = GAME_OVER_NONE;
    // The side to move next first: when both sides are stuck, the one to move has lost.
    if (LegalMoveCount(game, opponent) <= 0)
        code = mover;
    else if (LegalMoveCount(game, mover) <= 0)
        code = opponent;
    if (code != GAME_OVER_NONE) {
        const bool moverWon = code == mover;
        sound = humanMover ? (moverWon ? SOUND_HUMAN_VICTORY : SOUND_HUMAN_LOST)
                           : (moverWon ? SOUND_COMPUTER_VICTORY : SOUND_COMPUTER_LOST);
    } else if (game.IsInCheck(opponent)) {
        sound = humanMover ? SOUND_HUMAN_CHECK : SOUND_COMPUTER_CHECK;
    } else {
        const int entry = game.currentEntry - 1;
        const bool captured = entry >= 0 && PieceTypeOf(game.history[entry].capturedPiece) != EMPTY;
        sound = (humanMover ? SOUND_HUMAN_MOVE : SOUND_COMPUTER_MOVE) + (captured ? 1 : 0);
    }
    return code;
}

void CGameFlow::GameOver(int code) {
    // The code is the winning side or GAME_OVER_DRAW. It is written to the header as result 2 for
    // a draw, 3 for a red win and 5 for a black win.
    gameOverCode = code;
    if (game.gameState == GAME_IN_PLAY && !game.engineOff) {
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    if (code == GAME_OVER_DRAW)
        game.header.result = 2;
    else if (code == SIDE_RED)
        game.header.result = 3;
    else if (code == SIDE_BLACK)
        game.header.result = 5;
    // Whatever the engine has in hand no longer counts.
    DropResults();
    // Marked squares are repainted before the marks are cleared, so no stale mark stays on screen.
    IGameFlowView &v = View();
    v.RefreshGameTitle();
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (attackMarks[square] != MARK_NONE) v.InvalidateSquare(square);
    ClearBoardMarks(attackMarks);
    v.GameOverNotice(code);
}

void CGameFlow::PlayEngineMove() {
    // Does nothing while the engine is off, for example after a stop or a finished game.
    if (game.engineOff) return;
    ++busy;
    const MoveCode move = game.chosenMove;
    if (IsBoardMove(move)) {
        const int from = MoveFrom(move);
        const int to = MoveTo(move);
        // The animation uses the board before the move: the piece on the target square is the one
        // captured.
        View().AnimateMove(game.board[from], from, to, to, game.board[to]);
        CommitMove();
    }
    --busy;
}

// Runs after the user's move is in chosenMove. The engine is suspended and busy is raised for the
// whole step, so no job starts until the end.
void CGameFlow::CompleteHumanMove() {
    suspended = true;
    ++busy;
    gate.Suspend();
    CEngine &engine = game.GetEngine();
    const int stateBefore = game.gameState;
    const int lastEntry = game.currentEntry - 1;
    // True at the start of the game or when the previous ply came from the book; in that case no
    // mark is set below.
    const bool bookOrNone = lastEntry < 0 || game.plyRecords[lastEntry].origin == THINK_BOOK;
    // Analysis on the fly judges the move against the analysis of the position it is made in: the finished one,
    // or the one running now, stopped here with the best move it has.
    MoveCode judged = NO_MOVE;
    if (game.computingMode == COMPUTE_ANALYSIS_ON_FLY) {
        // A running analysis is halted here. Its current best move counts only if it was still
        // searching; otherwise the finished analysis's move is used.
        if (jobRunning && runningKind == JOB_THINK) {
            const bool searching = engine.IsSearching();
            HaltEngine();
            if (searching) judged = engine.chosenMove;
        } else {
            judged = game.analysisBestMove;
        }
        game.analysisBestMove = NO_MOVE;
    }
    const int madeBefore = game.currentEntry;
    CommitMove();
    // A mark is set only if the commit really added one ply. It is 2 when the move matches the
    // analysis's move and 1 otherwise.
    if (judged != NO_MOVE && game.currentEntry == madeBefore + 1)
        game.plyRecords[game.currentEntry - 1].analysisMark = LastMove() == (judged & MOVE_MASK) ? 2 : 1;

    if (game.computingMode == COMPUTE_ANALYSIS_ON_FLY) {
        game.engineOff = 1;
        RaiseInterrupt();
    } else if (stateBefore == GAME_STOPPED) {
        // In a stopped game, if the engine was pondering, it is switched off and its result
        // dropped.
        if (engine.EndPondering()) {
            game.engineOff = 1;
            DropResults();
        }
    } else if (engine.OnOpponentMove(LastMove())) {
        // The engine pondered on the move just made and has its answer ready, so the answer is
        // played at once, before the engine thread runs again.
        if (LastMove() == engine.ExpectedReply() && engine.TakePonderMove()) {
            // The pondered answer is ready: play it before the engine thread runs again.
            if (game.currentEntry > 0) game.plyRecords[game.currentEntry - 1].analysisMark = 2;
            game.chosenMove = engine.PonderAnswer();
            game.choiceKind = ORIGIN_USER;
            PlayEngineMove();
            engine.ResetPonder();
            DropResults();
        } else if (engine.PonderState() == 1) {
            // The ponder search goes on as the engine's own search.
            View().SetThinkingState(THINKING_COMPUTING);
        }
    } else {
        // The ponder missed or there was none, so the old search is discarded and the next
        // schedule searches anew. The mark 1 is set only when pondering is on and the previous ply
        // was not from the book.
        RaiseInterrupt();
        const bool engineToMove = game.header.kind[SideIndex(game.sideToMove)] != PLAYER_HUMAN;
        if (game.Options().ponder && (game.gameState == GAME_OVER || engineToMove) && game.currentEntry > 0 &&
            !bookOrNone)
            game.plyRecords[game.currentEntry - 1].analysisMark = 1;
    }

    suspended = false;
    gate.Resume();
    if (game.Options().moveGuide && !game.editMode) View().InvalidateBoard();
    --busy;
    ScheduleEngine();
}

void CGameFlow::RebuildAttackMarks() {
    // Only squares whose mark changed are repainted.
    const CellMarks old = attackMarks;
    game.MarkAttackedPieces(attackMarks);
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (old[square] != attackMarks[square]) View().InvalidateSquare(square);
}

// ---------------------------------------------------------------------------------------------------------------
// Navigation. A result marker takes no turn, so stepping over one leaves the sides as they are.

void CGameFlow::TakeBackOne() {
    // A result marker takes no turn, so undoing it leaves the sides as they are.
    const bool marker = IsResultMarker(LastMove());
    game.UndoMove();
    if (!marker) SwapSides();
}

// The state and engine switch are the caller's, such as stopped and off for Undo, or in play for
// ForceOtherMove.
void CGameFlow::TakeBackAndShow(int gameState, int engineOff) {
    const MoveCode taken = LastMove();
    TakeBackOne();
    game.gameState = gameState;
    game.engineOff = engineOff;
    IGameFlowView &v = View();
    v.InvalidateMove(taken);
    v.InvalidateMove(LastMove());
    RebuildAttackMarks();
    v.UpdateNow();
    v.RefreshMoveList();
    v.DrawSideToMove();
}

void CGameFlow::Undo() {
    if (game.currentEntry <= 0) return;
    StopAnalysisRun();
    DropResults();
    game.GetEngine().StopAndWait();
    // The search shown was of the position left.
    View().ClearThinkingLines();
    // The animation runs backwards: from the target square to the origin, with the captured piece
    // put back.
    const HistoryEntry &entry = game.history[game.currentEntry - 1];
    if (IsBoardMove(entry.move))
        View().AnimateMove(entry.movingPiece, MoveTo(entry.move), MoveFrom(entry.move), MoveTo(entry.move),
                           entry.capturedPiece);
    TakeBackAndShow(GAME_STOPPED, 1);
    IGameFlowView &v = View();
    v.GameChanged();
    game.dragging = 0;
    game.pickedSquare = OFF_BOARD;
    v.CancelBoardInput();
}

void CGameFlow::Redo() {
    StopAnalysisRun();
    StepForward(true);
    game.dragging = 0;
    game.pickedSquare = OFF_BOARD;
    View().CancelBoardInput();
}

// Does nothing at the last entry. A return of 1 from ReplayMove is what swaps the sides.
void CGameFlow::StepForward(bool animate) {
    if (game.currentEntry >= game.lastEntry) return;
    DropResults();
    game.GetEngine().StopAndWait();
    // The user's Redo leaves the position the search shown was of; an analysis step goes on to search the next.
    if (animate) View().ClearThinkingLines();
    const MoveCode previous = LastMove();
    if (game.ReplayMove() == 1) SwapSides();
    const MoveCode redone = LastMove();
    // A replayed result marker ends the game. A user's Redo stops it. An analysis step leaves the
    // state unchanged, so the analysis can go on.
    if (IsResultMarker(redone)) {
        game.gameState = GAME_OVER;
    } else if (animate) {
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    IGameFlowView &v = View();
    v.InvalidateMove(previous);
    if (animate && IsBoardMove(redone)) {
        const HistoryEntry &entry = game.history[game.currentEntry - 1];
        v.AnimateMove(entry.movingPiece, MoveFrom(redone), MoveTo(redone), MoveTo(redone), entry.capturedPiece);
    }
    v.InvalidateMove(redone);
    RebuildAttackMarks();
    v.UpdateNow();
    v.RefreshMoveList();
    v.DrawSideToMove();
    v.GameChanged();
}

void CGameFlow::GoToPly(int ply) {
    // It ignores a ply below 0, beyond lastEntry or equal to the current one.
    if (ply < 0 || ply == game.currentEntry || ply > game.lastEntry) return;
    StopAnalysisRun();
    DropResults();
    game.GetEngine().StopAndWait();
    View().ClearThinkingLines();
    const Board before = game.board;
    const MoveCode previous = LastMove();
    while (game.currentEntry > ply)
        TakeBackOne();
    while (game.currentEntry < ply) {
        const int at = game.currentEntry;
        if (game.ReplayMove() == 1) SwapSides();
        // If ReplayMove does not advance, the loop ends instead of spinning.
        if (game.currentEntry == at) break;
    }
    if (IsResultMarker(LastMove())) {
        game.gameState = GAME_OVER;
    } else {
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    IGameFlowView &v = View();
    // The board from before the jump is compared, so only squares that differ are repainted.
    for (int square = 0; square < BOARD_SIZE; ++square)
        if (before[square] != game.board[square]) v.InvalidateSquare(square);
    v.InvalidateMove(previous);
    v.InvalidateMove(LastMove());
    RebuildAttackMarks();
    v.RefreshMoveList();
    v.DrawSideToMove();
    v.GameChanged();
    game.dragging = 0;
    game.pickedSquare = OFF_BOARD;
    v.CancelBoardInput();
}

// ---------------------------------------------------------------------------------------------------------------
// Document steps

void CGameFlow::TurnBoardForHuman() {
    const auto &kind = game.header.kind;
    const bool blackHuman = kind[SideIndex(SIDE_BLACK)] == PLAYER_HUMAN;
    const bool redHuman = kind[SideIndex(SIDE_RED)] == PLAYER_HUMAN;
    const bool rotated = View().IsBoardRotated();
    // A lone human player is turned to the bottom of the board. With two humans or none the view
    // stays as it is.
    if ((blackHuman && !redHuman && !rotated) || (redHuman && !blackHuman && rotated)) {
        View().SetBoardRotated(!rotated);
        View().InvalidateBoard();
    }
}

// The game is only stored here. NewDocument loads it and keeps its index, path and record ID.
void CGameFlow::SetHandOffGame(std::unique_ptr<CGameFile> file, int index, const std::string &databasePath,
                               int32_t recordId) {
    handOffGame = std::move(file);
    handOffIndex = index;
    handOffPath = databasePath;
    handOffRecordId = recordId;
}

void CGameFlow::DropHandOffGame() {
    handOffGame.reset();
}

void CGameFlow::NewDocument() {
    // The engine is halted first, so no search runs while the game is replaced.
    HaltEngine();
    game.DiscardEdit();
    StopAnalysisRun();
    const bool handedOver = handOffGame != nullptr;
    // A handed-over game opens stopped and is not resumed. A new game clears the hand-off identity
    // and resumes at the end.
    if (handedOver) {
        std::string error;
        game.LoadGameFile(*handOffGame, error);
        handOffGame.reset();
        if (game.gameState == GAME_IN_PLAY) game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    } else {
        game.NewGame();
        handOffIndex = -1;
        handOffPath.clear();
        handOffRecordId = -1;
    }
    gameOverCode = GAME_OVER_NONE;
    avoidMove = NO_MOVE;
    stateBeforeSolution = game.gameState;
    RebuildAttackMarks();
    interrupt = true;
    TurnBoardForHuman();
    IGameFlowView &v = View();
    v.RefreshMoveList();
    v.InvalidateBoard();
    v.RefreshGameTitle();
    v.ClearThinkingLines();
    v.SetModified(false);
    v.Notice(NOTICE_STATE_CHANGED);
    v.GameChanged();
    v.RefillPlayers();
    if (!handedOver) Resume();
    v.RefreshClocks();
}

void CGameFlow::TakeCurrentUser() {
    // It acts only while the game is in play.
    if (game.gameState != GAME_IN_PLAY) return;
    game.header.FillHumanNames(game.currentUser);
    IGameFlowView &v = View();
    v.RefreshGameTitle();
    v.RefillPlayers();
}

// The shared tail of every load: the game is stopped with the engine off, and all views are
// refreshed. The engine is not resumed.
void CGameFlow::AfterLoad() {
    game.DiscardEdit();
    StopAnalysisRun();
    RebuildAttackMarks();
    game.engineOff = 1;
    game.gameState = GAME_STOPPED;
    gameOverCode = GAME_OVER_NONE;
    avoidMove = NO_MOVE;
    stateBeforeSolution = GAME_STOPPED;
    game.dragging = 0;
    game.pickedSquare = OFF_BOARD;
    TurnBoardForHuman();
    IGameFlowView &v = View();
    v.CancelBoardInput();
    v.GameChanged();
    v.RefreshMoveList();
    v.RefreshGameTitle();
    v.InvalidateBoard();
    v.ClearThinkingLines();
    v.RefillPlayers();
    v.RefreshClocks();
}

bool CGameFlow::LoadDocument(std::istream &in, std::string &error) {
    HaltEngine();
    // On failure the engine is resumed, so play continues as it was.
    if (!game.Serialize(in, error)) {
        // Nothing changed, the level and its clocks included: play goes on as before.
        Resume();
        return false;
    }
    interrupt = true;
    // A loaded document replaces any handed-over game and its database identity.
    handOffGame.reset();
    handOffIndex = -1;
    handOffPath.clear();
    handOffRecordId = -1;
    View().SetLevelMode(LIMIT_LOADED_GAME);
    AfterLoad();
    View().SetModified(false);
    return true;
}

bool CGameFlow::SaveDocument(std::ostream &out) {
    return game.Serialize(out);
}

bool CGameFlow::LoadGameText(std::string_view text, std::string &error) {
    // A running search is stopped before the engine is held, so that no later stop waits for it for ever.
    HaltEngine();
    interrupt = true;
    if (!game.LoadGameText(text, 0, error)) {
        Resume();
        return false;
    }
    AfterLoad();
    // A game from a text is marked modified, since no document file holds it.
    View().SetModified(true);
    return true;
}

void CGameFlow::CloseDocument() {
    DropResults();
    game.GetEngine().StopAndWait();
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void CGameFlow::SetComputingMode(int mode) {
    // The game analysis (mode 1) is started by its own dialog.
    if (mode == game.computingMode || mode == COMPUTE_ANALYSIS) return;
    // Normal mode ends here, with the analysed game left stopped. Any other mode goes on below and
    // starts.
    if (game.computingMode == COMPUTE_ANALYSIS) {
        // Leaving the analysis stops it where it stands, with the game as it was: normal computing restarts no
        // play on the analysed game (the engine would play over its later moves); the other modes then start.
        StopAnalysis();
        if (mode == COMPUTE_NORMAL) return;
    }
    // A solution started in a game that was not in play returns to that game's state instead of
    // starting play.
    if (game.computingMode == COMPUTE_FIND_SOLUTION && mode == COMPUTE_NORMAL && stateBeforeSolution != GAME_IN_PLAY) {
        LeaveSolution();
        return;
    }
    if (mode == COMPUTE_FIND_SOLUTION) stateBeforeSolution = game.gameState;
    game.computingMode = mode;
    avoidMove = NO_MOVE;
    // The common restart: suspend, drop the old job and clear engineOff through the interrupt, set
    // the game in play, then Resume schedules the new mode.
    Suspend();
    RaiseInterrupt();
    game.gameState = GAME_IN_PLAY;
    game.engineOff = 0;
    Resume();
}

// Unlike OnEngineResult, nothing is played. The game state recorded when the solution search began
// is restored.
void CGameFlow::LeaveSolution() {
    // The search in hand is dropped; the game is as it was before the search began, with its lines still shown.
    DropResults();
    game.GetEngine().StopAndWait();
    game.computingMode = COMPUTE_NORMAL;
    avoidMove = NO_MOVE;
    game.gameState = stateBeforeSolution;
    game.engineOff = 1;
    View().Notice(NOTICE_STATE_CHANGED);
    Idle();
}

void CGameFlow::StartAnalysis(const std::string &fileName, bool fromBeginning, const std::string &gameName) {
    if (game.computingMode == COMPUTE_ANALYSIS) return;
    game.analysisFileName = fileName;
    // GoToPly runs before the mode becomes analysis, so its StopAnalysisRun does nothing.
    if (fromBeginning) GoToPly(0);
    game.computingMode = COMPUTE_ANALYSIS;
    avoidMove = NO_MOVE;
    Suspend();
    game.StartAnalysis(gameName);
    RaiseInterrupt();
    game.gameState = GAME_IN_PLAY;
    game.engineOff = 0;
    View().RefreshGameTitle();
    Resume();
}

void CGameFlow::ForceOtherMove() {
    // With no move made there is nothing to take back.
    if (game.currentEntry <= 0) return;
    Suspend();
    const MoveCode taken = LastMove();
    TakeBackAndShow(GAME_IN_PLAY, 0);
    game.computingMode = COMPUTE_FORCE_OTHER;
    // The taken-back move becomes the move to avoid. engineOff is set here and cleared again by
    // the interrupt in ScheduleEngine.
    avoidMove = taken;
    game.engineOff = 1;
    RaiseInterrupt();
    Resume();
}

void CGameFlow::PauseGame() {
    // Toggles: any state other than stopped becomes stopped, and a stopped game is put back in
    // play and scheduled.
    if (game.gameState != GAME_STOPPED) {
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    } else {
        game.gameState = GAME_IN_PLAY;
        game.engineOff = 0;
        RaiseInterrupt();
        Resume();
    }
}

void CGameFlow::ClearSearchOnHumansTime() {
    // Returns at once only when no job runs and the last job kind was not a ponder.
    if (!jobRunning && runningKind != JOB_PONDER) return;
    DropResults();
    game.GetEngine().StopAndWait();
    View().ClearThinkingLines();
}

bool CGameFlow::OfferDraw() {
    // A draw is accepted only before the second ply; later the offer is refused with false.
    if (game.currentEntry >= 2) return false;
    ClearSearchOnHumansTime();
    if (game.gameState == GAME_IN_PLAY && !game.engineOff) {
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    GameOver(GAME_OVER_DRAW);
    return true;
}

void CGameFlow::Resign() {
    ClearSearchOnHumansTime();
    // When a human is to move, that human resigns and the other side wins. Otherwise the win goes
    // to the side to move, so a human on the other side resigns.
    if (game.gameState != GAME_OVER && game.header.kind[SideIndex(game.sideToMove)] == PLAYER_HUMAN)
        GameOver(game.otherSide);
    else
        GameOver(game.sideToMove);
}

void CGameFlow::MoveNow() {
    game.GetEngine().RequestMoveNow();
}

MoveCode CGameFlow::TakeHint() {
    // Each try reads hintMoves at hintPosition and advances the position. A hint counts only if it
    // is a legal move now.
    auto tryHint = [this]() -> MoveCode {
        const int index = game.hintPosition;
        const MoveCode hint = index >= 0 && index < HINT_LIST_SIZE ? game.hintMoves[index] & MOVE_MASK : NO_MOVE;
        ++game.hintPosition;
        if (hint == NO_MOVE) return NO_MOVE;
        const int end = game.GenerateLegalMoves(game.sideToMove, 1, 0);
        for (int i = game.listBounds[1]; i < end; ++i)
            if ((game.moveList[i] & MOVE_MASK) == hint) return hint;
        return NO_MOVE;
    };
    MoveCode hint = tryHint();
    if (hint != NO_MOVE) return hint;
    // If the current slot fails, the search starts once more from the first hint. If that also
    // fails, the position stays at 0. For example, a position past the list gives NO_MOVE, then
    // the first hint is tried.
    game.hintPosition = 0;
    hint = tryHint();
    if (hint == NO_MOVE) game.hintPosition = 0;
    return hint;
}

void CGameFlow::PlayersChanged() {
    // The running job is dropped and scheduling starts again with the changed players.
    Suspend();
    RaiseInterrupt();
    Resume();
    View().RefillPlayers();
}

void CGameFlow::SettingsChanged() {
    Suspend();
    RaiseInterrupt();
    Resume();
}

void CGameFlow::ClearHashTables() {
    HaltEngine();
    CEngine &engine = game.GetEngine();
    engine.ClearHashTables();
    engine.ClearEvalCache();
    // In edit mode the engine stays halted, because the editor's board is no position to search.
    if (game.editMode) return;
    RaiseInterrupt();
    Resume();
}

void CGameFlow::SetEditMode(bool on) {
    if (on == (game.editMode != 0)) return;
    IGameFlowView &v = View();
    // Entering edit mode halts the engine and remembers the modified flag, so CancelEdit can
    // restore it.
    if (on) {
        HaltEngine();
        interrupt = true;
        modifiedBeforeEdit = v.IsModified();
        v.CancelBoardInput();
        game.SetEditMode(1);
        v.ClearThinkingLines();
        v.InvalidateBoard();
        return;
    }
    v.CancelBoardInput();
    // Leaving edit mode keeps the edited position. The document is marked modified and the engine
    // restarts on it.
    game.SetEditMode(0);
    gameOverCode = GAME_OVER_NONE;
    avoidMove = NO_MOVE;
    RebuildAttackMarks();
    v.InvalidateBoard();
    v.DrawSideToMove();
    v.RefreshMoveList();
    v.RefreshGameTitle();
    v.SetModified(true);
    v.GameChanged();
    v.Notice(NOTICE_STATE_CHANGED);
    RaiseInterrupt();
    Resume();
}

void CGameFlow::CancelEdit() {
    if (!game.editMode) return;
    IGameFlowView &v = View();
    v.CancelBoardInput();
    game.CancelEdit();
    RebuildAttackMarks();
    v.InvalidateBoard();
    v.DrawSideToMove();
    v.RefreshMoveList();
    v.RefreshGameTitle();
    // Cancelling restores the game and the modified flag from before the edit.
    v.SetModified(modifiedBeforeEdit);
    v.GameChanged();
    v.RefillPlayers();
    v.Notice(NOTICE_STATE_CHANGED);
    RaiseInterrupt();
    Resume();
}

bool CGameFlow::IsTournamentGame() const {
    // A tournament game is one whose level mode carries the LEVEL_TOURNAMENT bit. Undo, redo,
    // hints, pausing and more are then refused.
    return (game.Options().engine.levelMode & LEVEL_TOURNAMENT) != 0;
}

bool CGameFlow::CanUndo() const {
    return game.currentEntry > 0 && !IsTournamentGame() && !game.editMode;
}

bool CGameFlow::CanRedo() const {
    return game.currentEntry < game.lastEntry && !IsTournamentGame() && !game.editMode;
}

static bool IsPlayMode(int mode) {
    return mode == COMPUTE_NORMAL || mode == COMPUTE_FORCE_OTHER;
}

bool CGameFlow::CanMoveNow() const {
    // Move Now is offered only while a think job, not a ponder, runs in a play mode.
    return jobRunning && runningKind == JOB_THINK && IsPlayMode(game.computingMode) && !IsTournamentGame();
}

bool CGameFlow::CanForceOtherMove() const {
    return game.currentEntry > 0 && game.gameState == GAME_IN_PLAY && !game.engineOff &&
           game.header.kind[SideIndex(game.otherSide)] == PLAYER_ENGINE && IsPlayMode(game.computingMode) &&
           !IsTournamentGame() && !game.editMode;
}

bool CGameFlow::CanPause() const {
    return game.gameState != GAME_OVER && !IsTournamentGame();
}

bool CGameFlow::CanOfferDraw() const {
    return game.gameState != GAME_OVER && game.header.kind[SideIndex(game.sideToMove)] == PLAYER_HUMAN &&
           IsPlayMode(game.computingMode);
}

bool CGameFlow::CanShowHint() const {
    return game.hintCount > 0 && !IsTournamentGame() && !game.editMode;
}

bool CGameFlow::CanResign() const {
    return game.gameState != GAME_OVER &&
           (game.header.kind[0] == PLAYER_HUMAN || game.header.kind[1] == PLAYER_HUMAN) &&
           IsPlayMode(game.computingMode);
}

// ---------------------------------------------------------------------------------------------------------------
// Clocks

int CGameFlow::ClockTick() {
    // Returns -1 when nothing needs repainting. Otherwise it returns the index of the side whose
    // clock to redraw.
    if (game.gameState != GAME_IN_PLAY || game.engineOff || holds > 0) return -1;
    // An analysis plays no move: the players' clocks stand still, and the total clock alone measures the time of
    // each analysed position. Nor is the search for a solution the time of a player.
    if (game.computingMode == COMPUTE_ANALYSIS || game.computingMode == COMPUTE_FIND_SOLUTION) {
        game.Clock().TickTotal();
        return -1;
    }
    const int index = SideIndex(game.sideToMove);
    // A human's clock does not run before the first move while no search runs. Only the
    // total-clock parity decides the redraw.
    if (game.header.kind[index] == PLAYER_HUMAN && game.currentEntry == 0 && !game.GetEngine().IsSearching())
        return game.Clock().Total() % 2 == 0 ? index : -1;
    const uint32_t total = game.Clock().Tick(index);
    // Time runs out only while the game is in play, so a finished game is never ended again.
    int remaining = 0;
    // Running out of time ends the game only in a tournament game. The other side wins, and the
    // loser's index is returned.
    if (IsTournamentGame() && game.IsTimeOver(index, remaining)) {
        GameOver(index == SideIndex(SIDE_BLACK) ? SIDE_RED : SIDE_BLACK);
        return index;
    }
    // A redraw is asked for only on ticks where the total is even.
    return total % 2 == 0 ? index : -1;
}

int CGameFlow::ClockSeconds(int sideIndex) const {
    if (sideIndex < 0 || sideIndex > 1) return 0;
    // Outside tournaments this is the side's used time. In a tournament it is the remaining time,
    // with 0 once time is over.
    if (!IsTournamentGame()) return game.Clock().SideSeconds(sideIndex);
    int remaining = 0;
    if (game.IsTimeOver(sideIndex, remaining)) return 0;
    return remaining;
}
