#include "app/model/HelpContext.h"

#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cwctype>
#include <cstdint>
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

// The texts are read unit by unit as the toolkit's strings hold them (wide characters; a byte text is taken as
// Latin-1), and its character tests are the C library's wide ones in the program's locale, as the reader's.
using Units = std::wstring_view;

bool IsParameterSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

bool ReaderSpace(wchar_t c) {
    return std::iswspace(static_cast<std::wint_t>(c)) != 0;
}

wchar_t ReaderUpper(wchar_t c) {
    return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
}

// The reader compares the names in its table as C strings: a name ends at its first zero unit.
std::wstring UpToZero(std::wstring name) {
    name.resize(std::min(name.size(), name.find(L'\0')));
    return name;
}

bool IsRawTextTag(const std::wstring &name) {
    return name == L"SCRIPT" || name == L"STYLE";
}

// A comment "<!-- ... -->" at `at` (white space may stand between its dashes and its '>'): true, and `at` moved to
// its '>', or, when it has no end, into its opening, so that only its start is skipped.
bool SkipComment(Units html, std::size_t &at) {
    if (html.compare(at, 4, L"<!--") != 0) return false;
    std::size_t p = at + 3;
    at = p;
    int dashes = 0;
    while (++p < html.size()) {
        const wchar_t c = html[p];
        if (IsParameterSpace(c) && dashes >= 2) continue;
        if (c == L'>' && dashes >= 2) {
            at = p;
            break;
        }
        dashes = c == L'-' ? dashes + 1 : 0;
    }
    return true;
}

// After the opening tag of a script or style element (`at` on its '>'), where the reader goes on: before its
// closing tag as the reader finds it; `at` stays when there is none.
void SkipRawText(Units html, const std::wstring &name, std::size_t &at) {
    const std::size_t end = html.size();
    std::size_t pos = at;
    while (pos < end) {
        while (pos + 1 < end && (html[pos] != L'<' || html[pos + 1] != L'/'))
            ++pos;
        if (html[pos] == L'<') ++pos;
        std::size_t matched = 0;
        while (pos < end && matched < name.size()) {
            const wchar_t c = html[pos];
            if (c == L'>' || c == L'<') break;
            if (ReaderUpper(c) == name[matched])
                ++matched;
            else if (!IsParameterSpace(c))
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

// Tags whose element holds nothing: the reader takes nothing inside them when they are not closed. The reader
// finds the handler of a tag by its whole name; every handler's name begins with a letter.
bool HoldsNothing(const std::wstring &name) {
    static constexpr std::array<std::wstring_view, 19> EMPTY_TAGS = {
        L"AREA", L"BASE",  L"BODY", L"BR",   L"COL",  L"DD", L"DT",    L"HEAD",  L"HR", L"HTML",
        L"IMG",  L"INPUT", L"LI",   L"LINK", L"META", L"P",  L"PARAM", L"TITLE", L"WBR"};
    if (name.empty() || name[0] < L'A' || name[0] > L'Z') return true;
    return std::find(EMPTY_TAGS.begin(), EMPTY_TAGS.end(), name) != EMPTY_TAGS.end();
}

// The viewer reads the text of a "pre" element again as a text of its own, each line break made a "<br>" tag
// (which a "</br>" may close), and a '<' without a '>' closed at its end.
std::wstring PreformattedSource(Units text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case L'<':
            while (i < text.size() && text[i] != L'>')
                out += text[i++];
            out += L'>';
            if (i == text.size()) return out;
            break;
        case L'\r':
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            out += L"<br>";
            break;
        case L'\n':
            out += L"<br>";
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

// The reader's table of tags: where each begins ('<'), its name as the table compares it (in upper case to its
// 255th unit and its first zero; a closing tag's without its '/'), and for an opening tag closed by a closing tag
// where that one begins and ends. A closing tag closes the nearest opening tag of its name that none has closed.
struct TableTag {
    std::size_t at = 0;
    bool closing = false;
    bool closed = false;
    std::size_t end1 = 0, end2 = 0;
};

std::vector<TableTag> ReadTagTable(Units html) {
    constexpr std::size_t MAX_NAME = 255;
    std::vector<TableTag> tags;
    std::map<std::wstring, std::vector<std::size_t>, std::less<>> open;
    const std::size_t end = html.size();
    for (std::size_t pos = 0; pos < end; ++pos) {
        if (html[pos] != L'<' || SkipComment(html, pos)) continue;
        TableTag tag;
        tag.at = pos++;
        std::wstring name;
        while (pos < end && name.size() < MAX_NAME && html[pos] != L'>' && !ReaderSpace(html[pos]))
            name += ReaderUpper(html[pos++]);
        while (pos < end && html[pos] != L'>')
            ++pos;
        // No '>' after it: no tag, and none after it either.
        if (pos == end) break;
        tag.closing = tag.at + 1 < end && html[tag.at + 1] == L'/';
        if (tag.closing) {
            const auto opener = open.find(UpToZero(name.substr(1)));
            if (opener != open.end() && !opener->second.empty()) {
                TableTag &closed = tags[opener->second.back()];
                closed.closed = true;
                closed.end1 = tag.at;
                closed.end2 = pos + 1;
                opener->second.pop_back();
            }
        } else {
            name = UpToZero(std::move(name));
            open[name].push_back(tags.size());
            if (IsRawTextTag(name)) SkipRawText(html, name, pos);
        }
        tags.push_back(tag);
    }
    return tags;
}

// An element's tag as the reader reads it: its name (up to white space, '>' or '/', a-z in upper case, whatever
// else it holds) and where the text inside it begins, after the '>' that ends it (a '>' inside a quoted
// parameter value not counted).
std::size_t ReadElementTag(Units html, std::size_t at, std::size_t end, std::wstring &name) {
    std::size_t i = at + 1;
    wchar_t c = 0;
    while (i < end && (c = html[i++]) != L' ' && c != L'\r' && c != L'\n' && c != L'\t' && c != L'>' && c != L'/')
        name += c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    if (html[i - 1] == L'>') return i;
    enum { BEFORE_NAME, NAME, BEFORE_EQ, BEFORE_VALUE, VALUE } state = BEFORE_NAME;
    wchar_t quote = 0;
    while (i < end) {
        c = html[i++];
        if (c == L'>' && !(state == VALUE && quote != 0)) break;
        switch (state) {
        case BEFORE_NAME:
            if (!IsParameterSpace(c)) state = NAME;
            break;
        case NAME:
            if (IsParameterSpace(c))
                state = BEFORE_EQ;
            else if (c == L'=')
                state = BEFORE_VALUE;
            break;
        case BEFORE_EQ:
            if (c == L'=')
                state = BEFORE_VALUE;
            else if (!IsParameterSpace(c))
                state = NAME;
            break;
        case BEFORE_VALUE:
            if (!IsParameterSpace(c)) {
                quote = c == L'"' || c == L'\'' ? c : 0;
                state = VALUE;
            }
            break;
        case VALUE:
            if ((quote != 0 && c == quote) || (quote == 0 && IsParameterSpace(c))) state = BEFORE_NAME;
            break;
        }
    }
    return i;
}

// The reader's elements, in the order it makes them (an element before those inside it), with their names, the
// text each holds ([begin, end1)) and where the reader goes on after it (end2); and the pieces of text between
// them.
struct HtmlElement {
    std::wstring name;
    std::size_t begin = 0, end1 = 0, end2 = 0;
    bool hasEnding = false;
};
struct TextPiece {
    std::size_t start, end;
};
struct ElementTree {
    std::vector<HtmlElement> elements;
    std::vector<TextPiece> pieces;
    int depth = 0;
};

// Built as the reader builds it, with a stack in place of its recursion. The text of an element named script or
// style (by its name up to a zero unit) is one piece, not read for tags, whatever the table made of it.
ElementTree BuildElementTree(Units html) {
    const std::vector<TableTag> table = ReadTagTable(html);
    ElementTree tree;
    struct Frame {
        std::size_t i, end, textBegin;
    };
    std::vector<Frame> stack{{0, html.size(), 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        const std::size_t next = frame.i < frame.end ? html.find(L'<', frame.i) : Units::npos;
        if (next == Units::npos || next >= frame.end) {
            if (frame.end > frame.textBegin) tree.pieces.push_back({frame.textBegin, frame.end});
            stack.pop_back();
            continue;
        }
        const std::size_t i = next;
        if (i > frame.textBegin) tree.pieces.push_back({frame.textBegin, i});
        std::size_t comment = i;
        if (SkipComment(html, comment)) {
            frame.i = frame.textBegin = comment + 1;
            continue;
        }
        if (i + 1 < frame.end && html[i + 1] != L'/') {
            HtmlElement element;
            element.begin = ReadElementTag(html, i, frame.end, element.name);
            // A '<' the table does not hold (one without a '>' after it, or inside a script's text) holds the
            // rest, as the reader takes it.
            element.end1 = element.end2 = html.size();
            element.hasEnding = true;
            const auto found = std::lower_bound(table.begin(), table.end(), i,
                                                [](const TableTag &tag, std::size_t at) { return tag.at < at; });
            if (found != table.end() && found->at == i) {
                element.hasEnding = found->closed;
                if (found->closed) {
                    element.end1 = found->end1;
                    element.end2 = found->end2;
                }
            }
            element.end1 = std::min(element.end1, frame.end);
            element.end2 = std::min(element.end2, frame.end);
            tree.elements.push_back(element);
            if (!element.hasEnding) {
                frame.i = frame.textBegin = element.begin;
                continue;
            }
            frame.i = frame.textBegin = element.end2;
            tree.depth = std::max(tree.depth, static_cast<int>(stack.size()));
            if (IsRawTextTag(UpToZero(element.name))) {
                if (element.end1 > element.begin) tree.pieces.push_back({element.begin, element.end1});
            } else {
                stack.push_back({element.begin, element.end1, element.begin});
            }
        } else {
            std::size_t j = i;
            while (j < frame.end && html[j] != L'>')
                ++j;
            frame.i = frame.textBegin = j < frame.end ? j + 1 : j;
        }
    }
    return tree;
}

// The texts that the viewer reads on their own (those of "pre" elements), with how many levels deep each starts.
// Each is read again by the same rules, those inside it too: past `budget` units in all, `over` is set. The
// viewer takes the text of a "pre" or "title" element as a string from its beginning to its end, and ends the
// program when the text begins after its end (a quoted parameter running over the closing tag): `unreadable`.
struct InnerSources {
    struct Source {
        std::wstring text;
        int level;
    };
    std::vector<Source> sources;
    std::size_t read = 0;
    std::size_t budget = 0;
    bool over = false;
    bool unreadable = false;

    void Add(Units text, int level) {
        if (over) return;
        std::wstring source = PreformattedSource(text);
        // Each reading costs its table and its tree besides its units.
        read += source.size() + 64;
        over = read > budget;
        if (!over) sources.push_back({std::move(source), level});
    }
};

// How deep the reader goes when it walks the tree to show it: one cursor over the elements and one over the
// pieces of text, shared by all its levels; it takes the text of an element one level deeper when the element has
// its closing tag, or when it has none but may hold something (its text then runs to the end of the element
// around it). A level whose text ends with no element or piece left in it goes on with the next element after it.
// The text of a "pre" element is also read as a source of its own, one level deeper (added to `inner`).
int WalkDepth(Units html, const ElementTree &tree, int level, InnerSources &inner) {
    struct Frame {
        std::size_t begin, end;
    };
    std::size_t element = 0;
    std::size_t piece = 0;
    std::vector<Frame> stack{{0, SIZE_MAX}};
    int deepest = 0;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.begin >= frame.end) {
            stack.pop_back();
            continue;
        }
        while (element < tree.elements.size() && tree.elements[element].begin < frame.begin)
            ++element;
        while (piece < tree.pieces.size() && tree.pieces[piece].start < frame.begin)
            ++piece;
        if (piece < tree.pieces.size() &&
            (element == tree.elements.size() || tree.pieces[piece].start < tree.elements[element].begin)) {
            frame.begin = tree.pieces[piece++].end;
        } else if (element < tree.elements.size()) {
            const HtmlElement &e = tree.elements[element++];
            frame.begin = e.hasEnding ? e.end2 : e.begin;
            if (e.name == L"PRE")
                inner.Add(html.substr(e.begin, e.end1 - std::min(e.begin, e.end1)),
                          level + static_cast<int>(stack.size()));
            if (e.hasEnding || !HoldsNothing(e.name)) {
                stack.push_back({e.begin, e.end1});
                deepest = std::max(deepest, static_cast<int>(stack.size()) - 1);
            }
        } else {
            stack.pop_back();
        }
    }
    return level + deepest;
}

} // namespace

int HelpNestingDepth(std::wstring_view html) {
    // Texts inside "pre" elements are read again, those inside them again, and so on: a text that takes the viewer
    // past this many units in all is one it does not read in any time a user waits.
    InnerSources inner;
    inner.budget = 8 * html.size() + (std::size_t(1) << 20);
    const auto depthOf = [&inner](Units text, int level) {
        const ElementTree tree = BuildElementTree(text);
        for (const HtmlElement &e : tree.elements)
            if ((e.name == L"PRE" || e.name == L"TITLE") && e.begin > e.end1) inner.unreadable = true;
        return std::max(level + tree.depth, WalkDepth(text, tree, level, inner));
    };
    int deepest = depthOf(html, 0);
    while (!inner.over && !inner.unreadable && !inner.sources.empty()) {
        const InnerSources::Source source = std::move(inner.sources.back());
        inner.sources.pop_back();
        deepest = std::max(deepest, depthOf(source.text, source.level));
    }
    return inner.over || inner.unreadable ? HELP_TEXT_UNREADABLE : deepest;
}

int HelpNestingDepth(std::string_view bytes) {
    std::wstring units(bytes.size(), L'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return HelpNestingDepth(std::wstring_view(units));
}
