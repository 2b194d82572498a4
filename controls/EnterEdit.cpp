/*
 * Turns Enter in a one-line edit into a menu event with the command id, sent to the parent's
 * handler. Nothing is sent while the id is 0 or there is no parent.
 */
#include "controls/EnterEdit.h"

CEnterEdit::CEnterEdit(wxWindow *parent, int id, const wxString &value)
    : wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER) {
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) {
        if (commandId == 0 || !GetParent()) return;
        wxCommandEvent command(wxEVT_MENU, commandId);
        command.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(command);
    });
}
