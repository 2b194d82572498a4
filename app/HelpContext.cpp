#include "app/HelpContext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A comment "<!-- ... -->" at `at` (white space may stand between its dashes and its '>'): true, and `at` moved to
// its '>', or, when it has no end, into its opening, so that only its start is skipped.
bool SkipComment(std::string_view html, std::size_t &at) {
    if (html.compare(at, 4, "<!--") != 0) return false;
    std::size_t p = at + 3;
    at = p;
    int dashes = 0;
    while (++p < html.size()) {
        const char c = html[p];
        if (IsHtmlSpace(c) && c != '\v' && c != '\f' && dashes >= 2) continue;
        if (c == '>' && dashes >= 2) {
            at = p;
            break;
        }
        dashes = c == '-' ? dashes + 1 : 0;
    }
    return true;
}

// After the opening tag of a script or style element (`at` on its '>'), the '<' before its closing tag, found as
// the toolkit's reader finds it; `at` stays when there is none.
void SkipRawText(std::string_view html, const std::string &name, std::size_t &at) {
    const std::size_t end = html.size();
    std::size_t pos = at;
    while (pos < end) {
        while (pos + 1 < end && (html[pos] != '<' || html[pos + 1] != '/'))
            ++pos;
        if (html[pos] == '<') ++pos;
        std::size_t matched = 0;
        while (pos < end && matched < name.size()) {
            const char c = html[pos];
            if (c == '>' || c == '<') break;
            if (Upper(c) == name[matched])
                ++matched;
            else if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                matched = 0;
            ++pos;
        }
        if (matched == name.size()) {
            at = pos - name.size() - 3;
            return;
        }
        ++pos;
    }
}

// Tags whose element holds nothing: the reader's handlers take nothing inside them when they are not closed.
bool HoldsNothing(const std::string &name) {
    static constexpr std::array<std::string_view, 19> EMPTY_TAGS = {
        "AREA", "BASE",  "BODY", "BR",   "COL",  "DD", "DT",    "HEAD",  "HR", "HTML",
        "IMG",  "INPUT", "LI",   "LINK", "META", "P",  "PARAM", "TITLE", "WBR"};
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return true;
    return std::find(EMPTY_TAGS.begin(), EMPTY_TAGS.end(), name) != EMPTY_TAGS.end();
}

struct HtmlTag {
    std::string name;
    bool closing = false;
    // An opening tag: whether a closing tag closes it.
    bool closed = false;
    // A '<' without a '>' after it, at the end.
    bool unfinished = false;
};

// The tags of an HTML text as the toolkit's reader finds them, with the opening tags that their closing tags
// close: the nearest one of the same name that nothing has closed yet.
std::vector<HtmlTag> ReadHtmlTags(std::string_view html) {
    constexpr std::size_t MAX_NAME = 255;
    std::vector<HtmlTag> tags;
    std::map<std::string, std::vector<std::size_t>, std::less<>> open;
    const std::size_t end = html.size();
    for (std::size_t pos = 0; pos < end; ++pos) {
        if (html[pos] != '<' || SkipComment(html, pos)) continue;
        const std::size_t start = pos++;
        HtmlTag tag;
        while (pos < end && tag.name.size() < MAX_NAME && html[pos] != '>' && !IsHtmlSpace(html[pos]))
            tag.name += Upper(html[pos++]);
        while (pos < end && html[pos] != '>')
            ++pos;
        // No '>' after it: none after it either; the reader still makes an element of it, holding nothing.
        if (pos == end) {
            if (start + 1 < end && html[start + 1] != '/') tags.push_back({"<", false, false, true});
            break;
        }
        tag.closing = start + 1 < end && html[start + 1] == '/';
        if (tag.closing) {
            const auto opener = open.find(std::string_view(tag.name).substr(1));
            if (opener != open.end() && !opener->second.empty()) {
                tags[opener->second.back()].closed = true;
                opener->second.pop_back();
            }
        } else {
            open[tag.name].push_back(tags.size());
            if (tag.name == "SCRIPT" || tag.name == "STYLE") SkipRawText(html, tag.name, pos);
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

} // namespace

int HelpNestingDepth(std::string_view html) {
    const std::vector<HtmlTag> tags = ReadHtmlTags(html);
    // Opening tags still open, by name, that a closing tag will close; and the tags never closed so far.
    std::map<std::string_view, std::vector<bool>> pending;
    int closedOpen = 0;
    int neverClosed = 0;
    int deepest = 0;
    for (const HtmlTag &tag : tags) {
        if (tag.unfinished) {
            deepest = std::max(deepest, closedOpen + neverClosed + 1);
            continue;
        }
        if (tag.closing) {
            auto &stack = pending[std::string_view(tag.name).substr(1)];
            if (!stack.empty()) {
                stack.pop_back();
                --closedOpen;
            }
            continue;
        }
        if (tag.closed) {
            pending[tag.name].push_back(true);
            ++closedOpen;
        } else if (!HoldsNothing(tag.name)) {
            ++neverClosed;
        }
        deepest = std::max(deepest, closedOpen + neverClosed);
    }
    return deepest;
}
