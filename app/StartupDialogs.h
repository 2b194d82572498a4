#pragma once

class CGame;
class wxWindow;
namespace kes {
class IProfile;
}

// The Tip of the Day, shown modally.
void ShowTipOfTheDay(wxWindow *parent, kes::IProfile &profile);
// The Current User dialog; on OK the game takes the user.
void ShowCurrentUser(wxWindow *parent, kes::IProfile &profile, CGame &game);
// The start-up dialogs: the Current User dialog unless "Don't ask next time" is set, then the Tip of the Day
// when it is to be shown at start-up. The game takes the user as the profile holds it in any case. Asked for
// by the user (`fromMenu`) with both switched off, the Tip of the Day comes, so that its check box can switch
// it on again.
void RunStartupDialogs(wxWindow *parent, kes::IProfile &profile, CGame &game, bool fromMenu = false);
