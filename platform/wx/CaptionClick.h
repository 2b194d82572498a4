#pragma once

#include <functional>

class wxTopLevelWindow;

namespace kes {

// Calls `action` (after the click) on a double click of the caption that the toolkit draws itself above a
// small frame's client area, where no window manager draws one: the toolkit turns no such click into an event
// of the program. Nothing where the toolkit draws no caption of its own.
void OnCaptionDoubleClick(wxTopLevelWindow &window, std::function<void()> action);

} // namespace kes
