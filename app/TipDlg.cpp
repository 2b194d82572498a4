/*
 * Shows the Tip of the Day dialog. A CTipBook, built from the profile and the tips file, supplies
 * the current tip, and a private panel paints it beside a grey icon band. "Next Tip" advances the
 * book and repaints the panel. "Close" stores the start-up check box, and the destructor stores
 * the book's position, so the next tip is remembered however the dialog ends.
 */
#include "app/TipDlg.h"

#include "controls/TextStatic.h"
#include "platform/ProgramFolder.h"
#include "platform/wx/Text.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

constexpr int BAND_WIDTH = 56;

// The painted tip area: a grey band with the icon, the heading, a line and the tip.
class CTipArea : public wxPanel {
public:
    CTipArea(wxWindow *parent, const CTipBook &book) : wxPanel(parent, 1060, wxDefaultPosition, wxSize(420, 200)), book(book) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CTipArea::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
            // Each resize repaints, because the tip's wrapping depends on the panel's width.
            Refresh();
            e.Skip();
        });
    }

private:
    void OnPaint(wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
        dc.DrawRectangle(0, 0, BAND_WIDTH, size.y);
        const wxBitmap icon = wxArtProvider::GetBitmap(wxART_TIP, wxART_MESSAGE_BOX, wxSize(32, 32));
        // The icon is centred in the band, 12 pixels from the top, and is skipped when the art
        // provider returns none.
        if (icon.IsOk()) dc.DrawBitmap(icon, (BAND_WIDTH - icon.GetWidth()) / 2, 12, true);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The border is drawn after the fills so that it lies on top of them.
        dc.DrawRectangle(0, 0, size.x, size.y);

        const int left = BAND_WIDTH + 12;
        const int textWidth = size.x - left - 12;
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(wxFont(wxFontInfo(16).Bold().Family(wxFONTFAMILY_ROMAN).FaceName("Times New Roman")));
        const wxString heading = "Did you know...";
        const int headingHeight = dc.GetTextExtent(heading).y;
        // The heading band is the text height plus 24, and the heading is centred in it; for
        // example, text 20 pixels high gives a 44-pixel band with the heading at 12.
        const int bandHeight = headingHeight + 24;
        dc.DrawText(heading, left, (bandHeight - headingHeight) / 2);
        dc.DrawLine(BAND_WIDTH, bandHeight, size.x, bandHeight);

        dc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN).FaceName("Times New Roman")));
        int y = bandHeight + 10;
        const int lineHeight = dc.GetCharHeight();
        wxString tip = kes::ToWx(book.CurrentTip());
        // Tabs become four spaces before wrapping, so the measured widths match what is drawn.
        tip.Replace("\t", "    ");
        for (const wxString &line : WrapTextLines(dc, tip, textWidth)) {
            // Drawing stops at the first line that would not fit whole; the rest of the tip is not
            // shown.
            if (y + lineHeight > size.y) break;
            dc.DrawText(line, left, y);
            y += lineHeight;
        }
    }

    const CTipBook &book;
};

} // namespace

std::filesystem::path DefaultTipsFile() {
    return kes::DataFilePath(TIPS_FILE_NAME);
}

CTipDlg::CTipDlg(wxWindow *parent, kes::IProfile &userProfile, const std::filesystem::path &tipsFile)
    : wxDialog(parent, wxID_ANY, "Tip of the Day"), profile(userProfile), book(userProfile, tipsFile) {
    tipArea = new CTipArea(this, book);
    showCheck = new wxCheckBox(this, 1002, "&Show Tips on StartUp");
    showCheck->SetValue(book.ShowAtStartUp());
    nextButton = new wxButton(this, 1004, "&Next Tip");
    // "Next Tip" stays disabled when the book reports itself unusable.
    nextButton->Enable(book.IsUsable());
    auto *close = new wxButton(this, wxID_OK, "&Close");
    close->SetDefault();

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(showCheck, 1, wxALIGN_CENTRE_VERTICAL);
    buttons->Add(nextButton, 0, wxLEFT, 8);
    buttons->Add(close, 0, wxLEFT, 8);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(tipArea, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    close->SetFocus();
    Bind(wxEVT_BUTTON, &CTipDlg::OnNext, this, 1004);
    Bind(wxEVT_BUTTON, &CTipDlg::OnClose, this, wxID_OK);
}

CTipDlg::~CTipDlg() {
    // Storing the position here saves it on every way the dialog closes.
    book.StorePosition(profile);
}

void CTipDlg::OnNext(wxCommandEvent &) {
    book.NextTip();
    tipArea->Refresh();
}

void CTipDlg::OnClose(wxCommandEvent &event) {
    // The start-up flag is written only through the Close button; Skip then lets the dialog close.
    CTipBook::StoreShowAtStartUp(profile, showCheck->GetValue());
    event.Skip();
}
