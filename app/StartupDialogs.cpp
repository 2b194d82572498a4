#include "app/StartupDialogs.h"

#include "app/TipDlg.h"
#include "app/UserDlg.h"
#include "game/Game.h"
#include "platform/Profile.h"
#include "platform/wx/MessageBox.h"

void ShowTipOfTheDay(wxWindow *parent, kes::IProfile &profile) {
    CTipDlg dialog(parent, profile, DefaultTipsFile());
    ShowDialogModal(dialog);
}

void ShowCurrentUser(wxWindow *parent, kes::IProfile &profile, CGame &game) {
    CUserDlg dialog(parent, profile);
    ShowDialogModal(dialog);
    game.currentUser = CUserDlg::GetUser(profile);
}

void RunStartupDialogs(wxWindow *parent, kes::IProfile &profile, CGame &game) {
    game.currentUser = CUserDlg::GetUser(profile);
    if (profile.GetInt("User", "NoAsk", 0) == 0) ShowCurrentUser(parent, profile, game);
    if (profile.GetInt("Tip", "StartUp", 0) <= 0) ShowTipOfTheDay(parent, profile);
}
