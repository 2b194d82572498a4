#pragma once

#include "engine/Position.h"
#include "engine/Types.h"
#include "game/BoardSurface.h"
#include "game/GameClock.h"
#include "game/GameHeader.h"
#include "game/GameOptions.h"
#include "game/GameText.h"
#include "game/GameUi.h"
#include "game/Remark.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CEngine;
class CGameFile;

// History words that close a game instead of recording a move; 100 is reserved and written by nothing.
constexpr MoveCode MOVE_RESERVED_MARKER = 100;
constexpr MoveCode MOVE_RED_WINS = 101;
constexpr MoveCode MOVE_BLUE_WINS = 102;
constexpr MoveCode MOVE_DRAW = 103;
constexpr MoveCode MOVE_NO_RESULT = 104;

// A ply record's score when the engine gave none.
constexpr int NO_SCORE = 20000;

// How a move was chosen (a ply record's origin): the user or a loaded game; otherwise the result of the engine's
// Think (THINK_BOOK 2, THINK_SEARCHED 3, THINK_FORCED 4).
constexpr int ORIGIN_USER = 0;

// What the engine thread does for the game.
enum ComputingMode : int {
    COMPUTE_NORMAL = 0,
    COMPUTE_ANALYSIS = 1,
    COMPUTE_ANALYSIS_ON_FLY = 2,
    COMPUTE_FIND_SOLUTION = 3,
    COMPUTE_FORCE_OTHER = 6,
};

// The game state: in play, over (a result marker was made or the document ended the game), or stopped.
constexpr int GAME_IN_PLAY = 0;
constexpr int GAME_OVER = 1;
constexpr int GAME_STOPPED = 2;

// Loading refuses a game that would leave no history entry for its closing result marker.
constexpr int MAX_LOADED_PLIES = HISTORY_SIZE - 1;

// The hint list holds the engine's predicted replies, one per finished iteration.
constexpr int HINT_LIST_SIZE = 200;

// Everything the game keeps about one ply besides its history entry.
struct PlyRecord {
    // The move's text in the current notation, or a result marker's text.
    std::string text;
    // The comment that follows the move.
    std::string comment;
    RemarkCode remark = 0;
    // The move's notation flags, taken before it was made.
    uint32_t notationFlags = 0;
    // 0 not judged, 1 the engine would have played another move, 2 the engine's move was played.
    int analysisMark = 0;
    // ORIGIN_USER or the engine's Think result.
    int origin = ORIGIN_USER;
    // The engine's score of the position after the move, from the mover's view; NO_SCORE for none.
    int score = NO_SCORE;

    void Reset() { *this = PlyRecord(); }
};

// One analysis search as the analysis run judges it: the engine's result (THINK_BOOK, THINK_SEARCHED,
// THINK_FORCED), its move, its score from the side to move's view (NO_SCORE when no search was made) and, when
// it preferred another move than the one played, its line as move texts each followed by a blank.
struct AnalysisSearch {
    int result = 0;
    MoveCode chosenMove = NO_MOVE;
    int score = NO_SCORE;
    std::string bestLine;
};

// "%A, %d %B %Y, %H:%M" of a time in local time, with English names.
std::string FormatAnalysisDate(std::time_t when);

// The move list's text of a result marker: "1-0 (Red wins)", "0-1 (Blue wins)", "0-0 (Draws)", "N/A"; empty for
// 100 and for any other word.
const char *MarkerText(MoveCode marker);

// "Black" for SIDE_BLACK, "White" otherwise: the report log's name of a side.
const char *SideLogName(int side);

// All 90 marker words to MARK_NONE.
void ClearBoardMarks(CellMarks &marks);
// Redraws every cell whose marker word is not MARK_NONE.
void DrawBoardMarks(IBoardSurface &surface, const CellMarks &marks);

// The one game of Kes: the position being played or edited, a ply record per history entry, the header, the
// engine, the board editor's snapshots, and the words that the board input, the engine turn and the analysis
// share. Only the user-interface thread changes it; the engine searches its own copy of the position.
//
// MakeMove and UndoMove leave the side to move as it is: the caller swaps the two sides afterwards.
class CGame : public CPosition {
public:
    // The engine's tables and the database path are taken from `options`.
    explicit CGame(const GameOptions &options = GameOptions());
    ~CGame() override;
    CGame(const CGame &) = delete;
    CGame &operator=(const CGame &) = delete;

    // --- Moves, history and ply records ---
    const std::string &GetMoveText(int ply) const;
    const std::string &GetPlyComment(int ply) const;
    // The move's text directly followed by its remark's text.
    std::string GetMoveTextWithRemark(int ply) const;
    // A marker's move-list text, else the entry's move in the notation of the options with its stored flags.
    std::string GetHistoryMoveText(int entry) const;
    std::string GetLastMoveText() const;
    // Makes a move, or records a result marker (100..104), at the current entry; discards the redo tail. False,
    // with nothing changed, when the history is full or the move does not start on a piece.
    bool MakeMove(MoveCode move, int origin);
    // Takes back the entry before the current one: 1 for a move, 0 at the start or for a marker (which is
    // stepped over all the same). The ply records and the redo tail stay.
    int UndoMove();
    // Re-makes the entry at the current one from the redo tail: 1 for a move, 0 for a marker or at the end.
    int ReplayMove();
    // 0 when the game is over, else whether the header names a human for the side index.
    int IsHumanToMove(int sideIndex) const;
    void NewGame();
    // Every move text from the start to the end of the redo tail, in the notation of the options; the book moves
    // in the status line too.
    void RefreshMoveTexts();
    // Replaces the game with a game file's: start board and side, moves replayed with the movement rules and
    // the own king's safety, remarks, comments, header and clocks. 1 when every move was made. 0 with the
    // reason in `error` when a move is not legal (the moves before it stay made), and 0 with the game unchanged
    // when the start board is not a valid setup or the game is longer than MAX_LOADED_PLIES.
    int LoadGameFile(const CGameFile &file, std::string &error);
    // Parses a game text (the game with that index, 0 the first) and loads it: 1 when the game was replaced (an
    // illegal move leaves it loaded up to that move, with the reason in error). Parse errors and an illegal move
    // ask the user first through the "Error parsing game" question; Cancel, an unreadable text or a refused game
    // leave the game unchanged and give 0.
    int LoadGameText(std::string_view text, int gameIndex, std::string &error);
    // The document's file: storing writes the game text; loading reads a game file (asking which game when it
    // holds several; a cancelled choice or an empty file gives the initial position), asks about parse errors and
    // an illegal move as LoadGameText does, and loads it. Loading fails, with the reason in error, when the game is not replaced; an illegal move loads the
    // game up to it and succeeds with the reason in error.
    bool Serialize(std::ostream &out) const;
    bool Serialize(std::istream &in, std::string &error);
    // The whole game in the text game format (GameText.cpp), with the clocks' times used as its clock times.
    std::string GetGameText() const;
    // The move section alone, every move of the history (the redo tail too) up to a result marker.
    std::string GetMovesText() const;
    // Those moves with what the game text writes of them.
    std::vector<GamePly> GetWrittenPlies() const;
    // The "SETUP{" block of the start position, or an empty text for a game from the standard start.
    std::string GetSetupText() const;
    // The "DIAG{" block of a board with the side to move; the block names move moveNumber + 1.
    std::string GetBoardDiagram(const Board &board, int side, int moveNumber) const;

    // --- Board input (the view passes its mouse events) ---
    // 1 when the press completed a click-click move: the pending move (chosenMove, choiceKind) is then set.
    int OnBoardLButtonDown(IBoardSurface &surface, BoardPoint point, CellMarks &markers, const CellMarks *attackMarks);
    void OnBoardMouseMove(IBoardSurface &surface, BoardPoint point, CellMarks &markers);
    // 1 when the drop completed a move: the pending move is then set.
    int OnBoardLButtonUp(IBoardSurface &surface, BoardPoint point);
    // The move guide's marks of the piece on a square, over a copy of the attack marks when given and "MGCa" is
    // on.
    void MarkLegalTargets(CellMarks &markers, int square, const CellMarks *attackMarks);
    void MarkAttackedPieces(CellMarks &marks);

    // --- Board editor (GameEditor.cpp) ---
    // Enters (1) or leaves (0) the editor; nothing when it is already so. Entering keeps the whole game for
    // CancelEdit and takes the board as snapshot 0. Leaving starts a game without moves from the edited board
    // with the saved side to move.
    void SetEditMode(int on);
    // Leaves the editor with the game as it was when the editor was entered (board, moves, redo tail, ply
    // records, header, state). False when the editor is off.
    bool CancelEdit();
    // Leaves the editor keeping the game as it now is (a new or a loaded game has replaced the edited board).
    void DiscardEdit();
    void EditClearBoard();
    void EditInitialPosition();
    void EditMovePiece(int from, int to);
    void EditPutPiece(PieceCode piece, int square);
    void EditRemovePiece(int square);
    // 1 when the board moved to another snapshot.
    int EditUndo(int n);
    int EditRedo(int n);
    int EditGoTo(int k);
    // Each side's king in its palace, the kings not facing on an open column, no pawns standing on both of the
    // rows before the river on one column; and a board the engine can take (no piece where it may not stand,
    // no more pieces of a kind than a side has).
    int IsEditBoardValid() const;
    // Whether one more such piece (side and type, whatever its slot) may go on the board.
    bool CanAddPiece(PieceCode piece) const;
    // Starts dragging a new piece from the palette: nothing while a drag runs or when the editor is off.
    void BeginPaletteDrag(IBoardSurface &surface, PieceCode piece, BoardPoint point);
    void FreeEditSnapshots();

    // --- Game analysis (GameAnalysis.cpp) ---
    // Begins a run at the current position: marks cleared, the file's header, the header comment when "AnCo".
    void StartAnalysis(const std::string &gameName);
    void StartAnalysis(const std::string &gameName, std::time_t now);
    // One step in three parts around the engine's search, so that the search can run on the engine thread:
    // BeginAnalysisStep answers 0 when the run has ended (nothing to search), TakeAnalysisSearch reads the
    // search's outcome from the engine, FinishAnalysisStep judges and comments. The caller then steps forward.
    int BeginAnalysisStep();
    AnalysisSearch TakeAnalysisSearch(int thinkResult);
    void FinishAnalysisStep(const AnalysisSearch &search);
    // The three parts on the calling thread: 1 when the run goes on, 0 when it had ended.
    int AnalyseMove();
    void StoreAnalysisScore();
    // Appends to the analysis file when "AnTx" is on; false when the file could not be written.
    bool AppendAnalysisText(const std::string &text);
    std::string GetAnalysisFileName() const { return analysisFileName; }
    // The move at the head of the redo tail; NO_MOVE at the end or before a result marker.
    MoveCode NextPlayedMove() const;

    // --- Engine turn ---
    // Clears the picked square.
    void PrepareEngine();
    // The engine's turn in three steps, so that the window layer can copy the position on its own thread and
    // search on the engine thread: BeginEngineSearch (hint list, log line of the human's move, the pane's title,
    // the position and a copy of the engine's options into the engine), the engine's Think, FinishEngineSearch
    // (pending move, hint list).
    // RunEngineSearch does all three and answers Think's result.
    int RunEngineSearch(uint32_t mode, MoveCode avoid);
    void BeginEngineSearch();
    void FinishEngineSearch(int thinkResult);
    bool CanPonder() const;
    // Pondering in the same three steps: BeginPonder (the pane's title, the position and the options into the
    // engine), the
    // engine's Ponder, FinishPonder (the pondered answer and the pending move).
    void Ponder();
    void BeginPonder();
    void FinishPonder();
    // The engine's last score into the ply records of the last made ply, as MakeMove does.
    void StoreEngineScore();
    bool IsInBook() const;
    // The opening book that the game and its engine play from; null for none. The owner keeps the book while
    // the game lives and hands it in while no search runs.
    void SetBook(const COpeningBook *openingBook);
    const COpeningBook *Book() const { return book; }
    // The book moves of the game's book (none without a book), as CPosition::GenerateBookMoves.
    int GenerateBookMoves(int side, int list, int mirror);
    using CPosition::GenerateBookMoves;
    // The opening's name and the next book moves in the status line; out of the book an opening text shown
    // before gives way to "Ready".
    void UpdateOpeningStatus();
    // The text UpdateOpeningStatus shows; false when it shows nothing.
    bool GetOpeningStatusText(std::string &text);
    bool HasFewerThanTwoPlies() const { return currentEntry < 2; }
    // The tournament time test of a side index: true when its remaining time is below one second.
    bool IsTimeOver(int sideIndex, int &remainingSeconds) const;
    // Copies the position into the engine's own: board, sides, lists, counts, history and keys.
    void CopyPositionToEngine();

    // The options handed down by the program; the engine takes its share at every search start, the database
    // path is read when the game is made. The move texts already made keep their notation (RefreshMoveTexts).
    const GameOptions &Options() const { return options; }
    void SetOptions(const GameOptions &newOptions) { options = newOptions; }

    CEngine &GetEngine() { return *engine; }
    const CEngine &GetEngine() const { return *engine; }
    CGameHeader &GetHeader() { return header; }
    const CGameHeader &GetHeader() const { return header; }
    // The game's clocks: a new game resets them, a loaded one sets them from its header's clock times, each
    // move records its mover's counter, and the game text writes them into the header.
    CGameClock &Clock() { return gameClock; }
    const CGameClock &Clock() const { return gameClock; }
    // The window layer's services; none (silent defaults) when null.
    void SetUi(IGameUi *newUi) { ui = newUi; }

    // --- Data ---
    // Record i belongs to history entry i (the move from ply i to ply i + 1).
    std::array<PlyRecord, HISTORY_SIZE> plyRecords;

    // Board input: OFF_BOARD means no square. A drag source outside the board is the editor's palette.
    int dragging = 0;
    int dragSource = OFF_BOARD;
    int dropSquare = OFF_BOARD;
    PieceCode draggedPiece = EMPTY;
    int highlightedSquare = OFF_BOARD;
    int pickedSquare = OFF_BOARD;

    // Board editor: snapshot 0 is the board when the editor was entered.
    std::vector<Board> editSnapshots;
    int editSnapshotIndex = 0;
    int editLastSnapshot = 0;
    int editMode = 0;
    // The side to move when editing began; the side-to-move commands change it while editing.
    int savedSide = SIDE_RED;

    CGameHeader header;
    int gameState = GAME_IN_PLAY;
    std::unique_ptr<CEngine> engine;
    // Set by the document when the engine must neither play nor ponder in this game; no score is stored then.
    int engineOff = 0;

    // Analysis.
    std::string analysisFileName;
    std::string lastBestLine;
    int analysisDone = 0;
    int lastAnalysisResult = 0;
    int lastAnalysisScore = NO_SCORE;
    MoveCode analysisBestMove = NO_MOVE;
    // The analysis file could not be written in this run (the user was told once).
    bool analysisWriteFailed = false;
    std::atomic<int> computingMode{COMPUTE_NORMAL};

    // The engine's answer found while pondering (read by the view).
    MoveCode ponderedAnswer = NO_MOVE;

    // The engine's predicted replies and the Hint command's read position.
    std::array<MoveCode, HINT_LIST_SIZE> hintMoves{};
    int hintCount = 0;
    int hintPosition = 0;

    // The program's current user, who fills an empty human player's name at a new game (set by the window layer).
    CurrentUser currentUser;

private:
    void ClearHintList();
    // LoadGameFile; replaced tells whether the game was replaced (also when a move was not legal).
    int ReplaceWithGameFile(const CGameFile &file, std::string &error, bool &replaced);
    void StoreScore();
    bool IsMoveLegal(int from, int to);
    bool IsPositionInBook() const;
    void RecordEditSnapshot();
    IGameUi &Ui() const;

    // The game as it was when the editor was entered.
    struct EditEntryState {
        CPosition position;
        std::array<PlyRecord, HISTORY_SIZE> plyRecords;
        CGameHeader header;
        int gameState = GAME_IN_PLAY;
        int engineOff = 0;
    };
    std::unique_ptr<EditEntryState> editEntry;

    GameOptions options;
    const COpeningBook *book = nullptr;
    CGameClock gameClock;
    IGameUi *ui = nullptr;
    // A game was started since the program began (the players may then change sides).
    bool gameStarted = false;
    // The status line shows an opening text of UpdateOpeningStatus.
    bool openingStatusShown = false;
};

