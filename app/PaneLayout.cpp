#include "app/PaneLayout.h"

#include "app/Settings.h"
#include "game/GameHeader.h"

#include <algorithm>
#include <set>

std::array<ListRect, THINKING_STATIC_COUNT> LayoutThinkingPane(int width, int height) {
    std::array<ListRect, THINKING_STATIC_COUNT> r{};
    const int L = 7;
    const int R = width - 7;
    const int T = 2;
    const int B = height - 2;
    const int rowHeight = 20;
    auto place = [&](int index, int left, int top, int right) {
        r[index] = {left, top, std::max(left, right), top + rowHeight};
    };
    const int x1 = std::min(L + 195, R + 5);
    place(THINKING_TITLE_STATIC, L, T, x1);
    place(THINKING_ICON_STATIC, x1 + 5, T, std::min(x1 + 75, R + 5));
    const int x2 = std::min(L + 70, R);
    place(THINKING_C, L, T + 25, x2);
    const int a = x2 + 5;
    int x3 = std::min(a + 120, R);
    if (x3 - a < 70) x3 = a;
    place(THINKING_A, a, T + 25, x3);
    place(THINKING_B, x3 + 5, T + 25, R - (x3 + 5) < 70 ? x3 + 5 : R);
    const int x4 = std::min(L + 195, R);
    place(THINKING_F, L, T + 50, x4);
    place(THINKING_E, x4 + 5, T + 50, R);
    r[THINKING_D] = {L, T + 75, std::max(L, R), std::max(T + 75, B)};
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
    texts.players = player(1) + " " + mark + " " + player(0);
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

ReportPaneLayout LayoutReportPane(int width, int height, bool noteVisible) {
    ReportPaneLayout layout;
    const int titleBottom = std::min(40, std::max(0, height));
    layout.title = {0, 0, width, titleBottom};
    if (noteVisible) {
        const int noteBottom = std::max(titleBottom, std::min(85, height));
        layout.note = {0, titleBottom, width, noteBottom};
        layout.list = {0, noteBottom, width, std::max(noteBottom, height)};
    } else {
        layout.note = {0, 0, width, 0};
        layout.list = {0, titleBottom, width, std::max(titleBottom, height)};
    }
    return layout;
}

int FirstPaneWidth(int usableWidth) {
    const int even = usableWidth & ~1;
    if (even > 900) return 450;
    if (usableWidth / 2 < 330) return 330;
    return usableWidth / 2;
}

std::array<int, 4> FirstPaneHeights(int height) {
    const int q = std::max(150, (height - 80) / 4);
    return {80, std::max(0, height - 80 - q), q, q};
}

namespace {

// Splits at a separator that no backslash escapes.
std::vector<std::string> SplitEscaped(const std::string &text, char separator) {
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
        if (part.empty() || part.rfind("dock_size(", 0) == 0) continue;
        if (part.rfind("name=", 0) != 0) return false;
        const std::string name = SplitEscaped(part, ';')[0].substr(5);
        if (!known.count(name) || !seen.insert(name).second) return false;
    }
    return seen.size() == known.size();
}
