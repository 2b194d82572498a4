// The Search and Statistic pages of the database window, through Kes's real frame under Xvfb, on the
// master-games corpus: a search by side and result, the total, a search within the result, Stop searching,
// the opening match; a player's report with its sections and pictures, without pictures, Copy, a name not in
// the list, and closing the window during a run. Screenshots of both pages go to build/gui-artefacts.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "controls/RemarkEdit.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/DatabaseSearch.h"
#include "database/GameList.h"
#include "database/NameMatch.h"
#include "database/PlayerStatistics.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/DateField.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/NameListBox.h"
#include "database/ui/PlayerNameBox.h"
#include "platform/JobThread.h"
#include "platform/MemoryProfile.h"
#include "platform/Rtf.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/Text.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/DatabaseFrameFixture.h"
#include "tests/support/DatabasePages.h"
#include "tests/support/Deadline.h"
#include "tests/support/WorkerGate.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace database_test {
using guitest::Press;
using guitest::PumpFor;
using guitest::PumpUntil;
using guitest::ShowPage;

namespace {

// An event named in Windows-1252 (not UTF-8): the list shows it converted, the games hold its bytes.
const std::string CODE_PAGE_EVENT = "Caf\xE9 Open";

// The corpus imported once per run, every fifth game dated, the results a third each red's win, black's win and
// none; every 97th game's event CODE_PAGE_EVENT.
const guitest::CorpusDatabase &Corpus() {
    static const guitest::CorpusDatabase corpus([](std::size_t i, CGameFile &file) {
        file.header.result = int(i % 3) == 0 ? 3 : int(i % 3) == 1 ? 5 : 1;
        if (i % 97 == 5) file.header.event = CODE_PAGE_EVENT;
    });
    return corpus;
}

class DatabasePagesTest : public guitest::DatabaseFrameFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(Corpus().path.empty()) << "no corpus database: " << Corpus().why;
        DatabaseFrameFixture::SetUp();
        OpenOnCopyOf(Corpus());
        if (HasFatalFailure()) return;
        frame->RunCommand(ID_DB_BROWSE);
        ASSERT_NE(Sheet(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !Sheet()->AllGamesPage()->IsFilling(); }, 20000));
        ASSERT_EQ(Sheet()->AllGamesPage()->GameList()->GetItemCount(), Corpus().games);
    }

    CDBPropertyPage2 *SearchPage() { return ShowPage<CDBPropertyPage2>(*Sheet(), "Search"); }
    CDBStatisticPage *StatisticPage() { return ShowPage<CDBStatisticPage>(*Sheet(), "Statistic"); }
    bool SearchAndWait(CDBPropertyPage2 *page, bool fromResult) {
        Press(page->SearchButton(fromResult));
        return PumpUntil([&] { return !page->IsSearching(); }, 20000);
    }
    // A row of the All Games list as it shows it.
    struct ShownRow {
        std::array<std::string, GAME_LIST_COLUMNS> texts;
    };
    int CountAllGames(const std::function<bool(const ShownRow &)> &test) {
        int count = 0;
        const CGameListModel &model = Sheet()->AllGamesPage()->GameList()->Model();
        for (int i = 0; i < model.Count(); ++i) {
            ShownRow row;
            for (int column = 0; column < GAME_LIST_COLUMNS; ++column)
                row.texts[std::size_t(column)] = model.Text(i, column);
            count += test(row);
        }
        return count;
    }
};

TEST_F(DatabasePagesTest, SearchBySideAndResultThenWithinTheResult) {
    CDBPropertyPage2 *page = SearchPage();
    ASSERT_NE(page, nullptr);
    // The defaults, chosen by their text.
    EXPECT_EQ(page->PlayerBox()->GetValue(), "*");
    EXPECT_EQ(page->EventBox()->GetStringSelection(), "*");
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Search from all games");
    EXPECT_TRUE(page->ReadCriteria().dateFrom.empty());
    EXPECT_TRUE(page->ReadCriteria().dateTo.empty());

    page->Check(ID_SEARCH_RED)->SetValue(false);
    page->Check(ID_SEARCH_DRAW)->SetValue(false);
    page->Check(ID_SEARCH_LOST)->SetValue(false);
    ASSERT_TRUE(SearchAndWait(page, false));
    CGameListCtrl *list = page->GameList();
    const int blackWins = CountAllGames([](const ShownRow &row) { return row.texts[COLUMN_RESULT] == "L"; });
    ASSERT_GT(blackWins, 0);
    ASSERT_EQ(list->GetItemCount(), blackWins);
    for (int i = 0; i < list->GetItemCount(); ++i)
        ASSERT_EQ(list->GetItemText(i, COLUMN_RESULT), "L") << i;
    EXPECT_EQ(page->CountText(), wxString::Format("Total: %d", blackWins));
    EXPECT_EQ(page->StatusText(), "");
    EXPECT_TRUE(page->SearchButton(true)->IsEnabled());
    list->ClickColumn(COLUMN_RED);
    list->SelectRow(0);
    PumpFor(50);
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "database-search.png");

    // Within the result: one player's games of it.
    const std::string name = "Lv Qin";
    page->PlayerBox()->SetValue(kes::ToWx(name));
    page->Check(ID_SEARCH_RED)->SetValue(true);
    ASSERT_TRUE(SearchAndWait(page, true));
    const int expected = CountAllGames([&](const ShownRow &row) {
        return row.texts[COLUMN_RESULT] == "L" && row.texts[COLUMN_BLACK] == name; // the player's wins as blue
    });
    ASSERT_GT(expected, 0);
    EXPECT_EQ(list->GetItemCount(), expected);
    EXPECT_EQ(page->CountText(), wxString::Format("Total: %d", expected));

    // From all games again: the sort arrow goes and every game of the criteria comes back.
    page->PlayerBox()->SetValue("*");
    ASSERT_TRUE(SearchAndWait(page, false));
    EXPECT_EQ(list->Model().SortColumn(), -1);
    EXPECT_EQ(list->GetItemCount(), CountAllGames([](const ShownRow &row) { return row.texts[COLUMN_RESULT] != "D"; }))
        << "any player, either side, Win only: every won game";
}

// The Event list: its names sorted by a worker and kept for the next window while the files are unchanged; keys
// typed into it (real ones, through the display) choose as a list box's do; the search reads the chosen name's own
// bytes, so an event named in another code page is found.
TEST_F(DatabasePagesTest, TheEventListIsMadeOnceAnswersKeysAndFindsTheChosenEvent) {
    CDBPropertyPage2 *page = SearchPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !page->IsListingNames(); }, 30000));
    CNameListBox *events = page->EventBox();
    const std::vector<std::string> expected = SearchEventChoices(Doc().Database());
    ASSERT_EQ(events->GetCount(), expected.size());
    EXPECT_EQ(events->Names().Names(), expected);
    EXPECT_EQ(events->GetStringSelection(), "*");
    EXPECT_EQ(page->ReadCriteria().event, "*");

    // Keys: letters typed one after the other go to the first name with them; Home, End, the arrows.
    events->SetFocus();
    PumpFor(100);
    wxWindow *focus = wxWindow::FindFocus();
    ASSERT_TRUE(focus && (focus == events || focus->GetParent() == events)) << "the keys go to the list";
    wxUIActionSimulator keys;
    const auto chosenAfter = [&](int key) {
        keys.Char(key);
        PumpFor(100);
        return events->GetSelection();
    };
    EXPECT_EQ(chosenAfter(WXK_END), int(expected.size()) - 1);
    EXPECT_EQ(chosenAfter(WXK_HOME), 0);
    EXPECT_EQ(chosenAfter(WXK_DOWN), 1);
    const auto [cafe, afterCafe] = events->Names().PrefixRange("ca");
    ASSERT_LT(cafe, afterCafe);
    keys.Text("ca");
    PumpFor(100);
    EXPECT_EQ(events->GetSelection(), int(cafe)) << events->GetStringSelection();
    EXPECT_EQ(chosenAfter(WXK_UP), int(cafe) - 1);

    // The event in another code page, chosen: its games are found.
    const int codePage = events->Names().Find(CODE_PAGE_EVENT);
    ASSERT_NE(codePage, -1);
    events->SetSelection(codePage);
    EXPECT_EQ(events->GetStringSelection(), kes::ToWx(CODE_PAGE_EVENT));
    EXPECT_EQ(page->ReadCriteria().event, CODE_PAGE_EVENT);
    ASSERT_TRUE(SearchAndWait(page, false));
    const int games =
        CountAllGames([](const ShownRow &row) { return row.texts[COLUMN_EVENT].rfind(CODE_PAGE_EVENT, 0) == 0; });
    ASSERT_GT(games, 0);
    EXPECT_EQ(page->GameList()->GetItemCount(), games);

    // The next window has the names at once, the same ones, with the default chosen.
    const CNameChoices *made = &events->Names();
    Sheet()->RunCommand(ID_DB_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return Doc().DatabaseFrame() == nullptr; }, 10000));
    frame->RunCommand(ID_DB_BROWSE);
    ASSERT_NE(Sheet(), nullptr);
    page = SearchPage();
    EXPECT_FALSE(page->IsListingNames());
    EXPECT_EQ(&page->EventBox()->Names(), made);
    EXPECT_EQ(page->EventBox()->GetStringSelection(), "*");
}

// A search of all games walks them in the All Games list's order: the result shows that sort's arrow, a search
// within it keeps it, and a click on that header turns it round as on any sorted list.
// The name column is as wide as the widest of the longest names, wherever they lie in the list.
TEST(NameListBox, TheColumnFitsTheLongestNames) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "names", wxDefaultPosition, wxSize(300, 300));
    auto *box = new CNameListBox(frame, wxID_ANY, wxSize(200, 200));
    frame->Show();
    const std::string longest = "Championship of the " + std::string(60, 'W');
    for (const std::size_t at : {std::size_t(0), std::size_t(17), std::size_t(39)}) {
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i)
            names.push_back("Name " + std::string(std::size_t(i % 23), 'x'));
        names[at] = longest;
        box->SetNames(std::make_shared<CNameChoices>(names));
        EXPECT_GE(box->GetColumnWidth(0), box->GetTextExtent(kes::ToWx(longest)).x) << "longest at " << at;
    }
    box->SetNames(std::make_shared<CNameChoices>());
    EXPECT_EQ(box->GetCount(), 0u);
    frame->Destroy();
    PumpFor(20);
}

TEST_F(DatabasePagesTest, AResultOfAllGamesShowsTheSortItCameIn) {
    CGameListCtrl *all = Sheet()->AllGamesPage()->GameList();
    all->ClickColumn(COLUMN_RED);
    all->ClickColumn(COLUMN_RED);
    ASSERT_EQ(all->GetSortIndicator(), COLUMN_RED);
    ASSERT_FALSE(all->IsAscendingSortIndicator());
    CDBPropertyPage2 *page = SearchPage();
    ASSERT_NE(page, nullptr);
    page->Check(ID_SEARCH_DRAW)->SetValue(false);
    ASSERT_TRUE(SearchAndWait(page, false));
    CGameListCtrl *list = page->GameList();
    ASSERT_GT(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetSortIndicator(), COLUMN_RED);
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    for (int i = 1; i < list->GetItemCount(); ++i)
        ASSERT_GE(list->GetItemText(i - 1, COLUMN_RED).Lower(), list->GetItemText(i, COLUMN_RED).Lower()) << i;
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "database-search-sorted-result.png");

    page->Check(ID_SEARCH_LOST)->SetValue(false);
    ASSERT_TRUE(SearchAndWait(page, true));
    EXPECT_EQ(list->GetSortIndicator(), COLUMN_RED);
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    list->ClickColumn(COLUMN_RED);
    EXPECT_EQ(list->GetSortIndicator(), COLUMN_RED);
    EXPECT_TRUE(list->IsAscendingSortIndicator());
    for (int i = 1; i < list->GetItemCount(); ++i)
        ASSERT_LE(list->GetItemText(i - 1, COLUMN_RED).Lower(), list->GetItemText(i, COLUMN_RED).Lower()) << i;
}

TEST_F(DatabasePagesTest, DatesAreTypedAsTheListShowsThemOrInTheLocalesForm) {
    CDBPropertyPage2 *page = SearchPage();
    ASSERT_NE(page, nullptr);
    Doc().DatabaseFrame()->Raise();
    PumpFor(100);
    wxUIActionSimulator keys;
    // Typed into the field, then the focus goes on to the next control; `byKeys` false sets the text and reads it
    // as leaving the field does (quicker).
    const auto type = [&](CDateField *field, const char *text, bool byKeys) {
        field->ChangeValue(byKeys ? "" : text);
        if (byKeys) {
            field->SetFocus();
            PumpFor(30);
            keys.Text(text);
            PumpFor(30);
            page->LengthFrom()->SetFocus();
            PumpFor(60);
        } else {
            field->Check();
        }
    };
    const struct {
        const char *typed;
        const char *shown; // nullptr: refused, the text kept and the hint shown
        bool byKeys;
    } cases[] = {
        {"1990-01-01", "1990-01-01", true}, // the list's form
        {"1/2/90", "1990-01-02", true},     // the locale's (month first here), a two-digit year of the 1900s
        {"12/31/05", "2005-12-31", false},  // and of the 2000s
        {"2/30/1999", nullptr, true},       {"199O-01-01", nullptr, false}, {"", "", false},
    };
    for (const auto &c : cases) {
        type(page->DateFrom(), c.typed, c.byKeys);
        const wxString shown = page->DateFrom()->GetValue();
        if (c.shown) {
            EXPECT_EQ(shown, c.shown) << c.typed;
            EXPECT_FALSE(page->DateFrom()->HasHint()) << c.typed;
            EXPECT_EQ(page->ReadCriteria().dateFrom, c.shown) << c.typed;
        } else {
            EXPECT_EQ(shown, c.typed) << "a text that is no date is kept for mending";
            EXPECT_TRUE(page->DateFrom()->HasHint()) << c.typed;
        }
    }

    // A text that is no date starts no search and says why.
    type(page->DateTo(), "31.31.1999", false);
    ASSERT_TRUE(page->DateTo()->HasHint());
    Press(page->SearchButton(false));
    EXPECT_FALSE(page->IsSearching());
    EXPECT_EQ(page->StatusText(), CDateField::Hint());
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Search from all games");
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "database-search-date-hint.png");

    // A range of the 1990s finds the dated games of the 1990s and those without a date.
    type(page->DateFrom(), "1990-01-01", false);
    type(page->DateTo(), "12/31/99", false);
    ASSERT_TRUE(SearchAndWait(page, false));
    const int expected = CountAllGames([](const ShownRow &row) {
        const std::string &date = row.texts[COLUMN_TIME];
        return date.empty() || (date >= "1990-01-01" && date <= "1999-12-31");
    });
    EXPECT_EQ(page->GameList()->GetItemCount(), expected);
    EXPECT_LT(expected, Corpus().games);
}

TEST_F(DatabasePagesTest, StopSearchingStops) {
    kes::test::WorkerGate gate;
    CDBPropertyPage2 *page = SearchPage();
    page->SetSearchStepHook(gate.Hook());
    Press(page->SearchButton(false));
    ASSERT_TRUE(page->IsSearching());
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Stop searching");
    EXPECT_FALSE(page->SearchButton(true)->IsEnabled());
    // Stopped while the worker is held at its first game.
    ASSERT_TRUE(PumpUntil([&] { return gate.Arrivals() > 0; }, 5000));
    Press(page->SearchButton(false));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsSearching(); }, 5000));
    page->SetSearchStepHook({});
    EXPECT_LT(page->GameList()->GetItemCount(), Corpus().games);
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Search from all games");
    EXPECT_TRUE(page->SearchButton(true)->IsEnabled());
    EXPECT_EQ(page->CountText(), wxString::Format("Total: %d", page->GameList()->GetItemCount()));
}

TEST_F(DatabasePagesTest, OpeningMatchOfTheBoardGame) {
    CDBPropertyPage2 *page = SearchPage();
    page->MatchChoice()->SetValue(true);
    // An empty board game: the message, no search.
    ASSERT_TRUE(SearchAndWait(page, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Search: Could not continue:\nThe current board started from setup board or its length is "
                           "smaller than 2 moves!");
    EXPECT_EQ(page->GameList()->GetItemCount(), 0);
    EXPECT_EQ(page->SearchButton(false)->GetLabel(), "Search from all games");

    // The first game of the corpus on the board: it and every game opening the same way are found.
    CGameListCtrl *all = Sheet()->AllGamesPage()->GameList();
    Sheet()->Pages()->SetSelection(0);
    all->SelectRow(all->Model().FindById("1"));
    Sheet()->RunCommand(ID_DB_OPEN);
    const int plies = Doc().Game().lastEntry;
    ASSERT_GE(plies, 4);
    page = SearchPage();
    ASSERT_TRUE(SearchAndWait(page, false));
    CGameListCtrl *list = page->GameList();
    ASSERT_GE(list->GetItemCount(), 1);
    bool foundItself = false;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const wxString match = list->GetItemText(i, COLUMN_MATCH);
        long count = 0;
        ASSERT_TRUE(match.BeforeFirst('M').ToLong(&count)) << match;
        EXPECT_GE(count, 4);
        if (list->GetItemText(i, COLUMN_ID) == "1") {
            foundItself = true;
            EXPECT_EQ(match, wxString::Format("%d", plies));
        }
    }
    EXPECT_TRUE(foundItself) << list->GetItemText(0, COLUMN_ID) << " " << list->GetItemText(0, COLUMN_MATCH) << " of "
                             << list->GetItemCount() << ", plies " << plies;
}

TEST_F(DatabasePagesTest, StatisticsReportWithChartsCopyAndWithout) {
    CDBStatisticPage *page = StatisticPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Sheet()->FindWindow(ID_DB_OPEN)->IsEnabled());
    CRemarkEdit *editor = page->ReportEditor();
    const auto pictures = [&] {
        int count = 0;
        for (const auto &paragraph : editor->GetDocument().paragraphs)
            for (const auto &run : paragraph.runs)
                count += run.picture.has_value();
        return count;
    };

    // A name that is not in the list (found so by the worker while the names are not sorted).
    page->PlayerBox()->SetValue("Nobody Here");
    page->OnGo();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Name is not found: Please select one name from the box");
    EXPECT_FALSE(page->IsBusy());

    // Typed in another case: the list's spelling is used.
    page->PlayerBox()->SetValue("lv qin");
    page->OnGo();
    EXPECT_TRUE(page->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    EXPECT_EQ(page->PlayerBox()->GetValue(), "Lv Qin");
    const std::string text = kes::FromWx(editor->GetValue());
    for (const char *section : {"STATISTICS", "Player: Lv Qin", "GENERAL", "OPENING", "AVERAGE PIECES", "OPPONENTS",
                                "TIMELINE"})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
    EXPECT_EQ(text.find("chart1"), std::string::npos) << "the words are replaced by the pictures";
    EXPECT_EQ(pictures(), 3);
    EXPECT_EQ(page->StatusText(), "");
    editor->SetSize(editor->GetSize()); // lays the pictures out before the shot
    guitest::SaveScreenshot(Doc().DatabaseFrame(), "database-statistic.png");

    // Copy: the report as RTF and as plain text.
    page->OnCopy();
    if (const auto rtf = kes::ReadClipboardRtf()) {
        kes::RichDocument copied;
        EXPECT_TRUE(kes::ReadRtf(*rtf, copied).ok);
        EXPECT_NE(copied.PlainText().find("Player: Lv Qin"), std::string::npos);
        wxClipboardLocker locker;
        wxTextDataObject plain;
        ASSERT_TRUE(wxTheClipboard->GetData(plain));
        EXPECT_NE(kes::FromWx(plain.GetText()).find("TIMELINE"), std::string::npos);
    }

    // Without charts: no pictures and no chart words.
    page->InsertChartsBox()->SetValue(false);
    page->OnGo();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(kes::FromWx(editor->GetValue()).find("chart"), std::string::npos);
    EXPECT_NE(kes::FromWx(editor->GetValue()).find("OPPONENTS"), std::string::npos);
}

// The statistics run on a worker: the window answers while they count, Go reads Stop and stops them, and the
// report shown a part at a time is the report the statistics write.
TEST_F(DatabasePagesTest, StatisticsCountOnAWorkerTheWindowAnswersAndStopStops) {
    CDBStatisticPage *page = StatisticPage();
    auto *go = static_cast<wxButton *>(page->FindWindow(ID_STAT_GO));
    EXPECT_FALSE(page->PlayerBox()->HasChoices()) << "the names are read when the box first needs them";
    kes::test::WorkerGate gate;
    page->SetStatisticsStepHook(gate.Hook());
    page->PlayerBox()->SetValue("HU RongHua");
    page->OnGo();
    ASSERT_TRUE(page->IsBusy());
    EXPECT_EQ(go->GetLabel(), "Stop");
    // The window's own events are served while the worker is held at its first row.
    ASSERT_TRUE(PumpUntil([&] { return gate.Arrivals() > 0; }, 30000));
    bool answered = false;
    page->CallAfter([&] { answered = true; });
    ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000));
    EXPECT_TRUE(page->IsBusy());
    Press(go);
    EXPECT_EQ(go->GetLabel(), "Go");
    EXPECT_EQ(page->StatusText(), "Stopped.");
    // The worker ends at its next row; the page is busy until the worker's last post has run.
    gate.Open();
    EXPECT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    EXPECT_EQ(page->StatusText(), "Stopped.");
    EXPECT_EQ(page->ReportEditor()->GetValue(), "") << "a stopped run writes nothing";

    // A whole run, without pictures: the editor holds the report as the statistics write it.
    page->SetStatisticsStepHook({});
    page->InsertChartsBox()->SetValue(false);
    page->OnGo();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    CGameDatabase database;
    database.SetPath(path);
    ASSERT_TRUE(database.Open());
    CPlayerStatistics statistics;
    ASSERT_TRUE(CollectStatistics(*database.MakeReader(), Sheet()->AllGamesPage()->GameList()->Model().Rows(),
                                  "HU RongHua", statistics, {}));
    const kes::RichDocument expected = statistics.Report("HU RongHua", false);
    const kes::RichDocument shown = page->ReportEditor()->GetDocument();
    EXPECT_GT(expected.paragraphs.size(), 2 * std::size_t(8)) << "a report of several parts";
    EXPECT_EQ(shown.PlainText(), expected.PlainText());
    EXPECT_EQ(go->GetLabel(), "Go");
    EXPECT_EQ(page->StatusText(), "");
}

// Go before the names are sorted: the worker finds the typed name among the rows' names and the window sorts none;
// the box and the report are those of a run with the sorted names at hand, and a name not among them is refused.
TEST_F(DatabasePagesTest, StatisticsBeforeTheNamesAreSortedFindTheSameNameAndReport) {
    CDBStatisticPage *page = StatisticPage();
    CPlayerNameBox *box = page->PlayerBox();
    page->InsertChartsBox()->SetValue(false);
    const auto run = [&](const char *typed) {
        box->SetValue(typed);
        page->OnGo();
        EXPECT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
        return std::pair(kes::FromWx(box->GetValue()), page->ReportEditor()->GetDocument().PlainText());
    };
    CDBPropertyPage2::ForgetKeptNames();
    ASSERT_FALSE(Sheet()->HasPlayerChoices());
    const auto before = run("lv qin");
    EXPECT_FALSE(box->HasChoices()) << "the window sorted the players";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(before.first, "Lv Qin");
    EXPECT_NE(before.second.find("Player: Lv Qin"), std::string::npos) << before.second;

    CDBPropertyPage2::ForgetKeptNames();
    const auto nobody = run("Nobody Here");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Name is not found: Please select one name from the box");
    EXPECT_EQ(nobody.second, before.second) << "a refused name leaves the report";
    EXPECT_EQ(page->StatusText(), "");

    box->Choices();
    EXPECT_EQ(run("lv qin"), before);
    EXPECT_EQ(messages.size(), 1u);
}

// The player box: a typed prefix is offered the names that begin with it, and the list opens at the text.
TEST_F(DatabasePagesTest, PlayerBoxFindsTypedNamesAndOpensAtTheText) {
    CDBPropertyPage2 *search = SearchPage();
    CPlayerNameBox *box = search->PlayerBox();
    EXPECT_EQ(box->GetValue(), "*");
    const CNameChoices &names = box->Choices();
    const auto [first, last] = names.PrefixRange("liu");
    ASSERT_LT(first, last);
    for (std::size_t i = first; i < last; ++i)
        EXPECT_EQ(AsciiLowerCopy(names.At(i)).rfind("liu", 0), 0u) << names.At(i);
    EXPECT_GE(box->FindName("lv qin"), 0);
    box->SetValue("LIU");
    box->Popup();
    PumpFor(100);
    auto *list = dynamic_cast<wxListView *>(box->GetPopupControl()->GetControl());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), long(names.Count()));
    EXPECT_EQ(list->GetFirstSelected(), long(first));
    box->Dismiss();
    PumpFor(50);
}

TEST_F(DatabasePagesTest, PageDownAndUpGoThroughTheWholeReportPastTheTallChart) {
    CDBStatisticPage *page = StatisticPage();
    page->PlayerBox()->SetValue("HU RongHua"); // the most games, so the most openings and the tallest chart
    page->OnGo();
    ASSERT_TRUE(PumpUntil([&] { return !page->IsBusy(); }, 30000));
    CRemarkEdit *editor = page->ReportEditor();
    editor->SetFocus();
    PumpFor(100);
    const auto top = [&] {
        int x = 0, y = 0, unitX = 1, unitY = 1;
        editor->GetViewStart(&x, &y);
        editor->GetScrollPixelsPerUnit(&unitX, &unitY);
        return y * unitY;
    };
    const auto atEnd = [&] { return top() + editor->GetClientSize().y >= editor->GetVirtualSize().y - 20; };
    ASSERT_GT(editor->GetVirtualSize().y, 3 * editor->GetClientSize().y) << "a report of several pages";
    ASSERT_EQ(top(), 0);
    wxUIActionSimulator keys;
    int presses = 0;
    for (int last = -1; !atEnd() && presses < 60; ++presses) {
        last = top();
        keys.Char(WXK_PAGEDOWN);
        PumpFor(20);
        if (top() <= last) break; // stuck
    }
    EXPECT_TRUE(atEnd()) << "stuck at " << top() << " of " << editor->GetVirtualSize().y << " after " << presses;
    for (int i = 0; i < 60 && top() > 0; ++i) {
        keys.Char(WXK_PAGEUP);
        PumpFor(20);
    }
    EXPECT_EQ(top(), 0);
}

TEST_F(DatabasePagesTest, ClosingDuringARunNeitherCrashesNorWritesLater) {
    // Both workers are held at their first row until their run is cancelled: the window closes while they run,
    // and closing cancels them before it waits for them.
    kes::test::CancelHold statisticsHold, searchHold;
    CDBStatisticPage *page = StatisticPage();
    page->SetStatisticsStepHook(statisticsHold.Hook());
    page->PlayerBox()->SetValue("Lv Qin");
    page->OnGo();
    ASSERT_TRUE(page->IsBusy());
    CDBPropertyPage2 *search = SearchPage();
    search->SetSearchStepHook(searchHold.Hook());
    Press(search->SearchButton(false));
    ASSERT_TRUE(search->IsSearching());
    ASSERT_TRUE(PumpUntil([&] { return statisticsHold.Steps() > 0 && searchHold.Steps() > 0; }, 30000));
    wxWindow *closed = Doc().DatabaseFrame();
    {
        kes::test::Deadline deadline(std::chrono::seconds(60), "closing the window during its runs");
        Sheet()->RunCommand(ID_DB_CLOSE);
    }
    EXPECT_EQ(statisticsHold.Steps(), 1);
    EXPECT_EQ(searchHold.Steps(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !wxTheApp->IsScheduledForDestruction(closed); }, 30000));
    EXPECT_EQ(closedNotices, 1);
    EXPECT_EQ(Doc().DatabaseFrame(), nullptr);
}

} // namespace

} // namespace database_test
