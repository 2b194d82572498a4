#pragma once

#include "draw/BoardDrawer.h"

#include <wx/bmpbndl.h>
#include <wx/panel.h>

#include <vector>

// The board editor's palette, "Modify": 24 buttons of 30 x 30 pixels at the normal display scale, one row when docked
// at the top or bottom, two per row otherwise. A piece button chooses the piece to place; dragging from it (3 pixels or
// more) carries a new piece onto the board. The buttons' enabled and ticked states come from the frame's command
// states.
class CModifyBar : public wxPanel {
public:
    // The palette's pieces are drawn in the colours of `board`.
    CModifyBar(wxWindow *parent, const BoardLook &board);
    ~CModifyBar() override;

    // 2 (docked left or right, or floating) or 24 (docked at the top or bottom).
    void SetColumns(int columns);
    int Columns() const { return columns; }
    wxSize BarSize() const;
    // The button rectangle of a command, in client pixels (empty when the bar has no such button).
    wxRect ButtonRect(int command) const;
    int ButtonCount() const { return static_cast<int>(buttons.size()); }
    // The picture of the button at `index`, at each display scale.
    const wxBitmapBundle &ButtonPicture(int index) const { return buttons[static_cast<std::size_t>(index)].bitmap; }
    // The states the buttons show, taken from the frame.
    void UpdateStates();

protected:
    wxSize DoGetBestClientSize() const override;

private:
    struct Button {
        int command;
        const char *text;
        wxBitmapBundle bitmap;
        bool enabled = true;
        bool checked = false;
    };

    void BuildBitmaps(const BoardLook &look);
    int HitButton(const wxPoint &point) const;
    bool RunFrameCommand(int command);
    void OnPaint(wxPaintEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnCaptureLost(wxMouseCaptureLostEvent &event);
    void OnUpdateUi(wxUpdateUIEvent &event);
    void EndMouse();

    std::vector<Button> buttons;
    int columns = 2;
    int pressed = -1;
    bool dragPending = false;
    wxPoint pressPoint;
    int toolTipButton = -1;
};
