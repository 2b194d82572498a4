#pragma once

#include <wx/defs.h>

// Command ids of the viewers' menus and toolbars: the standard commands (Exit, Undo, Copy, About...) are wx's
// stock ids, the viewers' own command numbers are shifted below 32768 as Kes's are.
namespace viewers {
constexpr int COMMAND_SHIFT = 4000;
enum ViewerCommand : int {
    ID_GO_FIRST = 32827 - COMMAND_SHIFT,
    ID_GO_LAST = 32829 - COMMAND_SHIFT,
    ID_MODIFY = 32770 - COMMAND_SHIFT,
    ID_CRITERIA = 32771 - COMMAND_SHIFT,
    ID_ENGLISH = 32772 - COMMAND_SHIFT,
    ID_VIETNAMESE = 32773 - COMMAND_SHIFT,
    ID_BROWSE_DATABASE = 32774 - COMMAND_SHIFT,
    ID_ROTATE = 32775 - COMMAND_SHIFT,
    ID_SELECT_DATABASE = 32779 - COMMAND_SHIFT,
    ID_FLIP = 32789 - COMMAND_SHIFT,
    ID_LOAD_SELECTED_GAME = 32769 - COMMAND_SHIFT,
    ID_DATABASE_WINDOW_CLOSED = 32768 - COMMAND_SHIFT,
};
} // namespace viewers
