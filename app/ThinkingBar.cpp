/*
 * Builds the thinking pane from eight icon statics, indexed by the THINKING_ constants. Each size
 * event measures the room the texts need from fixed sample strings in the statics' fonts, and
 * LayoutThinkingPane turns that room into the statics' rectangles. SetMode, SetState and SetLine
 * write the title, the state icon and the six report lines, and the getters read them back from
 * the statics. Clicks and context menus on a static go to the pane's own handlers, and a
 * double-click anywhere opens the level options.
 */
#include "app/ThinkingBar.h"

#include "app/CommandIds.h"
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
#include "controls/MoveListCtrl.h"
#include "game/Game.h"

namespace {

// All three colour components are equal, so byte order does not change this grey.
constexpr uint32_t LIGHT_GREY = 0xE7E7E7;
// The statics' control ids, in the pane's order (title, icon, A..F).
constexpr int STATIC_IDS[THINKING_STATIC_COUNT] = {4007, 4012, 4009, 4010, 4008, 4014, 4013, 4011};
constexpr int STATE_ICONS[3] = {176, 177, 178};

// The longest usual texts of the lines (depth, searched move, first move, variation, score, nodes), so that a
// line keeps its room while the engine's texts change.
const char *const LINE_SAMPLES[6] = {
    "Depth: 19/39-->20", "Move 99 of 99: R9+9", "99... R9+9", "", "Score: +99.99 (+99.99)", "Nodes: 99999k / 9999knps",
};
// A text's room beyond its extent: the bevel and a margin on each side.
constexpr int TEXT_MARGIN = 8;

} // namespace

CThinkingBar::CThinkingBar(wxWindow *parent, const CSettings &settings)
    : CPaneBar(parent, 4006, "Thinking", settings) {
    SetTextured(true);
    // Every static gets the same colours and bevel; only the title uses 14 points, the rest 10.
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
        auto *item = new CIconStatic;
        item->Create(this, STATIC_IDS[i]);
        item->SetBackgroundRef(LIGHT_GREY);
        item->SetTextColour(0x000000);
        item->SetBevel(1);
        item->SetFontFace("Arial", i == THINKING_TITLE_STATIC ? 14 : 10);
        // The variation line is aligned to the top left because it may run over more than one
        // line.
        if (i == THINKING_D) item->SetTextFormat(wxALIGN_LEFT | wxALIGN_TOP, true);
        // Clicks and context menus on a static reach the pane's handlers, so the pane acts as
        // though it was clicked itself.
        item->Bind(wxEVT_LEFT_DOWN, &CPaneBar::OnLeftDown, static_cast<CPaneBar *>(this));
        item->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) { SendCommand(ID_OPTION_LEVEL); });
        item->Bind(wxEVT_CONTEXT_MENU, &CPaneBar::OnContextMenu, static_cast<CPaneBar *>(this));
        statics[static_cast<std::size_t>(i)] = item;
    }
    // The pane starts with the same icon that SetState(2) sets.
    statics[THINKING_ICON_STATIC]->SetIcon(178);
    SetMainChild(statics[THINKING_TITLE_STATIC]);
    // Double-clicks on the pane's own uncovered area open the level options too.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) { SendCommand(ID_OPTION_LEVEL); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        Relayout();
        event.Skip();
    });
}

ThinkingTextRoom CThinkingBar::TextRoom() const {
    ThinkingTextRoom room;
    const wxFont font(wxFontInfo(10).FaceName("Arial"));
    for (int line = 0; line < 6; ++line) {
        // The variation's sample is empty, so its width is left as ThinkingTextRoom starts it.
        if (!*LINE_SAMPLES[line]) continue;
        int w = 0;
        int h = 0;
        statics[THINKING_A]->GetTextExtent(LINE_SAMPLES[line], &w, &h, nullptr, nullptr, &font);
        room.width[static_cast<std::size_t>(THINKING_A + line)] = w + TEXT_MARGIN;
        // A row takes 4 pixels beyond the tallest text, while lineHeight keeps the bare text
        // height.
        room.rowHeight = std::max(room.rowHeight, h + 4);
        room.lineHeight = std::max(room.lineHeight, h);
    }
    // The icon is drawn two pixels inside the bevel.
    const int bevel = 1;
    // The icon gets the bevel plus two pixels on each side; for example, a 16-pixel icon gives 22.
    room.width[THINKING_ICON_STATIC] = statics[THINKING_ICON_STATIC]->IconSize().x + 2 * (bevel + 2);
    const wxFont titleFont(wxFontInfo(14).FaceName("Arial"));
    int w = 0;
    int h = 0;
    statics[THINKING_TITLE_STATIC]->GetTextExtent("Analysis On Fly", &w, &h, nullptr, nullptr, &titleFont);
    room.width[THINKING_TITLE_STATIC] = w + TEXT_MARGIN;
    // The title's height raises rowHeight without the 4-pixel allowance that the lines get.
    room.rowHeight = std::max(room.rowHeight, h);
    return room;
}

int CThinkingBar::LeastHeight(int width) const {
    return ThinkingPaneHeightFor(width, 2, TextRoom());
}

void CThinkingBar::Relayout() {
    const wxSize size = GetClientSize();
    const auto rects = LayoutThinkingPane(size.x, size.y, TextRoom());
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
        CIconStatic *item = statics[static_cast<std::size_t>(i)];
        item->SetSize(ToWxRect(rects[static_cast<std::size_t>(i)]));
        item->Show();
    }
}

void CThinkingBar::SetMode(int computingMode) {
    statics[THINKING_TITLE_STATIC]->SetText(ThinkingModeTitle(computingMode, Settings().m_nLimM));
    // Update repaints the title at once instead of waiting for the event loop.
    statics[THINKING_TITLE_STATIC]->Update();
}

void CThinkingBar::Clear() {
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i)
        if (i != THINKING_ICON_STATIC) statics[static_cast<std::size_t>(i)]->SetText(wxString());
    statics[THINKING_TITLE_STATIC]->Update();
}

void CThinkingBar::SetState(int state) {
    if (state < 0 || state > 2) return;
    statics[THINKING_ICON_STATIC]->SetIcon(STATE_ICONS[state]);
}

void CThinkingBar::SetLine(int line, const wxString &text) {
    if (line < 0 || line >= 6) return;
    statics[static_cast<std::size_t>(THINKING_A + line)]->SetText(text);
}

wxString CThinkingBar::LineText(int line) const {
    if (line < 0 || line >= 6) return {};
    return statics[static_cast<std::size_t>(THINKING_A + line)]->GetText();
}

wxString CThinkingBar::TitleText() const {
    return statics[THINKING_TITLE_STATIC]->GetText();
}

int CThinkingBar::StateIcon() const {
    return statics[THINKING_ICON_STATIC]->IconId();
}
