/*
 * Exports a range of the current database's games, either as one text database or as one .ccf file
 * per game. The constructor builds two radio groups (text database or files; number or player file
 * names) and the FROM/TO spin controls, whose range ShowDatabase fits to the game count.
 * ShowDatabase also records whether the database opened, and EnableInputs keeps the Convert button
 * off while it has not. OnAction either stops running work or gathers the choices into
 * ExportOptions. It then joins the dialog's folder check with ValidateExport's messages and, when
 * there are none, starts ExportDatabase through StartWork.
 */
#include "database/ui/DBConvertOutDlg.h"

#include "controls/FolderBrowser.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "platform/PathCheck.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

CDBConvertOutDlg::CDBConvertOutDlg(wxWindow *parent, CGameDatabase &current, int setupSystem)
    : CDBToolDlg(parent, "Convert from current database", current), setupSystem(setupSystem) {
    auto *controls = new wxBoxSizer(wxVERTICAL);
    controls->Add(BoldCaption("Current database", 1180), 0, wxBOTTOM, 4);
    controls->Add(new wxStaticText(this, 1177, kes::ToWx(current.GetPath())), 0, wxBOTTOM | wxLEFT, 8);
    controls->Add(BoldCaption("Convert to", 1181), 0, wxBOTTOM, 4);

    // wxRB_GROUP here and on byNumbers starts two independent groups: toText with toFiles, and
    // byNumbers with byPlayers.
    toText = new wxRadioButton(this, 1030, "Convert to text database", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    toFiles = new wxRadioButton(this, 1031, "Convert to files (file extension .ccf)");
    textFile = new wxTextCtrl(this, 1102, "", wxDefaultPosition, wxSize(340, -1));
    browseFile = new wxButton(this, 1178, "Browse");
    folder = new wxTextCtrl(this, 1103, wxGetCwd(), wxDefaultPosition, wxSize(340, -1));
    browseFolder = new wxButton(this, 1089, "Browse");
    byNumbers = new wxRadioButton(this, 1032, "Use index numbers for file names. For example: 254.ccf",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    byPlayers = new wxRadioButton(this, 1033, "Use players' names for file names.For example: John [W] Mary.ccf");
    // The range follows the database (ShowDatabase).
    from = new wxSpinCtrl(this, 1100, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 1, 1);
    // Both spins start at 1 of 1. Because TO then equals its maximum, the first ShowDatabase moves
    // it to the last game.
    to = new wxSpinCtrl(this, 1101, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 1, 1);
    // Seven digits beside the spin buttons: the buttons of a narrower field are squeezed out.
    for (wxSpinCtrl *spin : {from, to})
        spin->SetMinSize(spin->GetSizeFromTextSize(spin->GetTextExtent("8888888").x));

    controls->Add(toText, 0, wxLEFT | wxBOTTOM, 8);
    auto *fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(textFile, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    fileRow->Add(browseFile, 0);
    controls->Add(fileRow, 0, wxEXPAND | wxLEFT | wxBOTTOM, 24);
    controls->Add(toFiles, 0, wxLEFT | wxBOTTOM, 8);
    auto *folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(folder, 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    folderRow->Add(browseFolder, 0);
    controls->Add(folderRow, 0, wxEXPAND | wxLEFT | wxBOTTOM, 24);
    controls->Add(byNumbers, 0, wxLEFT | wxBOTTOM, 24);
    controls->Add(byPlayers, 0, wxLEFT | wxBOTTOM, 24);
    auto *range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(new wxStaticText(this, wxID_ANY, "FROM"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    range->Add(from, 0, wxRIGHT, 16);
    range->Add(new wxStaticText(this, wxID_ANY, "TO"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    range->Add(to, 0, wxRIGHT, 12);
    maxLabel = new wxStaticText(this, 1179, "(Max 0)");
    range->Add(maxLabel, 0, wxALIGN_CENTRE_VERTICAL);
    controls->Add(range, 0, wxLEFT, 8);

    FinishLayout(controls, 1183, "Convert");
    // Found once FinishLayout has made it; ShowDatabase and EnableInputs dereference it.
    convertButton = FindWindow(1183);
    if (!IsReadingDatabase()) ShowDatabase();
    browseFile->Bind(wxEVT_BUTTON, &CDBConvertOutDlg::OnBrowseFile, this);
    browseFolder->Bind(wxEVT_BUTTON, &CDBConvertOutDlg::OnBrowseFolder, this);
}

void CDBConvertOutDlg::ShowDatabase() {
    opened = database.Open() != 0;
    gameCount = opened ? database.GetGameCount() : 0;
    // The ranges never go below 1..1. With 0 games the spins allow only 1, while the label still
    // reads (Max 0).
    const int top = std::max(gameCount, 1);
    // TO at the last game stays at the last game.
    const bool toLast = to->GetValue() == to->GetMax();
    // toLast was read before the ranges change. Example: with TO at 50 of 50 and the database now
    // holding 60 games, TO becomes 60; TO at 30 is not moved.
    from->SetRange(1, top);
    to->SetRange(1, top);
    if (toLast) to->SetValue(top);
    maxLabel->SetLabel(wxString::Format("(Max %d)", gameCount));
    // Lays the dialog out again, as the label's width changes with the count.
    Layout();
    if (!opened) {
        SetStatus("ERROR: Could not open current database!");
        convertButton->Disable();
    }
}

void CDBConvertOutDlg::EnableInputs(bool enable) {
    // Convert stays disabled whenever the database did not open, even when the other inputs are
    // enabled again.
    convertButton->Enable(enable && opened);
    for (wxWindow *w : std::initializer_list<wxWindow *>{toText, toFiles, byNumbers, byPlayers, textFile, folder, from,
                                                         to, browseFile, browseFolder})
        w->Enable(enable);
}

void CDBConvertOutDlg::OnBrowseFile(wxCommandEvent &) {
    // A save dialog that starts at the typed name and asks before overwriting an existing file.
    wxFileDialog dialog(this, "Convert database to text file", wxEmptyString, textFile->GetValue(),
                        "Text database (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (kes::ShowModalOnScreen(dialog) == wxID_OK) textFile->SetValue(dialog.GetPath());
}

void CDBConvertOutDlg::OnBrowseFolder(wxCommandEvent &) {
    CFolderBrowser browser("Select a folder", folder->GetValue(), this);
    if (browser.DoModal() == 1) folder->SetValue(browser.GetPath());
}

void CDBConvertOutDlg::OnAction(wxCommandEvent &) {
    if (IsRunning()) {
        StopWork();
        return;
    }
    ExportOptions options;
    options.from = from->GetValue();
    options.to = to->GetValue();
    options.toFiles = toFiles->GetValue();
    options.namesByPlayers = byPlayers->GetValue();
    options.folder = kes::FromWx(folder->GetValue());
    // The text file name is trimmed at both ends; the folder is passed as typed.
    options.textFile = kes::FromWx(textFile->GetValue().Strip(wxString::both));
    options.setupSystem = setupSystem;
    std::string errors;
    // The folder is checked only for the export to files.
    if (options.toFiles && CFolderBrowser::Check(folder->GetValue(), this) != kes::PATH_OK)
        errors = "ERROR: Folder name is invalid!\n";
    // The two error texts are joined so the folder message appears once. If ValidateExport's text
    // already contains it, only that text is kept; otherwise the dialog's folder error is appended
    // after it. For example, an empty check result with a bad folder gives just the folder line.
    const std::string checked = ValidateExport(options, gameCount);
    // The folder error is given once, whichever check found it.
    if (errors.empty() || checked.find(errors) == std::string::npos) errors = checked + errors;
    else errors = checked;
    if (!errors.empty()) {
        SetStatus(kes::ToWx(errors));
        return;
    }
    // The options are copied into the lambda, so edits made in the dialog after the start do not
    // reach the export.
    StartWork([options](CGameDatabase &database, const StatusCallback &status,
                        const std::atomic<int> &stop) { ExportDatabase(database, options, stop, status); },
              false);
}
