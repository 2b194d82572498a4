/*
 * Shows the Current User and Tip of the Day dialogs against the profile and keeps the game's
 * current user in step with the "User" section.
 */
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
    // The user is read back from the profile, which only OK writes, so Cancel leaves the earlier
    // user.
    game.currentUser = CUserDlg::GetUser(profile);
}

void RunStartupDialogs(wxWindow *parent, kes::IProfile &profile, CGame &game, bool fromMenu) {
    game.currentUser = CUserDlg::GetUser(profile);
    const bool askUser = profile.GetInt("User", "NoAsk", 0) == 0;
    // A missing "StartUp" entry reads as 0 and shows the tip.
    const bool showTip = profile.GetInt("Tip", "StartUp", 0) <= 0;
    if (askUser) ShowCurrentUser(parent, profile, game);
    if (showTip || (fromMenu && !askUser)) ShowTipOfTheDay(parent, profile);
}
