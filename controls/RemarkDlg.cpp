/*
 * Builds the remark dialog: a label for the move, one radio button per remark code and a
 * multi-line comment box, followed by OK and Cancel. SetMove fills the controls before the dialog
 * runs, and GetRemark reads them back afterwards. The buttons array, indexed by remark code, links
 * the two.
 */
#include "controls/RemarkDlg.h"

#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CRemarkDlg::CRemarkDlg(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Edit remark and comment", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    moveLabel = new wxStaticText(this, ID_CURRENT_MOVE, "Current move: ");
    top->Add(moveLabel, 0, wxALL | wxEXPAND, 8);

    auto *remarkBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Remark");
    // Code 0 starts the radio group with wxRB_GROUP, so exactly one button of the row is checked.
    // Its label is "(none)" in place of the remark text.
    for (int code = 0; code < REMARK_CODE_COUNT; ++code) {
        const wxString label = code == 0 ? wxString("(none)") : wxString(RemarkText(code));
        buttons[static_cast<std::size_t>(code)] =
            new wxRadioButton(remarkBox->GetStaticBox(), ID_FIRST_REMARK + code, label, wxDefaultPosition,
                              wxDefaultSize, code == 0 ? wxRB_GROUP : 0);
        remarkBox->Add(buttons[static_cast<std::size_t>(code)], 0, wxALL, 4);
    }
    top->Add(remarkBox, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto *commentBox = new wxStaticBoxSizer(wxVERTICAL, this, "Comment");
    commentEdit = new wxTextCtrl(commentBox->GetStaticBox(), ID_COMMENT, wxEmptyString, wxDefaultPosition,
                                 wxSize(380, 90), wxTE_MULTILINE);
    commentBox->Add(commentEdit, 1, wxALL | wxEXPAND, 4);
    top->Add(commentBox, 1, wxALL | wxEXPAND, 8);

    // The standard OK and Cancel buttons close the dialog with wxID_OK or wxID_CANCEL.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(top);
    commentEdit->SetFocus();
}

void CRemarkDlg::SetMove(const std::string &moveText, RemarkCode remark, const std::string &comment) {
    moveLabel->SetLabel("Current move: " + kes::ToWx(moveText));
    // A code outside 0 to REMARK_CODE_COUNT-1 checks button 0, so the index into buttons stays in
    // range.
    if (remark < 0 || remark >= REMARK_CODE_COUNT) remark = 0;
    buttons[static_cast<std::size_t>(remark)]->SetValue(true);
    commentEdit->SetValue(kes::ToWx(comment));
}

void CRemarkDlg::GetRemark(RemarkCode &remark, std::string &comment) const {
    // Starts from 0, so it stays 0 if no button reads as checked. If several did, the highest code
    // would win.
    remark = 0;
    for (int code = 0; code < REMARK_CODE_COUNT; ++code)
        if (buttons[static_cast<std::size_t>(code)]->GetValue()) remark = code;
    comment = kes::FromWx(commentEdit->GetValue());
}
