// The database browser through its real frame under Xvfb: the database path from the profile, Browse with the
// database window on the viewer's own game, a game opened onto the board with its caption, stepping back,
// another database selected while the window is open, the Search page's opening match on the viewer's board
// and the Statistic page's report.
#include "controls/MoveListCtrl.h"
#include "controls/RemarkEdit.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseSearch.h"
#include "database/GameDatabase.h"
#include "database/GameList.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSelectDlg.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PlayerNameBox.h"
#include "database/ui/PreviewWnd.h"
#include "draw/BoardDrawer.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/Text.h"
#include "viewers/ViewerShell.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/lumo/LumoView.h"
#include "viewers/ui/ViewerCommands.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/DatabasePages.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/ModalDialogVisit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ToolkitWorkArea.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <map>
#include <tuple>

// Xlib's macros last, after every other header.
#include "tests/support/OpenInFront.h"

namespace database_test {

namespace {

// A database of the first `count` corpus games, the first with a comment.
int MakeCorpusDatabase(const std::string &path, std::size_t count, std::string &why) {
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
        ASSERT_EQ(MakeCorpusDatabase(first, 12, why), 12) << "no corpus database: " << why;
        ASSERT_EQ(MakeCorpusDatabase(second, 5, why), 5) << "no corpus database: " << why;
        // Lumo's own message boxes and those of the database window's pages.
        modal.AnswerBoxes([this](const wxString &text, const wxString &caption, long) {
            messages.push_back(caption + ": " + text);
            return wxOK;
        });
        profile.WriteString("DB", "Name", first);
        frame = new CLumoFrame(profile, "");
        frame->Show();
        frame->Doc().OnNewDocument();
        guitest::PumpFor(50);
    }
    void TearDown() override {
        if (frame) {
            frame->Close(true);
            wxTheApp->ProcessIdle();
            guitest::PumpFor(20);
        }
    }
    CLumoDoc &Doc() { return frame->Doc(); }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // The window's sheet with every page made (the window makes its later pages a timer tick apart).
    CDBSheet *Sheet() {
        CDBSheet *sheet = Doc().DatabaseFrame()->Sheet();
        sheet->MakeEveryPage();
        return sheet;
    }
    bool Browse() {
        Command(viewers::ID_BROWSE_DATABASE);
        if (!Doc().DatabaseFrame()) return false;
        return guitest::PumpUntil([&] { return !Sheet()->AllGamesPage()->IsFilling(); }, 20000);
    }
    void OpenGame(int gameIndex) {
        Sheet()->Pages()->SetSelection(0);
        CGameListCtrl *list = Sheet()->AllGamesPage()->GameList();
        list->SelectRow(list->Model().FindByGameIndex(gameIndex));
        guitest::PumpFor(20);
        Sheet()->OpenSelectedGame();
    }
    // Another database, through "Select database" (which closes the window), then Browse.
    bool SwitchTo(const std::string &path) {
        modal.AnswerDialogs(guitest::ModalAnswers::Only<CDBSelectDlg>([path](CDBSelectDlg &dialog) {
            dialog.NameEdit()->ChangeValue(path);
            return static_cast<int>(wxID_OK);
        }));
        Command(viewers::ID_SELECT_DATABASE);
        modal.AnswerDialogs(guitest::ModalAnswers::Show);
        guitest::PumpFor(20);
        return Doc().DatabasePath() == path && Browse();
    }
    template <typename Page> Page *FindPage(const wxString &title) { return guitest::ShowPage<Page>(*Sheet(), title); }
    bool SearchAndWait(CDBPropertyPage2 *page) {
        guitest::Press(page->SearchButton(false));
        return guitest::PumpUntil([&] { return !page->IsSearching(); }, 20000);
    }
    // The Search list as game index -> Match text.
    static std::map<int, std::string> Found(CDBPropertyPage2 *page) {
        std::map<int, std::string> found;
        const CGameListModel &model = page->GameList()->Model();
        for (int i = 0; i < model.Count(); ++i)
            found[model.Row(i).gameIndex] = model.Text(i, COLUMN_MATCH);
        return found;
    }

    ScratchFolder folder;
    std::string first;
    std::string second;
    kes::MemoryProfile profile;
    guitest::ModalAnswers modal;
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

    guitest::SaveScreenshot(window, "lumo-database-window.png");
    Command(wxID_UNDO);
    EXPECT_EQ(game.CurrentPly(), game.EndPly() - 1);
    Command(viewers::ID_GO_FIRST);
    EXPECT_EQ(game.CurrentPly(), 0);
    Command(viewers::ID_GO_LAST);
    EXPECT_EQ(game.CurrentPly(), game.EndPly());
    guitest::SaveScreenshot(frame, "lumo-main.png");

    // The first game's comment.
    OpenGame(0);
    EXPECT_EQ(Doc().Game().Header().comment, "A fine attack");
    EXPECT_NE(Doc().Caption().find("(NA)"), std::string::npos) << Doc().Caption();
    // New: a new board with neither the caption nor the comment of the game that was.
    Command(wxID_NEW);
    EXPECT_EQ(Doc().Game().EndPly(), 0);
    EXPECT_EQ(Doc().Caption(), "");
    {
        wxClientDC dc(frame->View());
        EXPECT_EQ(frame->View()->ShownComment(dc), "");
    }

    // Closing the window tells the document.
    window->Close(true);
    guitest::PumpFor(20);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
    ASSERT_TRUE(Browse());
    EXPECT_NE(Doc().DatabaseFrame(), nullptr);
}

TEST_F(LumoFrameTest, OpenShowsTheGameInFrontOfTheWindowAt1024x768) {
    guitest::ExpectOpenShowsTheGameInFrontAt1024x768(
        frame, [&]() -> wxTopLevelWindow * { return Browse() ? Doc().DatabaseFrame() : nullptr; },
        [&] {
            OpenGame(3);
            EXPECT_GT(Doc().Game().EndPly(), 0);
        },
        "lumo-open-from-database-1024x768.png");
}

TEST_F(LumoFrameTest, TheMoveListShowsTheCurrentMoveOfEachGame) {
    ASSERT_TRUE(Browse());
    CMoveListCtrl *list = frame->View()->MoveList();
    // The current move's row is in the list, and below the last row no more than a line is left empty.
    const auto expectCurrentMoveShown = [&](const char *when) {
        const MoveListLayout &layout = list->Layout();
        const int height = list->GetClientSize().y;
        const int ply = Doc().Game().CurrentPly();
        if (ply == 0) {
            EXPECT_EQ(list->ScrollPosition(), 0) << when;
        } else {
            const wxRect row = list->PlyRect(ply - 1);
            EXPECT_GE(row.GetTop(), 0) << when;
            EXPECT_LE(row.GetBottom(), height) << when;
        }
        const int bottom = layout.rects.empty() ? 0 : layout.rects.back().bottom;
        EXPECT_LE(list->ScrollPosition() * layout.lineHeight, std::max(0, bottom - height) + layout.lineHeight) << when;
    };
    // The longest and the shortest of the games.
    const GameListRows &rows = Sheet()->AllGamesPage()->GameList()->Model().Rows();
    const auto byLength = [](const GameListRow &a, const GameListRow &b) { return a.PlyCount() < b.PlyCount(); };
    const int longest = std::max_element(rows.begin(), rows.end(), byLength)->gameIndex;
    const int shortest = std::min_element(rows.begin(), rows.end(), byLength)->gameIndex;
    OpenGame(longest);
    ASSERT_GT(list->ScrollPosition(), 0) << "a game longer than the list";
    expectCurrentMoveShown("the long game at its end");
    Command(viewers::ID_GO_FIRST);
    expectCurrentMoveShown("Go First");
    Command(viewers::ID_GO_LAST);
    expectCurrentMoveShown("Go Last");
    for (int i = 0; i < 8; ++i)
        Command(wxID_UNDO);
    expectCurrentMoveShown("Undo");
    Command(viewers::ID_GO_LAST);
    OpenGame(shortest);
    expectCurrentMoveShown("the short game after the long one");
    Command(viewers::ID_GO_FIRST);
    expectCurrentMoveShown("Go First in the short game");
}

TEST_F(LumoFrameTest, AnIndexThatFailedToOpenCountsNoPlayers) {
    ASSERT_TRUE(Browse());
    EXPECT_NE(Sheet()->Summary().Find("Total games:\t12\n"), wxNOT_FOUND) << Sheet()->Summary();
    Doc().DatabaseFrame()->Close(true);
    guitest::PumpFor(20);
    // The games index emptied beside a data file that holds games: the open fails after the players were read.
    fs::resize_file(CGameDatabase::IndexPath(first, 1), 0);
    ASSERT_TRUE(Browse());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 0);
    EXPECT_NE(Sheet()->Summary().Find("Total games:\t0\nTotal players:\t0\n"), wxNOT_FOUND) << Sheet()->Summary();
}

TEST_F(LumoFrameTest, SelectingAnotherDatabaseWithTheWindowOpen) {
    ASSERT_TRUE(Browse());
    OpenGame(8);
    modal.AnswerDialogs(guitest::ModalAnswers::Only<CDBSelectDlg>([this](CDBSelectDlg &dialog) {
        dialog.NameEdit()->ChangeValue(second);
        return static_cast<int>(wxID_OK);
    }));
    Command(viewers::ID_SELECT_DATABASE);
    guitest::PumpFor(20);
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

TEST_F(LumoFrameTest, BrowsingAgainReadsTheFilesAgain) {
    // Kes adds a game while Lumo's window is closed: the next window lists it.
    ASSERT_TRUE(Browse());
    Doc().DatabaseFrame()->Close(true);
    guitest::PumpFor(20);
    std::string why;
    std::vector<CGameFile> files = CorpusGameFiles(why);
    ASSERT_GT(files.size(), 12u);
    {
        CGameDatabase kes;
        kes.SetPath(first);
        ASSERT_EQ(AddGameFileToDatabase(kes, files[12], 0), 1) << kes.GetLastError();
    }
    ASSERT_TRUE(Browse());
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 13);
    OpenGame(12);
    EXPECT_EQ(Doc().Game().EndPly(), files[12].moveCount);
    Doc().DatabaseFrame()->Close(true);
    guitest::PumpFor(20);

    // A database missing at the first Browse and made afterwards.
    const std::string later = folder.File("Later.gdb");
    ASSERT_TRUE(SwitchTo(later));
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 0);
    // It says so: the files are missing, not damaged.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Pelk: Could not open the database " + later + ".\n")) << messages[0];
    EXPECT_NE(messages[0].find("does not exist"), wxString::npos) << messages[0];
    messages.clear();
    Doc().DatabaseFrame()->Close(true);
    guitest::PumpFor(20);
    ASSERT_EQ(MakeCorpusDatabase(later, 3, why), 3);
    ASSERT_TRUE(Browse());
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 3);
}

TEST_F(LumoFrameTest, TextsTooLongForTheirBoxesEndInAnEllipsisAndShowWholeAsTip) {
    std::string why;
    std::vector<CGameFile> files = CorpusGameFiles(why);
    ASSERT_FALSE(files.empty());
    CGameFile file = files[0];
    file.header.name[1] = "Red Player With A Name Far Too Long For The Caption Box";
    file.header.name[0] = "Blue";
    file.header.comment = "A comment\r\nof two lines that together run well past the right end of the comment box";
    const std::string path = folder.File("Long.gdb");
    {
        CGameDatabase database;
        database.SetPath(path);
        ASSERT_EQ(AddGameFileToDatabase(database, file, 0), 1) << database.GetLastError();
    }
    ASSERT_TRUE(SwitchTo(path));
    OpenGame(0);
    CLumoView *view = frame->View();
    wxClientDC dc(view);
    const wxString caption = kes::ToWx(Doc().Caption());
    const wxString comment = "A comment  of two lines that together run well past the right end of the comment box";
    // The caption shortens the long name and keeps the result and the second player; the comment is cut at its end.
    const wxString shownCaption = view->ShownCaption(dc);
    const wxString result = " (" + wxString(LumoResultText(file.header.result)) + ") ";
    EXPECT_TRUE(shownCaption.EndsWith("..." + result + "Blue")) << shownCaption;
    EXPECT_TRUE(caption.StartsWith(shownCaption.BeforeFirst('.'))) << shownCaption;
    const wxString shownComment = view->ShownComment(dc);
    EXPECT_TRUE(shownComment.EndsWith("...")) << shownComment;
    EXPECT_TRUE(comment.StartsWith(shownComment.Left(shownComment.size() - 3))) << shownComment;
    for (const auto &[shown, whole, box] : {std::tuple{shownCaption, caption, view->CaptionBox()},
                                            std::tuple{shownComment, comment, view->CommentBox()}}) {
        ASSERT_NE(shown, whole);
        EXPECT_LE(dc.GetTextExtent(shown).x, box.width - 8) << shown;
        // The mouse over the box shows the whole text.
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(box.GetPosition() + wxPoint(10, 10));
        view->GetEventHandler()->ProcessEvent(move);
        EXPECT_EQ(view->GetToolTipText(), whole);
    }
    // Off the boxes no tip; a caption that fits shows whole and has none.
    wxMouseEvent away(wxEVT_MOTION);
    away.SetPosition(wxPoint(2, view->GetClientSize().y - 2));
    view->GetEventHandler()->ProcessEvent(away);
    EXPECT_EQ(view->GetToolTipText(), "");
    guitest::SaveScreenshot(frame, "lumo-long-texts.png");
    ASSERT_TRUE(SwitchTo(first));
    OpenGame(0);
    EXPECT_EQ(view->ShownComment(dc), "A fine attack");
    wxMouseEvent over(wxEVT_MOTION);
    over.SetPosition(view->CommentBox().GetPosition() + wxPoint(10, 10));
    view->GetEventHandler()->ProcessEvent(over);
    EXPECT_EQ(view->GetToolTipText(), "");
}

TEST_F(LumoFrameTest, ADamagedDatabaseSaysWhyItsListIsEmpty) {
    // A games index cut short, as a broken copy leaves it.
    const std::string index = CGameDatabase::IndexPath(first, 1);
    fs::resize_file(index, fs::file_size(index) / 2);
    ASSERT_TRUE(Browse());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Pelk: Could not open the database " + first + ".\n")) << messages[0];
    EXPECT_GT(messages[0].size(), first.size() + 38) << "the reason follows";
    EXPECT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), 0);
}

TEST_F(LumoFrameTest, FlipRotateAndCopy) {
    ASSERT_TRUE(Browse());
    OpenGame(1);
    Command(viewers::ID_FLIP);
    EXPECT_EQ(Doc().Drawer().mirrored, 1);
    Command(viewers::ID_ROTATE);
    EXPECT_EQ(Doc().Drawer().rotated, 1);
    EXPECT_TRUE(Doc().Copy());
}

namespace {

uint16_t RecordMove(MoveCode move) {
    return static_cast<uint16_t>(MoveFrom(move) << 8 | MoveTo(move));
}

// The opening match worked out from the game files alone: the stored games whose first two plies are the board
// game's (else its mirror's), longer than `length` plies, repeating at least `length` of its plies.
std::map<int, std::string> ExpectedMatches(const std::vector<CGameFile> &files, const std::vector<uint16_t> &board,
                                           int length) {
    std::map<int, std::string> expected;
    for (std::size_t j = 0; j < files.size(); ++j) {
        const CGameFile &file = files[j];
        if (file.moveCount < 2 || board.size() < 2) continue;
        const auto same = [&](int i, bool mirrored) {
            const uint16_t stored = RecordMove(file.moves[i]);
            return stored == (mirrored ? MirrorRecordMove(board[std::size_t(i)]) : board[std::size_t(i)]);
        };
        bool mirrored = false;
        if (!(same(0, false) && same(1, false))) {
            if (!(same(0, true) && same(1, true))) continue;
            mirrored = true;
        }
        int plies = 0;
        while (plies < file.moveCount && plies < int(board.size()) && same(plies, mirrored))
            ++plies;
        if (file.moveCount > length && plies >= length)
            expected[int(j)] = std::to_string(plies) + (mirrored ? "M" : "");
    }
    return expected;
}

} // namespace

TEST_F(LumoFrameTest, OpeningMatchOfTheGameOnLumosBoard) {
    // Enough corpus games that openings repeat.
    std::string why;
    std::vector<CGameFile> files = CorpusGameFiles(why);
    const std::size_t count = std::min<std::size_t>(files.size(), 80);
    files.resize(count);
    const std::string many = folder.File("Many.gdb");
    ASSERT_EQ(MakeCorpusDatabase(many, count, why), int(count));
    ASSERT_TRUE(SwitchTo(many));
    CDBPropertyPage2 *page = FindPage<CDBPropertyPage2>("Search");
    ASSERT_NE(page, nullptr);
    // The match length box gets the room its buttons and digits need; both search buttons lie inside the page.
    EXPECT_GE(page->MatchLength()->GetSize().x, page->MatchLength()->GetBestSize().x);
    for (bool fromResult : {false, true}) {
        wxButton *button = page->SearchButton(fromResult);
        EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << button->GetLabel();
        EXPECT_LE(button->GetScreenRect().GetRight(), Sheet()->Pages()->GetScreenRect().GetRight()) << fromResult;
    }
    page->MatchChoice()->SetValue(true);

    // A new board without moves: the message, no search, the list emptied.
    ASSERT_TRUE(SearchAndWait(page));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Search: Could not continue:\nThe current board started from setup board or its length is "
                           "smaller than 2 moves!");
    EXPECT_EQ(page->GameList()->GetItemCount(), 0);
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Search from all games");
    EXPECT_TRUE(page->SearchButton(true)->IsEnabled());

    // The game whose opening most others share, opened onto the board.
    int chosen = 0;
    std::size_t most = 0;
    for (int j = 0; j < int(count); ++j) {
        std::vector<uint16_t> plies;
        for (int i = 0; i < files[j].moveCount; ++i)
            plies.push_back(RecordMove(files[j].moves[i]));
        const std::size_t matches = ExpectedMatches(files, plies, 4).size();
        if (matches > most) most = matches, chosen = j;
    }
    ASSERT_GE(most, 2u) << "the corpus's first games share no opening";
    OpenGame(chosen);
    const CViewerGame &game = Doc().Game();
    std::vector<uint16_t> board;
    for (int i = 0; i < files[chosen].moveCount; ++i)
        board.push_back(RecordMove(files[chosen].moves[i]));
    ASSERT_EQ(game.EndPly(), int(board.size()));
    page = FindPage<CDBPropertyPage2>("Search");
    ASSERT_TRUE(SearchAndWait(page));
    const std::map<int, std::string> expected = ExpectedMatches(files, board, 4);
    EXPECT_EQ(Found(page), expected);
    EXPECT_EQ(Found(page)[chosen], std::to_string(game.EndPly())) << "the game finds itself, every ply matching";
    EXPECT_EQ(page->CountText(), wxString::Format("Total: %d", int(expected.size())));
    EXPECT_EQ(messages.size(), 1u);
    // The Opening column makes room: the Match column shows without scrolling.
    int right = 0;
    for (int c = 0; c <= COLUMN_MATCH; ++c)
        right += page->GameList()->GetColumnWidth(c);
    EXPECT_LE(right, page->GameList()->GetClientSize().x);
    page->GameList()->SelectRow(0);
    guitest::PumpFor(50);
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "lumo-search.png");

    // Stepped back on the board: the plies taken back still count, as in Kes.
    Command(viewers::ID_GO_FIRST);
    ASSERT_EQ(game.CurrentPly(), 0);
    ASSERT_TRUE(SearchAndWait(page));
    EXPECT_EQ(Found(page), expected);

    // A longer match length narrows the result to the games repeating that many plies.
    page->MatchLength()->SetValue(8);
    ASSERT_TRUE(SearchAndWait(page));
    EXPECT_EQ(Found(page), ExpectedMatches(files, board, 8));

    // Moves played by the user on a new board: the chosen game's first six plies mirrored find it with "M".
    page->MatchLength()->SetValue(4);
    Command(wxID_NEW);
    ASSERT_EQ(Doc().Game().EndPly(), 0);
    std::vector<uint16_t> mirroredBoard;
    for (int i = 0; i < 6 && i < int(board.size()); ++i) {
        const uint16_t move = MirrorRecordMove(board[std::size_t(i)]);
        Doc().Game().MakeMoveWithText(MoveCode((move >> 8) << 7 | (move & 0xFF)));
        Doc().Game().SwapSide();
        mirroredBoard.push_back(move);
    }
    ASSERT_EQ(Doc().Game().EndPly(), 6);
    ASSERT_TRUE(SearchAndWait(page));
    const std::map<int, std::string> found = Found(page);
    EXPECT_EQ(found, ExpectedMatches(files, mirroredBoard, 4));
    if (board[0] != MirrorRecordMove(board[0]) || board[1] != MirrorRecordMove(board[1])) {
        EXPECT_EQ(found.count(chosen) ? found.at(chosen) : "", "6M");
    }
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(LumoFrameTest, StatisticPageReportsAPlayersGames) {
    std::string why;
    std::vector<CGameFile> files = CorpusGameFiles(why);
    files.resize(12);
    ASSERT_TRUE(Browse());
    CDBStatisticPage *page = FindPage<CDBStatisticPage>("Statistic");
    ASSERT_NE(page, nullptr);

    // The player of the most games of the fixture, counted from the stored games (results are i % 7).
    std::map<std::string, int> gamesOf;
    for (const CGameFile &file : files)
        for (int side : {0, 1})
            ++gamesOf[file.header.name[side]];
    const std::string name =
        std::max_element(gamesOf.begin(), gamesOf.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    int tally[2][4] = {}; // [blue, red][games, wins, draws, losses]
    int plies = 0, shortest = 1000, longest = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool red = files[i].header.name[1] == name;
        if (!red && files[i].header.name[0] != name) continue;
        const int result = int(i % 7);
        const bool redWon = result == 3 || result == 4, redLost = result == 5 || result == 6;
        const int outcome = redWon ? (red ? 1 : 3) : redLost ? (red ? 3 : 1) : 2;
        ++tally[red][0];
        ++tally[red][outcome];
        plies += files[i].moveCount;
        shortest = std::min(shortest, files[i].moveCount);
        longest = std::max(longest, files[i].moveCount);
    }
    const int games = tally[0][0] + tally[1][0];
    ASSERT_GE(games, 1);

    page->PlayerBox()->SetValue(kes::ToWx(name));
    page->OnGo();
    ASSERT_TRUE(guitest::PumpUntil([&] { return !page->IsBusy(); }, 30000));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string text = kes::FromWx(page->ReportEditor()->GetValue());
    const auto has = [&](const std::string &part) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    };
    for (const char *section : {"STATISTICS", "GENERAL", "OPENING", "AVERAGE PIECES", "OPPONENTS"})
        has(section);
    has("Player: " + name);
    const int wins = tally[0][1] + tally[1][1], draws = tally[0][2] + tally[1][2], losses = tally[0][3] + tally[1][3];
    has("All games: " + std::to_string(games) + "; Win: " + std::to_string(wins) + " (");
    has("); Draw: " + std::to_string(draws) + " (");
    has("); Loss: " + std::to_string(losses) + " (");
    has("Play red side (move 1st): All game " + std::to_string(tally[1][0]) + "; Win " + std::to_string(tally[1][1]) +
        " (");
    has("Play blue side (move 2nd): All games " + std::to_string(tally[0][0]) + "; Win " + std::to_string(tally[0][1]) +
        " (");
    has("Average moves per game: " + std::to_string((plies / games) / 2 + 1) +
        "; The shortest game: " + std::to_string((shortest + 1) / 2) +
        " moves; The longest game: " + std::to_string((longest + 1) / 2) + " moves");
    EXPECT_EQ(text.find("chart"), std::string::npos) << "the words are replaced by the pictures";
    EXPECT_EQ(page->StatusText(), "");
    page->ReportEditor()->SetSize(page->ReportEditor()->GetSize());
    guitest::PumpFor(50);
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "lumo-statistic.png");
}

// Lumo's dialogs take the one path of the programs' modal dialogs: on a 1024 x 768 screen the choice of a
// database with its chooser, and the About box, lie within it.
TEST_F(LumoFrameTest, SelectDatabaseAndAboutLieOnASmallScreen) {
    guitest::SetToolkitWorkArea(dialogvisit::SMALL_SCREEN);
    modal.AnswerDialogs(guitest::ModalAnswers::Show);
    dialogvisit::ExpectOnTheSmallScreen("Select database",
                                        dialogvisit::VisitDialogs([&] { Command(viewers::ID_SELECT_DATABASE); }), 2);
    dialogvisit::ExpectOnTheSmallScreen("About", dialogvisit::VisitDialogs([&] { Command(wxID_ABOUT); }), 1);
    guitest::SetToolkitWorkArea(wxRect());
}

// On a 1024 x 768 screen the database window lies within the work area wherever Lumo's main window stands: it is
// centred over the main window and then moved inside.
TEST_F(LumoFrameTest, TheDatabaseWindowLiesWithinTheWorkAreaWhereverTheMainWindowStands) {
    guitest::SetToolkitWorkArea(dialogvisit::SMALL_SCREEN);
    const wxPoint places[] = {{0, 0}, {0, 300}, {500, 400}, {-200, 500}, {600, -100}};
    for (const wxPoint &place : places) {
        frame->Move(place);
        guitest::PumpFor(20);
        ASSERT_TRUE(Browse());
        CPropertyFrame *window = Doc().DatabaseFrame();
        const wxRect rect = window->GetScreenRect();
        EXPECT_TRUE(dialogvisit::SMALL_SCREEN.Contains(rect))
            << "main window at " << place.x << "," << place.y << ": database window at " << rect.x << "," << rect.y
            << " " << rect.width << "x" << rect.height;
        window->Close(true);
        guitest::PumpFor(20);
    }
    guitest::SetToolkitWorkArea(wxRect());
}

// At 1024 wide the All Games status beside the record count has no room for a long message: it goes under the count
// and is read whole, in Lumo's database window as in Kes's (the same window).
TEST_F(LumoFrameTest, TheListStatusIsReadWholeAt1024Wide) {
    ASSERT_TRUE(Browse());
    Doc().DatabaseFrame()->SetSize(wxSize(1024, 700));
    guitest::PumpFor(50);
    {
        std::string why;
        const std::vector<CGameFile> files = CorpusGameFiles(why);
        ASSERT_FALSE(files.empty()) << why;
        CGameDatabase other;
        other.SetPath(first);
        ASSERT_EQ(AddGameFileToDatabase(other, files[0], 0), 1) << other.GetLastError();
    }
    EXPECT_FALSE(Sheet()->CheckDatabaseCurrent());
    CDBPropertyPage1 *page = Sheet()->AllGamesPage();
    ASSERT_TRUE(guitest::PumpUntil([&] { return !page->IsFilling(); }, 20000));
    guitest::PumpFor(50);
    auto *status = dynamic_cast<wxStaticText *>(page->FindWindow(1167));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetLabel(), "Another program changed the database: list read again.");
    const int width = status->GetTextExtent(status->GetLabel()).x;
    EXPECT_GE(status->GetSize().x, width) << "the text is cut";
    EXPECT_LE(status->GetPosition().x + width, page->GetClientSize().x);
    EXPECT_LE(status->GetRect().GetBottom(), page->GetClientSize().y);
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "lumo-status-1024.png");
}

} // namespace database_test
