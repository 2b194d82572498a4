#include "app/GameOverDlg.h"

#include "draw/BoardDrawer.h"
#include "draw/DrawRoutines.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

constexpr int ICON_SIZE = 32;

// The result text on one line, left-aligned and vertically centred, with a black shadow.
class CResultText : public wxPanel {
public:
    CResultText(wxWindow *parent, const GameOverLook &look) : wxPanel(parent, wxID_ANY), look(look) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetBackgroundColour(parent->GetBackgroundColour());
        font = wxFont(wxFontInfo(20).Bold().Family(wxFONTFAMILY_SWISS));
        wxClientDC dc(this);
        dc.SetFont(font);
        const wxSize text = dc.GetTextExtent(wxString::FromUTF8(look.text));
        SetMinSize(wxSize(text.x + 8, text.y + 8));
        Bind(wxEVT_PAINT, &CResultText::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(font);
        const wxString text = wxString::FromUTF8(look.text);
        const wxSize extent = dc.GetTextExtent(text);
        const int y = (GetClientSize().y - extent.y) / 2;
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, 2 + 2, y + 2);
        dc.SetTextForeground(wxColour(look.colour & 0xFF, (look.colour >> 8) & 0xFF, (look.colour >> 16) & 0xFF));
        dc.DrawText(text, 2, y);
    }

    GameOverLook look;
    wxFont font;
};

} // namespace

wxBitmap GameOverIcon(int icon) {
    // The 30-pixel piece set in the board's colours.
    CBoardDrawer drawer;
    const BoardLook look = BoardLook::Current();
    drawer.BuildPieceImages(357, 270, look.redColour, look.blackColour, look.shadowColour, 0xFFFFFF, 1);
    const PieceCode king = MakePieceCode(icon == GAME_OVER_ICON_RED ? SIDE_RED : SIDE_BLACK, KING);
    const wxBitmap &image = drawer.PieceImage(CBoardDrawer::ImageIndex(king));
    if (image.IsOk()) return image;
    // Without the piece pictures: a disc in the side's colour.
    wxBitmap disc(ICON_SIZE, ICON_SIZE);
    wxMemoryDC dc(disc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(icon == GAME_OVER_ICON_RED ? *wxRED_BRUSH : *wxBLACK_BRUSH);
    dc.DrawCircle(ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 1);
    dc.SelectObject(wxNullBitmap);
    return disc;
}

CGameOverDlg::CGameOverDlg(wxWindow *parent, int code)
    : wxDialog(parent, wxID_ANY, "Game Over"), look(GameOverPresentation(code)) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, 1162, GameOverIcon(look.winnerIcon)), 0, wxALIGN_TOP | wxALL, 8);
    auto *drawIcon = new wxStaticBitmap(this, 1163, GameOverIcon(GAME_OVER_ICON_RED));
    row->Add(drawIcon, 0, wxALIGN_TOP | wxTOP | wxBOTTOM | wxRIGHT, 8);
    drawIcon->Show(look.showDrawIcon);
    row->Add(new CResultText(this, look), 1, wxEXPAND | wxALL, 8);
    top->Add(row, 1, wxEXPAND | wxALL, 8);
    auto *ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTRE | wxALL, 8);
    SetSizerAndFit(top);
    SetMinClientSize(wxSize(240, -1));
    Fit();
    CentreOnParent();
}
