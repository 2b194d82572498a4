#pragma once

#include "app/PaneBar.h"

#include <wx/string.h>

#include <functional>

// Where the clock pane's parts go for a pane of W x H pixels.
struct ClockLayout {
    int fontSize = 10;
    wxRect redFace;
    wxRect blackFace;
    wxRect redSquare;
    wxRect blueSquare;
};
// `measure` gives the extent of "00:00:00" at a font size.
ClockLayout LayoutClock(int width, int height, const std::function<wxSize(int fontSize)> &measure);

// The "Clock" pane: red's clock face on the left and black's on the right, green on black, each with a small
// square of its side's colour. It only shows the texts that the board view's clock timer gives it.
class CClockBar : public CPaneBar {
public:
    CClockBar(wxWindow *parent, const CSettings &settings);

    // Side index 1 (red) goes to the first face, 0 (black) to the second.
    void SetClockText(int sideIndex, const wxString &text);
    const wxString &ClockText(int sideIndex) const { return sideIndex == 1 ? redText : blackText; }
    const ClockLayout &Layout() const { return layout; }

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void Relayout();

    wxString redText = "0:00:00";
    wxString blackText = "0:00:00";
    ClockLayout layout;
};
