#pragma once

#include "app/ClockBar.h"
#include "app/ReportBar.h"
#include "app/ScoreChart.h"
#include "app/ThinkingBar.h"
#include "engine/EngineObserver.h"
#include "game/BoardSurface.h"
#include "game/GameFlow.h"
#include "platform/ReportMailbox.h"

#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CKesDoc;
class wxDC;

// The board window of Kes: draws the game through the board drawer, passes the mouse to the game's board input,
// counts the game clocks, shows the engine's considered moves and animates its moves. It is the game flow's
// window side and the engine's observer (whose calls it hands to the user-interface thread).
class CKesView : public wxWindow, public IBoardSurface, public IGameFlowView, public IEngineObserver {
public:
    CKesView(wxWindow *parent, CKesDoc *doc);
    ~CKesView() override;

    CKesDoc *GetDocument() const { return doc; }

    // The clock text of a side index: "  %d:%02d:%02d  " of the seconds its clock shows.
    void UpdateClock(int sideIndex);
    // The level shows in both clocks (the time used, or the time left in a tournament game) and in the
    // thinking pane's title: both follow it after a change.
    void ShowLevel();
    void FitBoard();
    // Shows the hint arrow for about two seconds.
    void ShowHint(MoveCode move);
    bool IsHintShown() const { return hintShown; }
    MoveCode HintMove() const { return hintMove; }
    const std::array<MoveCode, 3> &MoveMarkers() const { return moveMarkers; }
    const std::string &CaptionText() const { return captionText; }
    // The board as shown: the game's, with a lifted piece taken off and an animation's cover.
    Board ShownBoard() const;
    // Renders the view as it is painted.
    void Render(wxDC &dc);
    // The board editor's palette drag at the mouse's position: the view takes the mouse and drops the piece
    // where the button is released.
    void BeginPaletteDrag(PieceCode piece);

    // IBoardSurface.
    int HitTest(BoardPoint point) const override;
    void RedrawCell(int square) override;
    void UpdateNow() override;
    void SetLiftedSquare(int square) override;
    void BeginDrag(PieceCode piece, BoardPoint point) override;
    void MoveDrag(BoardPoint point) override;
    void EndDrag() override;

    // IGameFlowView. The engine thread's results are taken up by a timer, so that input, paint and the clocks get
    // through between them however quickly a result follows the move before.
    void Post(std::function<void()> task) override;
    void InvalidateSquare(int square) override;
    void InvalidateBoard() override;
    void AnimateMove(PieceCode piece, int from, int to, int coverSquare, PieceCode coverPiece) override;
    void DrawSideToMove() override;
    // The panes that show the game beside the board: the move list with its title strip, and the score chart.
    // Either may go before the view; the view then leaves it out.
    void ShowGameIn(CReportBar *report, CScoreChart *chart);
    // The panes of the game clocks and of the engine's thinking; either may likewise go before the view.
    void ShowClocksAndThinkingIn(CClockBar *clocks, CThinkingBar *thinking);
    void RefreshMoveList() override;
    void RefreshGameTitle() override;
    void RefreshClocks() override;
    void ClearThinkingLines() override;
    void SetThinkingState(ThinkingState state) override;
    void PlaySoundEvent(int event) override;
    void SetModified(bool modified) override;
    bool IsModified() const override;
    void GameChanged() override;
    void GameOverNotice(int code) override;
    void RefillPlayers() override;
    void Notice(FlowNotice notice) override;
    void SetLevelMode(int levelMode) override;
    bool IsBoardRotated() const override;
    void SetBoardRotated(bool rotated) override;
    void CancelBoardInput() override;

    // IEngineObserver: may be called on any thread; the report mailbox takes the calls to the user-interface
    // thread, where they take effect a few times a second at most.
    void SetThinkingLine(ThinkingLine line, const std::string &text) override;
    void SetMoveMarkers(uint32_t expectedReply, uint32_t bestMove, uint32_t predictedReply) override;
    void ClearMoveMarkers() override;
    void SetCaptionText(const std::string &text) override;

    // The engine thread's report for the thinking pane and the board; delivered by one event however much it
    // writes.
    kes::ReportMailbox &ReportMailbox() { return reportMailbox; }
    // Hands the mailbox's unread lines and mode to the thinking pane, its markers and caption to the board.
    void DeliverReport();

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnLeftDoubleClick(wxMouseEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);
    void OnClockTimer(wxTimerEvent &event);
    void OnHintTimer(wxTimerEvent &event);
    // The report's wake-up: delivers now, or once the take interval has passed.
    void OnReportWakeUp();
    void OnResultTimer(wxTimerEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void DrawCaptionBand(wxDC &dc);
    void ApplyMoveMarkers(const std::array<MoveCode, 3> &markers);
    void ApplyClearMarkers();
    void ApplyCaptionText(const std::string &text);
    void InvalidateMarkers();

    CKesDoc *doc;
    CellMarks legalTargets{};
    MoveCode hintMove = NO_MOVE;
    bool hintShown = false;
    int hintTicks = 0;
    std::array<MoveCode, 3> moveMarkers{NO_MOVE, NO_MOVE, NO_MOVE};
    std::string captionText;
    int liftedSquare = OFF_BOARD;
    int coverSquare = OFF_BOARD;
    PieceCode coverPiece = EMPTY;
    wxTimer clockTimer;
    wxTimer hintTimer;
    wxTimer reportTimer;
    wxTimer resultTimer;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    bool resultWakeUpPending = false;
    kes::ReportMailbox reportMailbox;
    wxWeakRef<CReportBar> reportPane;
    wxWeakRef<CScoreChart> chartPane;
    wxWeakRef<CClockBar> clockPane;
    wxWeakRef<CThinkingBar> thinkingPane;
};
