#pragma once

#include "database/ui/DBToolDlg.h"

class wxCheckBox;
class wxTextCtrl;

// "Convert to current database from": imports the game files of a folder into the current database.
class CDBConvertInDlg : public CDBToolDlg {
public:
    CDBConvertInDlg(wxWindow *parent, const std::string &databasePath);

    wxTextCtrl *FolderEdit() const { return folder; }
    wxCheckBox *SubfolderCheck() const { return subfolders; }

protected:
    void EnableInputs(bool enable) override;
    void OnAction(wxCommandEvent &event) override;

private:
    void OnBrowse(wxCommandEvent &event);

    wxTextCtrl *folder;
    wxCheckBox *subfolders;
    wxCheckBox *discard;
    wxWindow *browseButton;
    wxWindow *convertButton = nullptr;
};
