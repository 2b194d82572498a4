// Kes's database commands as a new user meets them, through the real frame under Xvfb: the default database lies in
// a folder that does not exist yet, and Select/New or Save current game makes it; a database that cannot be made,
// changed or trusted says what and why.
#include "app/CommandIds.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/ui/DBPurgeDlg.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBSelectDlg.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/gui/DialogTestSupport.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>

#include <functional>

namespace database_test {

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// Runs `action` on the Select database dialog once it shows.
void WhenSelectShows(std::function<void(CDBSelectDlg &)> action, int triesLeft = 500) {
    wxTheApp->CallAfter([action, triesLeft] {
        auto *dialog = dynamic_cast<CDBSelectDlg *>(kes::InnermostModalDialog());
        if (!dialog) {
            if (triesLeft > 0) {
                wxMilliSleep(5);
                WhenSelectShows(action, triesLeft - 1);
            }
            return;
        }
        action(*dialog);
    });
}

class DatabaseFirstUse : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        defaultPath = (home.Path() / "Documents" / "VuverizUV" / "MasterGames.gdb").string();
        CGameDatabase::SetDefaultPath(defaultPath);
        ASSERT_TRUE(OpenFrame(wxSize(900, 700)));
        Doc().SetDatabasePath(defaultPath);
    }
    void TearDown() override {
        CGameDatabase::SetDefaultPath("");
        KesFrameFixture::TearDown();
    }
    int Answer(const wxString &text, const wxString &caption, long style) override {
        if (style & wxYES_NO) return wxYES; // the purge's question
        return KesFrameFixture::Answer(text, caption, style);
    }
    // Select/New with the name typed, then OK.
    void SelectNew(const std::string &name) {
        WhenSelectShows([name](CDBSelectDlg &dialog) {
            dialog.NameEdit()->SetValue(name);
            dialog_test::Press(&dialog, wxID_OK);
        });
        frame->RunCommand(ID_DB_SELECT);
        PumpFor(50);
    }
    // The purge dialog, when it shows, runs to its end and closes with OK; any other dialog is cancelled.
    static int RunPurgeToTheEnd(wxDialog &dialog) {
        auto *purge = dynamic_cast<CDBPurgeDlg *>(&dialog);
        if (!purge) return wxID_CANCEL;
        purge->Show();
        purge->Start();
        PumpUntil([&] { return !purge->IsRunning(); }, 20000);
        return wxID_OK;
    }
    wxString Saved() {
        messages.clear();
        frame->RunCommand(ID_DB_SAVE_GAME);
        return messages.size() == 1 ? messages[0] : wxString("messages: ") << messages.size();
    }

    ScratchFolder home;
    std::string defaultPath;
};

TEST_F(DatabaseFirstUse, SelectNewAndSaveCurrentGameMakeTheDefaultDatabase) {
    ASSERT_FALSE(fs::exists(home.Path() / "Documents"));
    // Save current game makes the folder and the files.
    ASSERT_TRUE(Doc().LoadGameText("1. C2.5 h8+7 2. H2+3 r9.8"));
    EXPECT_EQ(Saved(), "Kesto: The current game is added succesfully to database!");
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(fs::exists(CGameDatabase::IndexPath(defaultPath, n))) << n;
    fs::remove_all(home.Path() / "Documents");

    // Select/New, OK with the default name: made at once, and a game goes in.
    messages.clear();
    SelectNew(defaultPath);
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(Doc().DatabasePath(), defaultPath);
    EXPECT_TRUE(fs::exists(defaultPath));
    EXPECT_TRUE(Doc().Database().Open()) << Doc().Database().GetLastError();
    EXPECT_EQ(Saved(), "Kesto: The current game is added succesfully to database!");

    // Another new name in a folder that does not exist: not made, and the message says what and why.
    const std::string elsewhere = (home.Path() / "Nowhere" / "New.gdb").string();
    messages.clear();
    SelectNew(elsewhere);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Kesto: Could not make the database " + elsewhere + ".\n")) << messages[0];
    EXPECT_NE(messages[0].Find("No such file or directory"), wxNOT_FOUND) << messages[0];
    EXPECT_FALSE(fs::exists(home.Path() / "Nowhere"));
}

// A Select/New that fails (a new name in a folder that does not exist, a file that is no database) says why and
// leaves the database before it current: its path, its "Name" setting, and games are still saved into it.
TEST_F(DatabaseFirstUse, FailedSelectKeepsTheDatabaseBefore) {
    const std::string current = home.File("current.gdb");
    Doc().SetDatabasePath(current);
    ASSERT_TRUE(Doc().LoadGameText("1. C2.5 h8+7"));
    ASSERT_EQ(Saved(), "Kesto: The current game is added succesfully to database!");
    // A data file cut short after its magic: taken by the dialog, refused when opened.
    const std::string notDatabase = home.File("short.gdb");
    const std::vector<uint8_t> cut = {0x9E, 0x9C, 0x88, 0x25, 1, 0};
    WriteBytes(notDatabase, cut);
    const struct {
        std::string name;
        const char *message;
        const char *game;
    } cases[] = {
        {(home.Path() / "Nowhere" / "New.gdb").string(), "Could not make the database ", "1. C2.5 h8+7 2. H2+3"},
        {notDatabase, "Could not open the database ", "1. C2.5 h8+7 2. H2+3 r9.8"},
    };
    for (const auto &c : cases) {
        messages.clear();
        SelectNew(c.name);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_TRUE(messages[0].StartsWith(wxString("Kesto: ") + c.message + c.name + ".\n")) << messages[0];
        EXPECT_EQ(Doc().DatabasePath(), current) << c.name;
        EXPECT_EQ(settings.GetDatabasePath(), current) << c.name;
        EXPECT_TRUE(frame->IsCommandEnabled(ID_DB_BROWSE)) << c.name;
        ASSERT_TRUE(Doc().LoadGameText(c.game));
        EXPECT_EQ(Saved(), "Kesto: The current game is added succesfully to database!") << c.name;
    }
    CGameDatabase after;
    after.SetPath(current);
    ASSERT_EQ(after.Open(), 1);
    EXPECT_EQ(after.GetGameCount(), 3);
    EXPECT_FALSE(fs::exists(home.Path() / "Nowhere"));
    EXPECT_EQ(FileBytes(notDatabase), cut);
}

// A save killed between its players index and its games index leaves names that no game uses (the data file's tie
// names the new players index, so the database reads as its own): the totals count the players who have games.
TEST_F(DatabaseFirstUse, BrowseCountsThePlayersWhoHaveGames) {
    const std::string path = home.File("games.gdb");
    {
        CGameDatabase database;
        database.SetPath(path);
        for (uint32_t k = 0; k < 3; ++k) {
            CGameFile game = RandomGameFile(k + 30);
            game.header.name = {"Bo", "Al"};
            game.header.club = {"", ""};
            game.header.date = 0;
            ASSERT_EQ(AddGameFileToDatabase(database, game, 0), 1) << database.GetLastError();
        }
        ASSERT_EQ(database.players.Count(), 2);
        CGameDataFile::IndexTie tie;
        tie.current = {database.games.LoadedHash(), database.players.LoadedHash(), database.events.LoadedHash()};
        database.players.FindOrAdd("Cy", "", 0, 0);
        database.players.FindOrAdd("Di", "", 0, 0);
        const std::vector<uint8_t> players = database.players.Serialize();
        tie.pending = tie.current;
        tie.pending[1] = CPlayerIndexFile::ContentHash(players);
        ASSERT_TRUE(database.data.WriteIndexTie(tie));
        ASSERT_EQ(database.players.SaveBytes(players), 1);
    }
    Doc().SetDatabasePath(path);
    messages.clear();
    frame->RunCommand(ID_DB_BROWSE);
    EXPECT_TRUE(messages.empty()) << messages[0];
    ASSERT_NE(Doc().DatabaseFrame(), nullptr);
    CDBSheet *sheet = Doc().DatabaseFrame()->Sheet();
    ASSERT_TRUE(PumpUntil([&] { return !sheet->AllGamesPage()->IsFilling(); }, 20000));
    EXPECT_EQ(sheet->Summary(), "Total games:\t3\nTotal players:\t2\n");
    Doc().DatabaseFrame()->Close(true);
    PumpFor(50);
}

// Games that another program marked after Kes read the database: the purge asks about them, then deletes them.
TEST_F(DatabaseFirstUse, PurgeAsksAboutTheGamesAnotherProgramMarked) {
    const std::string path = home.File("games.gdb");
    {
        CGameDatabase database;
        database.SetPath(path);
        for (uint32_t k = 0; k < 4; ++k)
            ASSERT_EQ(AddGameFileToDatabase(database, RandomGameFile(k + 20), 0), 1);
    }
    Doc().SetDatabasePath(path);
    ASSERT_EQ(Doc().Database().CountMarkedGames(), 0);
    CGameDatabase other;
    other.SetPath(path);
    ASSERT_EQ(other.SetMarked(1, true), 1);
    ASSERT_EQ(other.SetMarked(2, true), 1);
    modal.AnswerDialogs(RunPurgeToTheEnd);
    messages.clear();
    frame->RunCommand(ID_DB_PURGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].Find("purge 2 games"), wxNOT_FOUND) << messages[0];
    CGameDatabase after;
    after.SetPath(path);
    ASSERT_EQ(after.Open(), 1);
    EXPECT_EQ(after.GetGameCount(), 2);
}

// Purge on a read-only data file deletes nothing and says why; a games index of another database is listed with a
// warning, and nothing is changed through it.
TEST_F(DatabaseFirstUse, PurgeAndBrowseSayWhyNothingChanges) {
    const std::string path = home.File("games.gdb");
    const std::string other = home.File("other.gdb");
    for (const std::string &name : {path, other}) {
        CGameDatabase database;
        database.SetPath(name);
        for (uint32_t k = 0; k < 6; ++k)
            ASSERT_EQ(AddGameFileToDatabase(database, RandomGameFile(k + (name == path ? 10 : 60)), 0), 1);
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(database.SetMarked(i, true), 1);
    }
    Doc().SetDatabasePath(path);
    modal.AnswerDialogs(RunPurgeToTheEnd);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<uint8_t> index = FileBytes(CGameDatabase::IndexPath(path, 1));
    messages.clear();
    frame->RunCommand(ID_DB_PURGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].Find("Could not delete any games masked as delete!"), wxNOT_FOUND) << messages[1];
    EXPECT_NE(messages[1].Find("\"" + path + "\" cannot be written (it is read-only)"), wxNOT_FOUND) << messages[1];
    EXPECT_EQ(FileBytes(CGameDatabase::IndexPath(path, 1)), index);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);

    fs::copy_file(CGameDatabase::IndexPath(other, 1), CGameDatabase::IndexPath(path, 1),
                  fs::copy_options::overwrite_existing);
    Doc().SetDatabasePath(path);
    messages.clear();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("another database's index"), wxNOT_FOUND) << messages[0];
    ASSERT_NE(Doc().DatabaseFrame(), nullptr);
    Doc().DatabaseFrame()->Close(true);
    PumpFor(50);
    messages.clear();
    frame->RunCommand(ID_DB_PURGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].Find("another database's index"), wxNOT_FOUND) << messages[1];
    EXPECT_EQ(FileBytes(CGameDatabase::IndexPath(path, 1)), FileBytes(CGameDatabase::IndexPath(other, 1)));
}

} // namespace

} // namespace database_test
