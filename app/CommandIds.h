#pragma once

#include <wx/defs.h>

// Command ids of Kes's menus, toolbars and posted notifications.

// wx takes menu item ids below 32768 only: the framework's commands use wx's stock ids, and Kes's own command
// numbers are shifted down by COMMAND_ID_SHIFT.
constexpr int COMMAND_ID_SHIFT = 4000;

enum KesCommand : int {
    // Application and file.
    ID_APP_ABOUT = wxID_ABOUT,
    ID_FILE_NEW = wxID_NEW,
    ID_FILE_OPEN = wxID_OPEN,
    ID_FILE_SAVE = wxID_SAVE,
    ID_FILE_SAVE_AS = wxID_SAVEAS,
    ID_FILE_PRINT_SETUP = wxID_PRINT_SETUP,
    ID_FILE_PRINT = wxID_PRINT,
    ID_FILE_PRINT_PREVIEW = wxID_PREVIEW,
    ID_FILE_MRU_FIRST = 31000,
    ID_FILE_MRU_LAST = 31015,
    ID_APP_EXIT = wxID_EXIT,

    // Edit and navigation.
    ID_EDIT_COPY = wxID_COPY,
    ID_EDIT_PASTE = wxID_PASTE,
    ID_EDIT_UNDO = wxID_UNDO,
    ID_EDIT_REDO = wxID_REDO,
    ID_GO_FIRST = 32827 - COMMAND_ID_SHIFT,
    ID_GO_LAST = 32829 - COMMAND_ID_SHIFT,

    // Action.
    ID_COMPUTE_NORMAL = 32910 - COMMAND_ID_SHIFT,
    ID_COMPUTE_ON_FLY = 32912 - COMMAND_ID_SHIFT,
    ID_COMPUTE_SOLUTION = 32913 - COMMAND_ID_SHIFT,
    ID_MOVE_NOW = 32821 - COMMAND_ID_SHIFT,
    ID_FORCE_OTHER = 32830 - COMMAND_ID_SHIFT,
    ID_PAUSE_GAME = 36012 - COMMAND_ID_SHIFT,
    ID_OFFER_DRAW = 32918 - COMMAND_ID_SHIFT,
    ID_RESIGN = 32919 - COMMAND_ID_SHIFT,
    ID_DISPLAY_HINT = 32824 - COMMAND_ID_SHIFT,

    // Board display and view.
    ID_FLIP_BOARD = 32789 - COMMAND_ID_SHIFT,
    ID_ROTATE_BOARD = 32889 - COMMAND_ID_SHIFT,
    ID_MOVE_GUIDE = 32914 - COMMAND_ID_SHIFT,
    ID_ATTACKED_PIECES = 32915 - COMMAND_ID_SHIFT,
    ID_SPY = 32832 - COMMAND_ID_SHIFT,
    ID_VIEW_CLOCK = 32790 - COMMAND_ID_SHIFT,
    ID_VIEW_TOOLBAR = 31392, // the framework's toolbar command

    // Posted by the document and the engine flow.
    ID_GAME_OVER = 32773 - COMMAND_ID_SHIFT,
    ID_GAME_CHANGED = 32809 - COMMAND_ID_SHIFT,

    // Window ids.
    ID_STANDARD_TOOLBAR = 120,
    ID_CLOCK_TIMER = 1010,
    ID_HINT_TIMER = 1011,
};
