#pragma once

#include <wx/textctrl.h>

// A one-line edit that turns Enter into a command to its parent (a menu event with the command id).
class CEnterEdit : public wxTextCtrl {
public:
    CEnterEdit(wxWindow *parent, int id, const wxString &value = wxString());
    void SetCommandId(int id) { commandId = id; }
    int GetCommandId() const { return commandId; }

private:
    int commandId = 0;
};
