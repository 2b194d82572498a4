/*
 * Builds the "Game Over" dialog from a result code. GameOverPresentation turns the code into the
 * text, colour and icons. GameOverIcon draws each icon as a king from the small piece set in the
 * board's colours, or as a plain disc when that picture is missing. Sizers lay out the winner's
 * icon, a second icon for a draw, the shadowed result text and an OK button; the dialog then fits
 * and centres itself.
 */
#include "app/GameOverDlg.h"

#include "controls/TextStatic.h"
#include "draw/BoardDrawer.h"
#include "draw/DrawRoutines.h"
#include "draw/PictureBundle.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

constexpr int ICON_SIZE = 32;

} // namespace

wxBitmapBundle GameOverIcon(int icon, const BoardLook &look) {
    // The 30-pixel piece set in the board's colours, at each display scale.
    const PieceCode king = MakePieceCode(icon == GAME_OVER_ICON_RED ? SIDE_RED : SIDE_BLACK, KING);
    const std::vector<wxBitmapBundle> pieces = SmallPieceBundles(look.redColour, look.blackColour, look.shadowColour);
    // ImageIndex picks the king's entry from the list of piece bundles.
    const wxBitmapBundle &image = pieces[static_cast<std::size_t>(CBoardDrawer::ImageIndex(king))];
    if (image.IsOk()) return image;
    // Without the piece pictures: a disc in the side's colour.
    wxBitmap disc(ICON_SIZE, ICON_SIZE);
    wxMemoryDC dc(disc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(icon == GAME_OVER_ICON_RED ? *wxRED_BRUSH : *wxBLACK_BRUSH);
    // A radius of 15 keeps the circle one pixel inside the 32-pixel bitmap.
    dc.DrawCircle(ICON_SIZE / 2, ICON_SIZE / 2, ICON_SIZE / 2 - 1);
    dc.SelectObject(wxNullBitmap);
    return disc;
}

CGameOverDlg::CGameOverDlg(wxWindow *parent, int code, const BoardLook &board)
    : wxDialog(parent, wxID_ANY, "Game Over"), look(GameOverPresentation(code)) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, 1162, GameOverIcon(look.winnerIcon, board)), 0, wxALIGN_TOP | wxALL, 8);
    // The second icon is always the red king. It is created in every case and shown only when
    // look.showDrawIcon is set.
    auto *drawIcon = new wxStaticBitmap(this, 1163, GameOverIcon(GAME_OVER_ICON_RED, board));
    row->Add(drawIcon, 0, wxALIGN_TOP | wxTOP | wxBOTTOM | wxRIGHT, 8);
    drawIcon->Show(look.showDrawIcon);
    // The result at 20 points, on one line, with a black shadow.
    auto *result = new CTextStatic(this, 1164, wxString::FromUTF8(look.text));
    const wxString face = "Arial";
    result->SetFontFace(face, 20);
    result->SetTextColour(look.colour);
    result->SetShadow(true, 0x000000);
    result->SetTextFormat(wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL, false);
    {
        // The text is measured in the same 20-point face. The minimum size, 8 pixels larger each
        // way, keeps the single line from being cut off when the dialog fits itself.
        wxClientDC dc(this);
        dc.SetFont(wxFont(wxFontInfo(20).FaceName(face)));
        const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(look.text));
        result->SetMinSize(wxSize(extent.x + 8, extent.y + 8));
    }
    row->Add(result, 1, wxEXPAND | wxALL, 8);
    top->Add(row, 1, wxEXPAND | wxALL, 8);
    auto *ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTRE | wxALL, 8);
    SetSizerAndFit(top);
    // Only a minimum width of 240 is set; -1 leaves the height free.
    SetMinClientSize(wxSize(240, -1));
    // Fit runs again so that the dialog grows to the new minimum width.
    Fit();
    CentreOnParent();
}
