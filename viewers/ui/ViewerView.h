#pragma once

#include "viewers/ViewerDocument.h"
#include "viewers/ui/ViewerBoard.h"

#include <wx/window.h>

#include <functional>
#include <memory>

class CBoardDrawer;
class CMoveListCtrl;

namespace viewers {

// What the viewers' views share: the document's board, on which the mouse moves the pieces through the game, and
// the line's move list beside it. The program's view lays out and draws the rest (DrawBeside).
class CViewerView : public wxWindow {
public:
    CMoveListCtrl *MoveList() const { return moveList; }
    // Draws the view on a background of the given colour (the window's own on the screen, white on paper): the
    // board, then what the program's view shows beside it.
    void Render(wxDC &dc, const wxColour &background);

protected:
    // `userMoved` runs when the mouse has made a move on the board.
    CViewerView(wxWindow *parent, IViewerDocument &document, CBoardDrawer &drawer, std::function<void()> userMoved);

    // Draws what the view shows beside the board, in the view's font and black.
    virtual void DrawBeside(wxDC &dc) = 0;
    // The mouse moved over the view while no piece is dragged.
    virtual void OnHover(wxPoint) {}

private:
    void OnPaint(wxPaintEvent &event);
    void OnMouseDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);

    IViewerDocument &document;
    CBoardDrawer &drawer;
    CBoardAdapter board;
    std::unique_ptr<CMoveSource> source;
    CMoveListCtrl *moveList = nullptr;
    std::function<void()> userMoved;
};

} // namespace viewers
