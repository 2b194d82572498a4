// Kes's document steps around a game in play, through the real frame: a file that cannot be opened changes
// nothing of a tournament game, nor does saving one, and the engines hold while the program asks whether to
// save the game.
#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/KesDoc.h"
#include "app/ThinkingBar.h"
#include "engine/Engine.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <array>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

constexpr int BULLET = LEVEL_TOURNAMENT | LEVEL_BULLET | LEVEL_TIME;

class DocumentFlowTest : public guitest::KesFrameFixture {
protected:
    DocumentFlowTest() {
        settings.LimitDepth(2);
        settings.m_nPond = 0;
    }
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    }
    int Answer(const wxString &text, const wxString &caption, long style) override {
        if (text.StartsWith("Save changes") && onSaveQuestion) return onSaveQuestion();
        return KesFrameFixture::Answer(text, caption, style);
    }
    // A Bullet game between two humans, two plies in, with the clocks at `redTicks` and `blackTicks`.
    void PlayBulletGame(uint32_t redTicks, uint32_t blackTicks) {
        settings.m_nLimM = BULLET;
        ApplySettings();
        Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
        Flow().PlayersChanged();
        DragMove(64, 67);
        DragMove(19, 22);
        ASSERT_EQ(Game().currentEntry, 2);
        Game().Clock().Set(blackTicks, redTicks);
        View().RefreshClocks();
    }
    CClockBar &Clocks() { return *frame->GetClockBar(); }
    CThinkingBar &Thinking() { return *frame->GetThinkingBar(); }

    std::function<int()> onSaveQuestion;
};

TEST_F(DocumentFlowTest, AFileThatIsNoGameChangesNothingOfATournamentGame) {
    PlayBulletGame(2 * 11, 2 * 0);
    Thinking().SetMode(COMPUTE_NORMAL);
    const wxString red = Clocks().ClockText(1);
    const wxString black = Clocks().ClockText(0);
    ASSERT_EQ(red, "  0:04:49  ");
    ASSERT_EQ(black, "  0:05:00  ");
    ASSERT_EQ(Thinking().TitleText(), "Tournament");
    const MoveCode lastMove = Flow().LastMove();
    const wxString title = frame->GetTitle();
    const std::string path = TempFile("list.ccf");
    std::ofstream(path) << "Milk, bread and eggs.\n";

    EXPECT_FALSE(Doc().FileOpen(path));
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().Contains("Could not open the game file")) << messages.back();
    EXPECT_EQ(settings.m_nLimM, BULLET);
    EXPECT_TRUE(Flow().IsTournamentGame());
    PumpFor(1200); // the clock timer runs on
    EXPECT_EQ(Clocks().ClockText(0), black);
    EXPECT_LT(Clocks().ClockText(1), red) << "red's time left runs down";
    EXPECT_EQ(Thinking().TitleText(), "Tournament");
    EXPECT_EQ(Game().currentEntry, 2);
    EXPECT_EQ(Flow().LastMove(), lastMove);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_TRUE(Doc().IsModified());
}

// The level loaded games take shows in the thinking pane's title at once, not at the next search.
TEST_F(DocumentFlowTest, TheThinkingTitleFollowsTheLevel) {
    PlayBulletGame(0, 0);
    Thinking().SetMode(COMPUTE_NORMAL);
    ASSERT_EQ(Thinking().TitleText(), "Tournament");
    View().SetLevelMode(LEVEL_NORMAL);
    EXPECT_EQ(Thinking().TitleText(), "Kesto");
    Thinking().Clear();
    View().SetLevelMode(BULLET);
    EXPECT_EQ(Thinking().TitleText(), "") << "a cleared pane shows no mode";
}

// The engines of a game between them, asked about by New, Open and Close: while the question waits (its modal
// loop runs the events), no move is made; Cancel gives the game back to them.
TEST_F(DocumentFlowTest, TheEnginesHoldWhileTheSaveQuestionWaits) {
    // Searches long enough that the test's pumping sees the plies one by one.
    settings.LimitDepth(4);
    ApplySettings();
    const std::string path = TempFile("game.ccf");
    const struct {
        const char *name;
        std::function<void()> ask;
    } ways[] = {
        {"New", [&] { frame->RunCommand(ID_FILE_NEW); }},
        {"Open", [&] { Doc().FileOpen(path); }},
        {"Close",
         [&] {
             wxCloseEvent close(wxEVT_CLOSE_WINDOW);
             close.SetCanVeto(true);
             frame->GetEventHandler()->ProcessEvent(close);
             EXPECT_TRUE(close.GetVeto());
         }},
    };
    for (const auto &way : ways) {
        // A new game for each, so that none has ended before it is asked about.
        Doc().Modify(false);
        frame->RunCommand(ID_FILE_NEW);
        Game().header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
        Flow().PlayersChanged();
        ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry >= 2 && Doc().IsModified(); }, 30000)) << way.name;
        int plies = -1;
        int pliesAfterWait = -1;
        onSaveQuestion = [&] {
            plies = Game().currentEntry;
            PumpFor(800);
            pliesAfterWait = Game().currentEntry;
            return wxCANCEL;
        };
        way.ask();
        EXPECT_GE(plies, 2) << way.name;
        EXPECT_EQ(pliesAfterWait, plies) << way.name;
        EXPECT_EQ(Game().currentEntry, plies) << way.name << ": the game asked about is kept";
        EXPECT_TRUE(PumpUntil([&] { return Game().currentEntry > plies + 1; }, 30000))
            << way.name << ": play goes on (game state " << Game().gameState << ")";
        onSaveQuestion = nullptr;
    }
}

// A Bullet game over (1:09 and 1:12 left) saved under a new name, saved again, and a Save As cancelled: the
// window keeps the game as it was, its clocks, level and header (the TIME line holds the times used in whole
// minutes, the game's clocks keep their seconds).
TEST_F(DocumentFlowTest, SavingAGameOverChangesNothingOfIt) {
    PlayBulletGame(2 * 231, 2 * 228);
    Thinking().SetMode(COMPUTE_NORMAL);
    frame->RunCommand(ID_RESIGN);
    ASSERT_NE(Doc().LastGameOverCode(), GAME_OVER_NONE);
    const wxString red = Clocks().ClockText(1);
    const wxString black = Clocks().ClockText(0);
    ASSERT_EQ(red, "  0:01:09  ");
    ASSERT_EQ(black, "  0:01:12  ");
    const std::string header = Game().header.GetText();
    const std::array<int, 2> headerTimes = Game().header.clockTime;
    const ClockReading clocks = Game().Clock().Read();
    const std::string path = TempFile("bullet.ccf");
    // The file dialog of GTK gives no path that was not chosen in it: the name comes in through SaveFile.
    const struct {
        const char *name;
        std::function<void()> save;
    } saves[] = {
        {"Save As", [&] { EXPECT_TRUE(Doc().SaveFile(path)); }},
        {"Save", [&] { frame->RunCommand(ID_FILE_SAVE); }},
        {"Save As cancelled", [&] { frame->RunCommand(ID_FILE_SAVE_AS); }},
    };
    for (const auto &save : saves) {
        save.save();
        PumpFor(1200); // the clock timer runs on
        EXPECT_EQ(Clocks().ClockText(1), red) << save.name;
        EXPECT_EQ(Clocks().ClockText(0), black) << save.name;
        EXPECT_EQ(settings.m_nLimM, BULLET) << save.name;
        EXPECT_EQ(Thinking().TitleText(), "Tournament") << save.name;
        EXPECT_EQ(Game().header.clockTime, headerTimes) << save.name;
        EXPECT_EQ(Game().header.GetText(), header) << save.name;
        EXPECT_EQ(Game().Clock().Read().side, clocks.side) << save.name;
        EXPECT_EQ(Game().Clock().Read().total, clocks.total) << save.name;
        EXPECT_FALSE(Doc().IsModified()) << save.name;
    }
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("TIME    \t3\"; 3\"\n"), std::string::npos) << text;
}

} // namespace
