#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

// "Select database": the current database and the name of the one to work with (an existing game database,
// or a new name).
class CDBSelectDlg : public wxDialog {
public:
    CDBSelectDlg(wxWindow *parent, const std::string &currentPath);

    // The chosen name, blanks trimmed at both ends.
    std::string GetChosenPath() const;
    wxTextCtrl *NameEdit() const { return name; }

private:
    void OnBrowse(wxCommandEvent &event);
    void OnOk(wxCommandEvent &event);

    wxTextCtrl *name;
};
