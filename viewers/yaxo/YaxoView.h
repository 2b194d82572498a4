#pragma once

#include "viewers/ui/ViewerView.h"

class CYaxoDoc;
class wxButton;
class wxChoice;
class wxTextCtrl;

// The endgame viewer's view: the board, the line's move list, the navigation buttons, the position number box,
// the endgame box and the status text.
class CYaxoView : public viewers::CViewerView {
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
    wxTextCtrl *PositionBox() const { return positionBox; }
    // A navigation button's command (12 to 15).
    void OnPositionButton(int id);
    // Enter in the position number box.
    void OnPositionEnter();
    wxRect StatusBox() const { return statusBox; }
    static wxSize ContentSize();

private:
    void OnSize(wxSizeEvent &event);
    // The labels of the endgame and position boxes, the count and the status box.
    void DrawBeside(wxDC &dc) override;
    void SelectNumber(int n);

    CYaxoDoc &doc;
    wxTextCtrl *positionBox = nullptr;
    wxChoice *endgame = nullptr;
    wxString statusText = "Hello";
    wxRect statusBox;
    wxRect positionLabel;
    wxRect countLabel;
};
