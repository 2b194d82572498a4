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
    void Render(wxDC &dc);
    static wxSize ContentSize();

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnMouseDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);

    CLumoDoc &doc;
    viewers::CBoardAdapter board{*this};
    std::unique_ptr<viewers::CMoveSource> source;
    CMoveListCtrl *moveList = nullptr;
    wxRect captionBox;
    wxRect commentBox;
};
