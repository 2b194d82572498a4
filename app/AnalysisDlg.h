#pragma once

#include <wx/dialog.h>

#include <string>

class CSettings;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

// The "Analysis" dialog: where the run starts, the search limits and the output. It reads the analysis settings
// when it opens and stores them on OK; the caller then reads the file name and the start-from choice.
class CAnalysisDlg : public wxDialog {
public:
    CAnalysisDlg(wxWindow *parent, CSettings &settings);

    std::string GetFileName() const { return fileName; }
    // 0 the beginning of the game, 1 the current position.
    int GetStartFrom() const { return startFrom; }

    // The controls, for tests.
    wxCheckBox *LimitTimeBox() const { return limitTime; }
    wxCheckBox *LimitDepthBox() const { return limitDepth; }
    wxCheckBox *AppendBox() const { return appendText; }
    wxTextCtrl *FileNameBox() const { return fileNameBox; }
    wxButton *BrowseButton() const { return browse; }
    wxChoice *TimeList() const { return timeList; }
    wxChoice *DepthList() const { return depthList; }
    wxSpinCtrl *ExactTimeBox() const { return exactTime; }
    wxChoice *UnitList() const { return unitList; }
    wxSpinCtrl *ExactDepthBox() const { return exactDepth; }

private:
    void LoadSettings();
    void FillControls();
    void UpdateControls();
    void ReadControls();
    void SaveSettings();

    void OnLimitTime(wxCommandEvent &event);
    void OnLimitDepth(wxCommandEvent &event);
    void OnChoiceOrAppend(wxCommandEvent &event);
    void OnBrowse(wxCommandEvent &event);
    void OnOK(wxCommandEvent &event);

    CSettings &settings;
    std::string fileName;
    int startFrom = 0;
    bool limitTimeOn = true;
    bool limitDepthOn = true;
    bool remarksOn = false;
    bool appendOn = false;
    int timeIndex = -1;
    int depthIndex = -1;
    int timeUnit = 0;
    unsigned exactTimeValue = 0;
    unsigned exactDepthValue = 0;

    wxRadioButton *fromBeginning = nullptr;
    wxRadioButton *fromCurrent = nullptr;
    wxCheckBox *limitTime = nullptr;
    wxCheckBox *limitDepth = nullptr;
    wxChoice *timeList = nullptr;
    wxChoice *depthList = nullptr;
    wxChoice *unitList = nullptr;
    wxSpinCtrl *exactTime = nullptr;
    wxSpinCtrl *exactDepth = nullptr;
    wxCheckBox *remarks = nullptr;
    wxCheckBox *appendText = nullptr;
    wxTextCtrl *fileNameBox = nullptr;
    wxButton *browse = nullptr;
};
