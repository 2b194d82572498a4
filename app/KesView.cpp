/*
 * The board window: it paints the game's board through the document's board drawer, passes mouse
 * input to the game's board handlers, keeps the clock display, and animates moves. The constructor
 * registers the view with the game flow and the engine, then starts the engine thread; the
 * destructor stops the timers and detaches the view again. Engine reports may arrive on any thread
 * and are stored in a report mailbox, whose wake-up is moved to the window thread with CallAfter
 * and spaced out by a one-shot timer. Tasks the flow posts are queued under a mutex and run
 * together by a second one-shot timer.
 */
#include "app/KesView.h"

#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/GameTitleStatic.h"
#include "app/KesDoc.h"
#include "app/ReportBar.h"
#include "app/ScoreChart.h"
#include "app/ThinkingBar.h"
#include "app/model/Settings.h"
#include "draw/BoardDrawer.h"
#include "draw/DrawRoutines.h"
#include "engine/Engine.h"
#include "platform/wx/BlitPaintDC.h"
#include "platform/wx/Text.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <chrono>

namespace {

// Colours (0x00BBGGRR) of the hint arrow and of the three engine markers.
constexpr uint32_t HINT_COLOUR = 0xFF0000;
constexpr uint32_t MARKER_COLOURS[3] = {0x00FFFF, 0x00FF00, 0x0011FF};
constexpr uint32_t CAPTION_BACKGROUND = 0xE7E7E7;
// Height in pixels of the caption band at the bottom of the client area; DrawCaptionBand and
// ApplyCaptionText must use the same strip so that the refresh covers what is drawn.
constexpr int CAPTION_HEIGHT = 30;

// Result markers and moves with a square off the board are neither drawn nor invalidated; every
// hint, marker and last-move path goes through this test first.
bool BothSquaresOnBoard(MoveCode move) {
    return !IsResultMarker(move) && MoveFrom(move) < BOARD_SIZE && MoveTo(move) < BOARD_SIZE;
}

} // namespace

// The mailbox's wake-up can be called on the engine thread, so it only queues OnReportWakeUp onto
// the window thread through CallAfter.
CKesView::CKesView(wxWindow *parent, CKesDoc *document)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      doc(document), captionText("Welcome to Kesto"), clockTimer(this, ID_CLOCK_TIMER), hintTimer(this, ID_HINT_TIMER),
      reportTimer(this, ID_REPORT_TIMER), resultTimer(this, ID_RESULT_TIMER),
      reportMailbox([this] { CallAfter([this] { OnReportWakeUp(); }); }) {
    // The paint style leaves the background to OnPaint, which has no gaps to leave: Render tiles
    // the whole client area before drawing anything else.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // No legal-target overlay is shown until a drag fills this array.
    legalTargets.fill(MARK_NONE);
    Bind(wxEVT_PAINT, &CKesView::OnPaint, this);
    Bind(wxEVT_SIZE, &CKesView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CKesView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CKesView::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CKesView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CKesView::OnLeftDoubleClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CKesView::OnContextMenu, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKesView::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CKesView::OnClockTimer, this, ID_CLOCK_TIMER);
    Bind(wxEVT_TIMER, &CKesView::OnHintTimer, this, ID_HINT_TIMER);
    Bind(wxEVT_TIMER, [this](wxTimerEvent &) { DeliverReport(); }, ID_REPORT_TIMER);
    Bind(wxEVT_TIMER, &CKesView::OnResultTimer, this, ID_RESULT_TIMER);

    LoadDrawerIcons();
    // Ticks twice a second; OnClockTimer redraws only the side that ClockTick reports, if any.
    clockTimer.Start(500);
    // The view is made the flow's view, the report mailbox's owner and the engine's observer
    // before the engine thread starts, so the thread's first reports already have a receiver.
    CGameFlow &flow = doc->Flow();
    flow.SetView(this);
    doc->SetReportMailbox(&reportMailbox);
    flow.Game().GetEngine().SetObserver(this);
    flow.StartEngineThread();
}

CKesView::~CKesView() {
    // The timers stop first, so that no tick reaches a view whose members are being destroyed.
    clockTimer.Stop();
    hintTimer.Stop();
    reportTimer.Stop();
    resultTimer.Stop();
    if (doc) {
        // The engine thread must not report to a window that is gone.
        doc->CloseAtExit();
        doc->Game().GetEngine().SetObserver(nullptr);
        doc->SetReportMailbox(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

Board CKesView::ShownBoard() const {
    Board shown = doc->Game().board;
    // A lifted piece follows the mouse as a drag image, so its square is drawn empty beneath it.
    if (liftedSquare >= 0 && liftedSquare < BOARD_SIZE) shown[liftedSquare] = EMPTY;
    // During an animation the cover square shows coverPiece in place of the game's piece.
    if (coverSquare >= 0 && coverSquare < BOARD_SIZE) shown[coverSquare] = coverPiece;
    return shown;
}

void CKesView::OnPaint(wxPaintEvent &) {
    kes::BlitPaintDC dc(this);
    Render(dc);
}

void CKesView::Render(wxDC &dc) {
    const CSettings &settings = doc->Settings();
    CGame &game = doc->Game();
    const wxSize size = GetClientSize();
    TileTexture(dc, wxRect(0, 0, size.x, size.y), 2, false, settings.m_nBgBm);

    // While dragging with m_nMGui set, the overlay shows the dragged piece's legal targets;
    // otherwise, with m_nMGCa set, it shows the flow's attack marks. Edit mode shows neither.
    const uint32_t *overlay = nullptr;
    if (settings.m_nMGui && game.dragging && !game.editMode)
        overlay = legalTargets.data();
    else if (settings.m_nMGCa && !game.editMode)
        overlay = doc->Flow().attackMarks.data();
    // Edit mode has no last-move highlight, and a result marker is not highlighted either.
    MoveCode lastMove = game.editMode ? NO_MOVE : doc->Flow().LastMove();
    if (!BothSquaresOnBoard(lastMove)) lastMove = NO_MOVE;
    const Board shown = ShownBoard();
    CBoardDrawer &drawer = doc->Drawer();
    drawer.DrawBoard(dc, shown.data(), lastMove, game.pickedSquare, overlay);

    if (hintShown && BothSquaresOnBoard(hintMove))
        drawer.DrawArrow(dc, MoveFrom(hintMove), MoveTo(hintMove), ColourFromRef(HINT_COLOUR));
    // The engine's marker arrows are hidden in tournament games; ApplyMoveMarkers then also skips
    // their invalidation.
    if (!doc->Flow().IsTournamentGame())
        for (int i = 0; i < 3; ++i)
            if (BothSquaresOnBoard(moveMarkers[i]))
                drawer.DrawArrow(dc, MoveFrom(moveMarkers[i]), MoveTo(moveMarkers[i]),
                                 ColourFromRef(MARKER_COLOURS[i]));
    DrawCaptionBand(dc);
    drawer.DrawSideToMove(dc, game.sideToMove);
    // The moving piece is drawn last so that it lies above the arrows and the caption.
    drawer.DrawMovingPiece(dc);
}

void CKesView::DrawCaptionBand(wxDC &dc) {
    if (!doc->Settings().m_nCoa) return;
    const wxSize size = GetClientSize();
    wxRect band(0, size.y - CAPTION_HEIGHT, size.x, CAPTION_HEIGHT);
    // Example: in a 400×300 client the band starts as (0,270,400,30); after Deflate(5) it is
    // (5,275,390,20), the bevel's frame, and after Deflate(1) its inside is (6,276,388,18).
    band.Deflate(5);
    DrawBevel(dc, band, 1, true);
    band.Deflate(1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColourFromRef(CAPTION_BACKGROUND)));
    dc.DrawRectangle(band);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel("          " + kes::ToWx(captionText) + "          ", band, wxALIGN_CENTER);
}

void CKesView::OnSize(wxSizeEvent &event) {
    // Skip lets the default size handling run after the layout.
    FitBoard();
    event.Skip();
}

void CKesView::FitBoard() {
    const wxSize size = GetClientSize();
    // A zero-sized client area, as in a minimised window, keeps the drawer's previous layout.
    if (size.x > 0 && size.y > 0) doc->Drawer().Layout(0, 0, size.x, size.y);
    Refresh(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse

void CKesView::OnLeftDown(wxMouseEvent &event) {
    SetFocus();
    CGameFlow &flow = doc->Flow();
    // Clicks are dropped while the flow's busy count is above zero.
    if (flow.busy.load() > 0) return;
    // A true result means the click completed a move; the handler also fills the legal targets and
    // the attack marks.
    if (flow.Game().OnBoardLButtonDown(*this, BoardPoint{event.GetX(), event.GetY()}, legalTargets, &flow.attackMarks))
        flow.CompleteHumanMove();
}

void CKesView::OnMouseMove(wxMouseEvent &event) {
    doc->Game().OnBoardMouseMove(*this, BoardPoint{event.GetX(), event.GetY()}, legalTargets);
}

void CKesView::OnLeftUp(wxMouseEvent &event) {
    CGame &game = doc->Game();
    if (!game.dragging) return;
    // A drop that makes no move redraws the pieces so that the dragged piece shows at its square
    // again; either way the targets are cleared.
    if (game.OnBoardLButtonUp(*this, BoardPoint{event.GetX(), event.GetY()}))
        doc->Flow().CompleteHumanMove();
    else
        doc->Drawer().InvalidatePieces(this, game.board.data());
    legalTargets.fill(MARK_NONE);
}

void CKesView::OnLeftDoubleClick(wxMouseEvent &) {
    // The options at their View page; a drag that the first click began ends first.
    if (doc->Game().dragging) CancelBoardInput();
    // The command is queued rather than processed, so the options open after this mouse handler
    // has returned.
    if (wxWindow *frame = wxGetTopLevelParent(this)) wxQueueEvent(frame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, ID_OPTION_VIEW));
}

void CKesView::BeginPaletteDrag(PieceCode piece) {
    // The palette drag does not start from a mouse event on this window, so the pointer's screen
    // position is converted to client coordinates.
    const wxPoint point = ScreenToClient(wxGetMousePosition());
    doc->Game().BeginPaletteDrag(*this, piece, BoardPoint{point.x, point.y});
}

void CKesView::OnCaptureLost(wxMouseCaptureLostEvent &) {
    // Losing the mouse mid-drag would otherwise leave a lifted piece and a drag image behind.
    CancelBoardInput();
}

void CKesView::OnContextMenu(wxContextMenuEvent &event) {
    wxMenu menu;
    menu.Append(wxID_CUT, "Cu&t");
    menu.Append(ID_EDIT_COPY, "&Copy");
    menu.Append(ID_EDIT_PASTE, "&Paste");
    // Cut is shown but always disabled.
    menu.Enable(wxID_CUT, false);
    wxPoint point = event.GetPosition();
    // A menu opened from the keyboard has the default position; it then opens at (5,5) in client
    // coordinates.
    point = point == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(point);
    PopupMenu(&menu, point);
}

// ---------------------------------------------------------------------------------------------------------------
// Clocks, hint and markers

void CKesView::OnClockTimer(wxTimerEvent &) {
    const int side = doc->Flow().ClockTick();
    if (side >= 0) UpdateClock(side);
}

void CKesView::UpdateClock(int sideIndex) {
    if (sideIndex < 0 || sideIndex > 1) return;
    const int seconds = doc->Flow().ClockSeconds(sideIndex);
    // Example: 3725 seconds gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so "  1:02:05
    // ".
    const wxString text = wxString::Format("  %d:%02d:%02d  ", seconds / 3600, seconds / 60 % 60, seconds % 60);
    // The weak reference is null once the clock pane is destroyed.
    if (clockPane) clockPane->SetClockText(sideIndex, text);
}

void CKesView::RefreshClocks() {
    UpdateClock(0);
    UpdateClock(1);
}

void CKesView::ShowLevel() {
    RefreshClocks();
    if (thinkingPane) thinkingPane->FollowLevel();
}

void CKesView::ShowHint(MoveCode move) {
    if (hintShown) {
        // The old arrow's area is invalidated so that its pixels are repainted before the new hint
        // replaces it.
        if (BothSquaresOnBoard(hintMove)) doc->Drawer().InvalidateMove(this, MoveFrom(hintMove), MoveTo(hintMove));
        hintTimer.Stop();
    }
    hintMove = move;
    hintShown = true;
    if (BothSquaresOnBoard(hintMove)) doc->Drawer().InvalidateMove(this, MoveFrom(hintMove), MoveTo(hintMove));
    // Update paints the hint at once instead of waiting for the event loop.
    Update();
    hintTicks = 0;
    hintTimer.Start(1000);
}

void CKesView::OnHintTimer(wxTimerEvent &) {
    // The first tick after a second only raises the count to 1; the second tick, at about two
    // seconds, hides the arrow.
    if (++hintTicks > 1 && hintShown) {
        hintShown = false;
        if (BothSquaresOnBoard(hintMove)) doc->Drawer().InvalidateMove(this, MoveFrom(hintMove), MoveTo(hintMove));
        hintTimer.Stop();
    }
}

void CKesView::InvalidateMarkers() {
    for (const MoveCode marker : moveMarkers)
        if (BothSquaresOnBoard(marker)) doc->Drawer().InvalidateMove(this, MoveFrom(marker), MoveTo(marker));
}

void CKesView::ApplyMoveMarkers(const std::array<MoveCode, 3> &markers) {
    // Equal markers cause no repaint, since the engine may report the same moves repeatedly.
    if (markers == moveMarkers) return;
    // The old arrows' areas are invalidated before the replacement, and the new ones only where
    // they are drawn.
    InvalidateMarkers();
    moveMarkers = markers;
    if (!doc->Flow().IsTournamentGame()) InvalidateMarkers();
}

void CKesView::ApplyClearMarkers() {
    InvalidateMarkers();
    moveMarkers.fill(NO_MOVE);
}

void CKesView::ApplyCaptionText(const std::string &text) {
    captionText = text;
    const wxSize size = GetClientSize();
    // Only the caption band is refreshed, and Update paints it immediately.
    RefreshRect(wxRect(0, size.y - CAPTION_HEIGHT, size.x, CAPTION_HEIGHT), false);
    Update();
}

// The engine thread's calls are handed to the user-interface thread.
void CKesView::SetThinkingLine(ThinkingLine line, const std::string &text) {
    // Any thread may call this; the text waits in the mailbox until the window thread takes it.
    reportMailbox.SetLine(line, text);
}

void CKesView::OnReportWakeUp() {
    const auto wait = reportMailbox.TimeToNextTake();
    // A zero wait means the take interval has passed, so the report is delivered now.
    if (wait == wait.zero()) {
        DeliverReport();
        return;
    }
    // The mailbox asks for no other wake-up until this one takes.
    if (!reportTimer.IsRunning())
        reportTimer.StartOnce(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
}

void CKesView::DeliverReport() {
    // A delivery made directly from the wake-up makes any pending timer redundant.
    reportTimer.Stop();
    const kes::ReportMailbox::Delivery delivery = reportMailbox.Take();
    // Only the parts that changed since the last take are set in the delivery.
    if (delivery.markers) ApplyMoveMarkers(*delivery.markers);
    if (delivery.caption) ApplyCaptionText(*delivery.caption);
    // Markers and caption belong to the board, so they apply even when no thinking pane exists.
    if (!thinkingPane) return;
    if (delivery.mode) thinkingPane->SetMode(*delivery.mode);
    for (int line = 0; line < kes::ReportMailbox::LINE_COUNT; ++line)
        if (delivery.lines[static_cast<std::size_t>(line)])
            thinkingPane->SetLine(line, kes::ToWx(*delivery.lines[static_cast<std::size_t>(line)]));
}

void CKesView::SetMoveMarkers(uint32_t expectedReply, uint32_t bestMove, uint32_t predictedReply) {
    // The order gives the marker colours: expected reply first, then best move, then predicted
    // reply.
    reportMailbox.SetMarkers({expectedReply, bestMove, predictedReply});
}

void CKesView::ClearMoveMarkers() {
    reportMailbox.SetMarkers({NO_MOVE, NO_MOVE, NO_MOVE});
}

void CKesView::SetCaptionText(const std::string &text) {
    reportMailbox.SetCaption(text);
}

// ---------------------------------------------------------------------------------------------------------------
// Board surface

int CKesView::HitTest(BoardPoint point) const {
    return doc->Drawer().HitTest(const_cast<CKesView *>(this), point.x, point.y);
}

void CKesView::RedrawCell(int square) {
    doc->Drawer().InvalidateSquare(this, square);
}

void CKesView::UpdateNow() {
    Update();
}

void CKesView::SetLiftedSquare(int square) {
    if (liftedSquare >= 0 && liftedSquare < BOARD_SIZE) RedrawCell(liftedSquare);
    liftedSquare = square;
    if (liftedSquare >= 0 && liftedSquare < BOARD_SIZE) RedrawCell(liftedSquare);
}

void CKesView::BeginDrag(PieceCode piece, BoardPoint point) {
    doc->Drawer().BeginDrag(this, piece);
    MoveDrag(point);
}

void CKesView::MoveDrag(BoardPoint point) {
    const wxPoint screen = ClientToScreen(wxPoint(point.x, point.y));
    doc->Drawer().DragMove(screen.x, screen.y);
}

void CKesView::EndDrag() {
    doc->Drawer().EndDrag();
}

// ---------------------------------------------------------------------------------------------------------------
// Game flow's window side

void CKesView::Post(std::function<void()> task) {
    {
        std::lock_guard lock(postedMutex);
        posted.push_back(std::move(task));
        // Only the first post since the last drain schedules a wake-up; later posts are run by the
        // same one.
        if (resultWakeUpPending) return;
        resultWakeUpPending = true;
    }
    // A timer's event comes after the input and paint that wait: a result taken up at once could follow the
    // move before without the window's event loop turning in between (an answer from the book, a short search).
    CallAfter([this] {
        // CallAfter starts the timer on the window thread; IsRunning stops a second start from
        // pushing the timer back.
        if (!resultTimer.IsRunning()) resultTimer.StartOnce(1);
    });
}

void CKesView::OnResultTimer(wxTimerEvent &) {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex);
        // The tasks run outside the lock, and the flag is reset with the swap, so a task that
        // posts again schedules a new wake-up.
        tasks.swap(posted);
        resultWakeUpPending = false;
    }
    for (std::function<void()> &task : tasks)
        task();
}

void CKesView::InvalidateSquare(int square) {
    // The cover square may be OFF_BOARD, so the bounds are checked here.
    if (square >= 0 && square < BOARD_SIZE) doc->Drawer().InvalidateSquare(this, square);
}

void CKesView::InvalidateBoard() {
    Refresh(false);
}

void CKesView::AnimateMove(PieceCode piece, int from, int to, int cover, PieceCode covering) {
    // A hidden window or a square off the board gets no animation.
    if (from < 0 || from >= BOARD_SIZE || to < 0 || to >= BOARD_SIZE || !IsShownOnScreen()) return;
    liftedSquare = from;
    coverSquare = cover;
    coverPiece = covering;
    // The slide's first frame shows both squares as they are now.
    InvalidateSquare(from);
    InvalidateSquare(cover);
    doc->Drawer().AnimateMove(this, piece, from, to);
    // The lifted and cover overrides hold only during the drawer's AnimateMove call; the squares
    // are then repainted from the game's own board.
    liftedSquare = OFF_BOARD;
    coverSquare = OFF_BOARD;
    InvalidateSquare(from);
    InvalidateSquare(to);
}

void CKesView::DrawSideToMove() {
    const wxRect board = doc->Drawer().BoardRect();
    // Only a strip 32 pixels wide just right of the board rectangle, as tall as the board, is
    // refreshed.
    RefreshRect(wxRect(board.GetRight() + 1, board.y, 32, board.height), false);
}

void CKesView::ShowGameIn(CReportBar *report, CScoreChart *chart) {
    // Weak references: a destroyed pane becomes null, and the refreshes below leave it out.
    reportPane = report;
    chartPane = chart;
}

void CKesView::ShowClocksAndThinkingIn(CClockBar *clocks, CThinkingBar *thinking) {
    clockPane = clocks;
    thinkingPane = thinking;
}

void CKesView::RefreshMoveList() {
    if (reportPane) {
        CMoveListCtrl *list = reportPane->MoveList();
        list->UpdateList();
        // The list scrolls to the ply before currentEntry.
        list->EnsurePlyVisible(doc->Game().currentEntry - 1);
    }
    if (chartPane) chartPane->Refresh(false);
}

void CKesView::RefreshGameTitle() {
    if (reportPane) reportPane->TitleStatic()->Refresh(false);
}

void CKesView::ClearThinkingLines() {
    // The markers are cleared at once rather than through the mailbox.
    ApplyClearMarkers();
    // Lines still unread belong to the game before.
    reportMailbox.Discard();
    if (thinkingPane) thinkingPane->Clear();
}

void CKesView::SetThinkingState(ThinkingState state) {
    if (thinkingPane) thinkingPane->SetState(state);
}

void CKesView::PlaySoundEvent(int event) {
    doc->PlaySoundEvent(event);
}

void CKesView::SetModified(bool modified) {
    doc->Modify(modified);
}

bool CKesView::IsModified() const {
    return doc->IsModified();
}

void CKesView::GameChanged() {
    // Queued to the frame, so the frame handles the change after the current call returns.
    if (wxWindow *frame = wxGetTopLevelParent(this))
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, ID_GAME_CHANGED));
}

void CKesView::GameOverNotice(int) {
    if (wxWindow *frame = wxGetTopLevelParent(this)) wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, ID_GAME_OVER));
}

void CKesView::RefillPlayers() {
    // At once, with the board and the title: a posted refill waits for the window thread's idle time, and the
    // engine's first move of a new game (its animation) can come before it.
    if (wxWindow *frame = wxGetTopLevelParent(this)) {
        wxCommandEvent refill(wxEVT_MENU, ID_REFILL_PLAYERS);
        // ProcessEvent handles the refill before this call returns.
        frame->GetEventHandler()->ProcessEvent(refill);
    }
}

void CKesView::SetLevelMode(int levelMode) {
    // The new mode is stored in the settings and handed down before the clocks and the thinking
    // pane's title show it.
    doc->Settings().m_nLimM = levelMode;
    doc->HandDownSettings();
    ShowLevel();
}

void CKesView::Notice(FlowNotice) {
    // The kind of notice is not used; waking the idle handling is enough.
    wxWakeUpIdle();
}

bool CKesView::IsBoardRotated() const {
    return doc->Drawer().rotated != 0;
}

void CKesView::SetBoardRotated(bool rotated) {
    // The drawer stores the rotation as 1 or 0.
    doc->Drawer().rotated = rotated ? 1 : 0;
}

void CKesView::CancelBoardInput() {
    // The drag image ends only if the drawer has one, and then dragging, the lifted square and the
    // target overlay are all reset.
    if (doc->Drawer().IsMovingPiece()) doc->Drawer().EndDrag();
    doc->Game().dragging = 0;
    SetLiftedSquare(OFF_BOARD);
    legalTargets.fill(MARK_NONE);
}
