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
    g_dialogHook = RunPurgeToTheEnd;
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
    g_dialogHook = RunPurgeToTheEnd;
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
