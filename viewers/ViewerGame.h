#pragma once

#include "engine/Types.h"
#include "game/GameHeader.h"
#include "viewers/EndgameDatabase.h"
#include "viewers/ViewerBoardDrawer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CGameDatabase;

// Which program a viewer game serves: the endgame viewer starts on an empty board with its endgame
// criteria; the database browser starts from the initial position.
enum class ViewerProgram { Yaxo, Lumo };

// The game of the two viewers: a board of cells (side code | piece type, 7 empty), piece lists, a history of
// 1000 plies with a redo tail and one notation text per ply, a position key with Kes's key values, its own
// move generator and legality filter, and the mouse input of the board. The endgame viewer's database,
// criteria and solving line are members too.
class CViewerGame {
public:
    struct HistoryRecord {
        MoveCode move = NO_MOVE;
        uint32_t movingPiece = EMPTY;
        uint32_t capturedPiece = EMPTY;
        uint64_t keyBefore = 0;
    };

    static constexpr int MOVE_BUFFER_SIZE = 4095;
    static constexpr int LEVEL_COUNT = 8;

    explicit CViewerGame(ViewerProgram program = ViewerProgram::Yaxo);

    // Set-up.
    void NewGame();
    void NewGameCounted();
    void ResetPieceLists();
    void RebuildPieceLists();
    void ComputeKey();
    void ResetHistory();
    void RecountPieces();
    static int FirstSlotOfType(int type);
    static int SlotType(int slot);

    // Lumo: loads game n of the database's games index (its header, comment, start board and moves) and stays
    // at its last position; 1 when the game's record was read, else 0 with the game new.
    int LoadGame(CGameDatabase &database, int n);

    // Moves. Nothing here swaps the side to move: the callers do.
    int MakeMove(MoveCode move);
    void TakeBack();
    void MakeMoveWithText(MoveCode move);
    std::string LastMoveText() const;
    std::string HistoryMoveText(int record) const;
    const std::string &GetPlyText(int ply) const;
    void GoToPly(int ply);
    void SwapSide();

    // Move generation and legality.
    int GenerateMoves(int side, int level);
    bool IsBlackKingAttacked() const;
    bool IsRedKingAttacked() const;
    bool IsFileClear(int a, int b) const;
    int LegalMoves(int side);
    int LegalMovesAtLevel(int side, int level);
    bool IsLegalMove(MoveCode move);
    static bool IsPieceAllowedOn(uint32_t piece, int square);
    int LevelCount(int level) const { return bound_[level + 1] - bound_[level]; }
    MoveCode LevelMove(int level, int i) const { return moves_[bound_[level] + i]; }

    // Mouse input of the board.
    void OnLButtonDown(IViewerBoardDrawer &drawer, int x, int y);
    void OnMouseMove(IViewerBoardDrawer &drawer, int x, int y);
    int OnLButtonUp(IViewerBoardDrawer &drawer, int x, int y);

    // Notation: the text of a move of a piece (a cell value).
    std::string MoveToText(uint32_t piece, MoveCode move, int flags) const;

    // Endgame database and criteria.
    void BuildPlacementTable();
    bool LoadDatabase();
    bool LoadDatabase(const std::filesystem::path &path);
    // Uses these entries as the database (at most one per position index).
    void SetDatabase(std::vector<EndgameDbEntry> entries);
    EndgamePositionIndex PositionIndex() const;
    void SetupFromIndex(EndgamePositionIndex index);
    void SetDefaultCriteria();
    void ScanDatabase();
    bool MeetsCriteria(EndgamePositionIndex index) const;
    // The criteria dialog's OK: the range in moves (either order), the point flags; rescans, selects the first
    // position. Result as SelectPosition.
    int ApplyCriteria(uint32_t fromMoves, uint32_t toMoves, const std::array<bool, 7> &elephantPoints,
                      const std::array<bool, 5> &advisorPoints);

    // Solving line.
    int SelectPosition(int n);
    bool IsKrkaaee() const;
    void Solve();
    int BestLineStep();

    // State.
    const std::array<uint32_t, BOARD_SIZE> &Cells() const { return cells_; }
    uint32_t Cell(int square) const { return cells_[square]; }
    void SetCell(int square, uint32_t value) { cells_[square] = value; }
    int SideToMove() const { return side_; }
    int OtherSide() const { return otherSide_; }
    void SetSideToMove(int side);
    uint64_t Key() const { return key_; }
    static uint64_t PieceKey(uint32_t piece, int square);
    int CurrentPly() const { return current_; }
    int EndPly() const { return end_; }
    // The game began from the initial position with red to move (not from a set-up board).
    bool StartsFromInitialPosition() const;
    bool IsHistoryFull() const { return current_ >= HISTORY_SIZE; }
    // Records past the 1000 of the game, written only while the legality filter and the solver try moves.
    static constexpr int SCRATCH_RECORDS = 2;
    const HistoryRecord &History(int record) const { return history_[record]; }
    uint8_t PieceSquare(int sideIndex, int slot) const { return pieceList_[sideIndex][slot]; }
    int PieceCount(int sideIndex, int type) const { return pieceCount_[sideIndex][type]; }
    MoveCode UserMove() const { return userMove_; }
    bool IsDragging() const { return dragging_; }
    bool ModifyMode() const { return modify_; }
    void SetModifyMode(bool on) { modify_ = on; }
    int NotationFlag() const { return notationFlag_; }
    void SetNotationFlag(int flag) { notationFlag_ = flag; }
    const std::string &StatusText() const { return statusText_; }
    // The header of the game the database browser loaded.
    CGameHeader &Header() { return header_; }
    const CGameHeader &Header() const { return header_; }

    // Endgame state.
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    EndgameDbEntry Entry(EndgamePositionIndex index) const { return entries_[index]; }
    const std::string &DatabaseError() const { return databaseError_; }
    uint32_t LargestDistance() const { return largestDistance_; }
    uint32_t FromPlies() const { return fromPlies_; }
    uint32_t ToPlies() const { return toPlies_; }
    void SetRange(uint32_t fromPlies, uint32_t toPlies);
    const std::array<bool, 7> &ElephantPoints() const { return elephantPoints_; }
    const std::array<bool, 5> &AdvisorPoints() const { return advisorPoints_; }
    int MatchingCount() const { return matchingCount_; }
    int PositionNumber() const { return positionNumber_; }
    void SetPositionNumber(int n) { positionNumber_ = n; }

private:
    void AddMove(int from, int to);
    void PlacePiece(int square, uint32_t piece);
    int FindSlot(int sideIndex, int square) const;
    bool IsKingAttacked(int side) const;
    int RedChoice(bool atStart, MoveCode &best);
    int BlackChoice(MoveCode &best);
    void PlayLineMove(MoveCode move);
    EndgameValue ValueAfterMove(bool blackToMove) const;

    ViewerProgram program_;
    std::array<uint32_t, BOARD_SIZE> cells_{};
    int side_ = SIDE_RED;
    int otherSide_ = SIDE_BLACK;
    MoveCode userMove_ = NO_MOVE;
    std::array<HistoryRecord, HISTORY_SIZE + SCRATCH_RECORDS> history_{};
    int current_ = 0;
    int end_ = 0;
    uint64_t key_ = 0;
    std::array<MoveCode, MOVE_BUFFER_SIZE> moves_{};
    std::array<int, LEVEL_COUNT + 2> bound_{};
    std::array<std::array<uint8_t, PIECE_SLOTS>, 2> pieceList_{};
    std::array<std::array<int, 7>, 2> pieceCount_{};
    bool dragging_ = false;
    int pickedSquare_ = OFF_BOARD;
    int dropSquare_ = OFF_BOARD;
    uint32_t draggedPiece_ = EMPTY;
    bool modify_ = false;
    int notationFlag_ = 1;
    std::array<std::string, HISTORY_SIZE> notes_;
    std::string statusText_;
    CGameHeader header_;

    std::vector<EndgameDbEntry> entries_;
    bool databasePending_ = true;
    std::string databaseError_;
    uint32_t largestDistance_ = 0;
    uint32_t fromPlies_ = 20;
    uint32_t toPlies_ = 34;
    std::array<bool, 7> elephantPoints_{};
    std::array<bool, 5> advisorPoints_{};
    int matchingCount_ = 0;
    int positionNumber_ = 0;
};
