#pragma once

#include "controls/model/MaskEdit.h"
#include "game/GameHeader.h"

#include <wx/textctrl.h>

// An edit field that takes input only in the shape of its mask (the rules are CMaskEditModel's). Without a mask
// in use it is a plain edit.
class CMaskEdit : public wxTextCtrl {
public:
    CMaskEdit(wxWindow *parent, wxWindowID id, const wxSize &size = wxDefaultSize);

    void SetMask(const std::string &mask, const std::string &prompt, bool date);
    void SetExtraCharacters(const std::string &extra) { model.SetExtraCharacters(extra); }
    // Shows a text as the program's own (Backspace puts its characters back).
    void SetProgramText(const std::string &text);
    const CMaskEditModel &Model() const { return model; }

private:
    void OnChar(wxKeyEvent &event);
    void OnKeyDown(wxKeyEvent &event);
    void SyncCaret();
    void ShowModel();

    CMaskEditModel model;
};

// The date field: "00/00/0000", shown as day/month/year without the platform's locale.
class CDateEdit : public CMaskEdit {
public:
    CDateEdit(wxWindow *parent, wxWindowID id, const wxSize &size = wxDefaultSize);
    void SetDate(PackedDate date);
};

// "%02d/%02d/%04d" of a date; empty for no date or one that cannot be unpacked.
std::string FormatDateText(PackedDate date);
