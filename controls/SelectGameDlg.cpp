/*
 * Builds the question box that asks which game of an opening file to open. A spin control, limited
 * to 1 through the game count, holds the answer, and GetNumber and SetNumber read and write it
 * directly.
 */
#include "controls/SelectGameDlg.h"

#include "platform/wx/ScreenFit.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

CSelectGameDlg::CSelectGameDlg(wxWindow *parent, int gameCount) : wxDialog(parent, wxID_ANY, "Select Game") {
    auto *icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_QUESTION, wxART_MESSAGE_BOX));
    auto *line = new wxStaticText(this, wxID_ANY,
                                  wxString::Format("There are %d games in the current opening file.", gameCount));
    auto *question = new wxStaticText(this, wxID_ANY, "Which game number would you like to open?");
    // The upper bound is at least 1, so a count of 0 still gives the valid range 1 to 1; the value
    // starts at 1.
    number = new wxSpinCtrl(this, 1100, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            std::max(gameCount, 1), 1);
    // The width is given in device-independent pixels and scaled to the screen's DPI.
    kes::SetWidthWithinLeast(*number, FromDIP(110));

    auto *texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(line, 0, wxBOTTOM, 6);
    texts->Add(question, 0, wxBOTTOM, 8);
    texts->Add(number, 0);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxALIGN_TOP | wxRIGHT, 12);
    row->Add(texts, 1, wxEXPAND);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnParent();
    number->SetFocus();
    // Selects the whole value, so that typing replaces the 1 instead of adding to it.
    number->SetSelection(-1, -1);
}

int CSelectGameDlg::GetNumber() const {
    return number->GetValue();
}

void CSelectGameDlg::SetNumber(int value) {
    number->SetValue(value);
}
