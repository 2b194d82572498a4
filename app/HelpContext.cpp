#include "app/HelpContext.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr int Window(int resourceId) {
    return HelpWindowContext(resourceId);
}

// Menu commands (first and last id of a run) and their topics.
struct CommandTopic {
    int first;
    int last;
    int topic;
};

constexpr std::array COMMAND_TOPICS = {
    // File.
    CommandTopic{57600, 57600, HELP_TOPIC_PLAYING}, // New
    CommandTopic{57601, 57601, Window(IDD_PREVIEW_FILE)},
    CommandTopic{57603, 57604, HELP_TOPIC_FILES}, // Save, Save As
    CommandTopic{57606, 57609, HELP_TOPIC_FILES}, // Print Setup, Print, Print Preview
    CommandTopic{57616, 57631, HELP_TOPIC_FILES}, // the recent files
    CommandTopic{32878, 32878, HELP_TOPIC_FILES}, // Append
    CommandTopic{32801, 32801, HELP_TOPIC_FILES}, // Try
    // Edit.
    CommandTopic{57634, 57634, HELP_TOPIC_FILES},   // Copy
    CommandTopic{57637, 57637, HELP_TOPIC_FILES},   // Paste
    CommandTopic{57643, 57644, HELP_TOPIC_PLAYING}, // Undo, Redo
    CommandTopic{32827, 32827, HELP_TOPIC_PLAYING}, // Go to first move
    CommandTopic{32829, 32829, HELP_TOPIC_PLAYING}, // Go to last move
    // Action.
    CommandTopic{32910, 32910, HELP_TOPIC_ANALYSIS},
    CommandTopic{32911, 32911, HelpCommandContext(ID_COMPUTE_ANALYSIS_COMMAND)},
    CommandTopic{32912, 32913, HELP_TOPIC_ANALYSIS},
    CommandTopic{32821, 32821, HELP_TOPIC_PLAYING}, // Move now
    CommandTopic{32824, 32824, HELP_TOPIC_PLAYING}, // Display hint
    CommandTopic{32830, 32830, HELP_TOPIC_PLAYING}, // Force other move
    CommandTopic{32918, 32919, HELP_TOPIC_PLAYING}, // Offer draw, Resign
    CommandTopic{36012, 36012, HELP_TOPIC_PLAYING}, // Pause game
    // View: the window, its panes and bars, the board display.
    CommandTopic{32774, 32777, Window(IDR_MAINFRAME)}, // notations
    CommandTopic{32782, 32792, Window(IDR_MAINFRAME)}, // columns, Flip board, Clock, Report, Thinking pane
    CommandTopic{32832, 32832, Window(IDR_MAINFRAME)}, // Spy Computing
    CommandTopic{32835, 32840, Window(IDR_MAINFRAME)}, // Score pane, chart
    CommandTopic{32843, 32844, Window(IDR_MAINFRAME)}, // chart
    CommandTopic{32847, 32848, Window(IDR_MAINFRAME)}, // toolbars
    CommandTopic{32849, 32855, Window(IDR_MAINFRAME)}, // docking, Caption text
    CommandTopic{32860, 32865, Window(IDR_MAINFRAME)}, // symbols
    CommandTopic{32877, 32877, Window(IDR_MAINFRAME)}, // Player Bar
    CommandTopic{32889, 32889, Window(IDR_MAINFRAME)}, // Rotate board
    CommandTopic{32914, 32915, Window(IDR_MAINFRAME)}, // Move guide, Attacked pieces
    CommandTopic{32924, 32924, Window(IDR_MAINFRAME)}, // Reset all panes
    CommandTopic{59392, 59392, Window(IDR_MAINFRAME)}, // Standard Bar
    // Options.
    CommandTopic{32771, 32771, HELP_TOPIC_OPTIONS},
    CommandTopic{32916, 32916, Window(IDD_OPT_PLAYER)},
    CommandTopic{32921, 32921, Window(IDD_OPT_LEVEL)},
    CommandTopic{32922, 32922, Window(IDD_OPT_GENERAL)},
    CommandTopic{32920, 32920, Window(IDD_OPT_VIEW)},
    CommandTopic{32923, 32923, Window(IDD_OPT_ADVANCE)},
    // Database.
    CommandTopic{32886, 32886, Window(IDD_DB_ALL_GAMES)}, // Browse
    CommandTopic{32885, 32885, HELP_TOPIC_DATABASE},      // Save current game
    CommandTopic{32898, 32898, Window(IDD_DB_SELECT)},
    CommandTopic{32899, 32899, HELP_TOPIC_DATABASE}, // Close
    CommandTopic{32893, 32893, Window(IDD_DB_CONVERT_IN)},
    CommandTopic{32905, 32905, Window(IDD_DB_CONVERT_OUT)},
    CommandTopic{32907, 32907, Window(IDD_DB_MERGE)},
    CommandTopic{32906, 32906, HELP_TOPIC_DATABASE}, // Purge
    CommandTopic{32810, 32810, Window(IDD_OPENING_BOOK)},
    // Help.
    CommandTopic{32856, 32856, Window(IDD_USER)},
};

} // namespace

int HelpTopicId(int context) {
    // A window's context is its topic; the book may lack it.
    if (context >= HID_BASE_RESOURCE) return context;
    if (context >= HID_BASE_COMMAND) {
        const int command = context - HID_BASE_COMMAND;
        for (const CommandTopic &entry : COMMAND_TOPICS)
            if (command >= entry.first && command <= entry.last) return entry.topic;
    }
    return 0;
}

namespace {

// "ul" or "ol", in any case, as a whole tag name at `at`.
bool IsListTagAt(std::string_view html, std::size_t at) {
    if (at + 2 > html.size()) return false;
    const auto lower = [html](std::size_t i) { return std::tolower(static_cast<unsigned char>(html[i])); };
    if ((lower(at) != 'u' && lower(at) != 'o') || lower(at + 1) != 'l') return false;
    return at + 2 == html.size() || !std::isalnum(static_cast<unsigned char>(html[at + 2]));
}

} // namespace

int HelpListDepth(std::string_view html) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (at + 1 < html.size() && html[at + 1] == '/') {
            if (IsListTagAt(html, at + 2)) depth = std::max(0, depth - 1);
        } else if (IsListTagAt(html, at + 1)) {
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}
