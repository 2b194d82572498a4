/*
 * Implements the shared viewer window. The constructor makes the board adapter, the move source
 * and the move list, then binds paint and mouse events. Mouse input goes to the document's game
 * along with the adapter, which draws through the shared drawer. Render paints the board and then
 * DrawBeside, both for the screen and for printouts.
 */
#include "viewers/ui/ViewerView.h"

#include "draw/BoardDrawer.h"
#include "platform/wx/BlitPaintDC.h"

#include <wx/settings.h>

namespace viewers {

CViewerView::CViewerView(wxWindow *parent, IViewerDocument &document, CBoardDrawer &drawer,
                         std::function<void()> userMoved)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), document(document),
      drawer(drawer), board(*this, drawer), userMoved(std::move(userMoved)) {
    // The paint style means the window is not erased for it; Render clears the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // A double click in the move list goes through the document's GoToPly.
    source = std::make_unique<CMoveSource>(document.Game(), [&document](int ply) { document.GoToPly(ply); });
    // The move list's context menu commands, such as Copy, are sent to `parent` rather than to the
    // view.
    moveList = MakeMoveList(this, *source, parent);
    Bind(wxEVT_PAINT, &CViewerView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CViewerView::OnMouseDown, this);
    Bind(wxEVT_MOTION, &CViewerView::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CViewerView::OnMouseUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CViewerView::OnCaptureLost, this);
}

void CViewerView::Render(wxDC &dc, const wxColour &background) {
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    DrawViewerBoard(dc, drawer, document.Game());
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    DrawBeside(dc);
}

void CViewerView::OnPaint(wxPaintEvent &) {
    kes::BlitPaintDC dc(this);
    Render(dc, GetBackgroundColour());
}

void CViewerView::OnMouseDown(wxMouseEvent &event) {
    document.Game().OnLButtonDown(board, event.GetX(), event.GetY());
}

void CViewerView::OnMouseMove(wxMouseEvent &event) {
    CViewerGame &game = document.Game();
    game.OnMouseMove(board, event.GetX(), event.GetY());
    if (!game.IsDragging()) OnHover(event.GetPosition());
}

void CViewerView::OnMouseUp(wxMouseEvent &event) {
    // userMoved runs only when OnLButtonUp returns 1. The view is repainted after every release
    // either way.
    if (document.Game().OnLButtonUp(board, event.GetX(), event.GetY()) == 1 && userMoved) userMoved();
    Refresh();
}

// On a lost capture the drawer's drag is ended directly, without passing through the game.
void CViewerView::OnCaptureLost(wxMouseCaptureLostEvent &) {
    drawer.EndDrag();
}

} // namespace viewers
