#pragma once

#include <wx/dialog.h>

class wxSpinCtrl;

// "Select Game": which game of a text holding several to open (1 to the count).
class CSelectGameDlg : public wxDialog {
public:
    CSelectGameDlg(wxWindow *parent, int gameCount);

    int GetNumber() const;
    void SetNumber(int number);

private:
    wxSpinCtrl *number;
};
