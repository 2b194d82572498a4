// A modal dialog that the game's flow opens while the user holds a menu open.
#include "app/CommandIds.h"
#include "app/GameOverDlg.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "platform/wx/OpenMenus.h"
#include "platform/wx/ScreenFit.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// Sees the Game Over dialog as it opens (whether a menu is open then) and as it closes (its result).
class GameOverWatch : public wxModalDialogHook {
public:
    GameOverWatch() { Register(); }
    bool menuOpenAtShow = false;
    bool answered = false;
    int answer = wxID_NONE;
    wxDialog *shown = nullptr;

protected:
    int Enter(wxDialog *dialog) override {
        if (!dynamic_cast<CGameOverDlg *>(dialog)) return wxID_NONE;
        menuOpenAtShow = kes::IsMenuOpen();
        shown = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog *dialog) override {
        if (dialog != shown) return;
        answer = dialog->GetReturnCode();
        answered = true;
        shown = nullptr;
    }
};

class OpenMenuTest : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(OpenFrame(wxSize(900, 700), wxString(), wxPoint(0, 0)));
    }
    // The Game Over dialog shows.
    int AnswerDialog(wxDialog &dialog) override {
        if (dynamic_cast<CGameOverDlg *>(&dialog)) return wxID_NONE;
        return KesFrameFixture::AnswerDialog(dialog);
    }
};

// The game ends (the human resigns) while the Action menu or the board's own menu is open: the menu closes
// before the Game Over dialog opens, and the dialog takes Escape.
TEST_F(OpenMenuTest, TheGameOverDialogOpensAfterTheMenuClosesAndTakesEscape) {
    struct Case {
        std::string menu;
        std::function<void(wxUIActionSimulator &)> open;
    };
    const Case cases[] = {
        {"the Action menu", [](wxUIActionSimulator &input) { input.Char('a', wxMOD_ALT); }},
        {"the board's menu",
         [this](wxUIActionSimulator &input) {
             const wxRect board = View().GetScreenRect();
             input.MouseMove(board.GetPosition() + board.GetSize() / 2);
             input.MouseClick(wxMOUSE_BTN_RIGHT);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        Doc().Modify(false);
        frame->RunCommand(ID_FILE_NEW);
        PumpFor(100);
        ASSERT_TRUE(frame->IsCommandEnabled(ID_RESIGN));
        frame->Raise();
        View().SetFocus();
        wxUIActionSimulator input;
        input.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(300, 300));
        PumpFor(100);

        enum Step { OPEN_MENU, END_GAME, WAIT_FOR_DIALOG, WAIT_FOR_CLOSE, DONE };
        Step step = OPEN_MENU;
        bool menuSeen = false;
        int ticks = 0;
        GameOverWatch watch;
        bool &answered = watch.answered;
        wxDialog *&shown = watch.shown;
        wxTimer player;
        player.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            ++ticks;
            switch (step) {
            case OPEN_MENU:
                c.open(input);
                step = END_GAME;
                ticks = 0;
                return;
            case END_GAME:
                if (!kes::IsMenuOpen()) {
                    // The menu did not open: the test fails on it without hanging.
                    if (ticks > 250) step = DONE;
                    return;
                }
                menuSeen = true;
                frame->RunCommand(ID_RESIGN);
                step = WAIT_FOR_DIALOG;
                ticks = 0;
                return;
            case WAIT_FOR_DIALOG:
                if (!shown || !shown->IsShown()) {
                    if (ticks > 500) {
                        kes::CloseMenus();
                        step = DONE;
                    }
                    return;
                }
                if (ticks < 10) return;
                // Typed into the dialog: where no window manager gives the focus, the window under the pointer
                // takes the keys.
                input.MouseMove(shown->GetScreenRect().GetPosition() + shown->GetScreenRect().GetSize() / 2);
                input.Char(WXK_ESCAPE);
                step = WAIT_FOR_CLOSE;
                ticks = 0;
                return;
            case WAIT_FOR_CLOSE:
                if (!answered && ticks > 250) {
                    // Escape did not reach it.
                    if (shown) shown->EndModal(wxID_ABORT);
                    kes::CloseMenus();
                }
                if (answered) step = DONE;
                return;
            case DONE:
                return;
            }
        });
        player.Start(20);
        EXPECT_TRUE(PumpUntil([&] { return step == DONE; }, 30000));
        player.Stop();
        EXPECT_TRUE(menuSeen) << "the menu did not open";
        EXPECT_TRUE(answered) << "no Game Over dialog";
        EXPECT_FALSE(watch.menuOpenAtShow) << "the dialog opened over the open menu";
        // Its one button is OK, which Escape presses.
        EXPECT_EQ(watch.answer, wxID_OK) << "Escape did not close the dialog";
        EXPECT_FALSE(kes::IsMenuOpen());
        PumpFor(100);
    }
}

} // namespace
