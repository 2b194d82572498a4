#pragma once

// The work area that the toolkit reports for every screen of the test's display, as a window manager's panels
// would leave it: a test places the programs' windows on a smaller screen than the display it runs on. The
// programs ask the toolkit as they do for a user.
#include <wx/gdicmn.h>

namespace guitest {

// From now on every screen's work area is `area`; an empty rectangle gives the screens their own back.
void SetToolkitWorkArea(const wxRect &area);

} // namespace guitest
