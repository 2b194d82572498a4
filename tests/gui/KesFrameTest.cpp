// Kes through its real frame under Xvfb: mouse play against the engine, commands during thinking, clocks,
// the command line's file, the clipboard, printing and the placement of the frame.
#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "draw/BoardDrawer.h"
#include "engine/Engine.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/ScreenFit.h"

#include "tests/support/GameReplayCheck.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// Fixture for the frame tests. The constructor fixes the settings before any test opens a frame,
// and Start opens every frame at the same 1000 x 760 size.
class KesFrameTest : public guitest::KesFrameFixture {
protected:
    KesFrameTest() {
        // Limits the engine's search depth to 2 so its replies fit well inside the 30-second waits
        // below. The m_nPond field is set alongside it, and both take effect through
        // ApplySettings.
        settings.LimitDepth(2);
        settings.m_nPond = 1;
        // ApplySettings runs after both fields are changed, so the values are in force when Start
        // opens the frame. Tests that change settings later call it again for the same reason.
        ApplySettings();
    }
    // Returns false when OpenFrame fails. The file name is empty by default; one test passes a
    // saved game's path so that the frame opens it at start.
    bool Start(const wxString &file = wxString()) { return OpenFrame(wxSize(1000, 760), file); }
};

// A dragged human move becomes the first history entry and the engine answers it. The shown board
// and the side to move are then checked against the game.
TEST_F(KesFrameTest, HumanMoveByMouseIsAnsweredByTheEngine) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Game().currentEntry, 0);
    DragMove(64, 67); // red's cannon to the centre
    ASSERT_GE(Game().currentEntry, 1);
    EXPECT_EQ(Game().history[0].move, MakeMoveCode(64, 67));
    // currentEntry counts the plies played, so 2 means red's move plus black's reply. The wait
    // gives up after 30000 ms.
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    ExpectGameMatchesHistory(Game(), true);
    EXPECT_EQ(View().ShownBoard(), Game().board);
    // After two plies red is to move again, which the click-click move below needs.
    EXPECT_EQ(Game().sideToMove, SIDE_RED);

    // A click-click move: press on the piece, release on it, press on the target.
    const wxPoint from = CellCentre(70);
    Mouse(wxEVT_LEFT_DOWN, from);
    Mouse(wxEVT_LEFT_UP, from);
    Mouse(wxEVT_LEFT_DOWN, CellCentre(61));
    // The move is made on the second press, before any pumping, so currentEntry is already at
    // least 3 here.
    ASSERT_GE(Game().currentEntry, 3);
    EXPECT_EQ(Game().history[2].move, MakeMoveCode(70, 61));
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 4; }, 30000));
    ExpectGameMatchesHistory(Game(), true);
}

// Moves are refused in two ways: while the flow is busy, and when the drop is illegal. In both
// cases currentEntry stays 0.
TEST_F(KesFrameTest, PressesWhileBusyAndIllegalDropsMakeNoMove) {
    ASSERT_TRUE(Start());
    // busy is a counter. It is raised only around this drag, so the legal move from 64 to 67 is
    // refused for that reason alone.
    ++Flow().busy;
    DragMove(64, 67);
    --Flow().busy;
    EXPECT_EQ(Game().currentEntry, 0);
    DragMove(64, 74); // a cannon cannot go diagonally
    EXPECT_EQ(Game().currentEntry, 0);
    // Neither refused drop may leave a moved piece in the view: the shown board must still equal
    // the game's board.
    EXPECT_EQ(View().ShownBoard(), Game().board);
}

// The engine plays both sides with pondering on while New, Undo, Redo and Open come in during its thinking;
// afterwards a human game with pondering gets the same treatment.
TEST_F(KesFrameTest, CommandsDuringThinkingAndPondering) {
    ASSERT_TRUE(Start());
    const std::string saved = TempFile("saved.ccf");
    // Both sides are set to the engine. PlayersChanged must follow any change to the header's
    // kinds for the flow to act on them.
    Game().header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    Flow().PlayersChanged();
    // Plays for up to 120 s, until 40 plies or an end of game. The game is then saved so that a
    // later Open during thinking has a known file to reload.
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry >= 40 || Game().gameState != GAME_IN_PLAY; }, 120000));
    ExpectGameMatchesHistory(Game(), true);
    ASSERT_TRUE(Doc().SaveFile(saved));
    // The ply count at save time, compared after each FileOpen of the saved file.
    const int savedPlies = Game().currentEntry;

    // From here the depth limit is 6, so the engine thinks long enough for each command below to
    // arrive while a job is running.
    settings.m_nLimD = 6;
    ApplySettings();
    // restart gives both sides back to the engine. It runs ID_PAUSE_GAME at most twice, each time
    // only if the game is not in play. It then waits for a running job and pumps 30 ms more, so
    // the next command meets the engine while it is thinking.
    auto restart = [&] {
        Game().header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
        if (Game().gameState != GAME_IN_PLAY) frame->RunCommand(ID_PAUSE_GAME);
        if (Game().gameState != GAME_IN_PLAY) frame->RunCommand(ID_PAUSE_GAME);
        Flow().PlayersChanged();
        ASSERT_TRUE(PumpUntil([&] { return Flow().IsJobRunning(); }, 10000));
        PumpFor(30);
    };
    restart();
    frame->RunCommand(ID_EDIT_UNDO);
    ExpectGameMatchesHistory(Game(), true);
    restart();
    frame->RunCommand(ID_EDIT_REDO);
    ExpectGameMatchesHistory(Game(), true);
    restart();
    frame->RunCommand(ID_FILE_NEW);
    EXPECT_EQ(Game().currentEntry, 0);
    restart();
    // An Open that arrives during thinking must leave the saved ply count, a stopped game and
    // m_nLimM at 4.
    ASSERT_TRUE(Doc().FileOpen(saved));
    EXPECT_EQ(Game().currentEntry, savedPlies);
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
    EXPECT_EQ(settings.m_nLimM, 4);
    ExpectGameMatchesHistory(Game(), true);

    // Pondering: red human, black the engine.
    settings.m_nLimM = 2;
    settings.m_nLimD = 6;
    ApplySettings();
    frame->RunCommand(ID_FILE_NEW);
    // The first entry is black's and the second red's. The comment above and the SetSide(0, ...)
    // call for black's clock in the tournament test both read them that way.
    Game().header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    CEngine &engine = Game().GetEngine();
    // Waits for black's reply and for PonderState() to return 1. Undo and Redo then arrive while
    // the engine is in that state.
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 2 && engine.PonderState() == 1; }, 30000));
    frame->RunCommand(ID_EDIT_UNDO);
    frame->RunCommand(ID_EDIT_REDO);
    ExpectGameMatchesHistory(Game(), true);
    // ID_PAUSE_GAME toggles the game, and the assert requires that it is in play afterwards. The
    // wait for PonderState 1 then sets up the FileOpen below to arrive in that state.
    frame->RunCommand(ID_PAUSE_GAME);
    ASSERT_EQ(Game().gameState, GAME_IN_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return engine.PonderState() == 1; }, 30000));
    ASSERT_TRUE(Doc().FileOpen(saved));
    EXPECT_EQ(Game().currentEntry, savedPlies);
    // 200 ms of pumping gives any job still left time to show itself; after the open none may be
    // running.
    PumpFor(200);
    EXPECT_FALSE(Flow().IsJobRunning());
    ExpectGameMatchesHistory(Game(), true);
}

TEST_F(KesFrameTest, TournamentGameIsLostOnTimeByTheClockTimer) {
    ASSERT_TRUE(Start());
    // m_nLimM is set to 8 | 16 for this test only, and applied before the players change.
    settings.m_nLimM = 8 | 16;
    ApplySettings();
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    ASSERT_EQ(Game().currentEntry, 1);
    Game().Clock().SetSide(0, 598); // black has one second left
    // No move follows, so only the clock timer can end the game. It must give a nonzero result,
    // with gameOverCode naming red and the result at 3.
    ASSERT_TRUE(PumpUntil([&] { return Game().header.result != 0; }, 30000));
    EXPECT_EQ(Flow().gameOverCode, SIDE_RED);
    EXPECT_EQ(Game().header.result, 3);
    // 600 ms more of timer ticks must leave black's clock at zero with its padding. Undo must stay
    // disabled once the game is over.
    PumpFor(600);
    EXPECT_EQ(frame->GetClockBar()->ClockText(0), "  0:00:00  ");
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_UNDO));
}

// A game is saved and the frame closed, and the path given to Start then reopens it at both plies
// with the file name at the head of the title. A missing file and a folder each make CreateFrame
// return nullptr after one message.
TEST_F(KesFrameTest, CommandLineFileOpensAndAnUnreadableOneEndsTheStart) {
    const std::string path = TempFile("game.ccf");
    {
        ASSERT_TRUE(Start());
        Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
        Flow().PlayersChanged();
        DragMove(64, 67);
        DragMove(19, 22);
        ASSERT_TRUE(Doc().SaveFile(path));
        // Close(true) forces the close. frame is cleared so the fixture no longer uses the closed
        // window, and ProcessIdle lets wxWidgets delete it before the next frame is made.
        frame->Close(true);
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
    ASSERT_TRUE(Start(path));
    EXPECT_EQ(Game().currentEntry, 2);
    EXPECT_EQ(Game().history[1].move, MakeMoveCode(19, 22));
    EXPECT_TRUE(frame->GetTitle().StartsWith(wxFileName(path).GetFullName()));
    frame->Close(true);
    frame = nullptr;
    wxTheApp->ProcessIdle();

    // /tmp is a folder, not a game file, so it must fail the same way as a path that does not
    // exist.
    for (const std::string &bad : {std::string("/nonexistent/folder/none.ccf"), std::string("/tmp")}) {
        messages.clear();
        EXPECT_EQ(CreateFrame(bad), nullptr) << bad;
        wxTheApp->ProcessIdle();
        ASSERT_EQ(messages.size(), 1u) << bad;
        EXPECT_TRUE(messages[0].Contains("Could not open the game file")) << messages[0];
    }
}

// Copy, New and Paste must bring back all three plies, with the remark on record 1 and the comment
// on record 2, and leave the game stopped.
TEST_F(KesFrameTest, CopyThenPasteLoadsTheSameGame) {
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    DragMove(19, 22);
    DragMove(70, 61);
    // Set directly on the ply records so that the copied text carries a remark and a comment as
    // well as the moves.
    Game().plyRecords[1].remark = 2;
    Game().plyRecords[2].comment = "a comment";
    const std::string text = Game().GetGameText();
    frame->RunCommand(ID_EDIT_COPY);
    // On a display without a clipboard the copy cannot be read back, so the test is skipped rather
    // than failed.
    if (!Doc().CanPaste()) GTEST_SKIP() << "no clipboard on this display";
    frame->RunCommand(ID_FILE_NEW);
    EXPECT_EQ(Game().currentEntry, 0);
    frame->RunCommand(ID_EDIT_PASTE);
    ASSERT_EQ(Game().currentEntry, 3);
    EXPECT_EQ(Game().plyRecords[1].remark, 2);
    EXPECT_EQ(Game().plyRecords[2].comment, "a comment");
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
    ExpectGameMatchesHistory(Game(), true);
}

// After two human plies a draw offer brings exactly one refusal message and leaves the result at
// 0. Resign then ends the game for the side to move.
TEST_F(KesFrameTest, OfferDrawAfterTwoPliesIsRefused) {
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    DragMove(19, 22);
    frame->RunCommand(ID_OFFER_DRAW);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("Sorry, no draw"));
    EXPECT_EQ(Game().header.result, 0);
    frame->RunCommand(ID_RESIGN);
    EXPECT_EQ(Flow().gameOverCode, SIDE_BLACK); // red, to move and human, resigned
    EXPECT_EQ(Game().header.result, 5);
}

TEST_F(KesFrameTest, StatusLineNamesTheOpening) {
    // Both settings are applied before Start, so the frame opens with them. After the first move
    // and 100 ms of pumping, the status bar must contain "Opening".
    settings.m_nOpBk = 1;
    settings.m_nMGOp = 1;
    ApplySettings();
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    PumpFor(100);
    const wxString status = frame->GetStatusBar()->GetStatusText();
    EXPECT_TRUE(status.Contains("Opening")) << status;
}

// After an unsaved move, New asks whether to save. Cancel keeps the ply, and the same answer
// vetoes a close that may be vetoed, so the frame stays shown.
TEST_F(KesFrameTest, CancelledSavePromptKeepsTheGame) {
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    EXPECT_TRUE(Doc().IsModified());
    // Overrides the message box answers for this test: each box is recorded as "caption: text" and
    // answered with wxCANCEL.
    modal.AnswerBoxes([this](const wxString &text, const wxString &caption, long) {
        messages.push_back(caption + ": " + text);
        return wxCANCEL;
    });
    frame->RunCommand(ID_FILE_NEW);
    EXPECT_EQ(Game().currentEntry, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("Save changes"));
    // The close event is built and sent by hand instead of calling Close, so the veto can be read
    // back from the event afterwards.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW);
    close.SetCanVeto(true);
    frame->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(KesFrameTest, HintArrowShowsForAboutTwoSeconds) {
    ASSERT_TRUE(Start());
    DragMove(64, 67);
    // Waits for the reply and for the job to end before checking that the hint command is enabled.
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 2 && !Flow().IsJobRunning(); }, 30000));
    ASSERT_TRUE(frame->IsCommandEnabled(ID_DISPLAY_HINT));
    frame->RunCommand(ID_DISPLAY_HINT);
    EXPECT_TRUE(View().IsHintShown());
    // The arrow shows the first of the game's hint moves and must go away on its own within the 30
    // s wait.
    EXPECT_EQ(View().HintMove(), Game().hintMoves[0]);
    ASSERT_TRUE(PumpUntil([&] { return !View().IsHintShown(); }, 30000));
}

// Flip and Rotate tick their menu items. With both on, a drag from 64 to 67 must still record that
// same move.
TEST_F(KesFrameTest, FlipAndRotateAreTicked) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(frame->IsCommandChecked(ID_FLIP_BOARD));
    frame->RunCommand(ID_FLIP_BOARD);
    EXPECT_TRUE(frame->IsCommandChecked(ID_FLIP_BOARD));
    frame->RunCommand(ID_ROTATE_BOARD);
    EXPECT_TRUE(frame->IsCommandChecked(ID_ROTATE_BOARD));
    // The mouse still finds the right squares.
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    ASSERT_EQ(Game().currentEntry, 1);
    EXPECT_EQ(Game().history[0].move, MakeMoveCode(64, 67));
}

TEST_F(KesFrameTest, MenusComeInTheirOrder) {
    ASSERT_TRUE(Start());
    wxMenuBar *bar = frame->GetMenuBar();
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabelText(i).utf8_string());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Action", "Database", "View", "Help"}));
}

// Paste is enabled while the clipboard holds text, as the Edit menu finds it when it opens.
TEST_F(KesFrameTest, PasteFollowsTheClipboardAsTheMenuOpens) {
    ASSERT_TRUE(Start());
    // Index 1 is the Edit menu, as the menu-order test checks.
    wxMenu *edit = frame->GetMenuBar()->GetMenu(1);
    // The pattern true, false, true shows that the enabled state follows the clipboard in both
    // directions and does not merely switch once.
    for (const bool text : {true, false, true}) {
        {
            // The locker opens the clipboard for this block only. It closes at the block's end,
            // before the menu update reads the clipboard.
            wxClipboardLocker locker;
            ASSERT_TRUE(!!locker);
            if (text)
                wxTheClipboard->SetData(new wxTextDataObject("1. C2.5 H8+7"));
            else
                wxTheClipboard->Clear();
        }
        // UpdateUI runs the menu's update handlers as opening the menu would. The second check
        // requires the command's state to match it.
        edit->UpdateUI(frame->GetEventHandler());
        EXPECT_EQ(edit->IsEnabled(ID_EDIT_PASTE), text) << "text on the clipboard: " << text;
        EXPECT_EQ(frame->IsCommandEnabled(ID_EDIT_PASTE), text) << "the toolbar button follows the menu";
    }
    // Leaves the clipboard empty after the test.
    wxClipboardLocker locker;
    wxTheClipboard->Clear();
}

TEST_F(KesFrameTest, PlacementIsKeptInTheProfile) {
    const wxRect work = wxDisplay(0u).GetClientArea();
    profile.WriteInt("Frame", "Status", 1);
    profile.WriteInt("Frame", "Top", 40);
    profile.WriteInt("Frame", "Left", 50);
    profile.WriteInt("Frame", "Bottom", 640);
    profile.WriteInt("Frame", "Right", 850);
    ASSERT_NE(CreateFrame(), nullptr);
    // Left 50, Top 40, Right 850 and Bottom 640 give an 800 x 600 rectangle, offset by the work
    // area's origin.
    EXPECT_EQ(frame->GetRect(), wxRect(50 + work.x, 40 + work.y, 800, 600));
    frame->Show();
    PumpFor(100);
    // Moves the frame to 60,70 within the work area and resizes it to 700 x 500; closing it writes
    // the new placement back.
    frame->SetSize(wxRect(60 + work.x, 70 + work.y, 700, 500));
    PumpFor(100);
    frame->Close(true);
    frame = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(profile.GetInt("Frame", "Status", -1), 1);
    // The saved values are relative to the work area, and Right and Bottom lie one past the edge:
    // 60 + 700 = 760 and 70 + 500 = 570.
    EXPECT_EQ(profile.GetInt("Frame", "Left", -1), 60);
    EXPECT_EQ(profile.GetInt("Frame", "Top", -1), 70);
    EXPECT_EQ(profile.GetInt("Frame", "Right", -1), 760);
    EXPECT_EQ(profile.GetInt("Frame", "Bottom", -1), 570);
}

// A frame saved maximised on a larger screen, started on a small one where no window manager maximises it: it
// fills the work area, and the normal place saved with it is kept for the next start.
TEST_F(KesFrameTest, SavedPlacementComesWithinASmallerScreen) {
    // Where a window manager maximises the frame, its size is that manager's choice, so there is
    // nothing here to compare.
    if (kes::WindowManagerMaximises()) GTEST_SKIP() << "a window manager places the frame";
    const wxRect small(0, 0, 1024, 768);
    // Forces a 1024 x 768 work area for every case; the empty rectangle at the end restores the
    // toolkit's own.
    guitest::SetToolkitWorkArea(small);
    // Both cases are saved maximised (status 3). The first is larger than the area, so its kept
    // normal place is the area itself. The second fits and keeps 100,100 at 800 x 600, from 900 -
    // 100 by 700 - 100.
    const struct {
        int top, left, bottom, right;
        wxRect kept;
    } cases[] = {
        {0, 0, 1000, 1600, small},
        {100, 100, 700, 900, {100, 100, 800, 600}},
    };
    for (const auto &c : cases) {
        profile.WriteInt("Frame", "Status", 3);
        profile.WriteInt("Frame", "Top", c.top);
        profile.WriteInt("Frame", "Left", c.left);
        profile.WriteInt("Frame", "Bottom", c.bottom);
        profile.WriteInt("Frame", "Right", c.right);
        ASSERT_NE(CreateFrame(), nullptr);
        frame->Show();
        PumpFor(100);
        EXPECT_EQ(frame->GetRect(), small) << c.right;
        guitest::ExpectScreenArea(frame, "placement-on-a-smaller-screen-" + std::to_string(c.right) + ".png");
        frame->Close(true);
        frame = nullptr;
        wxTheApp->ProcessIdle();
        EXPECT_EQ(profile.GetInt("Frame", "Status", -1), 3);
        EXPECT_EQ(profile.GetInt("Frame", "Left", -1), c.kept.x);
        EXPECT_EQ(profile.GetInt("Frame", "Top", -1), c.kept.y);
        // wxRect's GetRight and GetBottom are inclusive, so one is added to compare with the saved
        // edges: 100 + 800 - 1 + 1 = 900.
        EXPECT_EQ(profile.GetInt("Frame", "Right", -1), c.kept.GetRight() + 1);
        EXPECT_EQ(profile.GetInt("Frame", "Bottom", -1), c.kept.GetBottom() + 1);
    }
    guitest::SetToolkitWorkArea(wxRect());
}

// A pane left floating where this screen's work area does not reach: saved taller than the area, or on a screen
// since removed, it comes back within the area; one that fits keeps its place.
TEST_F(KesFrameTest, FloatingPaneComesBackWithinTheWorkArea) {
    const wxRect small(0, 0, 1024, 768);
    settings.m_nRePa = 0;
    // The first pane, 450 x 900, is taller than 768, so it becomes 768 high at the top and its x
    // moves to 1024 - 450 = 574. The second, at x -900, comes to x 0 with its y and size kept. The
    // third keeps 800,600 even though it reaches past the right and bottom edges.
    const struct {
        wxRect saved;
        wxRect restored;
    } cases[] = {
        {{700, 100, 450, 900}, {574, 0, 450, 768}},
        {{-900, 100, 450, 300}, {0, 100, 450, 300}},
        {{800, 600, 450, 300}, {800, 600, 450, 300}},
    };
    for (const auto &c : cases) {
        ASSERT_NE(CreateFrame(), nullptr);
        frame->Show();
        wxAuiPaneInfo &pane = frame->Aui().GetPane(frame->GetReportBar());
        // Floats the report pane at the saved place. Update applies the change to the manager
        // before the frame is closed.
        pane.Float().FloatingPosition(c.saved.GetPosition()).FloatingSize(c.saved.GetSize());
        frame->Aui().Update();
        PumpFor(100);
        CloseFrame();
        // The small area is set only between the two frames. The first frame closes with the pane
        // where it was put, and the second restores it on the small screen.
        guitest::SetToolkitWorkArea(small);
        ASSERT_NE(CreateFrame(), nullptr);
        frame->Show();
        PumpFor(100);
        const wxAuiPaneInfo &restored = frame->Aui().GetPane(frame->GetReportBar());
        ASSERT_TRUE(restored.IsFloating() && restored.frame) << c.saved.x;
        // Both the pane info and the floating window's screen rectangle are checked, so the values
        // and the window shown must agree.
        EXPECT_EQ(wxRect(restored.floating_pos, restored.floating_size), c.restored) << c.saved.x;
        EXPECT_EQ(restored.frame->GetScreenRect(), c.restored) << c.saved.x;
        CloseFrame();
        guitest::SetToolkitWorkArea(wxRect());
    }
}

// A look at the running program: the board is drawn with its pieces and the clock pane beside it.
TEST_F(KesFrameTest, FrameShowsBoardAndClocks) {
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    PumpFor(300);
    const wxSize size = View().GetClientSize();
    // Renders the view into a memory bitmap instead of reading the screen, so the pixels come from
    // the view's own drawing.
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        View().Render(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The centre of red's king's cell is not the board's background colour around it.
    const wxPoint king = CellCentre(85);
    // The cell comes through TransformSquare, so the pixel one inside its corner is the background
    // next to the piece at its centre.
    const wxRect cell = Doc().Drawer().CellRect(Doc().Drawer().TransformSquare(85));
    // Each pixel is packed as red * 65536 + green * 256 + blue so that two colours compare as
    // single numbers.
    EXPECT_NE(image.GetRed(king.x, king.y) * 65536 + image.GetGreen(king.x, king.y) * 256 +
                  image.GetBlue(king.x, king.y),
              image.GetRed(cell.x + 1, cell.y + 1) * 65536 + image.GetGreen(cell.x + 1, cell.y + 1) * 256 +
                  image.GetBlue(cell.x + 1, cell.y + 1));
    // When KES_SCREENSHOT names a file, the frame's screen area is also written there as a PNG.
    if (const char *shot = std::getenv("KES_SCREENSHOT")) guitest::BlitScreenToPng(frame->GetScreenRect(), shot);
}

} // namespace

TEST(MakeRtfText, EscapesTheSpecialCharacters) {
    struct Case {
        std::string text;
        std::string rtf;
    };
    const std::vector<Case> cases = {
        {"plain", "{\\rtf1 plain}"},
        {"a\\b{c}", "{\\rtf1 a\\\\b\\{c\\}}"},
        {"1.\tC2.5\r\n", "{\\rtf1 1.\\tab C2.5\\par }"},
        {"\xC3\xA9", "{\\rtf1 \\u233?}"},
        {"\xE5\xB8\xA5", "{\\rtf1 \\u24101?}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeRtfText(c.text), c.rtf) << c.text;
}

// The arguments run status, top, left, bottom, right, work area, display test and window manager
// flag. Status -1 gives a maximised frame with no rectangle, and status 3 a maximised one. Status
// 1 gives right - left by bottom - top: 830 - 30 = 800 by 620 - 20 = 600.
TEST(FramePlacement, FromTheSavedValues) {
    const wxRect work(0, 0, 1280, 1024);
    // Unary plus turns each capture-less lambda into a plain function pointer, which also gives
    // both branches of the ternary below the same type.
    auto anywhere = [](const wxRect &) { return true; };
    auto nowhere = [](const wxRect &) { return false; };
    FramePlacement p = ComputeFramePlacement(-1, 10, 10, 500, 500, work, +anywhere, true);
    EXPECT_TRUE(p.maximised);
    EXPECT_TRUE(p.rect.IsEmpty());
    p = ComputeFramePlacement(1, 20, 30, 620, 830, work, +anywhere, true);
    EXPECT_FALSE(p.maximised);
    EXPECT_EQ(p.rect, wxRect(30, 20, 800, 600));
    p = ComputeFramePlacement(3, 20, 30, 620, 830, work, +anywhere, true);
    EXPECT_TRUE(p.maximised);
    // Left and top stay an icon's size inside the screen.
    p = ComputeFramePlacement(1, 2000, 3000, 2600, 3800, work, +anywhere, true);
    // A saved left of 3000 and top of 2000 lie beyond 1280 x 1024, so the position is pulled back
    // to 32 inside each edge: 1248, 992.
    EXPECT_EQ(p.rect.GetPosition(), wxPoint(1280 - 32, 1024 - 32));
    // A placement no display shows, or an empty one, is not used.
    EXPECT_TRUE(ComputeFramePlacement(1, 20, 30, 620, 830, work, +nowhere, true).rect.IsEmpty());
    // A bottom of 20 equal to the top of 20 gives a height of zero, an empty rectangle.
    EXPECT_TRUE(ComputeFramePlacement(1, 20, 30, 20, 830, work, +anywhere, true).rect.IsEmpty());
    // A size the frame had only while it was shown maximised (4 x 26) gives the maximised default.
    p = ComputeFramePlacement(3, 0, 0, 26, 4, work, +anywhere, true);
    EXPECT_TRUE(p.rect.IsEmpty());
    EXPECT_TRUE(p.maximised);
}

// Saved on one screen, restored on another: a frame larger than the work area comes within it, and a maximised
// one fills the area where no window manager maximises it; a frame that fits keeps its place, also partly off
// the area where the user left it.
TEST(FramePlacement, OnASmallerScreen) {
    const wxRect screen(0, 0, 1024, 768);
    const wxRect panel(0, 30, 1024, 738); // a panel along the top
    auto anywhere = [](const wxRect &) { return true; };
    auto nowhere = [](const wxRect &) { return false; };
    // Each case gives the inputs, then the expected maximised flag, the normal rectangle kept and
    // the rectangle shown.
    const struct Case {
        const char *what;
        wxRect area;
        int status, top, left, bottom, right;
        bool onDisplay;
        bool windowManager;
        bool maximised;
        wxRect rect;
        wxRect shown;
    } cases[] = {
        {"larger", screen, 1, 0, 0, 1000, 1600, true, true, false, screen, screen},
        {"larger, maximised, no window manager", screen, 3, 0, 0, 1000, 1600, true, false, true, screen, screen},
        {"larger, away from the corner", screen, 1, 100, 200, 1100, 1800, true, true, false, screen, screen},
        {"wider only", screen, 1, 100, 500, 600, 1700, true, true, false, {0, 100, 1024, 500}, {0, 100, 1024, 500}},
        {"larger, partly off the top left", screen, 1, -50, -300, 1000, 1500, true, true, false, screen, screen},
        {"larger, below a panel", panel, 1, 0, 0, 1000, 1600, true, true, false, panel, panel},
        {"fits, maximised, no window manager",
         screen,
         3,
         100,
         100,
         700,
         900,
         true,
         false,
         true,
         {100, 100, 800, 600},
         screen},
        {"fits, maximised by the window manager",
         screen,
         3,
         100,
         100,
         700,
         900,
         true,
         true,
         true,
         {100, 100, 800, 600},
         {100, 100, 800, 600}},
        {"fits", screen, 1, 20, 30, 620, 830, true, false, false, {30, 20, 800, 600}, {30, 20, 800, 600}},
        {"fits, partly off the bottom right",
         screen,
         1,
         600,
         700,
         1200,
         1500,
         true,
         false,
         false,
         {700, 600, 800, 600},
         {700, 600, 800, 600}},
        {"fits, partly off the left",
         screen,
         1,
         10,
         -200,
         610,
         600,
         true,
         false,
         false,
         {-200, 10, 800, 600},
         {-200, 10, 800, 600}},
        {"on a removed display", screen, 1, 0, 2000, 1000, 3600, false, false, true, wxRect(), screen},
        {"nothing saved, no window manager", screen, -1, -1, -1, -1, -1, true, false, true, wxRect(), screen},
    };
    // Take "wider only": left 500 to right 1700 is 1200 wide, more than 1024, so x becomes 0 and
    // the width 1024. Its height from top 100 to bottom 600 fits and stays 500.
    for (const Case &c : cases) {
        const FramePlacement p = ComputeFramePlacement(c.status, c.top, c.left, c.bottom, c.right, c.area,
                                                       c.onDisplay ? +anywhere : +nowhere, c.windowManager);
        EXPECT_EQ(p.maximised, c.maximised) << c.what;
        EXPECT_EQ(p.rect, c.rect) << c.what;
        EXPECT_EQ(p.shown, c.shown) << c.what;
    }
}

// LayoutClock takes the width, the height and a function that measures the clock text at a point
// size. It returns the font size and the rectangles of two faces and two squares.
TEST(ClockLayout, FontSizeAndFaces) {
    // A font whose "00:00:00" is 5 pixels wide and 1.5 high per point.
    auto measure = [](int size) { return wxSize(5 * size, 3 * size / 2); };
    // The expected sizes at the extremes bound the result from both sides: 10 for a 40 x 20 area
    // and 49 for 4000 x 4000.
    ClockLayout tiny = LayoutClock(40, 20, measure);
    EXPECT_EQ(tiny.fontSize, 10);
    ClockLayout huge = LayoutClock(4000, 4000, measure);
    EXPECT_EQ(huge.fontSize, 49);
    // Half of 400 less 25 is 175: the face of size 33 is 173 wide, of size 34 178.
    ClockLayout wide = LayoutClock(400, 400, measure);
    EXPECT_EQ(wide.fontSize, 33);
    // Black's face starts after red's. Each square lies 5 pixels outside its face, red's to the
    // left and blue's to the right.
    EXPECT_GE(wide.blackFace.x, wide.redFace.GetRight() + 1);
    EXPECT_EQ(wide.redSquare.GetRight() + 1, wide.redFace.x - 5);
    EXPECT_EQ(wide.blueSquare.x, wide.blackFace.GetRight() + 1 + 5);
    // The height limits: 40 high leaves 30, so a face of 1.5 x size + 8 stays at most 30 high.
    ClockLayout flat = LayoutClock(4000, 40, measure);
    // Size 15 gives 3 * 15 / 2 = 22 in integer arithmetic, plus 8 is 30. Size 16 would give 24 + 8
    // = 32, over the limit.
    EXPECT_EQ(flat.fontSize, 15);
}
