/*
 * Computes, without any window, the rectangles of the thinking pane's statics and of the report
 * pane's three parts, the thinking pane's title, and the texts of the game title strip. It also
 * sizes the docked panes for a first start and checks a saved pane layout string before the
 * docking manager gets it. LayoutThinkingPane is the base that ThinkingPaneHeightFor measures
 * from. VerifyPaneLayout splits the string into parts with SplitEscaped and checks each number
 * with IsNumberWithin, first in its own range and then as a whole against `limits`.
 */
#include "app/model/PaneLayout.h"

#include "app/model/Settings.h"
#include "game/GameHeader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include <string_view>

std::array<ListRect, THINKING_STATIC_COUNT> LayoutThinkingPane(int width, int height, const ThinkingTextRoom &room) {
    std::array<ListRect, THINKING_STATIC_COUNT> r{};
    const int L = 7;
    const int R = width - 7;
    const int T = 2;
    const int B = height - 2;
    // Rows are at least 20 high, with a 5-pixel gap between them. Each place() call clamps right
    // to at least left, so a static left out gets a zero-width box at its position instead of a
    // negative one.
    const int rowHeight = std::max(20, room.rowHeight);
    const int pitch = rowHeight + 5;
    auto need = [&room](int index) { return std::max(0, room.width[static_cast<std::size_t>(index)]); };
    auto place = [&](int index, int left, int top, int right) {
        r[static_cast<std::size_t>(index)] = {left, top, std::max(left, right), top + rowHeight};
    };
    // Title and state icon; the title gives way to the icon.
    int x1 = std::min(L + 195, R + 5);
    // The title ends 195 pixels in, or 5 past the right margin. When the icon asks for room, the
    // title shrinks so the icon fits before R, but never below the left margin. For example, at
    // width 200 (R = 193), an icon needing 50 moves the title's end from 198 to 143.
    if (need(THINKING_ICON_STATIC) > 0) x1 = std::max(L, std::min(x1, R - need(THINKING_ICON_STATIC)));
    place(THINKING_TITLE_STATIC, L, T, x1);
    place(THINKING_ICON_STATIC, x1 + 5, T, std::min(x1 + 75, R + 5));
    // First move, depth and the move searched; the last two only with the room they need.
    int top = T + pitch;
    // The first move always gets its box, at least 70 wide. When the depth box would be narrower
    // than its need (at least 70), it collapses to zero width at `a`. The searched move then
    // collapses the same way when the rest of the row is too narrow.
    const int x2 = std::min(L + std::max(70, need(THINKING_C)), R);
    place(THINKING_C, L, top, x2);
    const int a = x2 + 5;
    int x3 = std::min(a + std::max(120, need(THINKING_A)), R);
    if (x3 - a < std::max(70, need(THINKING_A))) x3 = a;
    place(THINKING_A, a, top, x3);
    place(THINKING_B, x3 + 5, top, R - (x3 + 5) < std::max(70, need(THINKING_B)) ? x3 + 5 : R);
    // Nodes and score: the nodes line narrows to its own need for the score, else the score gets a row.
    top += pitch;
    int x4 = std::min(L + std::max(195, need(THINKING_F)), R);
    // The nodes line is first cut back to leave room for the score, but not below its own need. If
    // the score still does not fit, the nodes take the full row and the score drops to a row of
    // its own, which pushes the variation down one pitch.
    if (R - (x4 + 5) < need(THINKING_E)) x4 = std::min(std::max(L + need(THINKING_F), R - 5 - need(THINKING_E)), R);
    if (R - (x4 + 5) < need(THINKING_E)) {
        place(THINKING_F, L, top, R);
        top += pitch;
        place(THINKING_E, L, top, R);
    } else {
        place(THINKING_F, L, top, x4);
        place(THINKING_E, x4 + 5, top, R);
    }
    // The variation below, down to the bottom in whole lines.
    top += pitch;
    // Whole lines of the variation are fitted, at least one, and the box never grows past the
    // bottom margin. For example, with top 77, B 200 and lineHeight 16: (123 − 6) / 16 gives 7
    // lines, so the bottom becomes 77 + 6 + 112 = 195.
    int bottom = std::max(top, B);
    if (room.lineHeight > 0) {
        const int lines = std::max(1, (bottom - top - THINKING_VARIATION_PADDING) / room.lineHeight);
        bottom = std::min(bottom, top + THINKING_VARIATION_PADDING + lines * room.lineHeight);
    }
    r[THINKING_D] = {L, top, std::max(L, R), bottom};
    return r;
}

int ThinkingPaneHeightFor(int width, int lines, const ThinkingTextRoom &room) {
    // The variation's top does not depend on height, so a layout at height 0 provides it.
    const auto rects = LayoutThinkingPane(width, 0, room);
    // The layout's bottom margin.
    return rects[THINKING_D].top + THINKING_VARIATION_PADDING + lines * std::max(1, room.lineHeight) + 2;
}

std::string ThinkingModeTitle(int computingMode, int levelMode) {
    switch (computingMode) {
    case 0:
        // Only the tournament bit of the level mode matters here; the computing modes other than 0
        // to 3 get an empty title.
        return (levelMode & LEVEL_TOURNAMENT) ? "Tournament" : "Kesto";
    case 1:
        return "Analysis";
    case 2:
        return "Analysis On Fly";
    case 3:
        return "Find Solution";
    default:
        return {};
    }
}

GameTitleTexts MakeGameTitleTexts(const CGameHeader &header) {
    auto player = [&header](int side) {
        // An engine side shows the engine's name instead of the header name, and an empty name
        // shows as "NoName".
        std::string text = header.kind[side] == PLAYER_ENGINE ? std::string(GetEngineName()) : header.name[side];
        return text.empty() ? std::string("NoName") : text;
    };
    const std::string mark = header.GetResultMark();
    GameTitleTexts texts;
    // Red (side 1) comes first, and "-" stands in for an empty result mark.
    texts.players = player(1) + " " + (mark.empty() ? "-" : mark) + " " + player(0);
    // The event with its number, which is left off when zero, takes the place of the place and
    // date. Without an event, the ", " joins the place and date only when both are present.
    if (!header.event.empty()) {
        texts.event = header.event;
        if (header.eventNumber != 0) texts.event += ", " + std::to_string(header.eventNumber);
    } else {
        const std::string date = header.date != 0 ? FormatDate(header.date) : std::string();
        texts.event = header.place;
        if (!texts.event.empty() && !date.empty()) texts.event += ", ";
        texts.event += date;
    }
    return texts;
}

ReportPaneLayout LayoutReportPane(int width, int height, bool noteVisible, int titleHeight) {
    ReportPaneLayout layout;
    // Every bottom is held within the pane and never above the box before it, so a pane shorter
    // than the title gives empty note and list boxes instead of inverted ones.
    const int titleBottom = std::min(titleHeight, std::max(0, height));
    layout.title = {0, 0, width, titleBottom};
    if (noteVisible) {
        const int noteBottom = std::max(titleBottom, std::min(titleHeight + 45, height));
        layout.note = {0, titleBottom, width, noteBottom};
        layout.list = {0, noteBottom, width, std::max(noteBottom, height)};
    } else {
        // A hidden note keeps an empty box at the top, and the list starts right under the title.
        layout.note = {0, 0, width, 0};
        layout.list = {0, titleBottom, width, std::max(titleBottom, height)};
    }
    return layout;
}

int FirstPaneWidth(int usableWidth) {
    // The result always lies from 330 to 450. Above 901 pixels it is 450. Otherwise it is half the
    // width, but at least 330. For example, 800 gives 400, 600 gives 330, and 901 gives 450.
    const int even = usableWidth & ~1;
    if (even > 900) return 450;
    if (usableWidth / 2 < 330) return 330;
    return usableWidth / 2;
}

std::array<int, 4> FirstPaneHeights(int height) {
    // The score chart and the thinking pane each get a quarter of what the clock leaves, but at
    // least 150. The move list gets the height less the clock and one such quarter. For example,
    // height 1000 gives q 230 and a move list of 690.
    const int q = std::max(150, (height - 80) / 4);
    return {80, std::max(0, height - 80 - q), q, q};
}

namespace {

// Splits at a separator that no backslash escapes.
std::vector<std::string> SplitEscaped(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The backslash stays in the part together with the character it escapes, so names are
        // compared in their escaped form. A lone trailing backslash is kept as an ordinary
        // character.
        if (text[i] == '\\' && i + 1 < text.size()) {
            part += text[i];
            part += text[++i];
        } else if (text[i] == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += text[i];
        }
    }
    // The last piece is always pushed, so the result has at least one part. For example, "a||b"
    // gives "a", "", "b", and an empty text gives one empty part.
    parts.push_back(part);
    return parts;
}

// A whole decimal number within [low, high].
bool IsNumberWithin(std::string_view text, long long low, long long high) {
    long long value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes no spaces or "+", but does take a leading "-". The value must use up the
    // whole text, and one too large for long long fails with an error instead of wrapping.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// The bounds of a pane's numbers: dock side, layer, row and position in the row, proportion, the sizes (-1:
// none) and the floating position (-1: none).
bool IsPaneValueSane(const std::string &key, std::string_view value, const PaneLayoutLimits &limits) {
    const int w = limits.screenWidth;
    const int h = limits.screenHeight;
    if (key == "caption") return true;
    // Any key not listed here makes the pane invalid. The caption is free text and is not checked.
    if (key == "state") return IsNumberWithin(value, 0, UINT32_MAX);
    if (key == "dir") return IsNumberWithin(value, 0, 5);
    if (key == "layer") return IsNumberWithin(value, 0, PaneLayoutLimits::MAX_LAYER);
    if (key == "row") return IsNumberWithin(value, 0, PaneLayoutLimits::MAX_ROW);
    // The row position is checked against the larger screen side, since it may run either way.
    if (key == "pos") return IsNumberWithin(value, 0, std::max(w, h));
    if (key == "prop") return IsNumberWithin(value, 0, PaneLayoutLimits::MAX_PROPORTION);
    if (key == "bestw" || key == "minw" || key == "maxw" || key == "floatw") return IsNumberWithin(value, -1, w);
    if (key == "besth" || key == "minh" || key == "maxh" || key == "floath") return IsNumberWithin(value, -1, h);
    if (key == "floatx") return IsNumberWithin(value, -w, w);
    if (key == "floaty") return IsNumberWithin(value, -h, h);
    return false;
}

// "dock_size(dir,layer,row)=size": a dock's width (left, right, centre) or height (top, bottom).
bool IsDockSizeSane(const std::string &part, const PaneLayoutLimits &limits) {
    const std::size_t close = part.find(")=");
    if (close == std::string::npos) return false;
    // The caller has already matched the 10-character "dock_size(" prefix, so the text between it
    // and ")=" is the dock's direction, layer and row.
    const std::vector<std::string> at = SplitEscaped(part.substr(10, close - 10), ',');
    if (at.size() != 3 || !IsNumberWithin(at[0], 0, 5) || !IsNumberWithin(at[1], 0, PaneLayoutLimits::MAX_LAYER) ||
        !IsNumberWithin(at[2], 0, PaneLayoutLimits::MAX_ROW))
        return false;
    // Direction 1 or 3 is checked against the screen height; any other direction is checked
    // against the width.
    const bool across = at[0] == "1" || at[0] == "3";
    return IsNumberWithin(std::string_view(part).substr(close + 2), 0,
                          across ? limits.screenHeight : limits.screenWidth);
}

} // namespace

bool VerifyPaneLayout(const std::string &layout, const std::vector<std::string> &names,
                      const PaneLayoutLimits &limits) {
    const std::vector<std::string> parts = SplitEscaped(layout, '|');
    // The first part must be the "layout2" tag. SplitEscaped always returns at least one part, so
    // an empty string fails on that tag.
    if (parts.empty() || parts[0] != "layout2") return false;
    const std::set<std::string> known(names.begin(), names.end());
    std::set<std::string> seen;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        // Empty parts, such as the one after a trailing "|", are skipped.
        if (part.empty()) continue;
        if (part.rfind("dock_size(", 0) == 0) {
            if (!IsDockSizeSane(part, limits)) return false;
            continue;
        }
        if (part.rfind("name=", 0) != 0) return false;
        const std::vector<std::string> fields = SplitEscaped(part, ';');
        const std::string name = fields[0].substr(5);
        // A pane name must be one of `names` and may appear only once. For example,
        // "layout2|name=a|name=a" is refused at its second part.
        if (!known.count(name) || !seen.insert(name).second) return false;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            // Empty fields are skipped. Every other field must be "key=value", with a key
            // IsPaneValueSane knows and a value in that key's range.
            if (fields[f].empty()) continue;
            const std::size_t equals = fields[f].find('=');
            if (equals == std::string::npos) return false;
            const std::string key = fields[f].substr(0, equals);
            if (!IsPaneValueSane(key, std::string_view(fields[f]).substr(equals + 1), limits)) return false;
        }
    }
    // Every known name must also appear. With names {"a","b"}, "layout2|name=a;dir=1" fails here,
    // while adding "|name=b" passes. Duplicates in `names` collapse in the set, so they count
    // once.
    return seen.size() == known.size();
}
