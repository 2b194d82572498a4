/*
 * Builds the dialog of criteria for choosing positions: a range of move counts with the known
 * maximum beside it, and check boxes for the elephant and advisor points, laid out as they stand
 * on the board. The values live in members. TransferDataToWindow copies them into the controls,
 * and TransferDataFromWindow reads them back, leaving them unchanged when a number fails to parse.
 */
#include "viewers/yaxo/CriteriaDlg.h"

#include "viewers/ui/ViewerFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// Where each point's box stands in its group: (row, column) of the points as seen from red's side.
constexpr std::array<std::pair<int, int>, 7> ELEPHANT_CELLS = {
    {{0, 1}, {0, 3}, {1, 0}, {1, 2}, {1, 4}, {2, 1}, {2, 3}}};
// The five advisor points form an X on a 3 x 3 grid: the four corners and the centre.
constexpr std::array<std::pair<int, int>, 5> ADVISOR_CELLS = {{{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}}};

// Only a trimmed, non-empty number without a leading minus that fits 32 bits is accepted. For
// example, " 12 " gives 12, while "-3" and "4294967296" fail. `value` is written only on success.
bool ReadUnsigned(const wxString &text, uint32_t &value) {
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    unsigned long number = 0;
    if (trimmed.empty() || !trimmed.IsNumber() || trimmed.StartsWith("-") || !trimmed.ToULong(&number) ||
        number > 0xFFFFFFFFul)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

} // namespace

CCriteriaDlg::CCriteriaDlg(wxWindow *parent) : wxDialog(parent, 130, "Criteria for choosing positions") {
    auto *all = new wxBoxSizer(wxVERTICAL);
    all->Add(new wxStaticText(this, wxID_ANY, "Number of moves to mate or convert to win:"), 0, wxALL, 8);
    auto *range = new wxBoxSizer(wxHORIZONTAL);
    // The validator filters the typed keys to digits, but an empty field still gets through, so
    // ReadUnsigned checks again.
    const wxTextValidator digits(wxFILTER_DIGITS);
    range->Add(new wxStaticText(this, wxID_ANY, "From"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    fromEdit = new wxTextCtrl(this, ID_FROM, "", wxDefaultPosition, wxSize(60, -1), 0, digits);
    range->Add(fromEdit, 0, wxRIGHT, 10);
    range->Add(new wxStaticText(this, wxID_ANY, "To"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    toEdit = new wxTextCtrl(this, ID_TO, "", wxDefaultPosition, wxSize(60, -1), 0, digits);
    range->Add(toEdit, 0, wxRIGHT, 10);
    // This label gets a real id so that TransferDataToWindow can find it again by ID_MAX.
    range->Add(new wxStaticText(this, ID_MAX, "(max: 0)"), 0, wxALIGN_CENTER_VERTICAL);
    all->Add(range, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto *groups = new wxBoxSizer(wxHORIZONTAL);
    auto *elephantBox = new wxStaticBoxSizer(wxVERTICAL, this, "Positions of Elephants");
    auto *elephantGrid = new wxGridBagSizer(4, 10);
    // Each box is a child of the static box and takes its id from ELEPHANT_IDS and its place from
    // ELEPHANT_CELLS by the same index. Box 2, for instance, sits at (1, 0), the left end of the
    // middle row.
    for (std::size_t i = 0; i < elephantBoxes.size(); ++i) {
        elephantBoxes[i] = new wxCheckBox(elephantBox->GetStaticBox(), ELEPHANT_IDS[i], "");
        elephantGrid->Add(elephantBoxes[i], wxGBPosition(ELEPHANT_CELLS[i].first, ELEPHANT_CELLS[i].second));
    }
    elephantBox->Add(elephantGrid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
    // The group is kept at least 30 pixels wider than its title, since the small grid alone could
    // be narrower.
    elephantBox->SetMinSize(wxSize(GetTextExtent("Positions of Elephants").x + 30, -1));
    groups->Add(elephantBox, 0, wxRIGHT, 8);
    auto *advisorBox = new wxStaticBoxSizer(wxVERTICAL, this, "Positions of Bishop");
    auto *advisorGrid = new wxGridBagSizer(4, 10);
    for (std::size_t i = 0; i < advisorBoxes.size(); ++i) {
        advisorBoxes[i] = new wxCheckBox(advisorBox->GetStaticBox(), ADVISOR_IDS[i], "");
        advisorGrid->Add(advisorBoxes[i], wxGBPosition(ADVISOR_CELLS[i].first, ADVISOR_CELLS[i].second));
    }
    advisorBox->Add(advisorGrid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
    advisorBox->SetMinSize(wxSize(GetTextExtent("Positions of Bishop").x + 30, -1));
    groups->Add(advisorBox, 0);
    all->Add(groups, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    all->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    // SetSizerAndFit sizes the dialog to its contents before it is centred.
    SetSizerAndFit(all);
    CentreOnParent();
}

bool CCriteriaDlg::TransferDataToWindow() {
    // ChangeValue sets the text without sending a text-change event, unlike SetValue.
    fromEdit->ChangeValue(wxString::Format("%u", fromMoves));
    toEdit->ChangeValue(wxString::Format("%u", toMoves));
    if (auto *max = FindWindow(ID_MAX)) max->SetLabel(wxString::Format("(max: %d)", static_cast<int>(maxMoves)));
    for (std::size_t i = 0; i < elephants.size(); ++i) elephantBoxes[i]->SetValue(elephants[i]);
    for (std::size_t i = 0; i < advisors.size(); ++i) advisorBoxes[i]->SetValue(advisors[i]);
    return true;
}

bool CCriteriaDlg::TransferDataFromWindow() {
    uint32_t from = 0, to = 0;
    // Both fields are parsed into locals before any member changes, so a bad To value leaves
    // fromMoves unchanged as well.
    for (wxTextCtrl *edit : {fromEdit, toEdit}) {
        if (!ReadUnsigned(edit->GetValue(), edit == fromEdit ? from : to)) {
            viewers::MessageBox("Please enter a positive integer.", GetTitle(), wxOK | wxICON_EXCLAMATION, this);
            edit->SetFocus();
            edit->SelectAll();
            // The failing field gets focus with its text selected, and returning false keeps the
            // dialog open.
            return false;
        }
    }
    fromMoves = from;
    toMoves = to;
    for (std::size_t i = 0; i < elephants.size(); ++i) elephants[i] = elephantBoxes[i]->GetValue();
    for (std::size_t i = 0; i < advisors.size(); ++i) advisors[i] = advisorBoxes[i]->GetValue();
    return true;
}
