// The database window through Kes's real frame under Xvfb, on a database imported from the master-games
// corpus: Browse fills the All Games list, header clicks sort, a typed record number selects its game, the
// preview steps through it, Mark writes the index, Open puts the game on the board and Save current game
// stores it back; both ways of closing send the notice once, also during a slow fill. Screenshots of the
// window with a game previewed and of the note dialog go to build/gui-artefacts.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "controls/EnterEdit.h"
#include "controls/RemarkEdit.h"
#include "controls/PrintRichEdit.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/GameList.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBNoteDlg.h"
#include "database/ui/DBPurgeDlg.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/NameListBox.h"
#include "database/ui/PlayerNameBox.h"
#include "database/ui/PreviewWnd.h"
#include "draw/BoardDrawer.h"
#include "platform/FileLock.h"
#include "platform/JobThread.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/Text.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/DatabaseFrameFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/ModalDialogVisit.h"
#include "tests/support/WorkerGate.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

// Xlib's macros last, after every other header.
#include "tests/support/OpenInFront.h"
#include "tests/support/WindowStacking.h"

namespace database_test {

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// The corpus imported once per run, with dates on some games and a note; each test works on a copy of its
// files.
const guitest::CorpusDatabase &NotedCorpus() {
    static const guitest::CorpusDatabase corpus({}, "\nThe master games.\n{braces} and a tab:\there, caf\xC3\xA9");
    return corpus;
}

class DatabaseWindowTest : public guitest::DatabaseFrameFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(NotedCorpus().path.empty()) << "no corpus database: " << NotedCorpus().why;
        DatabaseFrameFixture::SetUp();
        OpenOnCopyOf(NotedCorpus());
    }
    void TearDown() override {
        CDBSheet::SetReadAtOnceLimit(4 << 20);
        CGameListCtrl::SetSortAtOnceLimit(20000);
        DatabaseFrameFixture::TearDown();
    }

    CDBPropertyPage1 *Page() { return Sheet()->AllGamesPage(); }
    CGameListCtrl *List() { return Page()->GameList(); }
    CPreviewWnd *Preview() { return Sheet()->Preview(); }

    bool Browse() {
        frame->RunCommand(ID_DB_BROWSE);
        if (!Sheet()) return false;
        return PumpUntil([&] { return !Page()->IsFilling(); }, 20000);
    }
    void ClickHeader(int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, List()->GetId());
        event.m_col = column;
        event.SetEventObject(List());
        List()->GetEventHandler()->ProcessEvent(event);
    }
    // After a Browse, the Search page chosen: its player box, or null when the window did not fill.
    CPlayerNameBox *SearchPagePlayerBox() {
        if (!Browse()) return nullptr;
        Sheet()->Pages()->SetSelection(1);
        auto *search = dynamic_cast<CDBPropertyPage2 *>(Sheet()->Pages()->GetPage(1));
        return search ? search->PlayerBox() : nullptr;
    }
    // The Search page's player box, its window in front and the box on the screen; null when that fails.
    CPlayerNameBox *ShownPlayerBox() {
        CPlayerNameBox *box = SearchPagePlayerBox();
        if (!box) return nullptr;
        Doc().DatabaseFrame()->Raise();
        Doc().DatabaseFrame()->SetFocus();
        if (!PumpUntil([&] { return box->IsShownOnScreen(); }, 5000)) return nullptr;
        PumpFor(200);
        return box;
    }
    // The toolkit's call that names the widget holding its grab (none: null).
    using GrabCurrent = void *(*)();
    static GrabCurrent GrabCurrentCall() {
        return reinterpret_cast<GrabCurrent>(dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (int i = 0; i < List()->GetItemCount(); ++i)
            ids.push_back(std::stoi(List()->GetItemText(i, COLUMN_ID).ToStdString()));
        return ids;
    }
};

TEST_F(DatabaseWindowTest, BrowseSortJumpMarkOpenAndStoreBack) {
    ASSERT_TRUE(frame->IsCommandEnabled(ID_DB_BROWSE));
    ASSERT_TRUE(Browse());
    ASSERT_NE(Doc().DatabaseFrame(), nullptr);
    EXPECT_EQ(Doc().DatabaseFrame()->GetTitle(), "Game database - [" + path + "]");

    // The list, the count and the summary.
    const int games = NotedCorpus().games;
    ASSERT_EQ(List()->GetItemCount(), games);
    EXPECT_EQ(Page()->CountText(), RecordCountText(games));
    EXPECT_EQ(Page()->StatusText(), "");
    const int players = Doc().Database().players.Count();
    EXPECT_EQ(Sheet()->Summary(), SummaryText(games, players, NotedCorpus().earliest, NotedCorpus().latest));
    EXPECT_NE(Sheet()->Summary().Find("From date:\t"), wxNOT_FOUND);

    // Header clicks: the ID numerically, both ways; then the red player by name ignoring case.
    ClickHeader(COLUMN_ID);
    std::vector<int> ids = Ids();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(ids.front(), 1);
    ClickHeader(COLUMN_ID);
    ids = Ids();
    EXPECT_EQ(ids.front(), games);
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
    ClickHeader(COLUMN_RED);
    for (int i = 1; i < List()->GetItemCount(); ++i)
        ASSERT_LE(List()->GetItemText(i - 1, COLUMN_RED).Lower(), List()->GetItemText(i, COLUMN_RED).Lower()) << i;

    // Typing a record number and Enter selects that game wherever the sort has put it. The keys go through the
    // display, which parallel tests share: when another window took them, the same text and Enter are given
    // to the edit directly.
    wxTextCtrl *edit = Page()->RecordEdit();
    edit->SetFocus();
    edit->SelectAll();
    PumpFor(50);
    wxUIActionSimulator keys;
    keys.Text("12");
    keys.Char(WXK_RETURN);
    if (!PumpUntil([&] { return List()->SelectedRow() >= 0; }, 10000)) {
        edit->ChangeValue("12");
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
        enter.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(enter);
    }
    ASSERT_GE(List()->SelectedRow(), 0) << edit->GetValue();
    const int row = List()->SelectedRow();
    EXPECT_EQ(List()->GetItemText(row, COLUMN_ID), "12");
    const int gameIndex = List()->Model().Row(row).gameIndex;
    EXPECT_EQ(Preview()->GameIndex(), gameIndex);
    CGameDatabase &database = Doc().Database();
    const GameIndexEntry entry = database.games.entries[std::size_t(gameIndex)];

    // The preview shows the game's last position and steps through it.
    auto &position = dynamic_cast<CPreviewPosition &>(Preview()->Position());
    EXPECT_EQ(position.PlyCount(), entry.PlyCount());
    EXPECT_TRUE(position.AtEnd());
    const Board end = position.board;
    Preview()->RunCommand(CPreviewWnd::CMD_FIRST);
    EXPECT_TRUE(position.AtStart());
    EXPECT_TRUE(IsInitialBoard(position.board));
    Preview()->RunCommand(CPreviewWnd::CMD_FORWARD);
    EXPECT_EQ(position.currentEntry, 1);
    Preview()->RunCommand(CPreviewWnd::CMD_BACK);
    Preview()->RunCommand(CPreviewWnd::CMD_BACK);
    EXPECT_EQ(position.currentEntry, 0);
    Preview()->RunCommand(CPreviewWnd::CMD_LAST);
    EXPECT_EQ(position.board, end);
    for (int i = 0; i < 6; ++i)
        Preview()->RunCommand(CPreviewWnd::CMD_BACK);
    Preview()->RunCommand(CPreviewWnd::CMD_FLIP);
    EXPECT_TRUE(Preview()->IsFlipped());
    guitest::ExpectScreenshot(Doc().DatabaseFrame(), "database-window.png");

    // "Preview" off: a white box crossed by its diagonals in place of the board, until it is on again.
    const auto whiteShare = [&] {
        wxBitmap bitmap(200, 220, 24);
        {
            wxMemoryDC dc(bitmap);
            Preview()->DrawBoardArea(dc, wxRect(0, 0, 200, 220));
        }
        const wxImage image = bitmap.ConvertToImage();
        int white = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                white += image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
        return double(white) / (image.GetWidth() * image.GetHeight());
    };
    EXPECT_LT(whiteShare(), 0.1);
    Preview()->RunCommand(CPreviewWnd::CMD_PREVIEW);
    EXPECT_FALSE(CPreviewWnd::IsPreviewShown());
    EXPECT_GT(whiteShare(), 0.6);
    Preview()->RunCommand(CPreviewWnd::CMD_PREVIEW);
    EXPECT_TRUE(CPreviewWnd::IsPreviewShown());
    EXPECT_LT(whiteShare(), 0.1);
    Preview()->RunCommand(CPreviewWnd::CMD_FLIP);
    Preview()->RunCommand(CPreviewWnd::CMD_LAST);

    // Mark: the index file changes at once, and the row shows the mark; a second Mark takes it off.
    const fs::path indexFile = CGameDatabase::IndexPath(path, 1);
    const std::vector<uint8_t> before = FileBytes(indexFile);
    Sheet()->RunCommand(ID_DB_MARK);
    EXPECT_TRUE(List()->IsMarked(gameIndex));
    EXPECT_NE(FileBytes(indexFile), before);
    {
        CGameDatabase reread;
        reread.SetPath(path);
        ASSERT_TRUE(reread.Open());
        EXPECT_TRUE(reread.games.entries[std::size_t(gameIndex)].IsMarked());
    }
    Sheet()->RunCommand(ID_DB_MARK);
    EXPECT_FALSE(List()->IsMarked(gameIndex));
    EXPECT_EQ(FileBytes(indexFile), before);

    // Open: the game goes to the main board, at its end.
    Sheet()->RunCommand(ID_DB_OPEN);
    CGame &game = Doc().Game();
    EXPECT_EQ(game.lastEntry, entry.PlyCount());
    EXPECT_EQ(game.currentEntry, entry.PlyCount());
    EXPECT_EQ(Doc().Flow().handOffIndex, gameIndex);
    for (int square = 0; square < BOARD_SIZE; ++square)
        ASSERT_EQ(game.board[square] & 31, end[square] & 31) << square;

    // Save current game stores it back in place (a new record, the same entry) and the window lists anew.
    ASSERT_TRUE(frame->IsCommandEnabled(ID_DB_SAVE_GAME));
    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is re-stored succesfully to database!");
    EXPECT_EQ(database.GetGameCount(), games + 1); // the games and the note
    const GameIndexEntry stored = database.games.entries[std::size_t(gameIndex)];
    EXPECT_NE(stored.recordId, entry.recordId);
    EXPECT_EQ(stored.PlyCount(), entry.PlyCount());
    EXPECT_EQ(Doc().Flow().handOffRecordId, stored.recordId);
    // Told by the database object, not by the poll of the files (which follows other programs only).
    EXPECT_TRUE(Page()->IsFilling()) << "the window lists anew at once";
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
    EXPECT_EQ(List()->GetItemCount(), games);
    EXPECT_EQ(List()->SelectedGameIndex(), gameIndex);

    // "Close": the notice once, and the window is gone.
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
}

// A list page that another issue's pages stand for: the preview, Open and Mark follow the page in front.
class SecondListPage : public CDBPage {
public:
    explicit SecondListPage(CDBSheet *sheet) : CDBPage(sheet->Pages()) {
        list = new CGameListCtrl(this, wxID_ANY, true);
        list->Setup(&sheet->Database(), sheet->Preview(), nullptr);
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizer(sizer);
    }
    CGameListCtrl *GameList() override { return list; }
    CGameListCtrl *list;
};

TEST_F(DatabaseWindowTest, ThePreviewFollowsThePageInFront) {
    ASSERT_TRUE(Browse());
    auto *second = new SecondListPage(Sheet());
    Sheet()->AddPage(second, "Second");
    auto *plain = new CDBPage(Sheet()->Pages());
    Sheet()->AddPage(plain, "Plain");
    GameListRows rows;
    rows.names = List()->Model().Rows().names;
    rows.items.assign(List()->Model().Rows().begin() + 5, List()->Model().Rows().begin() + 8);
    second->list->SetRows(rows);
    EXPECT_EQ(Preview()->GameIndex(), -1);

    List()->SelectRow(List()->Model().FindByGameIndex(2));
    EXPECT_EQ(Preview()->GameIndex(), 2);
    Sheet()->Pages()->SetSelection(size_t(Sheet()->Pages()->FindPage(second)));
    PumpFor(30);
    EXPECT_EQ(Preview()->GameIndex(), -1); // nothing chosen on this page
    const std::vector<uint8_t> index = FileBytes(CGameDatabase::IndexPath(path, 1));
    Sheet()->RunCommand(ID_DB_MARK);
    EXPECT_EQ(FileBytes(CGameDatabase::IndexPath(path, 1)), index);
    second->list->SelectRow(1);
    EXPECT_EQ(Preview()->GameIndex(), rows[1].gameIndex);
    // A list behind that is filled anew does not take the preview.
    List()->SetRows(List()->Model().Rows());
    EXPECT_EQ(Preview()->GameIndex(), rows[1].gameIndex);

    Sheet()->Pages()->SetSelection(size_t(Sheet()->Pages()->FindPage(plain)));
    PumpFor(30);
    EXPECT_FALSE(Sheet()->FindWindow(ID_DB_OPEN)->IsEnabled());
    EXPECT_FALSE(Sheet()->FindWindow(ID_DB_MARK)->IsEnabled());
    Sheet()->Pages()->SetSelection(0);
    PumpFor(30);
    EXPECT_TRUE(Sheet()->FindWindow(ID_DB_OPEN)->IsEnabled());
    EXPECT_EQ(Preview()->GameIndex(), 2);
    Sheet()->RunCommand(ID_DB_MARK);
    EXPECT_TRUE(List()->IsMarked(2));
    EXPECT_TRUE(second->list->IsMarked(2));
}

TEST_F(DatabaseWindowTest, OpenShowsTheGameInFrontOfTheWindowAt1024x768) {
    guitest::ExpectOpenShowsTheGameInFrontAt1024x768(
        frame, [&]() -> wxTopLevelWindow * { return Browse() ? Doc().DatabaseFrame() : nullptr; },
        [&] {
            List()->SelectRow(List()->Model().FindByGameIndex(7));
            Sheet()->RunCommand(ID_DB_OPEN);
            EXPECT_EQ(Doc().Flow().handOffIndex, 7);
        },
        "kes-open-from-database-1024x768.png");
    EXPECT_EQ(List()->SelectedGameIndex(), 7) << "the window comes back as it was";
}

// Cancel at the save prompt of Open keeps the game on the board, the window in front, and the game's place in
// the database: Save current game then stores it back there, not over the game that was not opened.
TEST_F(DatabaseWindowTest, CancelAtTheSavePromptOfOpenKeepsTheGameAndItsPlace) {
    ASSERT_TRUE(Browse());
    CGameDatabase &database = Doc().Database();
    CPropertyFrame *window = Doc().DatabaseFrame();
    List()->SelectRow(List()->Model().FindByGameIndex(10));
    Sheet()->RunCommand(ID_DB_OPEN);
    ASSERT_EQ(Doc().Flow().handOffIndex, 10);
    const int plies = Doc().Game().lastEntry;
    Doc().Modify(true);
    const int32_t otherRecord = database.games.entries[20].recordId;
    window->Raise();
    PumpFor(100);

    modal.AnswerBoxes([this](const wxString &text, const wxString &caption, long style) {
        messages.push_back(caption + ": " + text);
        return (style & wxCANCEL) ? wxCANCEL : wxOK;
    });
    messages.clear();
    List()->SelectRow(List()->Model().FindByGameIndex(20));
    Sheet()->RunCommand(ID_DB_OPEN);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("Save changes"), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(Doc().Game().lastEntry, plies);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().Flow().handOffIndex, 10);
    PumpFor(100);
    EXPECT_EQ(guitest::IsStackedAbove(window, frame), 1) << "nothing was opened: the window stays in front";

    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is re-stored succesfully to database!");
    EXPECT_EQ(database.games.entries[20].recordId, otherRecord) << "the game not opened is left alone";
    EXPECT_EQ(Doc().Flow().handOffIndex, 10);
}

// Open with a changed game asks whether to save it in front of the database window, the window the user works
// in: the question is owned by it (on Windows a question owned by the main window behind stays behind too).
TEST_F(DatabaseWindowTest, TheSavePromptOfOpenShowsInFrontOfTheWindow) {
    const dialogvisit::Toolkit &gtk = dialogvisit::Gtk();
    using TransientFor = void *(*)(void *);
    const auto transientFor = reinterpret_cast<TransientFor>(dlsym(RTLD_DEFAULT, "gtk_window_get_transient_for"));
    ASSERT_TRUE(gtk.Ok() && transientFor);
    ASSERT_TRUE(Browse());
    CPropertyFrame *window = Doc().DatabaseFrame();
    Doc().Modify(true);
    window->Raise();
    PumpFor(200);
    List()->SelectRow(List()->Model().FindByGameIndex(20));
    wxWindow *open = Sheet()->FindWindow(ID_DB_OPEN);
    ASSERT_NE(open, nullptr);

    // The real question, answered Cancel once it was seen.
    modal.AnswerBoxes({});
    void *question = nullptr;
    void *owner = nullptr;
    int questionIndex = -1;
    int windowIndex = -1;
    wxTimer player;
    int ticks = 0;
    player.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        const std::vector<void *> shown = gtk.ShownModalWindows();
        if (shown.empty()) return;
        if (++ticks < 10) return;
        question = shown.back();
        owner = transientFor(question);
        questionIndex = gtk.StackingIndex(question);
        windowIndex = gtk.StackingIndex(window->GetHandle());
        gtk.respond(question, -6);
    });
    player.Start(25);
    wxUIActionSimulator input;
    input.MouseMove(open->GetScreenRect().GetPosition() + open->GetScreenRect().GetSize() / 2);
    input.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return question != nullptr; }, 10000)) << "no question";
    player.Stop();
    PumpFor(100);
    EXPECT_EQ(owner, window->GetHandle()) << "the question is not owned by the database window";
    EXPECT_GT(questionIndex, windowIndex) << "the question is behind the database window";
    EXPECT_TRUE(Doc().IsModified()) << "Cancel keeps the game";
}

// A purge between Open and Save current game moves the game's entry: the game is found by its record and
// replaced there, no other game is touched. A game that did not come from the database is added.
TEST_F(DatabaseWindowTest, SaveCurrentGameAfterAPurgeAndForANewGame) {
    ASSERT_TRUE(Browse());
    CGameDatabase &database = Doc().Database();
    ClickHeader(COLUMN_ID);
    List()->SelectRow(List()->Model().FindByGameIndex(10));
    Sheet()->RunCommand(ID_DB_OPEN);
    ASSERT_EQ(Doc().Flow().handOffIndex, 10);
    const GameIndexEntry opened = database.games.entries[10];
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(30);
    ASSERT_TRUE(database.SetMarked(4, true));
    ASSERT_EQ(database.PurgeMarkedGames(), 1);
    const int count = database.GetGameCount();
    const GameIndexEntry neighbour = database.games.entries[10]; // the game that moved into index 10

    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is re-stored succesfully to database!");
    EXPECT_EQ(database.GetGameCount(), count);
    EXPECT_EQ(database.games.entries[10].recordId, neighbour.recordId);
    EXPECT_NE(database.games.entries[9].recordId, opened.recordId);
    EXPECT_EQ(database.games.entries[9].redId, opened.redId);
    EXPECT_EQ(database.games.entries[9].PlyCount(), opened.PlyCount());
    EXPECT_EQ(Doc().Flow().handOffIndex, 9);
    EXPECT_EQ(Doc().Flow().handOffRecordId, database.games.entries[9].recordId);
    // A second Save replaces the same game again.
    frame->RunCommand(ID_DB_SAVE_GAME);
    EXPECT_EQ(database.GetGameCount(), count);
    EXPECT_EQ(database.games.entries[10].recordId, neighbour.recordId);

    // A new game without moves cannot be stored; one pasted in is added at the end.
    frame->RunCommand(ID_FILE_NEW);
    EXPECT_EQ(Doc().Flow().handOffIndex, -1);
    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: Could not add current game into database!\nThe game has no moves.");
    EXPECT_EQ(database.GetGameCount(), count);
    ASSERT_TRUE(Doc().LoadGameText("1. C2.5 h8+7 2. H2+3 r9.8"));
    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is added succesfully to database!");
    EXPECT_EQ(database.GetGameCount(), count + 1);
    EXPECT_EQ(database.games.entries.back().PlyCount(), 4);
}

// Save current game stores a game once, and says why when it stores nothing: the game is there already,
// another program is changing the database, or the database is damaged (no data file is made then).
TEST_F(DatabaseWindowTest, SaveCurrentGameSaysWhyItStoresNothing) {
    CGameDatabase &database = Doc().Database();
    ASSERT_TRUE(database.Open());
    const int count = database.GetGameCount();
    ASSERT_TRUE(Doc().LoadGameText("1. C2.5 h8+7 2. H2+3 r9.8"));
    const auto save = [&] {
        messages.clear();
        frame->RunCommand(ID_DB_SAVE_GAME);
        return messages.size() == 1 ? messages[0] : wxString("messages: ") << messages.size();
    };
    EXPECT_EQ(save(), "Kesto: The current game is added succesfully to database!");
    EXPECT_EQ(save(), "Kesto: Could not add current game into database!\nThe game is already in the database.");
    EXPECT_EQ(database.GetGameCount(), count + 1);

    ASSERT_TRUE(Doc().LoadGameText("1. C2.5 h8+7 2. H2+3"));
    kes::FileLock other;
    std::string error;
    ASSERT_EQ(other.TryAcquire(CGameDatabase::LockPath(path), error), kes::FileLock::Result::Acquired) << error;
    EXPECT_TRUE(save().StartsWith("Kesto: Could not add current game into database!\nThe database \"" + path +
                                  "\" is in use by another program"))
        << messages[0];
    other.Release();

    fs::remove(path);
    const std::vector<uint8_t> index = FileBytes(CGameDatabase::IndexPath(path, 1));
    const wxString refused = save();
    EXPECT_TRUE(refused.StartsWith("Kesto: Could not add current game into database!\n")) << refused;
    EXPECT_NE(refused.Find("damaged"), wxNOT_FOUND) << refused;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(FileBytes(CGameDatabase::IndexPath(path, 1)), index);
}

// Another program changes the listed database: before a row's game is read, or a game is marked, the window
// reads the database again, lists it anew with no row chosen and says so; no row shows another game.
TEST_F(DatabaseWindowTest, AnotherProgramChangesTheListedDatabase) {
    const auto otherProgram = [&](int marked, uint32_t added) {
        CGameDatabase other;
        other.SetPath(path);
        ASSERT_TRUE(other.SetMarked(marked, true));
        ASSERT_EQ(other.PurgeMarkedGames(), 1);
        ASSERT_TRUE(AddGameFileToDatabase(other, RandomGameFile(added), 1)) << other.GetLastError();
    };
    const auto expectRowsMatchTheFiles = [&] {
        CGameDatabase files;
        files.SetPath(path);
        ASSERT_TRUE(files.Open());
        const GameListSource source = GameListSource::From(files);
        ASSERT_EQ(List()->GetItemCount(), files.GetGameCount() - 1); // less the note
        for (int row : {0, 4, List()->GetItemCount() - 1}) {
            const int gameIndex = List()->Model().Row(row).gameIndex;
            const GameListRow expected = FormatGameRow(source, gameIndex, 0);
            for (int column : {COLUMN_RED, COLUMN_BLACK, COLUMN_LENGTH})
                EXPECT_EQ(List()->Model().Text(row, column), RowText(*source.names, expected, column)) << row;
        }
    };
    // A small database is read again at once; a large one by the window's worker, the window answering meanwhile.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "read by the worker" : "read at once");
        CDBSheet::SetReadAtOnceLimit(large ? 0 : 4 << 20);
        ASSERT_TRUE(Browse());
        List()->SelectRow(List()->Model().FindByGameIndex(3));
        EXPECT_EQ(Preview()->GameIndex(), 3);

        otherProgram(1, large ? 79 : 77);
        List()->SelectRow(List()->Model().FindByGameIndex(6));
        EXPECT_EQ(Sheet()->IsReading(), large);
        EXPECT_EQ(List()->SelectedRow(), -1);
        EXPECT_EQ(Preview()->GameIndex(), -1);
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
        EXPECT_NE(Page()->StatusText().Find("Another program changed the database"), wxNOT_FOUND)
            << Page()->StatusText();
        expectRowsMatchTheFiles();
        List()->SelectRow(List()->Model().FindByGameIndex(6));
        EXPECT_EQ(Preview()->GameIndex(), 6);

        // Mark: nothing is written for a game of the old list.
        otherProgram(2, large ? 80 : 78);
        const std::vector<uint8_t> index = FileBytes(CGameDatabase::IndexPath(path, 1));
        Sheet()->RunCommand(ID_DB_MARK);
        EXPECT_EQ(FileBytes(CGameDatabase::IndexPath(path, 1)), index);
        EXPECT_EQ(List()->SelectedRow(), -1);
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
        expectRowsMatchTheFiles();
        if (!large) guitest::ExpectScreenshot(Doc().DatabaseFrame(), "database-window-read-again.png");
        Sheet()->RunCommand(ID_DB_CLOSE);
        PumpFor(50);
    }
}

// A message box and a dialog that a hook answers without showing them, as the tests answer them, are not counted as
// open once answered: the window still follows another program's purge.
TEST_F(DatabaseWindowTest, BoxesAnsweredWithoutShowingLeaveTheWindowFollowingTheFiles) {
    ASSERT_TRUE(Browse());
    List()->SelectRow(List()->Model().FindByGameIndex(5));
    ASSERT_EQ(Preview()->GameIndex(), 5);
    messages.clear();
    EXPECT_EQ(KesMessageBox("A message", "Kesto", wxOK, Doc().DatabaseFrame()), wxOK);
    EXPECT_EQ(messages.size(), 1u);
    modal.AnswerDialogs(guitest::ModalAnswers::Cancel);
    {
        wxDialog dialog(Doc().DatabaseFrame(), wxID_ANY, "A dialog");
        EXPECT_EQ(ShowDialogModal(dialog), wxID_CANCEL);
    }
    {
        CGameDatabase other;
        other.SetPath(path);
        ASSERT_TRUE(other.SetMarked(5, true));
        ASSERT_EQ(other.PurgeMarkedGames(), 1);
    }
    EXPECT_TRUE(PumpUntil([&] { return Preview()->GameIndex() < 0; }, 5000))
        << "the window stopped following the files";
}

// Another program purges the game in the preview: without a click, the window reads the database again, the
// preview shows no game, and the list and its counts are those of the files.
TEST_F(DatabaseWindowTest, ThePreviewAndTheCountsFollowAPurgeByAnotherProgram) {
    ASSERT_TRUE(Browse());
    const int games = NotedCorpus().games;
    const int players = Doc().Database().players.Count();
    List()->SelectRow(List()->Model().FindByGameIndex(5));
    ASSERT_EQ(Preview()->GameIndex(), 5);
    ASSERT_TRUE(Preview()->Notice().empty());
    {
        CGameDatabase other;
        other.SetPath(path);
        ASSERT_TRUE(other.SetMarked(5, true));
        ASSERT_TRUE(other.SetMarked(9, true));
        ASSERT_EQ(other.PurgeMarkedGames(), 2);
    }
    EXPECT_TRUE(PumpUntil([&] { return Preview()->GameIndex() < 0; }, 5000)) << "the preview still shows a purged game";
    EXPECT_FALSE(Preview()->Notice().empty());
    EXPECT_FALSE(Preview()->FindWindow(CPreviewWnd::CMD_LAST)->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling() && List()->GetItemCount() == games - 2; }, 20000))
        << List()->GetItemCount();
    EXPECT_EQ(Page()->CountText(), RecordCountText(games - 2));
    EXPECT_EQ(Sheet()->Summary().BeforeFirst('\n'), wxString::Format("Total games:\t%d", games - 2));
    EXPECT_EQ(Doc().Database().players.Count(), players);
    EXPECT_NE(Page()->StatusText().Find("Another program changed the database"), wxNOT_FOUND) << Page()->StatusText();
    guitest::ExpectScreenshot(Doc().DatabaseFrame(), "database-window-after-a-purge.png");

    // Open has no game to hand over until one is chosen; then the preview shows it.
    Sheet()->RunCommand(ID_DB_OPEN);
    EXPECT_EQ(Doc().Flow().handOffIndex, -1);
    List()->SelectRow(3);
    EXPECT_GE(Preview()->GameIndex(), 0);
    EXPECT_TRUE(Preview()->Notice().empty());
}

// Another program purges the opened game and its record goes to another game: Save current game adds the
// game and leaves the other one alone.
TEST_F(DatabaseWindowTest, SaveCurrentGameDoesNotReplaceAnotherProgramsGame) {
    ASSERT_TRUE(Browse());
    CGameDatabase &database = Doc().Database();
    List()->SelectRow(List()->Model().FindByGameIndex(10));
    Sheet()->RunCommand(ID_DB_OPEN);
    ASSERT_EQ(Doc().Flow().handOffIndex, 10);
    const int32_t record = Doc().Flow().handOffRecordId;
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(30);
    GameIndexEntry others;
    {
        CGameDatabase other;
        other.SetPath(path);
        ASSERT_TRUE(other.SetMarked(10, true));
        ASSERT_EQ(other.PurgeMarkedGames(), 1);
        ASSERT_TRUE(AddGameFileToDatabase(other, RandomGameFile(79, 30), 1)) << other.GetLastError();
        others = other.games.entries.back();
        ASSERT_EQ(others.recordId, record) << "the new game takes the freed record";
    }
    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is added succesfully to database!");
    CGameDatabase files;
    files.SetPath(path);
    ASSERT_TRUE(files.Open());
    ASSERT_EQ(files.GetGameCount(), database.GetGameCount());
    const GameIndexEntry &kept = files.games.entries[std::size_t(files.GetGameCount() - 2)];
    EXPECT_EQ(kept.recordId, record);
    EXPECT_EQ(kept.DuplicateKey(), others.DuplicateKey());
    CGameFile read;
    ASSERT_TRUE(files.ReadGame(files.GetGameCount() - 2, read));
    ExpectSameGame(RandomGameFile(79, 30), read, "the other program's game");

    // The game on the board is the one just added now: the next save stores it there again.
    EXPECT_EQ(Doc().Flow().handOffIndex, files.GetGameCount() - 1);
    messages.clear();
    frame->RunCommand(ID_DB_SAVE_GAME);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Kesto: The current game is re-stored succesfully to database!");
    ASSERT_TRUE(files.Reload());
    EXPECT_EQ(files.GetGameCount(), database.GetGameCount());
    ASSERT_TRUE(files.ReadGame(files.GetGameCount() - 2, read));
    ExpectSameGame(RandomGameFile(79, 30), read, "the other program's game");
}

// A database too large to read at once: the window shows before it is read, reads it on its worker, lists it and
// then acts on it; a sort of a long list runs on a worker too, and the chosen game stays chosen.
TEST_F(DatabaseWindowTest, ALargeDatabaseIsReadAndSortedByWorkers) {
    CDBSheet::SetReadAtOnceLimit(0);
    CGameListCtrl::SetSortAtOnceLimit(0);
    CDBPropertyPage1::ForgetKeptRows();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_TRUE(Sheet()->IsReading());
    EXPECT_EQ(Page()->StatusText(), "Reading the database...");
    EXPECT_FALSE(Sheet()->CheckDatabaseCurrent()) << "nothing is acted on before the database is read";
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
    const int games = NotedCorpus().games;
    ASSERT_EQ(List()->GetItemCount(), games);
    EXPECT_EQ(Doc().Database().GetGameCount(), games + 1) << "the window's database holds what the worker read";
    EXPECT_GT(Doc().Database().data.SlotCount(), 0u) << "and the data file's directory it read";
    EXPECT_TRUE(Sheet()->CheckDatabaseCurrent());

    List()->SelectRow(List()->Model().FindByGameIndex(5));
    ClickHeader(COLUMN_RED);
    EXPECT_TRUE(List()->IsSorting());
    EXPECT_EQ(List()->SortColumn(), COLUMN_RED);
    // A second click while it sorts asks for the other direction, which the list ends in.
    ClickHeader(COLUMN_RED);
    ASSERT_TRUE(PumpUntil([&] { return !List()->IsSorting(); }, 20000));
    EXPECT_EQ(List()->Model().SortColumn(), COLUMN_RED);
    EXPECT_FALSE(List()->Model().SortAscending());
    for (int i = 1; i < List()->GetItemCount(); ++i)
        ASSERT_GE(List()->GetItemText(i - 1, COLUMN_RED).Lower(), List()->GetItemText(i, COLUMN_RED).Lower()) << i;
    EXPECT_EQ(List()->SelectedGameIndex(), 5);
    EXPECT_EQ(Preview()->GameIndex(), 5);
}

// A database that cannot be read on the worker: Kes says why and the window closes.
TEST_F(DatabaseWindowTest, ALargeDatabaseThatCannotBeReadClosesTheWindow) {
    CDBSheet::SetReadAtOnceLimit(0);
    std::filesystem::resize_file(CGameDatabase::IndexPath(path, 1), 20); // cut inside its entries
    messages.clear();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Doc().DatabaseFrame() == nullptr; }, 20000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("Could not open the database"), wxNOT_FOUND);
    EXPECT_EQ(closedNotices, 1);
}

// A database read on the worker whose games index is another database's: the window lists what it holds and says
// why nothing will be changed through it, once.
TEST_F(DatabaseWindowTest, AForeignIndexReadOnTheWorkerIsListedAndExplained) {
    CDBSheet::SetReadAtOnceLimit(0);
    CGameDatabase other;
    other.SetPath(folder.File("Other.gdb"));
    ASSERT_TRUE(other.Create());
    for (uint32_t seed = 1; seed <= 2; ++seed)
        ASSERT_TRUE(AddGameFileToDatabase(other, RandomGameFile(seed), 0));
    std::filesystem::remove(CGameDatabase::IndexPath(path, 1));
    std::filesystem::copy_file(CGameDatabase::IndexPath(other.GetPath(), 1), CGameDatabase::IndexPath(path, 1));
    messages.clear();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_TRUE(Sheet()->IsReading());
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling() && !messages.empty(); }, 20000));
    PumpFor(50);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("is not the one saved last with the data file"), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_NE(Doc().Database().ForeignIndexReason(), "");
}

// Closing the window while its worker reads the database: the worker is stopped and waited for, the host told
// once, and the next Browse reads the database and lists it.
TEST_F(DatabaseWindowTest, ClosingWhileTheDatabaseIsReadOnTheWorker) {
    CDBSheet::SetReadAtOnceLimit(0);
    CDBPropertyPage1::ForgetKeptRows();
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Close");
        frame->RunCommand(ID_DB_BROWSE);
        ASSERT_NE(Sheet(), nullptr);
        ASSERT_TRUE(Sheet()->IsReading());
        const int notices = closedNotices;
        wxWindow *closed = Doc().DatabaseFrame();
        if (closeBox)
            closed->Close();
        else
            Sheet()->RunCommand(ID_DB_CLOSE);
        EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
        EXPECT_EQ(closedNotices, notices + 1);
        ASSERT_TRUE(PumpUntil([&] { return !wxTheApp->IsScheduledForDestruction(closed); }, 30000));
        PumpFor(50);
        EXPECT_EQ(closedNotices, notices + 1);
    }
    messages.clear();
    ASSERT_TRUE(Browse());
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games);
    EXPECT_TRUE(Sheet()->CheckDatabaseCurrent());
    EXPECT_TRUE(messages.empty());
}

// What the last window kept for the next one (its rows) is let go as soon as a tool starts to change the database
// (a merge, a purge), and before a window lists files that another program changed, so that it is never held beside
// what the tool or the new list makes.
TEST_F(DatabaseWindowTest, RowsKeptForTheNextWindowGoWhenAToolOrAnotherProgramChangesTheDatabase) {
    CDBPropertyPage1::ForgetKeptRows();
    const auto browseAndClose = [&]() -> std::weak_ptr<const GameListRows> {
        if (!Browse()) return {};
        std::weak_ptr<const GameListRows> rows = List()->Model().SharedRows();
        Sheet()->RunCommand(ID_DB_CLOSE);
        PumpFor(50);
        return rows;
    };
    const auto press = [](wxWindow *dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    };
    CGameDatabase other;
    other.SetPath(folder.File("Other.gdb"));
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(AddGameFileToDatabase(other, RandomGameFile(5), 0));

    std::weak_ptr<const GameListRows> kept = browseAndClose();
    ASSERT_FALSE(kept.expired()) << "kept for the next window";
    {
        CDBMergeDlg merge(frame, Doc().Database());
        merge.Show();
        merge.FileNameEdit()->SetValue(other.GetPath());
        press(&merge, 1184);
        EXPECT_TRUE(merge.IsRunning());
        EXPECT_TRUE(kept.expired()) << "a merge";
        ASSERT_TRUE(PumpUntil([&] { return !merge.IsRunning(); }, 20000));
    }
    kept = browseAndClose();
    ASSERT_FALSE(kept.expired());
    {
        CDBPurgeDlg purge(frame, Doc().Database(), 0);
        purge.Start();
        EXPECT_TRUE(kept.expired()) << "a purge";
        ASSERT_TRUE(PumpUntil([&] { return !purge.IsRunning(); }, 20000));
    }

    kept = browseAndClose();
    ASSERT_FALSE(kept.expired());
    {
        CGameDatabase program;
        program.SetPath(path);
        ASSERT_TRUE(program.Open());
        ASSERT_EQ(program.SetMarked(1, true), 1);
    }
    kes::test::WorkerGate gate;
    Doc().fillStepHook = gate.Hook();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gate.Arrivals() > 0; }, 20000));
    EXPECT_TRUE(kept.expired()) << "the files another program changed are listed anew";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games + 1);
}

// A large database read before, whose rows were not kept (a tool changed it), is read again by the window's worker
// as the first time, and the window's database lets go of its indexes meanwhile, so that they are never held twice;
// with its rows kept, the next window lists them at once.
TEST_F(DatabaseWindowTest, ALargeDatabaseReadBeforeIsReadAgainOnTheWorkerWithoutItsRows) {
    CDBSheet::SetReadAtOnceLimit(0);
    ASSERT_TRUE(Browse());
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    ASSERT_TRUE(Doc().Database().games.IsLoaded());
    CDBSheet::ForgetKeptLists();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_TRUE(Sheet()->IsReading());
    EXPECT_FALSE(Doc().Database().games.IsLoaded());
    EXPECT_EQ(Doc().Database().games.entries.capacity(), 0u) << "its memory is let go";
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games);
    EXPECT_TRUE(Sheet()->CheckDatabaseCurrent());
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_FALSE(Sheet()->IsReading());
    EXPECT_FALSE(Page()->IsFilling());
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games);
}

// A search or a player's statistics asked while the database is read on the worker, or while its games are listed:
// the run waits for the list, saying so, and then gives what a run on the filled list gives; Stop while it waits
// stops it, and nothing runs once the list is filled.
TEST_F(DatabaseWindowTest, SearchAndStatisticsAskedBeforeTheListIsFilledRunWhenItIs) {
    std::string player;
    // What each page does: its run, whether it is busy, what it shows of a run, its button and its status.
    struct Asked {
        const char *name;
        std::function<void()> start;
        std::function<bool()> busy;
        std::function<wxString()> shown;
        std::function<wxWindow *()> button;
        std::function<wxString()> status;
        const char *running;
        const char *idle;
    };
    const auto search = [&] { return dynamic_cast<CDBPropertyPage2 *>(Sheet()->Pages()->GetPage(1)); };
    const auto statistic = [&] { return dynamic_cast<CDBStatisticPage *>(Sheet()->Pages()->GetPage(2)); };
    const std::vector<Asked> pages = {
        {"search", [&] { search()->Search(false); }, [&] { return search()->IsSearching(); },
         [&] { return search()->CountText(); }, [&] { return search()->SearchButton(false); },
         [&] { return search()->StatusText(); }, "Stop searching", "Search from all games"},
        {"statistics",
         [&] {
             statistic()->InsertChartsBox()->SetValue(false);
             statistic()->PlayerBox()->SetValue(kes::ToWx(player));
             statistic()->OnGo();
         },
         [&] { return statistic()->IsBusy(); }, [&] { return statistic()->ReportEditor()->GetValue(); },
         [&] { return statistic()->FindWindow(ID_STAT_GO); }, [&] { return statistic()->StatusText(); }, "Stop", "Go"},
    };
    const auto close = [&] {
        Sheet()->RunCommand(ID_DB_CLOSE);
        PumpFor(50);
    };
    // How a Browse lists: the database read on the worker, or read at once and its games listed by the worker
    // (held at its first row until the run is asked).
    struct Listing {
        const char *name;
        bool reading;
        const char *status;
    };
    const std::vector<Listing> listings = {{"read on the worker", true, "The database is being read"},
                                           {"listed by the worker", false, "The games are being listed"}};
    for (const Asked &page : pages) {
        SCOPED_TRACE(page.name);
        CDBSheet::SetReadAtOnceLimit(4 << 20);
        ASSERT_TRUE(Browse());
        player = List()->Model().Text(0, COLUMN_RED);
        page.start();
        ASSERT_TRUE(PumpUntil([&] { return !page.busy(); }, 20000));
        const wxString expected = page.shown();
        EXPECT_NE(expected, "");
        close();
        for (const Listing &listing : listings) {
            SCOPED_TRACE(listing.name);
            CDBPropertyPage1::ForgetKeptRows();
            kes::test::WorkerGate gate;
            CDBSheet::SetReadAtOnceLimit(listing.reading ? 0 : 4 << 20);
            // The database object forgets what it read.
            if (listing.reading) Doc().Database().SetPath(path);
            Doc().fillStepHook = listing.reading ? PageStepHook() : PageStepHook(gate.Hook());
            frame->RunCommand(ID_DB_BROWSE);
            ASSERT_NE(Sheet(), nullptr);
            ASSERT_EQ(Sheet()->IsReading(), listing.reading);
            ASSERT_TRUE(Page()->IsFilling());
            page.start();
            EXPECT_TRUE(page.busy());
            EXPECT_EQ(page.button()->GetLabel(), page.running);
            EXPECT_TRUE(page.status().StartsWith(listing.status)) << page.status();
            gate.Open();
            ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling() && !page.busy(); }, 20000));
            EXPECT_EQ(page.shown(), expected);
            EXPECT_EQ(page.status(), "");
            EXPECT_EQ(page.button()->GetLabel(), page.idle);
            Doc().fillStepHook = {};
            close();
        }
        // Stop while the run waits.
        CDBPropertyPage1::ForgetKeptRows();
        CDBSheet::SetReadAtOnceLimit(0);
        Doc().Database().SetPath(path);
        frame->RunCommand(ID_DB_BROWSE);
        ASSERT_NE(Sheet(), nullptr);
        ASSERT_TRUE(Sheet()->IsReading());
        const wxString before = page.shown();
        page.start();
        page.start();
        EXPECT_FALSE(page.busy());
        EXPECT_EQ(page.status(), "Stopped.");
        EXPECT_EQ(page.button()->GetLabel(), page.idle);
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsFilling(); }, 20000));
        PumpFor(200);
        EXPECT_FALSE(page.busy());
        EXPECT_EQ(page.shown(), before);
        close();
    }
    EXPECT_TRUE(messages.empty());
}

// The next window lists the rows the last one made while the files are unchanged, without a worker; a change of the
// files (a mark) makes it list them anew.
TEST_F(DatabaseWindowTest, ALaterBrowseReusesTheRowsUntilTheFilesChange) {
    CDBPropertyPage1::ForgetKeptRows();
    std::atomic<int> steps{0};
    Doc().fillStepHook = [&steps](const kes::JobContext &) { ++steps; };
    ASSERT_TRUE(Browse());
    ASSERT_GT(steps, 0);
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    steps = 0;
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_FALSE(Page()->IsFilling());
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games);
    EXPECT_EQ(steps, 0);

    List()->SelectRow(2);
    Sheet()->RunCommand(ID_DB_MARK);
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    ASSERT_TRUE(Browse());
    EXPECT_GT(steps, 0) << "the marked index is listed anew";
    EXPECT_EQ(List()->GetItemCount(), NotedCorpus().games);
}

// The Search and Statistic pages are made after the window shows, a timer tick apart. A page made after All Games
// listed its rows (at once, from the last window's rows) still gets their names.
TEST_F(DatabaseWindowTest, APageMadeAfterTheWindowShowsGetsTheNamesListedBefore) {
    CDBPropertyPage1::ForgetKeptRows();
    ASSERT_TRUE(Browse());
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    // The rows stay kept for the next window, the names the Search page made do not.
    CDBPropertyPage2::ForgetKeptNames();
    frame->RunCommand(ID_DB_BROWSE);
    CPropertyFrame *window = Doc().DatabaseFrame();
    ASSERT_NE(window, nullptr);
    CDBSheet *sheet = window->Sheet();
    EXPECT_EQ(sheet->Pages()->GetPageCount(), 1u);
    ASSERT_FALSE(sheet->AllGamesPage()->IsFilling());
    ASSERT_TRUE(PumpUntil([&] { return sheet->Pages()->GetPageCount() == 3; }, 5000));
    auto *search = dynamic_cast<CDBPropertyPage2 *>(sheet->Pages()->GetPage(1));
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !search->IsListingNames(); }, 20000));
    EXPECT_GT(search->EventBox()->GetCount(), 0u);
}

// A record number that names no row: the status line says why and the edit shows the chosen row's ID again.
TEST_F(DatabaseWindowTest, ARecordThatIsNoRowIsExplainedAndTheEditRestored) {
    ASSERT_TRUE(Browse());
    const int games = NotedCorpus().games;
    List()->SelectRow(List()->Model().FindById("7"));
    const struct {
        std::string typed;
        std::string said;
    } cases[] = {
        {"0", "There is no record 0"},
        {"-3", "\"-3\" is not a record number"},
        {"abc", "\"abc\" is not a record number"},
        {std::to_string(games + 1), "There is no record " + std::to_string(games + 1)},
        {"99999999999", "There is no record 99999999999"},
    };
    for (const auto &c : cases) {
        Page()->RecordEdit()->ChangeValue(c.typed);
        Page()->JumpToRecord();
        EXPECT_TRUE(Page()->StatusText().StartsWith(c.said)) << c.typed << ": " << Page()->StatusText();
        EXPECT_NE(Page()->StatusText().Find(wxString::Format("1 to %d", games)), wxNOT_FOUND) << c.typed;
        EXPECT_EQ(Page()->RecordEdit()->GetValue(), "7") << c.typed;
        EXPECT_EQ(List()->SelectedGameIndex(), List()->Model().Row(List()->Model().FindById("7")).gameIndex);
    }
    Page()->RecordEdit()->ChangeValue(" 12 ");
    Page()->JumpToRecord();
    EXPECT_EQ(List()->GetItemText(List()->SelectedRow(), COLUMN_ID), "12");
    EXPECT_EQ(Page()->StatusText(), "") << "the reason goes once a record is found";
}

// The player box's list opens at the text in the box now, not at the text of its last opening.
TEST_F(DatabaseWindowTest, ThePlayerListOpensAtTheTextInTheBox) {
    CPlayerNameBox *box = SearchPagePlayerBox();
    ASSERT_NE(box, nullptr);
    Doc().DatabaseFrame()->Raise();
    PumpFor(50);
    // Typed: the text changes in the box's field only.
    const auto openedAt = [&](const wxString &text) {
        box->GetTextCtrl()->ChangeValue(text);
        box->Popup();
        PumpFor(100);
        auto *names = dynamic_cast<wxListView *>(box->GetPopupControl()->GetControl());
        const long at = names ? names->GetFirstSelected() : -1;
        const wxString shown = at >= 0 ? names->GetItemText(at) : wxString();
        box->Dismiss();
        PumpFor(50);
        return shown;
    };
    EXPECT_EQ(openedAt("*"), "*");
    EXPECT_TRUE(openedAt("Lv").Lower().StartsWith("lv")) << "opened at the text typed since";
    EXPECT_TRUE(openedAt("Hu").Lower().StartsWith("hu"));
}

// The player list closed with Escape, with Enter or by a pick opens again at the next click on its arrow, and a
// click on one of its rows picks that row; all by real input through the display. Once it is closed no popup holds
// the toolkit's grab: while one does, the toolkit drops every close request to the program's windows (a pick used
// to leave the completion list of the picked name open).
TEST_F(DatabaseWindowTest, ThePlayerListOpensAgainHoweverItWasClosed) {
    CPlayerNameBox *box = ShownPlayerBox();
    ASSERT_NE(box, nullptr);
    wxUIActionSimulator input;
    const GrabCurrent grabCurrent = GrabCurrentCall();
    ASSERT_NE(grabCurrent, nullptr);
    const auto clickArrow = [&] {
        const wxSize size = box->GetClientSize();
        input.MouseMove(box->ClientToScreen(wxPoint(size.x - box->GetButtonSize().x / 2, size.y / 2)));
        PumpFor(50);
        input.MouseClick();
        return PumpUntil([&] { return box->IsPopupShown(); }, 3000);
    };
    // A click on the third row in view picks it: the list is really on the screen and takes the pointer.
    const auto pickThirdRow = [&]() -> std::string {
        auto *names = dynamic_cast<wxListView *>(box->GetPopupControl()->GetControl());
        if (!names || names->GetItemCount() < 3) return "(no list)";
        wxRect row;
        const long third = names->GetTopItem() + 2;
        names->GetItemRect(third, row);
        const wxString name = names->GetItemText(third);
        input.MouseMove(names->ClientToScreen(row.GetPosition() + wxPoint(row.width / 3, row.height / 2)));
        PumpFor(50);
        input.MouseClick();
        if (!PumpUntil([&] { return !box->IsPopupShown(); }, 3000)) return "(still open)";
        PumpFor(200); // past the toolkit's guard against a click on the arrow right after the list closed
        if (grabCurrent()) return "a popup holds the grab";
        return box->GetValue() == name ? "picked" : ("picked " + box->GetValue() + " not " + name).ToStdString();
    };
    const std::vector<std::pair<const char *, int>> closings = {
        {"Escape", WXK_ESCAPE}, {"Enter", WXK_RETURN}, {"a pick", 0}};
    for (const auto &[how, key] : closings) {
        ASSERT_TRUE(clickArrow()) << "before closing with " << how;
        PumpFor(200);
        if (key != 0) {
            input.Char(key);
            ASSERT_TRUE(PumpUntil([&] { return !box->IsPopupShown(); }, 3000)) << how;
            PumpFor(200);
            EXPECT_EQ(grabCurrent(), nullptr) << how;
        } else {
            ASSERT_EQ(pickThirdRow(), "picked");
        }
        ASSERT_TRUE(clickArrow()) << "after closing with " << how;
        PumpFor(200);
        EXPECT_EQ(pickThirdRow(), "picked") << "after closing with " << how;
    }
}

// A name picked from the player list with Down and Enter closes the list and offers nothing more: no list is left
// open over the page, holding the pointer and the keys (the names the toolkit completes used to open on the picked
// text, and Down then went to the box behind).
TEST_F(DatabaseWindowTest, APickWithTheKeysClosesThePlayerList) {
    CPlayerNameBox *box = ShownPlayerBox();
    ASSERT_NE(box, nullptr);
    wxUIActionSimulator input;
    const GrabCurrent grabCurrent = GrabCurrentCall();
    ASSERT_NE(grabCurrent, nullptr);
    const wxSize size = box->GetClientSize();
    input.MouseMove(box->ClientToScreen(wxPoint(size.x - box->GetButtonSize().x / 2, size.y / 2)));
    PumpFor(50);
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return box->IsPopupShown(); }, 3000));
    PumpFor(200);
    auto *names = dynamic_cast<wxListView *>(box->GetPopupControl()->GetControl());
    ASSERT_NE(names, nullptr);
    const long opened = names->GetFirstSelected();
    ASSERT_GE(opened, 0);
    input.Char(WXK_DOWN);
    input.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return names->GetFirstSelected() == opened + 2; }, 3000));
    const wxString picked = names->GetItemText(opened + 2);
    input.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !box->IsPopupShown(); }, 3000));
    PumpFor(300);
    EXPECT_EQ(box->GetValue(), picked);
    EXPECT_FALSE(box->IsCompletionShown());
    EXPECT_EQ(grabCurrent(), nullptr);
    wxWindow *focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus && (focus == box || focus->GetParent() == box)) << "the keys stay in the box";
}

// The names offered under the typed text, by real keys and pointer: Down chooses, Enter takes the name and
// closes them, Escape closes them and keeps the text. While they show, nothing holds the toolkit's grab: the first
// click on "Search from all games" searches, and a close request to the main window reaches it (the toolkit's own
// completion list took the click and dropped the request).
TEST_F(DatabaseWindowTest, TypedNamesAreOfferedWithoutTakingThePointerOrCloseRequests) {
    CPlayerNameBox *box = ShownPlayerBox();
    ASSERT_NE(box, nullptr);
    auto *page = dynamic_cast<CDBPropertyPage2 *>(box->GetParent());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !page->IsListingNames(); }, 30000));
    wxUIActionSimulator input;
    const GrabCurrent grabCurrent = GrabCurrentCall();
    ASSERT_NE(grabCurrent, nullptr);
    const CNameChoices &names = box->Choices();
    const auto [first, last] = names.PrefixRange("liu");
    ASSERT_LT(first, last);
    const auto click = [&](wxWindow *window) {
        input.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
        PumpFor(50);
        input.MouseClick();
    };
    // The box's text emptied, then "liu" typed: the names offered.
    const auto type = [&] {
        click(box->GetTextCtrl());
        PumpFor(100);
        box->GetTextCtrl()->SelectAll();
        input.Text("liu");
        return PumpUntil([&] { return box->IsCompletionShown(); }, 3000);
    };

    ASSERT_TRUE(type());
    EXPECT_EQ(std::size_t(box->CompletionCount()), std::min(last - first, CPlayerNameBox::COMPLETION_LIMIT));
    EXPECT_EQ(grabCurrent(), nullptr);
    input.Char(WXK_DOWN);
    input.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return !box->CompletionChoice().empty(); }, 3000));
    const wxString second = kes::ToWx(names.At(std::min(first + 1, last - 1)));
    EXPECT_EQ(box->CompletionChoice(), second);
    wxWindow *focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus && (focus == box || focus->GetParent() == box)) << "Down stays in the box";
    input.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !box->IsCompletionShown(); }, 3000));
    EXPECT_EQ(box->GetValue(), second);

    ASSERT_TRUE(type());
    input.Char(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !box->IsCompletionShown(); }, 3000));
    EXPECT_EQ(box->GetValue(), "liu");
    EXPECT_FALSE(Doc().DatabaseFrame() == nullptr) << "Escape closes the names, not the window";

    // One click on the button while the names show: the search runs.
    ASSERT_TRUE(type());
    click(page->SearchButton(false));
    ASSERT_TRUE(PumpUntil([&] { return page->CountText().StartsWith("Total:"); }, 30000)) << page->CountText();
    EXPECT_FALSE(box->IsCompletionShown());

    // A close request to the main window while the names show reaches it (here it is refused).
    ASSERT_TRUE(type());
    int closeRequests = 0;
    const auto refuse = [&](wxCloseEvent &event) {
        ++closeRequests;
        event.Veto();
    };
    frame->Bind(wxEVT_CLOSE_WINDOW, refuse);
    using WindowClose = void (*)(void *);
    const auto windowClose = reinterpret_cast<WindowClose>(dlsym(RTLD_DEFAULT, "gtk_window_close"));
    ASSERT_NE(windowClose, nullptr);
    windowClose(frame->GetHandle());
    PumpUntil([&] { return closeRequests > 0; }, 3000);
    frame->Unbind(wxEVT_CLOSE_WINDOW, refuse);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(DatabaseWindowTest, ADatabaseThatCannotBeOpenedIsNotBrowsed) {
    Doc().Database().SetPath(folder.File("Missing.gdb"));
    messages.clear();
    frame->RunCommand(ID_DB_BROWSE);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("Could not open the database"), wxNOT_FOUND);
}

TEST_F(DatabaseWindowTest, CloseBoxAndCloseEachSendTheNoticeOnce) {
    ASSERT_TRUE(Browse());
    EXPECT_FALSE(frame->IsCommandEnabled(ID_DB_SAVE_GAME)); // no handed-over game while the window is open
    Doc().DatabaseFrame()->Close();                         // the close box
    PumpFor(50);
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_DB_SAVE_GAME));

    ASSERT_TRUE(Browse());
    // Browse again while it is open shows the same window.
    CPropertyFrame *window = Doc().DatabaseFrame();
    frame->RunCommand(ID_DB_BROWSE);
    EXPECT_EQ(Doc().DatabaseFrame(), window);
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);
    EXPECT_EQ(closedNotices, 2);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
}

TEST_F(DatabaseWindowTest, ClosingDuringASlowFill) {
    // The worker is held at its first row until its run is cancelled: the window closes while the fill runs.
    kes::test::CancelHold hold;
    Doc().fillStepHook = hold.Hook();
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return hold.Steps() > 0; }, 30000));
    EXPECT_TRUE(Page()->IsFilling());
    wxWindow *closed = Doc().DatabaseFrame();
    {
        // Closing cancels the fill before it waits for the worker; waiting first would never end.
        kes::test::Deadline deadline(std::chrono::seconds(60), "closing the window during its fill");
        closed->Close();
    }
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    // The worker stopped at its next test and nothing came after, also once the window is gone.
    EXPECT_EQ(hold.Steps(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !wxTheApp->IsScheduledForDestruction(closed); }, 30000));
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(hold.Steps(), 1);
}

TEST_F(DatabaseWindowTest, ADamagedRecordShowsWhyAndIsNotOpened) {
    ASSERT_TRUE(Browse());
    CGameDatabase &database = Doc().Database();
    // Entry 3 names a record id that is no record.
    database.games.entries[3].recordId = 1 << 28;
    ClickHeader(COLUMN_ID);
    List()->SelectRow(List()->Model().FindByGameIndex(3));
    EXPECT_EQ(Preview()->GameIndex(), 3);
    EXPECT_FALSE(Preview()->Position().LoadError().empty());
    const int pliesBefore = Doc().Game().lastEntry;
    messages.clear();
    Sheet()->RunCommand(ID_DB_OPEN);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("Could not read game 4"), wxNOT_FOUND);
    EXPECT_EQ(Doc().Game().lastEntry, pliesBefore);
    EXPECT_EQ(Doc().Flow().handOffIndex, -1);
    guitest::ExpectScreenshot(Doc().DatabaseFrame(), "database-window-damaged.png");
}

TEST_F(DatabaseWindowTest, ThePreviewShowsTheSmallChineseSetScaledToLargeCells) {
    ASSERT_TRUE(Browse());
    List()->SelectRow(0);
    ASSERT_EQ(Preview()->GameIndex(), List()->Model().Row(0).gameIndex);
    Preview()->RunCommand(CPreviewWnd::CMD_FIRST); // all 32 pieces
    // Strong red: the faces of the small set's red discs; the western set has red letters on light discs.
    const auto redPixels = [](const wxBitmap &bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
        return count;
    };
    const wxRect area(0, 0, 9 * 40 + 12, 10 * 40 + 12); // cells of 40 pixels, where the set is 17 wide
    wxBitmap preview(area.GetSize(), 24);
    {
        wxMemoryDC dc(preview);
        Preview()->DrawBoardArea(dc, area);
    }
    wxBitmap western(area.GetSize(), 24);
    {
        wxMemoryDC dc(western);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CBoardDrawer drawer;
        drawer.BuildScaledImages(37);
        drawer.DrawSmallBoard(dc, wxRect(6, 6, 9 * 40, 10 * 40), Preview()->Position().Cells(), NO_MOVE);
    }
    const int red = redPixels(preview);
    EXPECT_GT(red, 16 * 37 * 37 / 5) << "every red piece a red disc";
    EXPECT_GT(red, 2 * redPixels(western));
    guitest::EnsurePngHandler();
    preview.ConvertToImage().SaveFile(guitest::ArtefactPath("database-preview-large.png"), wxBITMAP_TYPE_PNG);
}

// The note dialog drawn: between the text before the tab that starts `after` and the text after it the line is
// blank, as wide as the layout made the tab.
::testing::AssertionResult TabIsDrawnWide(CDBNoteDlg &dialog, const wxString &after) {
    dialog.Show();
    PumpFor(50);
    const long tab = dialog.Editor()->GetValue().Find(after);
    wxRect before, behind;
    if (tab < 1 || !dialog.Editor()->GetCaretPositionForIndex(tab - 1, before) ||
        !dialog.Editor()->GetCaretPositionForIndex(tab, behind))
        return ::testing::AssertionFailure() << "no tab before \"" << after.Mid(1) << '"';
    if (behind.x - before.x < 8) return ::testing::AssertionFailure() << "the tab takes no room";
    const std::string shot = guitest::ArtefactPath("database-note-tab.png");
    const bool drawn = guitest::DrawWindowToPng(dialog.Editor(), shot);
    dialog.Hide();
    if (!drawn) return ::testing::AssertionSuccess() << "not drawn here";
    guitest::EnsurePngHandler();
    const wxImage image(shot, wxBITMAP_TYPE_PNG);
    int ink = 0;
    for (int y = behind.y; y < behind.GetBottom() && y < image.GetHeight(); ++y)
        for (int x = before.x + 3; x < behind.x - 3 && x < image.GetWidth(); ++x)
            ink += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
    if (ink > 0) return ::testing::AssertionFailure() << "text drawn in the tab's room (" << ink << " dark pixels)";
    return ::testing::AssertionSuccess();
}

TEST_F(DatabaseWindowTest, NoteDialog) {
    ASSERT_TRUE(Browse());
    {
        CDBNoteDlg plain(Sheet(), Doc().Database().ReadNote());
        const wxString text = plain.Editor()->GetValue();
        EXPECT_NE(text.Find("The master games."), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find("{braces}"), wxNOT_FOUND) << text;
        EXPECT_NE(text.Find("\there"), wxNOT_FOUND) << text;
        EXPECT_TRUE(TabIsDrawnWide(plain, "\there"));
        EXPECT_NE(text.Find(wxString::FromUTF8("caf\xC3\xA9")), wxNOT_FOUND) << text;
    }
    {
        // The note of the report: a tab after a short first word of a line.
        CDBNoteDlg tabbed(Sheet(), "First line\nSecond line\twith a tab");
        EXPECT_TRUE(TabIsDrawnWide(tabbed, "\twith"));
    }
    const std::string rich = "\n{\\rtf1\\ansi {\\b Master games} of the twentieth century.\\par Second line\\par}";
    CDBNoteDlg dialog(Sheet(), rich);
    const wxString text = dialog.Editor()->GetValue();
    EXPECT_NE(text.Find("Master games of the twentieth century."), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find("rtf1"), wxNOT_FOUND) << text;
    // "Master games" is bold.
    wxRichTextAttr bold;
    ASSERT_TRUE(dialog.Editor()->GetStyle(text.Find("Master games") + 2, bold));
    EXPECT_EQ(bold.GetFontWeight(), wxFONTWEIGHT_BOLD);
    dialog.Show();
    guitest::ExpectScreenshot(&dialog, "database-note.png");
    dialog.Hide();
}

} // namespace

TEST_F(DatabaseWindowTest, HelpShowsThePageOfTheDatabaseWindow) {
    ASSERT_TRUE(Browse());
    Sheet()->Pages()->SetSelection(1); // Search
    frame->GetView()->SetFocus();      // the main window's help would be another page
    Sheet()->RunCommand(ID_DB_HELP);
    wxHtmlHelpController *help = frame->HelpController();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return help->GetFrame() && help->GetFrame()->IsShown(); }, 10000));
    wxHtmlWindow *html = help->GetFrame()->GetHelpWindow()->GetHtmlWindow();
    EXPECT_TRUE(html->GetOpenedPage().EndsWith(":database.html")) << html->GetOpenedPage();
    EXPECT_EQ(html->GetOpenedAnchor(), "browse");
    EXPECT_TRUE(messages.empty());
}

// The database path is the document's: taken from the settings when the document is made, shown in the window's
// title, and handed back to the settings (for the profile) whenever it changes; the window does not outlive it.
TEST_F(DatabaseWindowTest, TheDatabasePathComesFromTheSettingsAndGoesBackToThem) {
    CloseFrame();
    settings.m_strName = path;
    ASSERT_TRUE(OpenFrame(wxSize(900, 700)));
    EXPECT_EQ(Doc().DatabasePath(), path);
    ASSERT_TRUE(Browse());
    EXPECT_EQ(Doc().DatabaseFrame()->GetTitle(), "Game database - [" + path + "]");
    Sheet()->RunCommand(ID_DB_CLOSE);
    PumpFor(50);

    const std::string other = folder.File("Other.gdb");
    Doc().SetDatabasePath(other);
    EXPECT_EQ(Doc().DatabasePath(), other);
    EXPECT_EQ(settings.m_strName, other) << "the settings have each new path as it is set";

    // A new path while the window is open: the window, whose list names the old database's games, closes.
    Doc().SetDatabasePath(path);
    ASSERT_TRUE(Browse());
    Doc().SetDatabasePath(other);
    PumpFor(50);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    CloseFrame();
    EXPECT_EQ(settings.m_strName, other);
}

} // namespace database_test
