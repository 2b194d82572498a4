#pragma once

#include "viewers/ui/ViewerBoard.h"

#include <wx/window.h>

#include <memory>

class CMoveListCtrl;
class CYaxoDoc;
class wxButton;
class wxChoice;
class wxTextCtrl;

// The endgame viewer's view: the board, the line's move list, the navigation buttons, the position number box,
// the endgame box and the status text.
class CYaxoView : public wxWindow {
public:
    static constexpr int ID_FIRST_POSITION = 12;
    static constexpr int ID_LAST_POSITION = 13;
    static constexpr int ID_PREVIOUS_POSITION = 14;
    static constexpr int ID_NEXT_POSITION = 15;
    static constexpr int ID_ENDGAME = 16;
    static constexpr int ID_POSITION_BOX = 17;

    CYaxoView(wxWindow *parent, CYaxoDoc &doc);

    void SetStatusText(const wxString &text);
    const wxString &StatusText() const { return statusText; }
    void ShowPositionNumber();
    CMoveListCtrl *MoveList() const { return moveList; }
    wxTextCtrl *PositionBox() const { return positionBox; }
    // A navigation button's command (12 to 15).
    void OnPositionButton(int id);
    // Enter in the position number box.
    void OnPositionEnter();
    // Draws the view on a background of the given colour (the window's own on the screen, white on paper).
    void Render(wxDC &dc, const wxColour &background);
    wxRect StatusBox() const { return statusBox; }
    static wxSize ContentSize();

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnMouseDown(wxMouseEvent &event);
    void OnMouseMove(wxMouseEvent &event);
    void OnMouseUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void SelectNumber(int n);

    CYaxoDoc &doc;
    viewers::CBoardAdapter board;
    std::unique_ptr<viewers::CMoveSource> source;
    CMoveListCtrl *moveList = nullptr;
    wxTextCtrl *positionBox = nullptr;
    wxChoice *endgame = nullptr;
    wxString statusText = "Hello";
    wxRect statusBox;
    wxRect positionLabel;
    wxRect countLabel;
};
