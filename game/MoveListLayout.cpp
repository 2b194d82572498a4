/*
 * Computes the move list's geometry without a window. LayoutMoveList first measures the columns
 * with the caller's TextMeasure, then either flows the ply texts left to right with wraps (style
 * 0) or places them in a grid of k plies per row. Each ply gets one rectangle in rects, in the
 * order of input.texts, so HitTest's index is the ply index. LastPosition and ScrollListPosition
 * keep scroll positions within the scroll range set during measuring.
 */
#include "game/MoveListLayout.h"

#include <algorithm>
#include <cctype>

bool StartsWithLetter(const std::string &text) {
    if (text.empty()) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    // The cast to unsigned char keeps isalpha's argument in range, and bytes at or above 0x80
    // count as letters without asking isalpha at all.
    return c >= 0x80 || std::isalpha(c);
}

std::string FlowItemText(int ply, const std::string &text) {
    // An even ply gets the number ply / 2 + 1: ply 4 with "C2.5 " gives " 3.C2.5 ". A result text,
    // which starts with no letter, gets only the blank.
    if (ply % 2 == 0 && StartsWithLetter(text)) return " " + std::to_string(ply / 2 + 1) + "." + text;
    return " " + text;
}

int PliesPerRow(int style, int autoPerRow) {
    static const int FIXED[] = {1, 2, 4, 6, 8};
    // Styles 2..6 give 1, 2, 4, 6 or 8 plies per row; any other style takes autoPerRow, at least
    // 1, so callers dividing by the count never divide by zero.
    if (style >= 2 && style <= 6) return FIXED[style - 2];
    return std::max(1, autoPerRow);
}

int MoveListLayout::LastPosition() const {
    if (rects.empty() || lineHeight <= 0) return 0;
    // Example: a last bottom of 48 with a line height of 16 gives position 3, then clamped to the
    // scroll range.
    const int last = rects.back().bottom / lineHeight;
    return std::clamp(last, 0, std::max(0, metrics.scrollRange));
}

int MoveListLayout::HitTest(int x, int y) const {
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(x, y)) return static_cast<int>(i);
    return -1;
}

namespace {

MoveListMetrics MeasureColumns(const MoveListInput &input, const TextMeasure &measure) {
    MoveListMetrics m;
    m.blankWidth = measure(" ");
    m.numberWidth = measure("999.");
    int width = 10;
    for (const std::string &text : input.texts) {
        // Measuring stops at the first empty text; texts after it do not widen the column.
        if (text.empty()) break;
        if (StartsWithLetter(text)) width = std::max(width, measure(text + " "));
    }
    m.moveColumnWidth = width + (input.use == 2 ? 16 : 0);
    m.numberMoveWidth = m.numberWidth + m.moveColumnWidth;
    m.pairWidth = m.moveColumnWidth + 2 * m.blankWidth + m.numberMoveWidth;
    // Whole pairs that fit, two plies each: a client width of 500 with a pair width of 180 gives 2
    // pairs, so 4 plies; fewer than 2 becomes 1.
    const int perRow = m.pairWidth > 0 ? input.clientWidth / m.pairWidth * 2 : 0;
    m.autoPerRow = perRow < 2 ? 1 : perRow;
    m.visibleRows = input.lineHeight > 0 ? input.clientHeight / input.lineHeight : 0;
    const int k = PliesPerRow(input.style, m.autoPerRow);
    // Example: 9 texts at 4 plies per row give a range of 2.
    m.scrollRange = static_cast<int>(input.texts.size()) / k;
    return m;
}

void FlowLayout(const MoveListInput &input, const TextMeasure &measure, MoveListLayout &layout) {
    const int right = input.clientLeft + input.clientWidth;
    int x = input.clientLeft;
    int y = input.clientTop;
    int rows = 0;
    const int count = static_cast<int>(input.texts.size());
    for (int i = 0; i < count; ++i) {
        const std::string text = input.texts[i] + " ";
        const int width = measure(FlowItemText(i, text));
        // A new row starts when the item would pass the right edge, or for a final result text so
        // that it stands apart; the x check keeps an item that already starts a row there, even if
        // it overflows.
        const bool newRow = x + width > right || (i == count - 1 && !StartsWithLetter(input.texts[i]));
        if (newRow && x != input.clientLeft) {
            x = input.clientLeft;
            y += input.lineHeight;
            ++rows;
        }
        // Flow rectangles are offset by the client's left and top, unlike the column rectangles,
        // which start at 0.
        layout.rects.push_back({x, y, x + width, y + input.lineHeight});
        x += width;
    }
    layout.totalRows = rows + 1;
}

void ColumnLayout(const MoveListInput &input, const TextMeasure &measure, int k, MoveListLayout &layout) {
    const MoveListMetrics &m = layout.metrics;
    const int count = static_cast<int>(input.texts.size());
    int lastRow = 0;
    for (int i = 0; i < count; ++i) {
        int row = i / k;
        const int column = i % k;
        ListRect rect;
        // A final result text is placed at the left edge with its own width plus two blanks, on
        // the next row unless its column is already 0.
        if (i == count - 1 && !input.texts[i].empty() && !StartsWithLetter(input.texts[i])) {
            if (column != 0) ++row;
            rect.left = 0;
            rect.right = measure(input.texts[i] + "  ");
        } else {
            // Example: pair width 200, number width 30, number-and-move width 110: column 3 lies
            // in pair 1 and is odd, so left = 200 + 110 = 310.
            rect.left = column / 2 * m.pairWidth + (column % 2 == 0 ? m.numberWidth : m.numberMoveWidth);
            rect.right = rect.left + m.moveColumnWidth;
        }
        rect.top = row * input.lineHeight;
        rect.bottom = rect.top + input.lineHeight;
        layout.rects.push_back(rect);
        lastRow = row;
    }
    layout.totalRows = lastRow + 1;
}

} // namespace

MoveListLayout LayoutMoveList(const MoveListInput &input, const TextMeasure &measure) {
    MoveListLayout layout;
    // Kept at least 1 so that LastPosition's division by rows has a divisor.
    layout.lineHeight = std::max(1, input.lineHeight);
    layout.metrics = MeasureColumns(input, measure);
    layout.rects.reserve(input.texts.size());
    if (input.style == 0)
        FlowLayout(input, measure, layout);
    else
        ColumnLayout(input, measure, PliesPerRow(input.style, layout.metrics.autoPerRow), layout);
    return layout;
}

// Line up stops at 0 and line down is bounded only by the final clamp; an unknown code keeps the
// position, and a negative last clamps to 0.
int ScrollListPosition(int code, int position, int page, int last, int thumb) {
    int next = position;
    switch (code) {
    case LIST_LINE_UP:
        if (position >= 1) next = position - 1;
        break;
    case LIST_LINE_DOWN:
        next = position + 1;
        break;
    case LIST_PAGE_UP:
        next = std::max(position - page, 0);
        break;
    case LIST_PAGE_DOWN:
        next = std::min(position + page, last);
        break;
    case LIST_THUMB:
        next = thumb;
        break;
    case LIST_TOP:
        next = 0;
        break;
    case LIST_BOTTOM:
        next = last;
        break;
    default:
        break;
    }
    return std::clamp(next, 0, std::max(0, last));
}
