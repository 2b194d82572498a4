#pragma once

#include "viewers/ui/ViewerBoard.h"

#include <wx/window.h>

#include <memory>

class CLumoDoc;
class CMoveListCtrl;

// The database browser's view: the board, the move list, the caption of the loaded game and its comment.
class CLumoView : public wxWindow {
public:
    CLumoView(wxWindow *parent, CLumoDoc &doc);

    CMoveListCtrl *MoveList() const { return moveList; }
    // Draws the view on a background of the given colour (the window's own on the screen, white on paper).
    void Render(wxDC &dc, const wxColour &background);
    static wxSize ContentSize();

    const wxRect &CaptionBox() const { return captionBox; }
    const wxRect &CommentBox() const { return commentBox; }
    // The texts of the two boxes as drawn, on one line: the caption with its names shortened, the comment ended by
    // an ellipsis, where the box is too narrow.
    wxString ShownCaption(wxDC &dc) const;
    wxString ShownComment(wxDC &dc) const;

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnMouseDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    wxString CommentText() const;
    // The whole text of a box that shows it cut, as the tool tip while the mouse is over the box.
    void UpdateToolTip(wxPoint point);

    CLumoDoc &doc;
    viewers::CBoardAdapter board;
    std::unique_ptr<viewers::CMoveSource> source;
    CMoveListCtrl *moveList = nullptr;
    wxRect captionBox;
    wxRect commentBox;
};
