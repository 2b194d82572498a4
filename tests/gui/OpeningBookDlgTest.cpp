// The "Opening Book" window on the shipped book, through Kes's frame.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/OpeningBookDlg.h"
#include "app/model/Settings.h"
#include "game/GameFile.h"
#include "platform/MemoryProfile.h"

#include "tests/support/KesFrameFixture.h"
#include "tests/support/WorkerGate.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace {

using guitest::PumpUntil;

// Fixture for the tests in this file. Each test runs in its own temporary folder, which is the
// current directory while the frame is open, so the checks on "Opening.tmp" see only that test's
// writes. The cache is off unless a test writes TmpFile 1 before the window opens.
class OpeningBookDlgTest : public guitest::KesFrameFixture {
protected:
    // The constructor runs before SetUp, so m_nPond is already 0 when OpenFrame builds the frame
    // from these settings.
    OpeningBookDlgTest() { settings.m_nPond = 0; }
    void SetUp() override {
        KesFrameFixture::SetUp();
        // "Opening.tmp" is written to the current folder: one of this test's own.
        previousFolder = std::filesystem::current_path();
        // The process id and the test name keep folders apart across parallel runs and across
        // tests, for example "kes-book-4242-SelectedLinePreviewAndSteps" under the system temp
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("kes-book-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // This must come before OpenFrame so that the dialog's relative "Opening.tmp" lands in
        // this folder and not in the folder the runner started in.
        std::filesystem::current_path(folder);
        profile.WriteInt("General", "TmpFile", 0);
        ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    }
    void TearDown() override {
        // The gate is opened before the base TearDown closes the frame. A build still held at its
        // step hook can then run on to its end instead of staying blocked while the window goes.
        buildGate.Open();
        KesFrameFixture::TearDown();
        // The folder is left before remove_all so that it is not deleted while it is still the
        // working directory.
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }
    COpeningBookDlg *Dialog() { return frame->GetBookDialog(); }
    // It waits up to 60 s for the first finished build. EXPECT is used instead of ASSERT because
    // gtest's ASSERT macros need a void function, and this one returns a reference.
    COpeningBookDlg &OpenAndBuild() {
        frame->RunCommand(ID_OPEN_BOOK_TREE);
        EXPECT_TRUE(Dialog());
        EXPECT_TRUE(PumpUntil([&] { return Dialog()->BuildsDone() > 0; }, 60000));
        return *Dialog();
    }

    // The window opened with its first build held at its first step until the test opens the gate: a running build
    // is seen however fast it is and however long the window's thread is held by other events. The build starts
    // once the window's first events are handled.
    void OpenWithTheBuildHeld() {
        frame->RunCommand(ID_OPEN_BOOK_TREE);
        ASSERT_TRUE(Dialog());
        // This confirms that the build has not started, so the hook installed next is in place
        // before the build's first step.
        ASSERT_FALSE(Dialog()->IsBuilding());
        Dialog()->SetBuildStepHook(buildGate.Hook());
    }

    std::filesystem::path previousFolder;
    std::filesystem::path folder;
    kes::test::WorkerGate buildGate;
};

} // namespace

TEST_F(OpeningBookDlgTest, OpensWithTheWaitingTextThenTheTotals) {
    ASSERT_NO_FATAL_FAILURE(OpenWithTheBuildHeld());
    // The hook holds the build, so IsBuilding stays true for as long as the checks below need it.
    ASSERT_TRUE(PumpUntil([&] { return Dialog()->IsBuilding(); }, 30000));
    EXPECT_TRUE(Dialog()->MoveLineText().StartsWith("Wait. Building Opening Tree...")) << Dialog()->MoveLineText();
    EXPECT_TRUE(Dialog()->TotalText(0).empty());
    buildGate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !Dialog()->IsBuilding(); }, 60000));
    const CBookTreeModel &model = Dialog()->Model();
    EXPECT_GT(model.Node(0).children.size(), 1u);
    long lines = 0, nodes = 0;
    EXPECT_TRUE(Dialog()->TotalText(0).ToLong(&lines));
    EXPECT_TRUE(Dialog()->TotalText(1).ToLong(&nodes));
    // Node 0 is the root, so the node total counts every node except it. A model of 41 nodes
    // should show 40.
    EXPECT_EQ(nodes, model.Size() - 1);
    EXPECT_GT(lines, 1);
    EXPECT_FALSE(std::filesystem::exists("Opening.tmp")) << "the cache is off";
    // The command activates the one window instead of opening another.
    COpeningBookDlg *first = Dialog();
    // A second run of the command must leave Dialog() pointing at the same window.
    frame->RunCommand(ID_OPEN_BOOK_TREE);
    EXPECT_EQ(Dialog(), first);
}

TEST_F(OpeningBookDlgTest, SelectedLinePreviewAndSteps) {
    COpeningBookDlg &dialog = OpenAndBuild();
    const CBookTreeModel &model = dialog.Model();
    // A collapsed first-level item shows its line down its first children to a leaf.
    const int first = model.Node(0).children.front();
    dialog.Tree()->Collapse(dialog.ItemOf(first));
    dialog.Tree()->SelectItem(dialog.ItemOf(first));
    // The predicate is never true, so this only pumps events for its 20 ms timeout and lets the
    // selection change reach the window.
    PumpUntil([] { return false; }, 20);
    // The expected preview is the path to the item, then the first child at each level down to a
    // leaf.
    std::vector<MoveCode> leafLine = model.PathTo(first);
    for (int at = first; !model.Node(at).children.empty();) {
        at = model.Node(at).children.front();
        leafLine.push_back(model.Node(at).move);
    }
    ASSERT_GE(leafLine.size(), 2u);
    EXPECT_EQ(dialog.ShownLine(), leafLine);
    EXPECT_TRUE(dialog.Control(wxID_OK)->IsEnabled());
    const wxString wholeLine = dialog.MoveLineText();
    EXPECT_FALSE(wholeLine.empty());

    const int length = static_cast<int>(leafLine.size());
    // The step index starts at the end of the line. For a line of 6 moves it is 6, stays 6 after
    // '>', is 0 after StepFirst and '<', and is 2 after two '>'.
    EXPECT_EQ(dialog.StepIndex(), length);
    dialog.StepForward();
    EXPECT_EQ(dialog.StepIndex(), length) << "'>' at the end does nothing";
    dialog.StepFirst();
    EXPECT_EQ(dialog.StepIndex(), 0);
    dialog.StepBack();
    EXPECT_EQ(dialog.StepIndex(), 0) << "'<' at the start does nothing";
    dialog.StepForward();
    dialog.StepForward();
    EXPECT_EQ(dialog.StepIndex(), 2);
    EXPECT_EQ(dialog.MoveLineText(), wholeLine) << "the move line keeps the whole line";
    dialog.StepLast();
    EXPECT_EQ(dialog.StepIndex(), length);

    // Expanding the item shortens the line to the item itself.
    dialog.Tree()->Expand(dialog.ItemOf(first));
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(dialog.ShownLine().size(), 1u);

    // A line on the preview, for the eye.
    dialog.Tree()->Collapse(dialog.ItemOf(first));
    // Selecting another item and then the first one makes the selection actually change after the
    // collapse, so the preview is shown for the collapsed item's full line.
    dialog.Tree()->SelectItem(dialog.ItemOf(model.Node(0).children.back()));
    dialog.Tree()->SelectItem(dialog.ItemOf(first));
    dialog.StepFirst();
    // At most 5 steps, so a short line is not stepped past its end.
    for (int i = 0; i < std::min(length, 5); ++i)
        dialog.StepForward();
    guitest::ExpectScreenshot(&dialog, "opening-book-dialog.png");
}

TEST_F(OpeningBookDlgTest, BranchesAndExpandAll) {
    COpeningBookDlg &dialog = OpenAndBuild();
    const CBookTreeModel &model = dialog.Model();
    const int first = model.Node(0).children.front();
    dialog.Tree()->SelectItem(dialog.ItemOf(first));
    dialog.PrevBranch();
    EXPECT_EQ(dialog.NodeOf(dialog.Tree()->GetSelection()), first) << "no branch before the first item";
    // From the first first-level item, NextBranch lands on the leaf reached by first children from
    // the second first-level item, not on that item itself.
    dialog.NextBranch();
    const int second = model.Node(0).children[1];
    int leaf = second;
    while (!model.Node(leaf).children.empty())
        leaf = model.Node(leaf).children.front();
    EXPECT_EQ(dialog.NodeOf(dialog.Tree()->GetSelection()), leaf);
    // Back from that leaf climbs to the branch before it and down its first moves.
    dialog.PrevBranch();
    int firstLeaf = first;
    while (!model.Node(firstLeaf).children.empty())
        firstLeaf = model.Node(firstLeaf).children.front();
    EXPECT_EQ(dialog.NodeOf(dialog.Tree()->GetSelection()), firstLeaf);
    dialog.ExpandAll();
    EXPECT_TRUE(dialog.Tree()->IsExpanded(dialog.ItemOf(second)));
    dialog.CollapseAll();
    EXPECT_FALSE(dialog.Tree()->IsExpanded(dialog.ItemOf(second)));
    // CollapseAll folds every branch but keeps the root item expanded, so the first level stays
    // listed.
    EXPECT_TRUE(dialog.Tree()->IsExpanded(dialog.ItemOf(0)));
}

TEST_F(OpeningBookDlgTest, CollapseAllShowsTheFirstLevelFromTheTop) {
    COpeningBookDlg &dialog = OpenAndBuild();
    const CBookTreeModel &model = dialog.Model();
    // A deep line of the last first-level item chosen, every branch open: the tree is scrolled far down.
    int leaf = model.Node(0).children.back();
    // Taking the last child at each level gives the deepest-placed line, which forces the tree to
    // scroll far from the top once everything is expanded.
    while (!model.Node(leaf).children.empty())
        leaf = model.Node(leaf).children.back();
    dialog.Tree()->SelectItem(dialog.ItemOf(leaf));
    dialog.ExpandAll();
    guitest::PumpFor(100);
    ASSERT_FALSE(dialog.Tree()->IsVisible(dialog.ItemOf(model.Node(0).children.front())));
    dialog.CollapseAll();
    guitest::PumpFor(100);
    // The first level shows from its first item on, as many items as the tree has room for.
    const auto &level = model.Node(0).children;
    // This estimates the number of rows that fit: the client height divided by the character
    // height plus 4, less 2 for margins. For example, 600 / (16 + 4) - 2 = 28. The max(1, ...)
    // keeps the divisor above zero.
    const int rows = dialog.Tree()->GetClientSize().y / std::max(1, dialog.Tree()->GetCharHeight() + 4) - 2;
    for (std::size_t i = 0; i < level.size() && int(i) < rows; ++i)
        EXPECT_TRUE(dialog.Tree()->IsVisible(dialog.ItemOf(level[i]))) << "item " << i;
}

TEST_F(OpeningBookDlgTest, BuildUpGrowsABranchBeyondTheLimit) {
    // With depth 1 the first build stops at the first level, so every first-level item has no
    // children (checked below).
    profile.WriteInt("General", "OpDepth", 1);
    COpeningBookDlg &dialog = OpenAndBuild();
    const CBookTreeModel &model = dialog.Model();
    int grown = -1;
    for (int child : model.Node(0).children) {
        EXPECT_TRUE(model.Node(child).children.empty());
        // Only items whose text contains "variation" are picked to grow. The last such item wins.
        if (model.Node(child).text.find("variation") != std::string::npos) grown = child;
    }
    ASSERT_GE(grown, 0);
    dialog.Tree()->SelectItem(dialog.ItemOf(grown));
    dialog.BuildUp();
    EXPECT_TRUE(dialog.IsBuilding());
    EXPECT_FALSE(dialog.Control(COpeningBookDlg::ID_BUILD_UP)->IsEnabled()) << "one build at a time";
    // Two builds means the first one plus the Build Up started above.
    ASSERT_TRUE(PumpUntil([&] { return dialog.BuildsDone() == 2; }, 60000));
    EXPECT_FALSE(model.Node(grown).children.empty());
    EXPECT_TRUE(dialog.Tree()->IsExpanded(dialog.ItemOf(grown)));
    // The grown branch goes one level deeper than the limit, to level 2.
    EXPECT_EQ(model.Node(model.Node(grown).children.front()).level, 2);
}

TEST_F(OpeningBookDlgTest, CloseDuringTheFirstBuildStopsItAndKeepsTheWindow) {
    profile.WriteInt("General", "TmpFile", 1);
    // 150 is above the accepted range. The value read back after close is 100.
    profile.WriteInt("General", "OpDepth", 150);
    ASSERT_NO_FATAL_FAILURE(OpenWithTheBuildHeld());
    // An arrival at the gate proves the build is running and held at a step before the window is
    // closed.
    ASSERT_TRUE(PumpUntil([&] { return buildGate.Arrivals() > 0; }, 20000));
    ASSERT_TRUE(Dialog()->IsBuilding());
    // Closing while a build runs stops the build but leaves the window open.
    Dialog()->CloseWindow();
    ASSERT_TRUE(Dialog()) << "the window stays while the build stops";
    buildGate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !Dialog()->IsBuilding(); }, 10000));
    EXPECT_TRUE(Dialog()->TotalText(1).empty()) << "a stopped build shows no totals";
    EXPECT_FALSE(std::filesystem::exists("Opening.tmp")) << "a stopped build writes no cache";
    // More than one node means the stopped build keeps the nodes it made before stopping.
    EXPECT_GT(Dialog()->Model().Size(), 1);

    // A later Build Up works normally.
    Dialog()->SetBuildStepHook(nullptr);
    const int first = Dialog()->Model().Node(0).children.front();
    Dialog()->Tree()->SelectItem(Dialog()->ItemOf(first));
    Dialog()->BuildUp();
    ASSERT_TRUE(PumpUntil([&] { return !Dialog()->IsBuilding(); }, 60000));
    EXPECT_FALSE(Dialog()->Model().Node(first).children.empty());

    // Close with no build: the window goes and its settings stay.
    Dialog()->CloseWindow();
    // With no build running, CloseWindow removes the window, so Dialog() becomes null.
    EXPECT_FALSE(Dialog());
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(profile.GetInt("General", "TmpFile", -1), 1);
    EXPECT_EQ(profile.GetInt("General", "OpDepth", -1), 100) << "the depth limit is kept within 1..100";
    // OpFind is never written by this test. It reads back as 1 because the window saves it on
    // close.
    EXPECT_EQ(profile.GetInt("General", "OpFind", -1), 1);
}

TEST_F(OpeningBookDlgTest, WholeBuildWritesTheCacheAndMatchesTheGame) {
    profile.WriteInt("General", "TmpFile", 1);
    COpeningBookDlg &built = OpenAndBuild();
    EXPECT_TRUE(std::filesystem::exists("Opening.tmp"));
    // The current game follows a line of the book for two moves.
    const CBookTreeModel &model = built.Model();
    int target = -1;
    // The target is the first child of the first first-level item that has children, which gives a
    // two-move line.
    for (int child : model.Node(0).children)
        if (!model.Node(child).children.empty()) {
            target = model.Node(child).children.front();
            break;
        }
    ASSERT_GE(target, 0);
    const std::vector<MoveCode> line = model.PathTo(target);
    built.CloseWindow();
    PumpUntil([] { return false; }, 20);
    CGame &game = Game();
    for (MoveCode move : line) {
        ASSERT_TRUE(game.MakeMove(move, ORIGIN_USER));
        // Each move is followed by swapping sideToMove and otherSide, so the next move in the line
        // is made for the other side.
        std::swap(game.sideToMove, game.otherSide);
    }
    // Reopening the window after the game follows the line should select the book node for the
    // game's current position.
    COpeningBookDlg &again = OpenAndBuild();
    EXPECT_EQ(again.NodeOf(again.Tree()->GetSelection()), target);
}

TEST_F(OpeningBookDlgTest, OpenSelectedOpeningStartsAGameWithTheLine) {
    COpeningBookDlg &dialog = OpenAndBuild();
    CGameFlow &flow = frame->GetDocument()->Flow();
    // Non-default hand-off values are set so the test can see OpenSelected clear them.
    flow.handOffIndex = 12;
    flow.handOffPath = "/db/games.gdb";
    const CBookTreeModel &model = dialog.Model();
    const int first = model.Node(0).children.front();
    dialog.Tree()->Collapse(dialog.ItemOf(first));
    dialog.Tree()->SelectItem(dialog.ItemOf(first));
    const std::vector<MoveCode> line = dialog.GetSelectedLine();
    ASSERT_FALSE(line.empty());
    dialog.OpenSelected();
    // The new game holds exactly the selected line, one history entry per move, in order.
    ASSERT_EQ(Game().lastEntry, static_cast<int>(line.size()));
    for (size_t i = 0; i < line.size(); ++i)
        EXPECT_EQ(Game().history[i].move, line[i]) << i;
    EXPECT_EQ(flow.handOffIndex, -1) << "Save current game must not replace a database game with the line";
    EXPECT_TRUE(flow.handOffPath.empty());
    EXPECT_TRUE(Dialog()) << "the window stays open";
}
