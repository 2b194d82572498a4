// The database browser through its real frame under Xvfb: the database path from the profile, Browse with the
// database window on the viewer's own game, a game opened onto the board with its caption, stepping back, and
// another database selected while the window is open.
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/ui/DBSelectDlg.h"
#include "database/ui/DBSheet.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PreviewWnd.h"
#include "draw/BoardDrawer.h"
#include "platform/MemoryProfile.h"
#include "viewers/ViewerShell.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerCommands.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

using namespace database_test;
using namespace guitest;

namespace {

// A database of the first `count` corpus games, the first with a comment.
int MakeDatabase(const std::string &path, std::size_t count, std::string &why) {
    std::vector<CGameFile> files = CorpusGameFiles(why);
    if (files.empty()) return 0;
    CGameDatabase database;
    database.SetPath(path);
    database.Create();
    database.BeginBatch();
    int games = 0;
    for (std::size_t i = 0; i < files.size() && i < count; ++i) {
        files[i].header.result = static_cast<int>(i % 7);
        if (i == 0) files[i].header.comment = "A fine attack";
        if (AddGameFileToDatabase(database, files[i], 0)) ++games;
    }
    return database.EndBatch() ? games : 0;
}

class LumoFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = folder.File("First.gdb");
        second = folder.File("Second.gdb");
        std::string why;
        if (MakeDatabase(first, 12, why) != 12 || MakeDatabase(second, 5, why) != 5)
            GTEST_SKIP() << "no corpus database: " << why;
        viewers::g_messageBoxHook = [this](const wxString &text, const wxString &, long) {
            messages.push_back(text);
            return wxOK;
        };
        g_pBoardDrawer->mirrored = 0;
        g_pBoardDrawer->rotated = 0;
        profile.WriteString("DB", "Name", first);
        frame = new CLumoFrame(profile, "");
        frame->Show();
        frame->Doc().OnNewDocument();
        PumpFor(50);
    }
    void TearDown() override {
        CLumoDoc::selectHook = nullptr;
        viewers::g_messageBoxHook = nullptr;
        if (frame) {
            frame->Close(true);
            wxTheApp->ProcessIdle();
            PumpFor(20);
        }
        g_pBoardDrawer->mirrored = 0;
        g_pBoardDrawer->rotated = 0;
    }
    CLumoDoc &Doc() { return frame->Doc(); }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    CDBSheet *Sheet() { return Doc().DatabaseFrame()->Sheet(); }
    bool Browse() {
        Command(viewers::ID_BROWSE_DATABASE);
        if (!Doc().DatabaseFrame()) return false;
        return PumpUntil([&] { return !Sheet()->AllGamesPage()->IsFilling(); }, 20000);
    }
    void OpenGame(int gameIndex) {
        CGameListCtrl *list = Sheet()->AllGamesPage()->GameList();
        list->SelectRow(list->Model().FindByGameIndex(gameIndex));
        PumpFor(20);
        Sheet()->OpenSelectedGame();
    }

    ScratchFolder folder;
    std::string first;
    std::string second;
    kes::MemoryProfile profile;
    CLumoFrame *frame = nullptr;
    std::vector<wxString> messages;
};

} // namespace

TEST(LumoDocument, DefaultPathWithoutAProfileEntry) {
    kes::MemoryProfile profile;
    CLumoDoc documents(profile, "/home/u/Documents");
    EXPECT_EQ(documents.DatabasePath(), "/home/u/Documents/VuverizUV/MasterGames.gdb");
    CLumoDoc bare(profile, "");
    EXPECT_EQ(bare.DatabasePath(), "MasterGames.gdb");
}

TEST_F(LumoFrameTest, BrowseOpenAGameAndStepBack) {
    EXPECT_EQ(frame->GetTitle(), "Untitled - Pelk");
    EXPECT_EQ(Doc().DatabasePath(), first);
    ASSERT_TRUE(Browse());
    CPropertyFrame *window = Doc().DatabaseFrame();
    EXPECT_EQ(window->GetTitle(), "Game database - [" + first + "]");
    // Browse again shows the same window.
    Command(viewers::ID_BROWSE_DATABASE);
    EXPECT_EQ(Doc().DatabaseFrame(), window);
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 12);
    // Open, Note and Close: no marks, no help.
    EXPECT_FALSE(window->FindWindow(ID_DB_HELP)->IsShown());
    EXPECT_FALSE(window->FindWindow(ID_DB_MARK)->IsShown());

    OpenGame(3);
    CViewerGame &game = Doc().Game();
    CGameDatabase database;
    database.SetPath(first);
    ASSERT_TRUE(database.Open());
    CGameFile file;
    ASSERT_TRUE(database.ReadGame(3, file));
    EXPECT_EQ(Doc().Caption(), LumoCaption(file.header.name[1], file.header.result, file.header.name[0]));
    EXPECT_EQ(Doc().Caption().find("(Won)") != std::string::npos, true) << Doc().Caption(); // result 3
    ASSERT_GT(game.EndPly(), 4);
    EXPECT_EQ(game.CurrentPly(), game.EndPly());
    EXPECT_EQ(frame->View()->MoveList()->Texts().size(), std::size_t(game.EndPly()));
    // The preview replays the chosen game on a viewer game too: its last position is the board's.
    EXPECT_EQ(Sheet()->Preview()->GameIndex(), 3);

    SaveScreenshot(window, "lumo-database-window.png");
    Command(wxID_UNDO);
    EXPECT_EQ(game.CurrentPly(), game.EndPly() - 1);
    Command(viewers::ID_GO_FIRST);
    EXPECT_EQ(game.CurrentPly(), 0);
    Command(viewers::ID_GO_LAST);
    EXPECT_EQ(game.CurrentPly(), game.EndPly());
    SaveScreenshot(frame, "lumo-main.png");

    // The first game's comment.
    OpenGame(0);
    EXPECT_EQ(Doc().Game().Header().comment, "A fine attack");
    EXPECT_NE(Doc().Caption().find("(NA)"), std::string::npos) << Doc().Caption();

    // Closing the window tells the document.
    window->Close(true);
    PumpFor(20);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    ASSERT_TRUE(Browse());
    EXPECT_NE(Doc().DatabaseFrame(), nullptr);
}

TEST_F(LumoFrameTest, SelectingAnotherDatabaseWithTheWindowOpen) {
    ASSERT_TRUE(Browse());
    OpenGame(8);
    CLumoDoc::selectHook = [this](CDBSelectDlg &dialog) {
        dialog.NameEdit()->ChangeValue(second);
        return static_cast<int>(wxID_OK);
    };
    Command(viewers::ID_SELECT_DATABASE);
    PumpFor(20);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    EXPECT_EQ(Doc().DatabasePath(), second);
    EXPECT_EQ(profile.GetString("DB", "Name", ""), second);
    ASSERT_TRUE(Browse());
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 5);
    OpenGame(4);
    EXPECT_GT(Doc().Game().EndPly(), 0);
    EXPECT_FALSE(Doc().Caption().empty());

    // The same name again writes nothing.
    profile.WriteString("DB", "Name", "marker");
    Command(viewers::ID_SELECT_DATABASE);
    EXPECT_EQ(profile.GetString("DB", "Name", ""), "marker");
    EXPECT_NE(Doc().DatabaseFrame(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LumoFrameTest, FlipRotateAndCopy) {
    ASSERT_TRUE(Browse());
    OpenGame(1);
    Command(viewers::ID_FLIP);
    EXPECT_EQ(g_pBoardDrawer->mirrored, 1);
    Command(viewers::ID_ROTATE);
    EXPECT_EQ(g_pBoardDrawer->rotated, 1);
    EXPECT_TRUE(Doc().Copy());
}
