#include "app/GameTitleStatic.h"

#include "app/CommandIds.h"
#include "app/PaneBar.h"
#include "app/PaneLayout.h"
#include "app/Settings.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"
#include "platform/wx/Text.h"

#include <wx/dcbuffer.h>

CGameTitleStatic *g_pTitleStatic = nullptr;

namespace {

const CSettings &Settings() {
    return CurrentGameSettings();
}

} // namespace

CGameTitleStatic::CGameTitleStatic(wxWindow *parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(100, 40), wxFULL_REPAINT_ON_RESIZE) {
    g_pTitleStatic = this;
    SetName("Title");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGameTitleStatic::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) {
        if (auto *pane = dynamic_cast<CPaneBar *>(GetParent())) pane->SendCommand(ID_OPTION_PLAYERS);
    });
}

CGameTitleStatic::~CGameTitleStatic() {
    if (g_pTitleStatic == this) g_pTitleStatic = nullptr;
}

void CGameTitleStatic::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CGameTitleStatic::Render(wxDC &dc) {
    const wxSize size = GetClientSize();
    TileTexture(dc, wxRect(size), 1, false, Settings().m_nBgBm);
    if (!g_pGame) return;
    const GameTitleTexts texts = MakeGameTitleTexts(g_pGame->GetHeader());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    const int half = size.y / 2;
    dc.SetFont(wxFont(wxFontInfo(14).FaceName("Arial")));
    dc.DrawLabel(kes::ToWx(texts.players), wxRect(0, 0, size.x, half), wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    dc.SetFont(wxFont(wxFontInfo(12).FaceName("Arial")));
    dc.DrawLabel(kes::ToWx(texts.event), wxRect(0, half, size.x, size.y - half),
                 wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
}
