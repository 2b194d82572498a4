#pragma once

#include "database/ui/DBToolDlg.h"

class wxCheckBox;
class wxTextCtrl;

// "Convert to current database from": imports the game files of a folder into the current database.
class CDBConvertInDlg : public CDBToolDlg {
public:
    // The report of unreadable games goes to the report log when `logOn`, appended to it when `logAppend`.
    CDBConvertInDlg(wxWindow *parent, CGameDatabase &database, bool logOn = true, bool logAppend = false);

    wxTextCtrl *FolderEdit() const { return folder; }
    wxCheckBox *SubfolderCheck() const { return subfolders; }

protected:
    void EnableInputs(bool enable) override;
    void OnAction(wxCommandEvent &event) override;
    void ShowDatabase() override;

private:
    void OnBrowse(wxCommandEvent &event);

    wxTextCtrl *folder;
    wxCheckBox *subfolders;
    wxCheckBox *discard;
    wxWindow *browseButton;
    wxWindow *convertButton = nullptr;
    bool logOn;
    bool logAppend;
};
