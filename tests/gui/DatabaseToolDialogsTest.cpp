// The database tool dialogs under Xvfb over fixture databases: Merge with its status texts, Cancel and the
// close box during a run, Convert from a folder, Convert to files for a range with the note in it, Select.
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/ui/DBConvertInDlg.h"
#include "database/ui/DBConvertOutDlg.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBPurgeDlg.h"
#include "database/ui/DBReadDlg.h"
#include "database/ui/DBSelectDlg.h"
#include "database/ui/DBSheet.h"
#include "platform/wx/MessageBox.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/gui/DialogTestSupport.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/WorkerGate.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <regex>

// The helpers of both kinds of test, seen from this file's own namespace only.
namespace database_tool_dialogs_test {
using namespace database_test;
using namespace dialog_test;

namespace {

// A database of `games` random games (in one batch), with a note after the first `noteAfter` games when set.
std::string MakeDatabase(const ScratchFolder &scratch, const std::string &name, int games, uint32_t seed,
                         int noteAfter = -1) {
    CGameDatabase database;
    const std::string path = scratch.File(name);
    database.SetPath(path);
    EXPECT_EQ(database.Create(), 1);
    EXPECT_EQ(database.SetPath(path), 1);
    database.BeginBatch();
    for (int k = 0; k < games; ++k) {
        if (k == noteAfter) {
            EXPECT_EQ(database.EndBatch(), 1);
            EXPECT_EQ(database.WriteNote("A note"), 1);
            database.BeginBatch();
        }
        EXPECT_EQ(AddGameFileToDatabase(database, RandomGameFile(seed + k, 30), 0), 1);
    }
    EXPECT_EQ(database.EndBatch(), 1);
    return path;
}

// A database of `games` entries made in a moment: sixteen games stored, the other entries naming their
// records again (the tools read every entry as a game of its own).
std::string MakeLargeDatabase(const ScratchFolder &scratch, const std::string &name, int games) {
    const std::string path = MakeDatabase(scratch, name, 16, 500);
    CGameDatabase database;
    database.SetPath(path);
    EXPECT_EQ(database.Open(), 1);
    std::vector<GameIndexEntry> &entries = database.games.entries;
    for (int k = 16; k < games; ++k)
        entries.push_back(entries[static_cast<std::size_t>(k % 16)]);
    EXPECT_EQ(database.games.Save(), 1);
    return path;
}

int GameCount(const std::string &path) {
    CGameDatabase database;
    database.SetPath(path);
    return database.Open() ? database.GetGameCount() : -1;
}

int Number(const wxString &status, const char *pattern) {
    std::smatch match;
    const std::string text = status.utf8_string();
    return std::regex_search(text, match, std::regex(pattern)) ? std::stoi(match[1]) : -1;
}

// The counts of an import's text are fields separated by tabs: its lines break between them, never between a
// field's name and its number, and each line fits the status line.
void ExpectLinesOfWholeFields(const CDBToolDlg &dialog) {
    const wxString text = dialog.GetStatusText();
    auto *status = dynamic_cast<wxStaticText *>(dialog.FindWindow(1182));
    ASSERT_NE(status, nullptr);
    wxClientDC dc(status);
    dc.SetFont(status->GetFont());
    for (const wxString &line : wxSplit(text, '\n', '\0')) {
        // The file's path follows the counts.
        if (line.StartsWith("Current file") || line.StartsWith("All error")) break;
        EXPECT_FALSE(line.Strip(wxString::both).EndsWith(":")) << "a name without its number: " << text;
        EXPECT_FALSE(std::regex_search(line.utf8_string(), std::regex("^\\s*\\d")))
            << "a number without its name: " << text;
        EXPECT_LE(dc.GetTextExtent(line).x, status->GetSize().x) << line;
    }
}

// While the tool runs on a large database: the window answers a posted call while the tool runs, the status
// moves, and Cancel stops the worker before its end. Returns the final status text. (How soon the window answers
// and the worker stops is measured by bench/gui/bench_database_window.)
wxString CancelWhileTheStatusMoves(CDBToolDlg &dialog, const char *progress) {
    EXPECT_TRUE(dialog.IsRunning());
    bool answered = false;
    dialog.CallAfter([&] { answered = true; });
    EXPECT_TRUE(PumpUntil([&] { return answered; }, 5000));
    EXPECT_TRUE(dialog.IsRunning()) << "a posted call waits behind the tool";
    // Two different progress numbers: the status moves while the tool runs.
    const auto number = [&] { return Number(dialog.GetStatusText(), progress); };
    EXPECT_TRUE(PumpUntil([&] { return number() > 0; }, 10000)) << dialog.GetStatusText();
    const int first = number();
    EXPECT_TRUE(PumpUntil([&] { return number() > first; }, 10000)) << dialog.GetStatusText();
    EXPECT_TRUE(dialog.IsRunning()) << "the tool ran to its end before Cancel: " << dialog.GetStatusText();
    Press(&dialog, wxID_CANCEL);
    EXPECT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }, 10000)) << "the worker ends after the current game";
    PumpFor(50);
    EXPECT_TRUE(dialog.IsShown());
    return dialog.GetStatusText();
}

constexpr int LARGE_GAMES = 100000;

class DatabaseToolDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        modal.AnswerBoxes([this](const wxString &text, const wxString &, long style) {
            messages.push_back(text);
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
    }

    // Databases larger than this are read by a worker (a test sets it lower).
    void TearDown() override { CDBSheet::SetReadAtOnceLimit(4 << 20); }

    // A program's database object at `path`, as a program hands it to its tool dialogs.
    CGameDatabase &ProgramDatabase(const std::string &path) {
        databases.push_back(std::make_unique<CGameDatabase>());
        databases.back()->SetPath(path);
        return *databases.back();
    }

    ScratchFolder scratch;
    std::vector<std::unique_ptr<CGameDatabase>> databases;
    guitest::ModalAnswers modal;
    std::vector<wxString> messages;
};

} // namespace

TEST_F(DatabaseToolDialogs, MergeShowsItsStatusTextsAndRefusesTheSameDatabase) {
    const std::string current = MakeDatabase(scratch, "current.gdb", 2, 1);
    const std::string other = MakeDatabase(scratch, "other.gdb", 5, 100);
    CDBMergeDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    EXPECT_EQ(dialog.FindWindow(1177)->GetLabel(), wxString(current + "; 2 games"));
    EXPECT_TRUE(dialog.DiscardCheck()->GetValue());
    Press(&dialog, 1184);
    EXPECT_EQ(dialog.GetStatusText(), "ERROR: File name is empty!\n");
    dialog.FileNameEdit()->SetValue(current);
    Press(&dialog, 1184);
    EXPECT_EQ(dialog.GetStatusText(), "ERROR: You should select other database!\n");
    EXPECT_FALSE(dialog.IsRunning());

    dialog.FileNameEdit()->SetValue(other);
    Press(&dialog, 1184);
    EXPECT_TRUE(dialog.IsRunning());
    EXPECT_FALSE(dialog.FileNameEdit()->IsEnabled()) << "inputs are disabled while the merge runs";
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_EQ(dialog.GetStatusText(), "Merge game number: 5. Sucess: 5");
    EXPECT_TRUE(dialog.FileNameEdit()->IsEnabled());
    EXPECT_EQ(GameCount(current), 7);
    EXPECT_EQ(dialog.FindWindow(1177)->GetLabel(), wxString(current + "; 7 games")) << "the count follows the merge";
    Screenshot(&dialog, "db-merge.png");
}

TEST_F(DatabaseToolDialogs, CancelAndTheCloseBoxStopTheMergeBeforeTheNextGame) {
    const std::string other = MakeDatabase(scratch, "other.gdb", 400, 100);
    for (bool closeBox : {false, true}) {
        const std::string current = MakeDatabase(scratch, closeBox ? "c2.gdb" : "c1.gdb", 1, 1);
        CDBMergeDlg dialog(nullptr, ProgramDatabase(current));
        dialog.Show();
        dialog.FileNameEdit()->SetValue(other);
        Press(&dialog, 1184);
        ASSERT_TRUE(dialog.IsRunning());
        if (closeBox)
            dialog.Close();
        else
            Press(&dialog, wxID_CANCEL);
        EXPECT_TRUE(dialog.IsShown()) << "a running tool is stopped, not closed";
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
        // Stopped at once, the worker may end before its first game (and show nothing).
        const wxString status = dialog.GetStatusText();
        const int merged = status.empty() ? 0 : Number(status, "Merge game number: (\\d+)\\. Sucess: \\d+");
        EXPECT_GE(merged, 0) << status;
        EXPECT_LT(merged, 400) << "stopped before the last game";
        EXPECT_EQ(GameCount(current), 1 + merged) << "every game it reported is stored, no more";
        EXPECT_TRUE(dialog.IsShown());
    }
}

TEST_F(DatabaseToolDialogs, ConvertFromAFolderOfGameFiles) {
    const fs::path folder = scratch.Path() / "games";
    fs::create_directories(folder);
    for (int k = 0; k < 3; ++k) WriteText(folder / ("g" + std::to_string(k) + ".ccf"), RandomGameFile(50 + k, 20).GetWxfText());
    const std::string current = scratch.File("new.gdb");
    CDBConvertInDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    EXPECT_NE(dialog.GetStatusText().Find("will be created"), wxNOT_FOUND) << "a new database is announced";
    Screenshot(&dialog, "db-convert-from.png");
    dialog.FolderEdit()->SetValue(folder.string() + "/bad?name");
    Press(&dialog, 1183);
    EXPECT_EQ(dialog.GetStatusText(), "ERROR: Folder name is invalid!\n");
    dialog.FolderEdit()->SetValue(folder.string());
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_EQ(Number(dialog.GetStatusText(), "Added:\\s+(\\d+)"), 3) << dialog.GetStatusText();
    EXPECT_EQ(Number(dialog.GetStatusText(), "Total games:\\s+(\\d+)"), 3) << dialog.GetStatusText();
    ExpectLinesOfWholeFields(dialog);
    EXPECT_EQ(dialog.FindWindow(1177)->GetLabel(), wxString(current + "; 3 games")) << "the count follows the import";
    Screenshot(&dialog, "db-convert-from-done.png");
    EXPECT_EQ(GameCount(current), 3);
}

// With a larger font the counts take more than one line of the status: each line still holds whole fields.
TEST_F(DatabaseToolDialogs, ALargeFontBreaksTheCountsBetweenTheirFields) {
    const fs::path folder = scratch.Path() / "games";
    fs::create_directories(folder);
    for (int k = 0; k < 3; ++k)
        WriteText(folder / ("g" + std::to_string(k) + ".ccf"), RandomGameFile(70 + k, 20).GetWxfText());
    CDBConvertInDlg dialog(nullptr, ProgramDatabase(scratch.File("new.gdb")));
    wxWindow *status = dialog.FindWindow(1182);
    ASSERT_NE(status, nullptr);
    status->SetFont(status->GetFont().Scaled(1.6f));
    dialog.Show();
    dialog.FolderEdit()->SetValue(folder.string());
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    const wxString text = dialog.GetStatusText();
    EXPECT_EQ(Number(text, "Added:\\s+(\\d+)"), 3) << text;
    ASSERT_NE(text.Find("\nAll error"), wxNOT_FOUND) << text;
    EXPECT_GT(text.Left(size_t(text.Find("\nAll error"))).Freq('\n'), 0) << "the counts fit one line: " << text;
    ExpectLinesOfWholeFields(dialog);
    Screenshot(&dialog, "db-convert-from-large-font.png");
}

// A database whose games index is cut is not announced as new: the dialog says it is damaged and why, and
// the import changes nothing.
TEST_F(DatabaseToolDialogs, ConvertFromIntoADamagedDatabaseSaysWhy) {
    const fs::path folder = scratch.Path() / "games";
    fs::create_directories(folder);
    WriteText(folder / "g.ccf", RandomGameFile(90, 20).GetWxfText());
    const std::string current = MakeDatabase(scratch, "cut.gdb", 3, 1);
    const std::string index = CGameDatabase::IndexPath(current, 1);
    fs::resize_file(index, fs::file_size(index) - 10);
    const std::vector<uint8_t> data = FileBytes(current), games = FileBytes(index);
    CDBConvertInDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    EXPECT_EQ(dialog.GetStatusText().Find("will be created"), wxNOT_FOUND) << dialog.GetStatusText();
    EXPECT_NE(dialog.GetStatusText().Find("damaged"), wxNOT_FOUND) << dialog.GetStatusText();
    EXPECT_NE(dialog.GetStatusText().Find("cut1.gid"), wxNOT_FOUND) << dialog.GetStatusText();
    dialog.FolderEdit()->SetValue(folder.string());
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_NE(dialog.GetStatusText().Find("ERROR"), wxNOT_FOUND) << dialog.GetStatusText();
    EXPECT_EQ(FileBytes(current), data);
    EXPECT_EQ(FileBytes(index), games);
}

TEST_F(DatabaseToolDialogs, ConvertFromIntoADatabaseThatCannotBeMadeShowsTheWholeError) {
    const fs::path folder = scratch.Path() / "games";
    fs::create_directories(folder);
    for (int k = 0; k < 3; ++k) WriteText(folder / ("g" + std::to_string(k) + ".ccf"), RandomGameFile(70 + k, 20).GetWxfText());
    CDBConvertInDlg dialog(nullptr, ProgramDatabase((scratch.Path() / "no such folder" / "new.gdb").string()));
    dialog.Show();
    dialog.FolderEdit()->SetValue(folder.string());
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    PumpFor(50);
    EXPECT_NE(dialog.GetStatusText().Find("ERROR"), wxNOT_FOUND) << dialog.GetStatusText();
    // Every line of the report shows: the text has its whole height, above the buttons.
    wxWindow *status = dialog.FindWindow(1182);
    wxWindow *convert = dialog.FindWindow(1183);
    ASSERT_TRUE(status && convert);
    wxClientDC dc(status);
    dc.SetFont(status->GetFont());
    EXPECT_GE(status->GetSize().y, dc.GetMultiLineTextExtent(dialog.GetStatusText()).y) << dialog.GetStatusText();
    EXPECT_LE(status->GetRect().GetBottom(), convert->GetRect().GetTop());
    Screenshot(&dialog, "db-convert-from-error.png");
}

TEST_F(DatabaseToolDialogs, ConvertToFilesForARangeWithTheNoteInIt) {
    // Entries: games 1-3, the note, games 4-6.
    const std::string current = MakeDatabase(scratch, "current.gdb", 6, 10, 3);
    const fs::path out = scratch.Path() / "out";
    CDBConvertOutDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    ASSERT_EQ(dialog.GameCount(), 7);
    EXPECT_EQ(dialog.FindWindow(1179)->GetLabel(), "(Max 7)");
    dialog.FilesRadio()->SetValue(true);
    dialog.FolderEdit()->SetValue(out.string()); // missing: created after the question
    dialog.FromSpin()->SetValue(3);
    dialog.ToSpin()->SetValue(5);
    Screenshot(&dialog, "db-convert-to.png");
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_EQ(dialog.GetStatusText(), "Converted sucessfully 3 games");
    EXPECT_EQ(FolderNames(out), (std::vector<std::string>{"3.ccf", "4.ccf", "5.ccf"}));
    // 4.ccf holds the game after the note (the fifth entry), numbered 4.
    const std::string fourth = FileBytes(out / "4.ccf").empty() ? "" : std::string(
        reinterpret_cast<const char *>(FileBytes(out / "4.ccf").data()), FileBytes(out / "4.ccf").size());
    EXPECT_NE(fourth.find(RandomGameFile(13, 30).header.name[1]), std::string::npos) << fourth;
    // TO beyond the games is refused before anything starts.
    dialog.ToSpin()->SetRange(1, 99);
    dialog.ToSpin()->SetValue(9);
    Press(&dialog, 1183);
    EXPECT_EQ(dialog.GetStatusText(), "ERROR: Please check values of FROM and TO game indexes!\n");
}

// The program's database object read the files before another program changed them: the tools show and work on
// the database as it is now, not as the object read it.
TEST_F(DatabaseToolDialogs, ToolsFollowTheChangesOfAnotherProgram) {
    const std::string current = MakeDatabase(scratch, "current.gdb", 2, 20);
    CGameDatabase &program = ProgramDatabase(current);
    ASSERT_EQ(program.Open(), 1);
    ASSERT_EQ(program.GetGameCount(), 2);
    CGameDatabase other;
    other.SetPath(current);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(30 + k, 30), 0), 1);

    {
        CDBMergeDlg merge(nullptr, program);
        EXPECT_EQ(merge.FindWindow(1177)->GetLabel(), wxString(current + "; 5 games"));
    }
    const fs::path out = scratch.Path() / "out";
    CDBConvertOutDlg dialog(nullptr, program);
    dialog.Show();
    EXPECT_EQ(dialog.GameCount(), 5);
    EXPECT_EQ(dialog.FindWindow(1179)->GetLabel(), "(Max 5)");
    // Meanwhile the other program deletes the first game: the export takes the four that are left.
    ASSERT_EQ(other.SetMarked(0, true), 1);
    ASSERT_EQ(other.PurgeMarkedGames(), 1);
    dialog.FilesRadio()->SetValue(true);
    dialog.FolderEdit()->SetValue(out.string());
    dialog.ToSpin()->SetValue(4);
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }));
    EXPECT_EQ(dialog.GetStatusText(), "Converted sucessfully 4 games");
    ASSERT_EQ(FolderNames(out), (std::vector<std::string>{"1.ccf", "2.ccf", "3.ccf", "4.ccf"}));
    const std::vector<uint8_t> first = FileBytes(out / "1.ccf");
    EXPECT_NE(std::string(first.begin(), first.end()).find(RandomGameFile(21, 30).header.name[1]), std::string::npos)
        << "the first game left is the second one stored";
}

// The same for a large database: the dialog opens at once and its worker reads the files; meanwhile the dialog says so
// and its action waits. Then it shows the files as they are now, and the
// tool works on them as they are when it starts. Purge reads them through a dialog of its own.
TEST_F(DatabaseToolDialogs, ALargeDatabaseThatAnotherProgramChangedIsReadOnTheWorker) {
    CDBSheet::SetReadAtOnceLimit(0);
    const std::string current = MakeDatabase(scratch, "current.gdb", 2, 20);
    const std::string added = MakeDatabase(scratch, "added.gdb", 3, 60);
    CGameDatabase &program = ProgramDatabase(current);
    ASSERT_EQ(program.Open(), 1);
    CGameDatabase other;
    other.SetPath(current);
    const auto addAsAnotherProgram = [&](uint32_t seed) {
        ASSERT_EQ(AddGameFileToDatabase(other, RandomGameFile(seed, 30), 0), 1);
    };
    addAsAnotherProgram(30);
    {
        CDBMergeDlg merge(nullptr, program);
        merge.Show();
        EXPECT_TRUE(merge.IsReadingDatabase());
        EXPECT_EQ(merge.FindWindow(1177)->GetLabel(), wxString(current + "; being read"));
        EXPECT_EQ(merge.GetStatusText(), "Reading the database...");
        EXPECT_FALSE(merge.FindWindow(1184)->IsEnabled());
        merge.FileNameEdit()->SetValue(added);
        Press(&merge, 1184);
        ASSERT_TRUE(PumpUntil([&] { return !merge.IsRunning(); }));
        EXPECT_FALSE(merge.IsReadingDatabase());
        EXPECT_EQ(merge.FindWindow(1177)->GetLabel(), wxString(current + "; 3 games"));
        EXPECT_EQ(merge.GetStatusText(), "");
        EXPECT_TRUE(merge.FindWindow(1184)->IsEnabled());
        EXPECT_EQ(GameCount(current), 3) << "Merge pressed while the database was read started nothing";
        // Changed again after the dialog read it: the merge's worker reads it again before it merges.
        addAsAnotherProgram(31);
        Press(&merge, 1184);
        ASSERT_TRUE(PumpUntil([&] { return !merge.IsRunning(); }));
        EXPECT_EQ(merge.GetStatusText(), "Merge game number: 3. Sucess: 3");
        EXPECT_EQ(GameCount(current), 7) << "the other program's games are kept";
        EXPECT_EQ(merge.FindWindow(1177)->GetLabel(), wxString(current + "; 7 games"));
    }
    addAsAnotherProgram(32);
    {
        CDBConvertOutDlg convert(nullptr, program);
        convert.Show();
        EXPECT_TRUE(convert.IsReadingDatabase());
        EXPECT_FALSE(convert.FindWindow(1183)->IsEnabled());
        ASSERT_TRUE(PumpUntil([&] { return !convert.IsRunning(); }));
        EXPECT_EQ(convert.GameCount(), 8);
        EXPECT_EQ(convert.FindWindow(1179)->GetLabel(), "(Max 8)");
        EXPECT_EQ(convert.ToSpin()->GetValue(), 8);
        EXPECT_EQ(convert.ToSpin()->GetMax(), 8);
        EXPECT_TRUE(convert.FindWindow(1183)->IsEnabled());
    }
    ASSERT_EQ(other.SetMarked(1, true), 1);
    EXPECT_EQ(CDBReadDlg::Follow(nullptr, program), 1);
    ASSERT_FALSE(modal.AskedSoFar().empty());
    EXPECT_EQ(modal.AskedSoFar().back().caption, "Reading the database");
    EXPECT_EQ(program.CountMarkedGames(), 1) << "the purge asks about the marks as they are now";
}

TEST_F(DatabaseToolDialogs, ConvertToCannotStartWithoutTheDatabase) {
    CDBConvertOutDlg dialog(nullptr, ProgramDatabase(scratch.File("missing.gdb")));
    EXPECT_EQ(dialog.GetStatusText(), "ERROR: Could not open current database!");
    EXPECT_FALSE(dialog.FindWindow(1183)->IsEnabled());
}

TEST_F(DatabaseToolDialogs, SelectTakesANewNameAndRefusesAForeignFile) {
    const std::string current = MakeDatabase(scratch, "current.gdb", 1, 1);
    WriteText(scratch.Path() / "notes.txt", "not a database");
    CDBSelectDlg dialog(nullptr, current);
    dialog.Show();
    EXPECT_EQ(dialog.FindWindow(1173)->GetLabel(), wxString("[" + current + "]"));
    Screenshot(&dialog, "db-select.png");
    dialog.NameEdit()->SetValue("  " + scratch.File("new.gdb") + " ");
    EXPECT_EQ(dialog.GetChosenPath(), scratch.File("new.gdb"));
    dialog.NameEdit()->SetValue(scratch.File("notes.txt"));
    Press(&dialog, wxID_OK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("is not a game database"), wxNOT_FOUND);
}

TEST_F(DatabaseToolDialogs, CancelStopsAMergeOfALargeDatabase) {
    const std::string other = MakeLargeDatabase(scratch, "large.gdb", LARGE_GAMES);
    const std::string current = MakeDatabase(scratch, "current.gdb", 1, 1);
    CDBMergeDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    dialog.FileNameEdit()->SetValue(other);
    dialog.DiscardCheck()->SetValue(false);
    Press(&dialog, 1184);
    const wxString report = CancelWhileTheStatusMoves(dialog, "Merge game number: (\\d+)");
    const int merged = Number(report, "Sucess: (\\d+)");
    EXPECT_GT(merged, 0) << report;
    EXPECT_LT(merged, LARGE_GAMES) << report;
    EXPECT_EQ(Number(report, "Merge game number: (\\d+)"), merged) << report;
    EXPECT_NE(report.Find("\nStopped by Cancel"), wxNOT_FOUND) << report;
    EXPECT_EQ(GameCount(current), 1 + merged) << "every game it reported is stored, no more";
}

TEST_F(DatabaseToolDialogs, CancelStopsAnImportOfALargeTextDatabase) {
    const fs::path folder = scratch.Path() / "games";
    fs::create_directories(folder);
    {
        std::string games[16];
        for (int k = 0; k < 16; ++k) {
            CGameFile game = RandomGameFile(600 + k, 8);
            game.header.eventNumber = 0;
            games[k] = game.GetWxfText() + "\n\n";
        }
        std::ofstream out(folder / "all.txt", std::ios::binary);
        for (int k = 0; k < LARGE_GAMES; ++k)
            out << games[k % 16];
    }
    const std::string current = scratch.File("new.gdb");
    CDBConvertInDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    dialog.FolderEdit()->SetValue(folder.string());
    Press(&dialog, 1183);
    ASSERT_TRUE(PumpUntil([&] { return Number(dialog.GetStatusText(), "Total games:\\s+(\\d+)") > 0; }, 10000));
    ExpectLinesOfWholeFields(dialog);
    const wxString report = CancelWhileTheStatusMoves(dialog, "Total games:\\s+(\\d+)");
    EXPECT_EQ(report.Find("Total file: "), 0) << report;
    // The closing text keeps the games read, as the running text showed them.
    EXPECT_GE(Number(report, "Total games:\\s+(\\d+)"), Number(report, "Added:\\s+(\\d+)")) << report;
    ExpectLinesOfWholeFields(dialog);
    const int added = Number(report, "Added:\\s+(\\d+)");
    const int duplicates = Number(report, "Duplicates discarded: (\\d+)");
    EXPECT_GT(added, 0) << report;
    EXPECT_GT(duplicates, 0) << report;
    EXPECT_EQ(Number(report, "Error: (\\d+)"), 0) << report;
    EXPECT_NE(report.Find("\nStopped by Cancel"), wxNOT_FOUND) << report;
    EXPECT_EQ(GameCount(current), added);
}

TEST_F(DatabaseToolDialogs, CancelStopsAnExportOfALargeDatabaseAndWritesNoFile) {
    const std::string current = MakeLargeDatabase(scratch, "large.gdb", LARGE_GAMES);
    const fs::path text = scratch.Path() / "all.txt";
    CDBConvertOutDlg dialog(nullptr, ProgramDatabase(current));
    dialog.Show();
    ASSERT_EQ(dialog.GameCount(), LARGE_GAMES);
    dialog.TextFileEdit()->SetValue(text.string());
    Press(&dialog, 1183);
    wxString report = CancelWhileTheStatusMoves(dialog, "Converting game id: (\\d+)");
    // Nothing was converted into a file: the text gives the games done before Cancel and that no file came of it.
    report.Replace("\n", " ");
    EXPECT_EQ(report.Find("Converted sucessfully"), wxNOT_FOUND) << report;
    const int exported =
        Number(report, "Stopped by Cancel after converting (\\d+) games: no text database was written.");
    EXPECT_GT(exported, 0) << report;
    EXPECT_LT(exported, LARGE_GAMES) << report;
    EXPECT_FALSE(fs::exists(text));
    EXPECT_EQ(FolderNames(scratch.Path()).size(), 4u) << "no partial file is left either";
}

// Cancel once the index is written: the marked games are deleted, the dialog says that the next purge frees
// their space, and it does.
TEST_F(DatabaseToolDialogs, PurgeCancelledWhileFreeingSaysTheGamesAreDeleted) {
    const std::string current = MakeDatabase(scratch, "p3.gdb", 12, 1);
    {
        CGameDatabase database;
        database.SetPath(current);
        ASSERT_TRUE(database.Open());
        for (int i = 0; i < 12; i += 4)
            ASSERT_EQ(database.SetMarked(i, true), 1);
    }
    // The worker is held at the first step of the second stage until the test has pressed Cancel.
    kes::test::WorkerGate gate;
    CDBPurgeDlg dialog(nullptr, ProgramDatabase(current), 3);
    dialog.SetStepHook([hold = gate.Hook()](const std::string &status) {
        if (status.rfind("Freeing the space of the deleted games: ", 0) == 0) hold();
    });
    dialog.Show();
    dialog.Start();
    ASSERT_TRUE(PumpUntil([&] { return gate.Arrivals() > 0; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return dialog.GetStatusText().StartsWith("Freeing the space"); }, 20000));
    EXPECT_EQ(dialog.GetStatusText(), "Freeing the space of the deleted games: 0 of 3");
    Screenshot(&dialog, "purge-freeing.png");
    Press(&dialog, wxID_CANCEL);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }, 20000));
    EXPECT_FALSE(dialog.Outcome().stopped);
    EXPECT_TRUE(dialog.Outcome().freeingStopped);
    EXPECT_EQ(dialog.Outcome().deleted, 3);
    EXPECT_EQ(GameCount(current), 9);
    const std::string report = PurgeReportText(3, dialog.Outcome(), current).text;
    EXPECT_NE(report.find("the games are deleted, and the next purge frees the rest of their space"), std::string::npos)
        << report;

    CGameDatabase database;
    database.SetPath(current);
    CGameDatabase::PurgeResult result;
    EXPECT_EQ(database.PurgeMarkedGames({}, &result), 0);
    EXPECT_EQ(result.leftBehind, 3);
}

// The purge on its worker: the marked games go and the dialog ends by itself; Cancel before the index is written
// deletes nothing and says so.
TEST_F(DatabaseToolDialogs, PurgeRunsOnAWorkerAndCancelDeletesNothing) {
    for (const bool cancel : {true, false}) {
        const std::string current = MakeDatabase(scratch, cancel ? "p1.gdb" : "p2.gdb", 12, 1);
        {
            CGameDatabase database;
            database.SetPath(current);
            ASSERT_TRUE(database.Open());
            for (int i = 0; i < 12; i += 4)
                ASSERT_EQ(database.SetMarked(i, true), 1);
        }
        // The worker is held at its first step, before the index is written, until Cancel has been pressed.
        kes::test::WorkerGate gate;
        CDBPurgeDlg dialog(nullptr, ProgramDatabase(current), 3);
        dialog.SetStepHook([hold = gate.Hook()](const std::string &) { hold(); });
        dialog.Show();
        dialog.Start();
        ASSERT_TRUE(PumpUntil([&] { return gate.Arrivals() > 0; }, 20000));
        if (cancel) Press(&dialog, wxID_CANCEL);
        gate.Open();
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsRunning(); }, 20000));
        EXPECT_FALSE(dialog.IsShown()) << "the dialog ends with the purge";
        EXPECT_EQ(dialog.Outcome().stopped, cancel);
        EXPECT_EQ(dialog.Outcome().deleted, cancel ? 0 : 3);
        EXPECT_EQ(GameCount(current), cancel ? 12 : 9);
        EXPECT_EQ(PurgeReportText(3, dialog.Outcome(), current).text,
                  cancel ? "Purge stopped by Cancel: no game was deleted." : "Delete sucessfully all games masked as delete!");
    }
}

} // namespace database_tool_dialogs_test
