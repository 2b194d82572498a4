#pragma once

#include "database/ui/DBToolDlg.h"

class wxCheckBox;
class wxTextCtrl;

// "Merge another into current database": copies every game of another database into the current one.
class CDBMergeDlg : public CDBToolDlg {
public:
    CDBMergeDlg(wxWindow *parent, CGameDatabase &database);

    wxTextCtrl *FileNameEdit() const { return fileName; }
    wxCheckBox *DiscardCheck() const { return discard; }

protected:
    void EnableInputs(bool enable) override;
    void OnAction(wxCommandEvent &event) override;

private:
    void OnBrowse(wxCommandEvent &event);

    wxCheckBox *discard;
    wxTextCtrl *fileName;
    wxWindow *mergeButton = nullptr;
    wxWindow *browseButton;
};
