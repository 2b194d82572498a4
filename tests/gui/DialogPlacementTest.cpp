// Modal dialogs on a small screen and where no window manager keeps them in front: every dialog Kes shows
// modally lies within the work area of a 1024 x 768 screen with its buttons, the toolkit's own choosers
// included; a question asked over the Game Edit dialog leaves that dialog in front of the main window, and its
// command chosen again brings the open one to the front.
#include "app/CommandIds.h"
#include "app/GameEditDlg.h"
#include "database/GameDatabase.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"

#include "tests/support/KesFrameFixture.h"
#include "tests/support/ModalDialogVisit.h"
#include "tests/support/ToolkitWorkArea.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace dialogvisit {

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

class DialogPlacementTest : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(Gtk().Ok());
        // The dialogs show for real.
        modal.AnswerDialogs(guitest::ModalAnswers::Show);
    }
    void TearDown() override {
        guitest::SetToolkitWorkArea(wxRect());
        KesFrameFixture::TearDown();
        for (const char *ext : {"1.gid", "2.gid", "3.gid"})
            if (!databaseStem.empty()) std::filesystem::remove(databaseStem + ext);
    }
    // An empty database, which the database commands work on.
    void MakeDatabase() {
        const std::string path = TempFile("fit.gdb");
        databaseStem = path.substr(0, path.size() - 4);
        CGameDatabase database;
        database.SetPath(path);
        database.Create();
        database.Close();
        Doc().SetDatabasePath(path);
    }

    std::string databaseStem;
};

TEST_F(DialogPlacementTest, EveryModalDialogLiesOnASmallScreenWithItsButtons) {
    guitest::SetToolkitWorkArea(SMALL_SCREEN);
    ASSERT_TRUE(OpenFrame(SMALL_SCREEN.GetSize(), wxString(), SMALL_SCREEN.GetPosition()));
    MakeDatabase();
    const struct {
        const char *name;
        int command;
        size_t dialogs; // the dialog and those opened inside it
    } cases[] = {
        {"Open", ID_FILE_OPEN, 1},
        {"Save As", ID_FILE_SAVE_AS, 1},
        {"Append", ID_FILE_APPEND, 1},
        {"Page Setup", ID_FILE_PRINT_SETUP, 1},
        {"Option, with its colour chooser", ID_OPTIONS, 2},
        {"Analysis, with its file chooser", ID_COMPUTE_ANALYSIS, 2},
        {"Edit Text Game", ID_EDIT_TEXT_GAME, 1},
        {"About", ID_APP_ABOUT, 1},
        {"Database Select/New, with its chooser", ID_DB_SELECT, 2},
        {"Convert from, with the folder browser", ID_DB_CONVERT_FROM, 2},
        {"Convert to, with its file chooser", ID_DB_CONVERT_TO, 2},
        {"Merge, with its chooser", ID_DB_MERGE, 2},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(frame->IsCommandEnabled(c.command)) << c.name;
        ExpectOnTheSmallScreen(c.name, VisitDialogs([&] { frame->RunCommand(c.command); }), c.dialogs);
    }
}

// The toolkit's file chooser takes a size of its own as it first shows, larger than a small screen. Where the
// program is busy then (the first chooser of a session loads its icons, fonts and folder), work comes before
// the program's idle time for a while: the chooser still never lies past the screen.
TEST_F(DialogPlacementTest, AFileChooserShownWhileTheProgramIsBusyLiesOnASmallScreen) {
    guitest::SetToolkitWorkArea(SMALL_SCREEN);
    ASSERT_TRUE(OpenFrame(SMALL_SCREEN.GetSize(), wxString(), SMALL_SCREEN.GetPosition()));
    const auto start = std::chrono::steady_clock::now();
    wxTimer busy;
    busy.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(800))
            busy.Stop();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    busy.Start(1);
    const struct {
        const char *name;
        int command;
    } cases[] = {{"Save As", ID_FILE_SAVE_AS}, {"Open", ID_FILE_OPEN}};
    for (const auto &c : cases)
        ExpectOnTheSmallScreen(c.name, VisitDialogs([&] { frame->RunCommand(c.command); }), 1);
    busy.Stop();
}

// Without a window manager, nothing but the program changes the order of its windows.
TEST_F(DialogPlacementTest, AQuestionOverGameEditLeavesItInFrontAndItsCommandBringsItBack) {
    ASSERT_TRUE(OpenFrame(wxSize(900, 700), wxString(), wxPoint(0, 0)));
    bool driven = false;
    bool secondOpened = false;
    int frameAfterQuestion = -1;
    int dialogAfterQuestion = -1;
    int frameAfterCommand = -1;
    int dialogAfterCommand = -1;
    wxTheApp->CallAfter([&] {
        CGameEditDlg *dialog = nullptr;
        PumpUntil(
            [&] {
                for (wxWindow *window : wxTopLevelWindows)
                    if (auto *found = dynamic_cast<CGameEditDlg *>(window); found && found->IsShown()) dialog = found;
                return dialog != nullptr;
            },
            5000);
        if (!dialog) return;
        PumpFor(100);
        // A text with an illegal move: the real question box asks whether to go on, and is answered OK.
        dialog->SetGameText("FORMAT\tWXF\nSTART{\n1. C2.5 P1+5\n}END\n");
        modal.AnswerBoxes(nullptr);
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            for (void *window : Gtk().ShownModalWindows())
                if (window != dialog->GetHandle()) Gtk().respond(window, -5); // OK
        });
        answer.Start(50);
        wxCommandEvent update(wxEVT_BUTTON, CGameEditDlg::IDC_UPDATE_GAME);
        update.SetEventObject(dialog->FindWindow(CGameEditDlg::IDC_UPDATE_GAME));
        dialog->GetEventHandler()->ProcessEvent(update);
        answer.Stop();
        AnswerThroughTheFixture();
        modal.AnswerDialogs(guitest::ModalAnswers::Show);
        PumpFor(100);
        frameAfterQuestion = Gtk().StackingIndex(frame->GetHandle());
        dialogAfterQuestion = Gtk().StackingIndex(dialog->GetHandle());
        // The main window comes over the dialog; its command again brings the open dialog back, and opens no
        // second one (one that opens is closed at once).
        frame->Raise();
        PumpFor(50);
        wxTimer second;
        second.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CGameEditDlg *>(window); found && found != dialog && found->IsModal()) {
                    secondOpened = true;
                    found->EndModal(wxID_CANCEL);
                }
        });
        second.Start(50);
        frame->RunCommand(ID_EDIT_TEXT_GAME);
        second.Stop();
        PumpFor(100);
        frameAfterCommand = Gtk().StackingIndex(frame->GetHandle());
        dialogAfterCommand = Gtk().StackingIndex(dialog->GetHandle());
        driven = true;
        dialog->EndModal(wxID_CANCEL);
    });
    frame->RunCommand(ID_EDIT_TEXT_GAME);
    ASSERT_TRUE(driven);
    ASSERT_GE(frameAfterQuestion, 0);
    EXPECT_GT(dialogAfterQuestion, frameAfterQuestion) << "the question left Game Edit behind the main window";
    EXPECT_GT(dialogAfterCommand, frameAfterCommand) << "Edit Text Game did not bring the open dialog back";
    EXPECT_FALSE(secondOpened) << "a second Game Edit opened";
}

} // namespace

} // namespace dialogvisit
