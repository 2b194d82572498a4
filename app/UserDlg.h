#pragma once

#include "game/GameHeader.h"

#include <wx/dialog.h>

namespace kes {
class IProfile;
}
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

// "Current User": who sits at the board (name, title, rating) and whether to ask again at start-up; kept in
// section "User" of the profile.
class CUserDlg : public wxDialog {
public:
    CUserDlg(wxWindow *parent, kes::IProfile &profile);

    // "Don't ask next time".
    bool NoAsk() const { return noAsk; }
    // The user as the profile holds it.
    static CurrentUser GetUser(const kes::IProfile &profile);

private:
    void OnOk(wxCommandEvent &event);

    kes::IProfile &profile;
    bool noAsk = false;
    wxTextCtrl *nameEdit;
    wxComboBox *titleCombo;
    wxTextCtrl *ratingEdit;
    wxCheckBox *noAskCheck;
};
