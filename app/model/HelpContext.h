#pragma once

#include <cstdint>
#include <string_view>

// Context help. A help request names its context by a number: a window or dialog by HID_BASE_RESOURCE plus its
// resource id, a menu command by HID_BASE_COMMAND plus its command id, and 0 for no context. The help book
// ("Kesto.htb") gives its pages topic ids of the same kind: each window and dialog it documents under the
// window's own context, and each page under one of the HELP_TOPIC_ numbers below.
constexpr int HID_BASE_COMMAND = 0x10000;
constexpr int HID_BASE_RESOURCE = 0x20000;

constexpr int HelpWindowContext(int resourceId) {
    return HID_BASE_RESOURCE + resourceId;
}
constexpr int HelpCommandContext(int commandId) {
    return HID_BASE_COMMAND + commandId;
}

// Resource ids of Kes's windows and dialogs.
constexpr int IDR_MAINFRAME = 125;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_PREVIEW_FILE = 101;
constexpr int IDD_TIP = 109;
constexpr int IDD_OPT_PLAYER = 134;
constexpr int IDD_OPT_LEVEL = 136;
constexpr int IDD_GAME_OVER = 138;
constexpr int IDD_OPT_GENERAL = 143;
constexpr int IDD_OPT_ADVANCE = 145;
constexpr int IDD_OPT_VIEW = 146;
constexpr int IDD_DB_ALL_GAMES = 149;
constexpr int IDD_DB_STATISTIC = 151;
constexpr int IDD_DB_SEARCH = 153;
constexpr int IDD_OPENING_BOOK = 338;
constexpr int IDD_GAME_EDIT = 375;
constexpr int IDD_USER = 379;
constexpr int IDD_REMARK = 384;
constexpr int IDD_SELECT_GAME = 389;
constexpr int IDD_DB_NOTE = 394;
constexpr int IDD_DB_SELECT = 397;
constexpr int IDD_DB_CONVERT_OUT = 399;
constexpr int IDD_DB_CONVERT_IN = 400;
constexpr int IDD_DB_MERGE = 401;
// The analysis dialog has a named template: its context is that of the command that opens it.
constexpr int ID_COMPUTE_ANALYSIS_COMMAND = 32911;

// Topic ids of the book's pages that no one window owns.
constexpr int HELP_TOPIC_WELCOME = 0x30001;
constexpr int HELP_TOPIC_PLAYING = 0x30002;
constexpr int HELP_TOPIC_OPTIONS = 0x30003;
constexpr int HELP_TOPIC_FILES = 0x30004;
constexpr int HELP_TOPIC_DATABASE = 0x30005;
constexpr int HELP_TOPIC_BOOK = 0x30006;
constexpr int HELP_TOPIC_ANALYSIS = 0x30007;
constexpr int HELP_TOPIC_VIEWERS = 0x30008;

// The topic id a help request for `context` asks the book for: a window's or dialog's context is its own topic
// id; a command's context becomes the topic of the window or dialog the command opens, or of the page that
// describes it, and 0 when no page does. The help shows its default topic for 0 and for an id the book lacks
// (the About box, the Tip of the Day, the remark and game-edit dialogs and the board editor have no page).
int HelpTopicId(int context);

// The help book's contents, index and pages may nest their elements this deep. The toolkit's readers recurse
// once a level (its HTML reader and renderer for pages; its contents tree holds 64 levels and its index 128), so
// a book that nests deeper is refused before anything reads it.
constexpr int MAX_HELP_NESTING = 30;
// How deep the toolkit's HTML reader goes into an HTML text, worked out as the reader works: its table of tags
// (a closing tag closes the nearest open tag of its name before it, in any case, names compared up to their first
// zero; comments and the text of script and style elements hold none), the tree of elements it builds from them,
// and its walk over that tree to show it, which takes the text of each element one level deeper (also of a tag
// never closed, up to the end of the element around it, unless it is one that holds nothing: br, hr, img, p, li,
// param and the like), and goes on with the next element after a level whose own text ends early; the text of a
// "pre" element, which the viewer reads again as a text of its own with its line breaks made "<br>" tags, too.
// Works with stacks, never recursing, on any text. The text is taken unit by unit as the toolkit's string holds
// it: a byte text as Latin-1 (as the viewer first reads a page), or the wide units of the text decoded.
// HELP_TEXT_UNREADABLE for a text the viewer cannot read at all: one that would end the program (a "pre" or "title"
// element whose text begins after its end) or keep it reading "pre" texts again and again past any wait.
constexpr int HELP_TEXT_UNREADABLE = -1;
int HelpNestingDepth(std::string_view html);
int HelpNestingDepth(std::wstring_view html);
