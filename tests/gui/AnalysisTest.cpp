// The game analysis through Kes's frame: the "Analysis" command, its dialog and a run on the engine thread.
#include "app/AnalysisDlg.h"
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/ReportBar.h"
#include "app/model/Settings.h"
#include "controls/MoveListCtrl.h"
#include "draw/BoardDrawer.h"
#include "game/AnalysisChoices.h"
#include "platform/MemoryProfile.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// Sends a button event straight to the control's own handler, so the handler runs at once, with no
// real mouse click and no event loop.
void Click(wxWindow *control) {
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// wxCheckBox::SetValue sends no event, so the box is flipped first and an event carrying the new
// value is sent by hand, just as a user's click would.
void Toggle(wxCheckBox *box) {
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

class AnalysisTest : public guitest::KesFrameFixture {
protected:
    // Settings are set in the constructor, before SetUp opens the frame, so each test starts from
    // the same analysis settings. Tests that need others change them and call ApplySettings again.
    AnalysisTest() {
        settings.m_nPond = 0;
        settings.m_nAnLT = 0;
        settings.m_nAnLD = 1;
        settings.m_nAnDe = 2;
        settings.m_nAnCo = 1;
        settings.m_nAnTx = 1;
        ApplySettings();
    }
    void SetUp() override {
        KesFrameFixture::SetUp();
        // Each test gets its own output file, named after the test, so no run sees text left by
        // another. The cancel test relies on this when it checks that the file does not exist.
        file = TempFile(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "-Analysis.txt");
        ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    }

    // Twelve plies of seeded random legal moves, the game then stopped at its end as a loaded game is.
    void PlayGame() {
        CGameFlow &flow = frame->GetDocument()->Flow();
        // The flow is suspended before moves are made directly on CGame.
        flow.Suspend();
        // A fixed seed gives the same twelve moves on every run, which keeps the screenshots and
        // the remarks repeatable.
        std::mt19937 random(5);
        CGame &game = Game();
        for (int ply = 0; ply < 12; ++ply) {
            const int end = game.GenerateLegalMoves(game.sideToMove, 1, 0);
            // GenerateLegalMoves returns the end of the list at level 1, so the count is that end
            // minus the level's start.
            const int count = end - game.listBounds[1];
            ASSERT_GT(count, 0);
            game.MakeMove(game.moveList[game.listBounds[1] + static_cast<int>(random() % count)] & MOVE_MASK,
                          ORIGIN_USER);
            // Sides are swapped after each move, so the next generation is for the other side.
            std::swap(game.sideToMove, game.otherSide);
        }
        for (PlyRecord &record : game.plyRecords)
            record.score = NO_SCORE;
        game.gameState = GAME_STOPPED;
        game.engineOff = 1;
    }
    // Reads the whole analysis file and returns an empty string if the file was never written.
    std::string FileText() const {
        std::ifstream in(file);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path file;
};

} // namespace

TEST_F(AnalysisTest, DialogKeepsOneLimitOnAndStoresOnlyOnOK) {
    settings.m_nAnLT = 0;
    settings.m_nAnLD = 0;
    settings.m_nAnTi = 21600;
    settings.m_nAnTx = 0;
    ApplySettings();
    {
        CAnalysisDlg dialog(frame, settings);
        // With both limits off in the settings, the dialog turns the time limit on. The value
        // 21600 is shown as exactly 3 in hours.
        EXPECT_TRUE(dialog.LimitTimeBox()->GetValue()) << "neither limit on: the time limit is";
        EXPECT_EQ(dialog.TimeList()->GetSelection(), ANALYSIS_TIME_EXACTLY);
        EXPECT_EQ(dialog.ExactTimeBox()->GetValue(), 3);
        EXPECT_EQ(dialog.UnitList()->GetSelection(), UNIT_HOUR);
        EXPECT_TRUE(dialog.ExactTimeBox()->IsEnabled());
        EXPECT_FALSE(dialog.FileNameBox()->IsEnabled());
        EXPECT_FALSE(dialog.BrowseButton()->IsEnabled());
        EXPECT_TRUE(dialog.FileNameBox()->GetValue().EndsWith("Analysis.txt"));

        // Turning one limit off turns the other on, in both directions, so at least one limit
        // stays on.
        Toggle(dialog.LimitTimeBox());
        EXPECT_FALSE(dialog.LimitTimeBox()->GetValue());
        EXPECT_TRUE(dialog.LimitDepthBox()->GetValue()) << "turning the time limit off turns the depth limit on";
        EXPECT_FALSE(dialog.TimeList()->IsEnabled());
        EXPECT_TRUE(dialog.DepthList()->IsEnabled());
        Toggle(dialog.LimitDepthBox());
        EXPECT_TRUE(dialog.LimitTimeBox()->GetValue());

        // The file name box and the browse button are enabled only while appending is on.
        Toggle(dialog.AppendBox());
        EXPECT_TRUE(dialog.FileNameBox()->IsEnabled());
        EXPECT_TRUE(dialog.BrowseButton()->IsEnabled());
        // Cancel: nothing stored.
    }
    EXPECT_EQ(settings.m_nAnLD, 0);
    EXPECT_EQ(settings.m_nAnTx, 0);

    CAnalysisDlg dialog(frame, settings);
    dialog.DepthList()->SetSelection(ANALYSIS_DEPTH_EXACTLY);
    // A depth of 250 is entered, but 200 is stored on OK, as the check below expects.
    dialog.ExactDepthBox()->SetValue(250);
    dialog.FileNameBox()->ChangeValue("   ");
    Toggle(dialog.LimitTimeBox());
    Toggle(dialog.AppendBox());
    dialog.Show();
    Click(dialog.FindWindow(wxID_OK));
    EXPECT_EQ(settings.m_nAnLT, 0);
    EXPECT_EQ(settings.m_nAnLD, 1);
    EXPECT_EQ(settings.m_nAnDe, 200);
    EXPECT_EQ(settings.m_nAnTx, 1);
    EXPECT_EQ(dialog.GetFileName(), "Analysis.txt") << "a blank name becomes the bare default";
}

TEST_F(AnalysisTest, AnalysisFromTheMenuRunsToTheEnd) {
    PlayGame();
    bool shown = false;
    modal.AnswerDialogs([&](wxDialog &shownDialog) {
        auto &dialog = dynamic_cast<CAnalysisDlg &>(shownDialog);
        shown = true;
        // The dialog is shown only so it can be captured, then hidden before the modal answer
        // returns.
        dialog.Show();
        guitest::ExpectScreenshot(&dialog, "analysis-dialog.png");
        dialog.FileNameBox()->ChangeValue(wxString::FromUTF8(file.string()));
        Click(dialog.FindWindow(wxID_OK));
        dialog.Hide();
        return wxID_OK;
    });
    EXPECT_TRUE(frame->RunCommand(ID_COMPUTE_ANALYSIS));
    EXPECT_TRUE(shown);
    // The run may already be over when RunCommand returns, so either the command is still checked
    // or computing is back to normal.
    EXPECT_TRUE(frame->IsCommandChecked(ID_COMPUTE_ANALYSIS) || Game().computingMode == COMPUTE_NORMAL);
    // The event loop is pumped for up to 60000 ms while the engine thread finishes the run.
    ASSERT_TRUE(PumpUntil([&] { return Game().computingMode == COMPUTE_NORMAL; }, 60000));
    EXPECT_FALSE(frame->IsCommandChecked(ID_COMPUTE_ANALYSIS));
    EXPECT_EQ(Game().currentEntry, 12);
    EXPECT_EQ(Game().gameState, GAME_STOPPED);
    const std::string text = FileText();
    EXPECT_NE(text.find("<<<<<<<< ANALYSIS on "), std::string::npos);
    EXPECT_NE(text.find("Game Name: "), std::string::npos);
    // Twelve plies make six numbered moves, so lines "1) " to "6) " are expected.
    EXPECT_NE(text.find("\n1) "), std::string::npos);
    EXPECT_NE(text.find("\n6) "), std::string::npos) << text;
    int judged = 0;
    for (int ply = 0; ply < 12; ++ply)
        judged += Game().plyRecords[ply].analysisMark != 0;
    EXPECT_EQ(judged, 12);
    // rfind with position 0 only matches at the start, so this checks that the comment begins with
    // the text.
    EXPECT_EQ(Game().GetHeader().GetComment().rfind("ANALYSIS on ", 0), 0u);
    // The move list shows the remarks the run wrote.
    const std::vector<std::string> &texts = frame->GetReportBar()->MoveList()->Texts();
    ASSERT_GE(texts.size(), 12u);
    int remarked = 0;
    for (int ply = 0; ply < 12; ++ply) {
        EXPECT_EQ(texts[static_cast<size_t>(ply)], Game().GetMoveTextWithRemark(ply)) << ply;
        remarked += Game().plyRecords[ply].remark != 0;
    }
    EXPECT_GT(remarked, 0) << "random moves draw some remarks";
    guitest::ExpectScreenshot(frame, "analysis-run.png");
    // The run's marks, remarks and header comment leave the document modified.
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

TEST_F(AnalysisTest, CancelledDialogLeavesNormalComputing) {
    PlayGame();
    modal.AnswerDialogs([](wxDialog &) { return wxID_CANCEL; });
    frame->RunCommand(ID_COMPUTE_ANALYSIS);
    EXPECT_EQ(Game().computingMode, COMPUTE_NORMAL);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A finished game opened from its file and analysed from a position in its middle, with a second per move:
// Normal computing stops the analysis there and the engine plays nothing on the game; its moves, result and
// clocks stay, and Save writes the whole game back.
TEST_F(AnalysisTest, NormalComputingStopsTheAnalysisOfAFinishedGameAndSaveKeepsItWhole) {
    // Normal computing is set to a depth of 2, so any engine move it made would come quickly and
    // show up within the wait below.
    settings.m_nLimM = LEVEL_NORMAL | LEVEL_DEPTH;
    settings.m_nLimD = 2;
    settings.m_nAnLT = 1;
    settings.m_nAnLD = 0;
    settings.m_nAnTi = 2;
    settings.m_nAnC = 1;
    settings.m_nAnCo = 0;
    ApplySettings();
    PlayGame();
    constexpr MoveCode RED_WON = 101;
    ASSERT_TRUE(Game().MakeMove(RED_WON, ORIGIN_USER));
    Game().header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    Game().header.result = 3;
    // Both clocks are given values, so the file holds clock times that the analysis must leave
    // alone.
    Game().Clock().SetSide(0, 240 * 2);
    Game().Clock().SetSide(1, 300 * 2);
    const std::string path = TempFile("finished.ccf");
    ASSERT_TRUE(Doc().SaveFile(path));
    // The bytes first written are kept, so the final Save can be compared with them byte for byte.
    const std::string written = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    ASSERT_TRUE(Doc().OpenFile(path));
    // Opening a file sets the level to a loaded game's: quick moves again.
    settings.m_nLimM = LEVEL_NORMAL | LEVEL_DEPTH;
    ApplySettings();
    // The file holds the twelve moves and the result.
    ASSERT_EQ(Game().lastEntry, 12);
    ASSERT_EQ(Game().header.result, 3);
    std::vector<MoveCode> moves;
    for (int i = 0; i < 12; ++i)
        moves.push_back(Game().history[i].move);
    // The clocks are taken after reopening, so they are the values read back from the file.
    const uint32_t clocks[2] = {Game().Clock().Side(0), Game().Clock().Side(1)};

    // The analysis is started once from the middle of the game and once from its start.
    for (const int stopAt : {5, 0}) {
        Flow().GoToPly(stopAt);
        modal.AnswerDialogs([&](wxDialog &shown) {
            auto &dialog = dynamic_cast<CAnalysisDlg &>(shown);
            dialog.FileNameBox()->ChangeValue(wxString::FromUTF8(file.string()));
            return wxID_OK;
        });
        ASSERT_TRUE(frame->RunCommand(ID_COMPUTE_ANALYSIS));
        ASSERT_EQ(Game().computingMode, COMPUTE_ANALYSIS);
        PumpFor(300);
        // After 300 ms of analysis, the position reached is recorded, so any move played later
        // would show as a different current entry.
        const int stoppedAt = Game().currentEntry;
        ASSERT_TRUE(frame->RunCommand(ID_COMPUTE_NORMAL));
        // A move of normal computing at depth 2 would long be played.
        PumpFor(1500);
        EXPECT_EQ(Game().computingMode, COMPUTE_NORMAL);
        EXPECT_EQ(Game().currentEntry, stoppedAt) << stopAt;
        ASSERT_EQ(Game().lastEntry, 12) << stopAt;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Game().history[i].move, moves[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(Game().header.result, 3);
        // Redo and Go Last stay enabled, showing that the rest of the game is still ahead of the
        // current position.
        EXPECT_TRUE(frame->IsCommandEnabled(ID_EDIT_REDO));
        EXPECT_TRUE(frame->IsCommandEnabled(ID_GO_LAST));
        EXPECT_EQ(Game().Clock().Side(0), clocks[0]) << "the analysis moves no clock";
        EXPECT_EQ(Game().Clock().Side(1), clocks[1]);
    }
    ASSERT_TRUE(Doc().Save());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    // Saving to the same path must give the bytes first written, so moves, result and clocks all
    // survived the analysis.
    EXPECT_EQ(saved.str(), written);
}
