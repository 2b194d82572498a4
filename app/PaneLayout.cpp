/*
 * Stateless helpers for the panes. Each function turns sizes, modes or a game header into a value:
 * the thinking pane's text rectangles, mode and game titles, the report pane's three bands, the
 * first pane width and heights, and a check of a saved AUI layout string. Nothing is shared
 * between calls, and no window is touched.
 */
#include "app/PaneLayout.h"

#include "app/Settings.h"
#include "game/GameHeader.h"

#include <algorithm>
#include <set>

// Margins are 7 px at the sides and 2 px at the top and bottom, rows are at least 20 px high with
// a 5 px gap, and a negative width need counts as 0. place() clamps right to left, so no rectangle
// gets a negative width.
std::array<ListRect, THINKING_STATIC_COUNT> LayoutThinkingPane(int width, int height, const ThinkingTextRoom &room) {
    std::array<ListRect, THINKING_STATIC_COUNT> r{};
    const int L = 7;
    const int R = width - 7;
    const int T = 2;
    const int B = height - 2;
    const int rowHeight = std::max(20, room.rowHeight);
    const int pitch = rowHeight + 5;
    auto need = [&room](int index) { return std::max(0, room.width[static_cast<std::size_t>(index)]); };
    auto place = [&](int index, int left, int top, int right) {
        r[static_cast<std::size_t>(index)] = {left, top, std::max(left, right), top + rowHeight};
    };
    // Title and state icon; the title gives way to the icon.
    int x1 = std::min(L + 195, R + 5);
    // Width 300 gives R 293 and x1 202. An icon needing 120 pulls x1 back to 173, and the icon
    // then spans 178 to 248.
    if (need(THINKING_ICON_STATIC) > 0) x1 = std::max(L, std::min(x1, R - need(THINKING_ICON_STATIC)));
    place(THINKING_TITLE_STATIC, L, T, x1);
    place(THINKING_ICON_STATIC, x1 + 5, T, std::min(x1 + 75, R + 5));
    // First move, depth and the move searched; the last two only with the room they need.
    int top = T + pitch;
    const int x2 = std::min(L + std::max(70, need(THINKING_C)), R);
    place(THINKING_C, L, top, x2);
    const int a = x2 + 5;
    int x3 = std::min(a + std::max(120, need(THINKING_A)), R);
    // When the second field can't get its minimum it shrinks to zero width at a, and the third
    // starts right after it.
    if (x3 - a < std::max(70, need(THINKING_A))) x3 = a;
    place(THINKING_A, a, top, x3);
    place(THINKING_B, x3 + 5, top, R - (x3 + 5) < std::max(70, need(THINKING_B)) ? x3 + 5 : R);
    // Nodes and score: the nodes line narrows to its own need for the score, else the score gets a row.
    top += pitch;
    int x4 = std::min(L + std::max(195, need(THINKING_F)), R);
    // This is a second try that narrows the first field so the second fits. Width 400 with needs
    // 150 and 200 gives x4 202, then 188, and the second field gets exactly 200 px.
    if (R - (x4 + 5) < need(THINKING_E)) x4 = std::min(std::max(L + need(THINKING_F), R - 5 - need(THINKING_E)), R);
    if (R - (x4 + 5) < need(THINKING_E)) {
        place(THINKING_F, L, top, R);
        top += pitch;
        place(THINKING_E, L, top, R);
    } else {
        place(THINKING_F, L, top, x4);
        place(THINKING_E, x4 + 5, top, R);
    }
    // The variation below, down to the bottom.
    top += pitch;
    // A pane too short for the last row gets a zero-height rectangle instead of an inverted one.
    r[THINKING_D] = {L, top, std::max(L, R), std::max(top, B)};
    return r;
}

std::string ThinkingModeTitle(int computingMode, int levelMode) {
    switch (computingMode) {
    case 0:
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
        // An engine side shows the engine's name, and an empty name becomes "NoName".
        std::string text = header.kind[side] == PLAYER_ENGINE ? std::string(GetEngineName()) : header.name[side];
        return text.empty() ? std::string("NoName") : text;
    };
    const char *mark = "-";
    switch (header.result) {
    case 3:
    case 4:
        mark = "(W)";
        break;
    case 5:
    case 6:
        mark = "(L)";
        break;
    case 2:
        mark = "(D)";
        break;
    default:
        break;
    }
    GameTitleTexts texts;
    // Side 1 comes first, e.g. "Ann (W) Bob".
    texts.players = player(1) + " " + mark + " " + player(0);
    if (!header.event.empty()) {
        texts.event = header.event;
        // Event number 0 is left out, so 3 gives "Open, 3" and 0 gives "Open".
        if (header.eventNumber != 0) texts.event += ", " + std::to_string(header.eventNumber);
    } else {
        // A zero date is treated as no date, so only the place shows, with no trailing comma.
        const std::string date = header.date != 0 ? FormatDate(header.date) : std::string();
        texts.event = header.place;
        if (!texts.event.empty() && !date.empty()) texts.event += ", ";
        texts.event += date;
    }
    return texts;
}

ReportPaneLayout LayoutReportPane(int width, int height, bool noteVisible, int titleHeight) {
    ReportPaneLayout layout;
    // The title band is clipped to the pane, and a negative height gives an empty band.
    const int titleBottom = std::min(titleHeight, std::max(0, height));
    layout.title = {0, 0, width, titleBottom};
    if (noteVisible) {
        // The note takes 45 px below the title, clipped at the bottom, and the list gets the rest.
        const int noteBottom = std::max(titleBottom, std::min(titleHeight + 45, height));
        layout.note = {0, titleBottom, width, noteBottom};
        layout.list = {0, noteBottom, width, std::max(noteBottom, height)};
    } else {
        layout.note = {0, 0, width, 0};
        layout.list = {0, titleBottom, width, std::max(titleBottom, height)};
    }
    return layout;
}

int FirstPaneWidth(int usableWidth) {
    // Widths of 902 or more give 450, below 660 give 330, and otherwise half. For example, 700
    // gives 350.
    const int even = usableWidth & ~1;
    if (even > 900) return 450;
    if (usableWidth / 2 < 330) return 330;
    return usableWidth / 2;
}

std::array<int, 4> FirstPaneHeights(int height) {
    // The first height is always 80, and the last two get a quarter of the rest, at least 150.
    // Height 880 gives 80, 600, 200, 200. When q is clamped the second height drops to 0 instead
    // of going negative.
    const int q = std::max(150, (height - 80) / 4);
    return {80, std::max(0, height - 80 - q), q, q};
}

namespace {

// Splits at a separator that no backslash escapes.
std::vector<std::string> SplitEscaped(const std::string &text, char separator) {
    // A backslash and the character after it are both kept in the part, so escapes survive. Empty
    // text gives one empty part.
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i < text.size(); ++i) {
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
    parts.push_back(part);
    return parts;
}

} // namespace

bool VerifyPaneLayout(const std::string &layout, const std::vector<std::string> &names) {
    const std::vector<std::string> parts = SplitEscaped(layout, '|');
    if (parts.empty() || parts[0] != "layout2") return false;
    const std::set<std::string> known(names.begin(), names.end());
    std::set<std::string> seen;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        // Empty parts and dock_size entries carry no pane name, so they are skipped.
        if (part.empty() || part.rfind("dock_size(", 0) == 0) continue;
        if (part.rfind("name=", 0) != 0) return false;
        // The name runs from after "name=" to the first unescaped ';', with any backslashes still
        // in it.
        const std::string name = SplitEscaped(part, ';')[0].substr(5);
        // An unknown name or a repeated one rejects the whole layout.
        if (!known.count(name) || !seen.insert(name).second) return false;
    }
    // Every known name must appear once; duplicates in names count only once.
    return seen.size() == known.size();
}
