#pragma once

#include "database/ui/DBToolDlg.h"

class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// "Convert from current database": exports games FROM to TO as one text database or one game file each.
class CDBConvertOutDlg : public CDBToolDlg {
public:
    // A game's start position is written in the built-in symbol system `setupSystem`.
    CDBConvertOutDlg(wxWindow *parent, CGameDatabase &database, int setupSystem = 0);

    wxRadioButton *TextDatabaseRadio() const { return toText; }
    wxRadioButton *FilesRadio() const { return toFiles; }
    wxRadioButton *NumberNamesRadio() const { return byNumbers; }
    wxRadioButton *PlayerNamesRadio() const { return byPlayers; }
    wxTextCtrl *TextFileEdit() const { return textFile; }
    wxTextCtrl *FolderEdit() const { return folder; }
    wxSpinCtrl *FromSpin() const { return from; }
    wxSpinCtrl *ToSpin() const { return to; }
    int GameCount() const { return gameCount; }

protected:
    void EnableInputs(bool enable) override;
    void OnAction(wxCommandEvent &event) override;
    void ShowDatabase() override;

private:
    void OnBrowseFile(wxCommandEvent &event);
    void OnBrowseFolder(wxCommandEvent &event);

    int gameCount = 0;
    int setupSystem;
    bool opened = false;
    wxRadioButton *toText;
    wxRadioButton *toFiles;
    wxRadioButton *byNumbers;
    wxRadioButton *byPlayers;
    wxTextCtrl *textFile;
    wxTextCtrl *folder;
    wxSpinCtrl *from;
    wxSpinCtrl *to;
    wxStaticText *maxLabel;
    wxWindow *browseFile;
    wxWindow *browseFolder;
    wxWindow *convertButton = nullptr;
};
