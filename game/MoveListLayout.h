#pragma once

#include <functional>
#include <string>
#include <vector>

// The layout of the move list: where each ply of a game goes, as flowing text or in columns of numbered move
// pairs, measured with a text measurer so that it is computed (and tested) without a window.

struct ListRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ListRect &other) const = default;
};

// The width in pixels of a text in the list font.
using TextMeasure = std::function<int(const std::string &text)>;

// A move text starts with a letter; a result's text ("1-0 ...") does not. Bytes beyond ASCII (the user's own
// symbols) count as letters.
bool StartsWithLetter(const std::string &text);

// The text a ply shows in the flowing form: " %d." and the text before a red ply that starts with a letter,
// else a blank and the text. `text` is the move text with its remark.
std::string FlowItemText(int ply, const std::string &text);

// The plies a row holds for "RSty" 2..6; the automatic count for 0 and 1.
int PliesPerRow(int style, int autoPerRow);

struct MoveListMetrics {
    int blankWidth = 0;
    int numberWidth = 0;     // "999."
    int moveColumnWidth = 0; // the widest move text and a blank, at least 10, +16 with "RUse" 2
    int numberMoveWidth = 0; // number + move column
    int pairWidth = 0;       // move column + two blanks + number and move
    int autoPerRow = 1;      // plies per row in the automatic column mode
    int visibleRows = 0;
    int scrollRange = 0; // 0 .. plies / k
};

struct MoveListLayout {
    MoveListMetrics metrics;
    std::vector<ListRect> rects; // one per ply, in list coordinates
    int totalRows = 0;
    int lineHeight = 1;
    // The last scroll position: the bottom of the last ply's rectangle in rows (0 for an empty list), never past
    // the scroll range.
    int LastPosition() const;
    // The ply whose rectangle holds the point (list coordinates), or -1.
    int HitTest(int x, int y) const;
};

struct MoveListInput {
    std::vector<std::string> texts; // each ply's move text with its remark, the whole history
    int clientLeft = 0;
    int clientTop = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int lineHeight = 16; // text height + 2
    int style = 1;       // "RSty"
    int use = 0;         // "RUse"
};

// Measures the columns and lays the plies out by the style.
MoveListLayout LayoutMoveList(const MoveListInput &input, const TextMeasure &measure);

// The scroll codes of the list's own scroll bar.
enum ListScroll : int { LIST_LINE_UP, LIST_LINE_DOWN, LIST_PAGE_UP, LIST_PAGE_DOWN, LIST_THUMB, LIST_TOP, LIST_BOTTOM };
// The new scroll position, kept within 0 .. last.
int ScrollListPosition(int code, int position, int page, int last, int thumb = 0);
