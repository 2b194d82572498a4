#pragma once

#include <functional>

class wxWindow;

namespace kes {

// Whether a menu of the program is open: a menu of a menu bar, or a popup menu.
bool IsMenuOpen();
// Closes the program's open menus. On Windows the menus' own loop ends when it next runs.
void CloseMenus();

// Runs `show`, which opens a modal dialog or a message box that no user command asked for (the end of a game, a
// worker's result), once no menu is open: an open menu is closed first. A dialog that opens over an open menu
// takes neither the mouse nor Escape on Windows, where the menu keeps them. Runs at once when no menu is open;
// otherwise later, and not at all when `owner` has gone by then.
void ShowWhenMenusClosed(wxWindow &owner, std::function<void()> show);

} // namespace kes
