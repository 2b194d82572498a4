/*
 * Draws the two-line title strip: the players' line in 14-point Arial and the event line in
 * 12-point Arial, over the background texture chosen in the settings, with texts made from the
 * shown game's header. The latest instance is published in g_pTitleStatic and is cleared on
 * destruction only if the pointer still refers to it. A double click asks a parent pane bar to
 * send the players option command.
 */
#include "app/GameTitleStatic.h"

#include "app/CommandIds.h"
#include "app/PaneBar.h"
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
#include "controls/TextStatic.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"
#include "platform/wx/Text.h"

#include <wx/dcbuffer.h>

#include <algorithm>

CGameTitleStatic *g_pTitleStatic = nullptr;

namespace {

} // namespace

CGameTitleStatic::CGameTitleStatic(wxWindow *parent, int id, const CGame &shownGame)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(100, 40), wxFULL_REPAINT_ON_RESIZE), game(shownGame) {
    g_pTitleStatic = this;
    SetName("Title");
    // wxBG_STYLE_PAINT goes with the buffered paint DC: the paint handler draws the whole
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGameTitleStatic::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) {
        // The command is sent only when the parent is a CPaneBar; otherwise the double click does
        // nothing.
        if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) pane->SendCommand(ID_OPTION_PLAYERS);
    });
}

CGameTitleStatic::~CGameTitleStatic() {
    // Another instance may have replaced the global since, so it is cleared only if it still
    // points here.
    if (g_pTitleStatic == this) g_pTitleStatic = nullptr;
}

void CGameTitleStatic::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

namespace {

const wxFont &PlayersFont() {
    // A function-local static, built once on first use.
    static const wxFont font(wxFontInfo(14).FaceName("Arial"));
    return font;
}

const wxFont &EventFont() {
    static const wxFont font(wxFontInfo(12).FaceName("Arial"));
    return font;
}

int TextHeight(const wxWindow &window, const wxFont &font) {
    int width = 0;
    int height = 0;
    // "Ag" covers both an ascender and a descender, which gives the full line height.
    window.GetTextExtent("Ag", &width, &height, nullptr, nullptr, &font);
    return height;
}

} // namespace

int CGameTitleStatic::NeededHeight() const {
    // The players' line may reach 3 pixels into the event's (its descent).
    return std::max(40, TextHeight(*this, PlayersFont()) + TextHeight(*this, EventFont()) - 3);
}

void CGameTitleStatic::Render(wxDC &dc) {
    const wxSize size = GetClientSize();
    TileTexture(dc, wxRect(size), 1, false, CurrentSettings().m_nBgBm);
    const GameTitleTexts texts = MakeGameTitleTexts(game.GetHeader());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    // The event line sits at the bottom but never above the middle: a 40-pixel strip with 19-pixel
    // event text starts it at 21, and a 30-pixel strip starts it at 15.
    const int eventTop = std::max(size.y / 2, size.y - TextHeight(*this, EventFont()));
    dc.SetFont(PlayersFont());
    dc.DrawLabel(FitTextToWidth(dc, kes::ToWx(texts.players), size.x), wxRect(0, 0, size.x, eventTop),
                 wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    dc.SetFont(EventFont());
    dc.DrawLabel(FitTextToWidth(dc, kes::ToWx(texts.event), size.x), wxRect(0, eventTop, size.x, size.y - eventTop),
                 wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
}
