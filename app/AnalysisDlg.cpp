/*
 * Shows the analysis options and copies them between the settings and the dialog's controls
 * through a set of member fields. LoadSettings fills the fields from the settings and FillControls
 * copies them into the controls. ReadControls copies the controls back and UpdateControls enables
 * controls from the fields alone. Every handler first reads the controls, then changes fields,
 * then refills or re-enables the controls. OK runs SaveSettings and then lets wxDialog close the
 * dialog as usual.
 */
#include "app/AnalysisDlg.h"

#include "app/model/Settings.h"
#include "game/AnalysisChoices.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The position in this list is the time index exchanged with TimeToChoice and ChoiceToTime.
// UpdateControls compares it with ANALYSIS_TIME_EXACTLY, so the entries must stay in this order.
const char *const TIME_TEXTS[] = {"30 second", "1 minus",  "2 minus",  "3 minus", "5 minus",  "10 minus",
                                  "20 minus",  "30 minus", "1 hour",   "2 hours", "Exactly"};
// The position is the depth index exchanged with DepthToChoice and ChoiceToDepth, and compared
// with ANALYSIS_DEPTH_EXACTLY.
const char *const DEPTH_TEXTS[] = {"4 (Learner)", "5 (Beginer)", "6 (Normal)", "8 (Good)", "10 (Advance)",
                                   "12 (Expert)", "14 (Master)", "16",         "18",       "Exactly"};
// Indexed by timeUnit, the unit of the exact time.
const char *const UNIT_TEXTS[] = {"second", "minus", "hour"};
// LoadSettings joins this name to the current folder, and SaveSettings uses it bare when the typed
// name is blank.
const char *const DEFAULT_FILE_NAME = "Analysis.txt";

// Builds the item list that the wxChoice constructors take; callers pass std::size of the array as
// the count.
wxArrayString Texts(const char *const *texts, size_t count) {
    wxArrayString strings;
    for (size_t i = 0; i < count; ++i)
        strings.Add(texts[i]);
    return strings;
}

} // namespace

// Controls are created and their events bound first, then filled. Programmatic SetValue on check
// boxes and ChangeValue on the text box raise no events, so filling does not run the handlers.
CAnalysisDlg::CAnalysisDlg(wxWindow *parent, CSettings &analysisSettings)
    : wxDialog(parent, wxID_ANY, "Analysis"), settings(analysisSettings) {
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *startBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Start from");
    // wxRB_GROUP starts a group, so the two radio buttons exclude each other.
    fromBeginning = new wxRadioButton(startBox->GetStaticBox(), wxID_ANY, "Beginning", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    fromCurrent = new wxRadioButton(startBox->GetStaticBox(), wxID_ANY, "Current position");
    startBox->Add(fromBeginning, 0, wxALL, 5);
    startBox->Add(fromCurrent, 0, wxALL, 5);
    top->Add(startBox, 0, wxEXPAND | wxALL, 8);

    auto *limitBox = new wxStaticBoxSizer(wxVERTICAL, this, "Search limit");
    wxWindow *limits = limitBox->GetStaticBox();
    // Five columns: the time row fills all five cells (box, list, label, spin, unit list).
    auto *grid = new wxFlexGridSizer(5, 4, 6);
    limitTime = new wxCheckBox(limits, wxID_ANY, "Limit time per move");
    timeList = new wxChoice(limits, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            Texts(TIME_TEXTS, std::size(TIME_TEXTS)));
    // The exact time is kept between 0 and 100000 and the exact depth between 0 and 1000.
    exactTime = new wxSpinCtrl(limits, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               100000, 0);
    unitList = new wxChoice(limits, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            Texts(UNIT_TEXTS, std::size(UNIT_TEXTS)));
    limitDepth = new wxCheckBox(limits, wxID_ANY, "Limit search depth");
    depthList = new wxChoice(limits, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             Texts(DEPTH_TEXTS, std::size(DEPTH_TEXTS)));
    exactDepth =
        new wxSpinCtrl(limits, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 1000, 0);
    for (wxSpinCtrl *spin : {exactTime, exactDepth})
        kes::SetWidthWithinLeast(*spin, FromDIP(130));
    const int centre = wxALIGN_CENTER_VERTICAL;
    grid->Add(limitTime, 0, centre);
    grid->Add(timeList, 0, centre | wxEXPAND);
    grid->Add(new wxStaticText(limits, wxID_ANY, "At:"), 0, centre);
    grid->Add(exactTime, 0, centre);
    grid->Add(unitList, 0, centre);
    grid->Add(limitDepth, 0, centre);
    grid->Add(depthList, 0, centre | wxEXPAND);
    grid->Add(new wxStaticText(limits, wxID_ANY, "At:"), 0, centre);
    grid->Add(exactDepth, 0, centre);
    // The depth row has no unit list, so a spacer fills its fifth cell to keep the grid's rows
    // aligned.
    grid->AddSpacer(0);
    limitBox->Add(grid, 0, wxALL, 5);
    top->Add(limitBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto *outputBox = new wxStaticBoxSizer(wxVERTICAL, this, "Output");
    wxWindow *output = outputBox->GetStaticBox();
    remarks = new wxCheckBox(output, wxID_ANY, "Add remarks and commentaries (overwrite to existing ones)");
    appendText = new wxCheckBox(output, wxID_ANY, "Appen to text file");
    auto *fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileNameBox = new wxTextCtrl(output, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    browse = new wxButton(output, wxID_ANY, "Browse...");
    fileRow->Add(new wxStaticText(output, wxID_ANY, "Text file"), 0, centre | wxRIGHT, 5);
    fileRow->Add(fileNameBox, 1, centre | wxRIGHT, 5);
    fileRow->Add(browse, 0, centre);
    outputBox->Add(remarks, 0, wxALL, 5);
    outputBox->Add(appendText, 0, wxALL, 5);
    outputBox->Add(fileRow, 0, wxEXPAND | wxALL, 5);
    top->Add(outputBox, 0, wxEXPAND | wxALL, 8);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    limitTime->Bind(wxEVT_CHECKBOX, &CAnalysisDlg::OnLimitTime, this);
    limitDepth->Bind(wxEVT_CHECKBOX, &CAnalysisDlg::OnLimitDepth, this);
    timeList->Bind(wxEVT_CHOICE, &CAnalysisDlg::OnChoiceOrAppend, this);
    depthList->Bind(wxEVT_CHOICE, &CAnalysisDlg::OnChoiceOrAppend, this);
    appendText->Bind(wxEVT_CHECKBOX, &CAnalysisDlg::OnChoiceOrAppend, this);
    browse->Bind(wxEVT_BUTTON, &CAnalysisDlg::OnBrowse, this);
    // The OK button from CreateStdDialogButtonSizer sends its button event up to the dialog, where
    // this binding catches it by wxID_OK.
    Bind(wxEVT_BUTTON, &CAnalysisDlg::OnOK, this, wxID_OK);

    // UpdateControls reads the fields, so the fields must be loaded and filled into the controls
    // before it runs.
    LoadSettings();
    FillControls();
    UpdateControls();
    CentreOnParent();
}

void CAnalysisDlg::LoadSettings() {
    // The dialog proposes "Analysis.txt" in the current folder every time.
    fileName = kes::FromWx(wxFileName(wxGetCwd(), DEFAULT_FILE_NAME).GetFullPath());
    limitTimeOn = settings.m_nAnLT != 0;
    limitDepthOn = settings.m_nAnLD != 0;
    // Any nonzero stored value means the current position.
    startFrom = settings.m_nAnC ? 1 : 0;
    remarksOn = settings.m_nAnCo != 0;
    appendOn = settings.m_nAnTx != 0;
    // At least one limit is always on; if the settings turn both off, the time limit is switched
    // on.
    if (!limitTimeOn && !limitDepthOn) limitTimeOn = true;
    // Splits the stored time into a list index, a unit index and an exact value for the spin box.
    const AnalysisTimeChoice time = TimeToChoice(settings.m_nAnTi);
    timeIndex = time.index;
    timeUnit = time.unit;
    exactTimeValue = time.value;
    depthIndex = DepthToChoice(settings.m_nAnDe);
    // A negative stored depth shows as 0.
    exactDepthValue = static_cast<unsigned>(std::max(settings.m_nAnDe, 0));
}

// Rewrites every control from the fields, so any edit not yet read back by ReadControls is lost.
void CAnalysisDlg::FillControls() {
    fromBeginning->SetValue(startFrom == 0);
    fromCurrent->SetValue(startFrom == 1);
    limitTime->SetValue(limitTimeOn);
    limitDepth->SetValue(limitDepthOn);
    timeList->SetSelection(timeIndex);
    depthList->SetSelection(depthIndex);
    unitList->SetSelection(timeUnit);
    exactTime->SetValue(static_cast<int>(exactTimeValue));
    exactDepth->SetValue(static_cast<int>(exactDepthValue));
    remarks->SetValue(remarksOn);
    appendText->SetValue(appendOn);
    fileNameBox->ChangeValue(kes::ToWx(fileName));
}

// The spin values are clamped at 0 before the unsigned cast, so a negative reading cannot wrap to
// a huge number.
void CAnalysisDlg::ReadControls() {
    startFrom = fromCurrent->GetValue() ? 1 : 0;
    limitTimeOn = limitTime->GetValue();
    limitDepthOn = limitDepth->GetValue();
    timeIndex = timeList->GetSelection();
    depthIndex = depthList->GetSelection();
    timeUnit = unitList->GetSelection();
    exactTimeValue = static_cast<unsigned>(std::max(exactTime->GetValue(), 0));
    exactDepthValue = static_cast<unsigned>(std::max(exactDepth->GetValue(), 0));
    remarksOn = remarks->GetValue();
    appendOn = appendText->GetValue();
    fileName = kes::FromWx(fileNameBox->GetValue());
}

// Works only from the fields, so callers run ReadControls first. With the time limit on and
// Exactly chosen, the spin box and unit list are enabled. With the limit off, all three time
// controls are disabled whatever the list shows.
void CAnalysisDlg::UpdateControls() {
    const bool exactTimeOn = limitTimeOn && timeIndex == ANALYSIS_TIME_EXACTLY;
    timeList->Enable(limitTimeOn);
    exactTime->Enable(exactTimeOn);
    unitList->Enable(exactTimeOn);
    depthList->Enable(limitDepthOn);
    exactDepth->Enable(limitDepthOn && depthIndex == ANALYSIS_DEPTH_EXACTLY);
    fileNameBox->Enable(appendOn);
    browse->Enable(appendOn);
}

// The check box has already toggled when this runs. Unchecking time while depth is unchecked sets
// limitDepthOn, and FillControls then ticks the depth box.
void CAnalysisDlg::OnLimitTime(wxCommandEvent &) {
    ReadControls();
    // One limit stays on.
    if (!limitTimeOn) {
        limitDepthOn = true;
        FillControls();
    }
    UpdateControls();
}

void CAnalysisDlg::OnLimitDepth(wxCommandEvent &) {
    ReadControls();
    if (!limitDepthOn) {
        limitTimeOn = true;
        FillControls();
    }
    UpdateControls();
}

// List choices and the append box change only which controls are enabled.
void CAnalysisDlg::OnChoiceOrAppend(wxCommandEvent &) {
    ReadControls();
    UpdateControls();
}

void CAnalysisDlg::OnBrowse(wxCommandEvent &) {
    // The controls are read first because FillControls below rewrites all of them; otherwise other
    // edits would be lost.
    ReadControls();
    // A save dialog, as the file may not exist yet; it is appended to, so no overwrite question.
    wxFileDialog dialog(this, "Write analysis result to text file", wxEmptyString, wxEmptyString,
                        "Text (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
    // If the dialog is cancelled, the typed file name stays as it was.
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    wxFileName chosen(dialog.GetPath());
    // "txt" is added only when the name has no extension and the Text filter is chosen: "game"
    // becomes "game.txt", but under All Files it stays "game".
    if (!chosen.HasExt() && dialog.GetFilterIndex() == 0) chosen.SetExt("txt");
    fileName = kes::FromWx(chosen.GetFullPath());
    FillControls();
    UpdateControls();
}

void CAnalysisDlg::SaveSettings() {
    ReadControls();
    settings.m_nAnLT = limitTimeOn ? 1 : 0;
    settings.m_nAnLD = limitDepthOn ? 1 : 0;
    // The index, unit and exact value are combined back into one stored time.
    settings.m_nAnTi = ChoiceToTime(timeIndex, timeUnit, exactTimeValue);
    settings.m_nAnDe = ChoiceToDepth(depthIndex, exactDepthValue);
    settings.m_nAnC = startFrom;
    settings.m_nAnCo = remarksOn ? 1 : 0;
    settings.m_nAnTx = appendOn ? 1 : 0;
    wxString name = kes::ToWx(fileName);
    // The file name is not stored in the settings. It is trimmed at both ends and kept for
    // GetFileName; a blank name falls back to the default name without a folder.
    name.Trim(true).Trim(false);
    fileName = name.empty() ? std::string(DEFAULT_FILE_NAME) : kes::FromWx(name);
}

void CAnalysisDlg::OnOK(wxCommandEvent &event) {
    SaveSettings();
    // Skipping lets wxDialog's own OK handling close the dialog after the settings are saved.
    event.Skip();
}
