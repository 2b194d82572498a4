#pragma once

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <functional>

class wxDialog;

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

// Within the area: no larger than it, then moved so that it lies inside.
wxRect RectWithinArea(wxRect rect, const wxRect &area);

// A window's saved place as it is restored on the work area: one larger than the area (saved on a larger screen)
// is brought within it; one that fits keeps its place, also where the user left it partly beyond an edge.
wxRect SavedRectOnArea(const wxRect &saved, const wxRect &area);

// Whether something maximises the program's frames when asked: on a bare X server, without a window manager, a
// frame asked to be maximised keeps the size it has.
bool WindowManagerMaximises();

// Within the work area of the screen it shows on: no larger, and moved inside it. For a shown window whose size
// the toolkit sets itself (its file chooser), unseen by the program's own window geometry.
void FitShownWindowToScreen(wxWindow &window);

// The one way the programs show a modal dialog: once it shows it is fitted to the work area of its screen and
// raised above the program's other windows, and while it runs it is the innermost open dialog. While a dialog of
// the same class is open, that one comes to the front instead and the answer is wxID_CANCEL.
int ShowModalOnScreen(wxDialog &dialog);
// For a dialog that the toolkit makes and runs itself inside `run` (page setup, printing): every modal window
// of the toolkit that shows while `run` runs is fitted and raised the same way.
int RunToolkitModalOnScreen(const std::function<int()> &run);
// The innermost dialog open through ShowModalOnScreen, or null.
wxDialog *InnermostModalDialog();
// Brings the open dialogs to the front, the innermost last; answers whether there was one.
bool RaiseOpenDialogs();

// The work area of the first screen, for which the main window's placement and first layout are made.
wxRect FirstScreenWorkArea();

} // namespace kes
