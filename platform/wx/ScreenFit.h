#pragma once

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace kes {

// A window's first size: the wanted size, but no larger than the area (a screen's work area), and never below
// the least size the window's controls need.
inline wxSize SizeWithinArea(wxSize wanted, const wxSize &area, const wxSize &least = wxSize(0, 0)) {
    wanted.DecTo(area);
    wanted.IncTo(least);
    return wanted;
}

// The work area of the screen that shows the window (the first screen when it is on none).
inline wxSize ScreenAreaOf(const wxWindow *window) {
    const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea().GetSize();
}

// Within the work area of the screen it shows on: no larger, and moved inside it. For a shown window whose size
// the toolkit sets itself (its file chooser), unseen by the program's own window geometry.
void FitShownWindowToScreen(wxWindow &window);

} // namespace kes
