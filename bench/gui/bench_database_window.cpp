// The database window where the user meets it, under a display (Xvfb): Kes's and Lumo's real frames on a
// database of 100,000 games with 15,000 or 50,000 player names, and on one of 1,000,000 games with 145,000; about
// one event name for every seven games, as a collector's merge of many archives holds (the master games repeated,
// the players and events renamed; made once with the core's import and kept in the build folder).
// Measured: the time from the Browse command until the window answers and until the list is filled, the Search
// page's lists hold their names and every page answers (the first Browse, which reads the files, and a later one),
// a sort by a column, the first opening of the player list, the time of a player's statistics (about 50,000 and
// 1,200 games), a merge of 100,000 games and a purge of 10,000 marked ones until Cancel has stopped them; and for
// each, the longest stretch in which the window's event loop did not run (a 10 ms timer records the gaps between
// its ticks), and the program's resident memory once the lists are filled. These start the window afresh for each
// measure; the session benchmarks (BM_Session, bench/gui/DatabaseSession.h) go through a user's whole session in
// one process: Browse, sorts, a search, statistics, Merge, Purge and Browse again. Run by hand:
// xvfb-run -a build/bin/bench_database_window (not part of the tests); the million-game database takes minutes to
// make the first time.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "bench/RenamedGames.h"
#include "bench/gui/DatabaseSession.h"
#include "bench/gui/GuiBench.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/NameListBox.h"
#include "database/ui/PlayerNameBox.h"
#include "engine/BookMaker.h"
#include "game/GameFile.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/ui/ViewerCommands.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using guibench::DatabaseCopy;
using guibench::GapMeter;
using guibench::MemoryMb;
using guibench::PumpFor;
using guibench::PumpUntil;
using guibench::RoundTrip;

namespace {

constexpr int GAMES = 100000;
constexpr int MILLION = 1000000;
// The player kept in every other game, and one kept in about one game in 82.
const char *const BIG_PLAYER = "HU RongHua";
const char *const MIDDLE_PLAYER = "LIU DaHua";

// The database of `count` games with `players` + 1 distinct names: red in every even game is BIG_PLAYER, red
// in every 82nd odd one MIDDLE_PLAYER, every other name one of `players` - 1 names made of a corpus name and a
// number, spread over the games; the event of each game one of `count` / 7 names made likewise of a corpus event
// and a number, held in one of `count` / 50 places. Every game dated (1980-2019), results a third each. Made
// once in the build folder; the path, empty when the corpus is missing.
std::string WindowDatabase(int players, int count = GAMES) {
    const int events = std::max(1, count / 7);
    const int sites = std::max(1, count / 50);
    const fs::path folder = fs::path(KES_BENCH_DATA_DIR);
    const fs::path file = folder / ("window-" + std::to_string(count) + "-" + std::to_string(players) + "-e" +
                                    std::to_string(events) + "-s" + std::to_string(sites) + ".gdb");
    const fs::path done = fs::path(file).replace_extension(".done");
    if (fs::exists(done)) return file.string();
    const std::vector<CGameFile> &games = CorpusGames();
    if (games.empty()) return {};
    std::set<std::string> distinct;
    for (const CGameFile &game : games)
        for (const std::string &name : game.header.name)
            if (name != BIG_PLAYER && name != MIDDLE_PLAYER) distinct.insert(name);
    const std::vector<std::string> bases(distinct.begin(), distinct.end());
    const auto pooled = [&](long slot) {
        const long k = (slot * 7919L) % (players - 1);
        return bases[std::size_t(k) % bases.size()] + " " + std::to_string(k / long(bases.size()));
    };
    std::set<std::string> distinctEvents;
    for (const CGameFile &game : games)
        if (!game.header.event.empty()) distinctEvents.insert(game.header.event);
    if (distinctEvents.empty()) distinctEvents.insert("Open");
    const std::vector<std::string> eventBases(distinctEvents.begin(), distinctEvents.end());
    const auto eventOf = [&](long game) {
        const long k = (game * 7919L) % events;
        return eventBases[std::size_t(k) % eventBases.size()] + " " + std::to_string(k / long(eventBases.size()));
    };
    fs::create_directories(folder);
    for (int n = 0; n < 4; ++n)
        fs::remove(n == 0 ? file : fs::path(CGameDatabase::IndexPath(file.string(), n)));
    CGameDatabase db;
    db.SetPath(file.string());
    db.Create();
    db.BeginBatch();
    for (int i = 0; i < count; ++i) {
        CGameFile game = games[std::size_t(i) % games.size()];
        game.header.name[1] = i % 2 == 0 ? BIG_PLAYER : i % 82 == 1 ? MIDDLE_PLAYER : pooled(2L * i);
        game.header.name[0] = pooled(2L * i + 1);
        game.header.event = eventOf(i);
        game.header.place = SiteOfEvent((i * 7919L) % events, sites);
        game.header.result = i % 3 == 0 ? 3 : i % 3 == 1 ? 5 : 1;
        game.header.date = PackDate(1980 + i % 40, 1 + i % 12, 1 + i % 28);
        AddGameFileToDatabase(db, game, 0);
    }
    if (!db.EndBatch()) return {};
    std::FILE *mark = std::fopen(done.c_str(), "w");
    if (mark) std::fclose(mark);
    return file.string();
}

// The list shows the order of its last header click.
bool SortDone(CGameListCtrl *list) {
    return !list->IsSorting() && list->Model().SortColumn() == list->SortColumn();
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A run started from the event loop (a button's work), until it is no longer busy and the window has answered:
// its time and the longest gap of the event loop meanwhile.
struct RunTimes {
    double seconds = 0;
    double gapMs = 0;
    bool ok = false;
};

RunTimes TimeRun(wxWindow *window, const std::function<void()> &start, const std::function<bool()> &busy) {
    RunTimes times;
    GapMeter meter;
    const auto begun = Clock::now();
    meter.Begin();
    bool started = false;
    window->CallAfter([&] {
        start();
        started = true;
    });
    times.ok = PumpUntil([&] { return started && !busy(); }, 600000) && RoundTrip(window);
    times.seconds = Seconds(Clock::now() - begun);
    times.gapMs = meter.End();
    return times;
}

CDBPropertyPage2 *SearchPageOf(CDBSheet *sheet) {
    wxNotebook *pages = sheet->Pages();
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *search = dynamic_cast<CDBPropertyPage2 *>(pages->GetPage(i))) return search;
    return nullptr;
}

// The Search page's event list holds the database's names (a database has at least "*" and "(NoEvent)").
bool EventsListed(CDBSheet *sheet) {
    CDBPropertyPage2 *search = SearchPageOf(sheet);
    return !search || search->EventBox()->GetCount() > 0;
}

// The window's pages: "Search" and "Statistic" shown in turn, each answering before the next.
bool ShowEveryPage(CDBSheet *sheet) {
    wxNotebook *pages = sheet->Pages();
    for (size_t i = 1; i < pages->GetPageCount(); ++i) {
        pages->SetSelection(i);
        if (!RoundTrip(sheet)) return false;
    }
    pages->SetSelection(0);
    return RoundTrip(sheet);
}

// Kes's frame, shown, with the database as its database.
struct KesWindows : guibench::KesFrame {
    explicit KesWindows(const std::string &path) : KesFrame(wxSize(1200, 900), wxYES, 200) {
        if (frame) frame->GetDocument()->Database().SetPath(path);
    }
    CDBSheet *Sheet() {
        CPropertyFrame *window = frame->GetDocument()->DatabaseFrame();
        return window ? window->Sheet() : nullptr;
    }
    // Browse, until the list is filled.
    bool Browse() {
        frame->CallAfter([this] { frame->RunCommand(ID_DB_BROWSE); });
        return PumpUntil([&] { return Sheet() && !Sheet()->AllGamesPage()->IsFilling(); }, 900000);
    }
    void CloseWindow() {
        if (CDBSheet *sheet = Sheet()) sheet->RunCommand(ID_DB_CLOSE);
        PumpUntil([&] { return Sheet() == nullptr; }, 10000);
        PumpFor(50);
    }
};

// One Browse as the user meets it: from the command until the window answers, and until its list is filled and
// every page has answered; the longest gap of the event loop meanwhile.
struct BrowseTimes {
    double shown = 0;
    double filled = 0;
    double gapMs = 0;
    double rssMb = 0;
    bool ok = false;
};

BrowseTimes TimeBrowse(wxWindow *frame, const std::function<void()> &browse, const std::function<CDBSheet *()> &sheet) {
    BrowseTimes times;
    GapMeter meter;
    const auto start = Clock::now();
    meter.Begin();
    frame->CallAfter(browse);
    if (!PumpUntil([&] { return sheet() && sheet()->IsShownOnScreen(); }, 900000) || !RoundTrip(sheet())) {
        meter.End();
        return times;
    }
    times.shown = Seconds(Clock::now() - start);
    // Filled: the All Games rows and the Search page's names; every page has answered since.
    if (!PumpUntil([&] { return !sheet()->AllGamesPage()->IsFilling() && EventsListed(sheet()); }, 900000) ||
        !ShowEveryPage(sheet())) {
        meter.End();
        return times;
    }
    times.filled = Seconds(Clock::now() - start);
    times.gapMs = meter.End();
    times.rssMb = MemoryMb("VmRSS");
    times.ok = true;
    return times;
}

// The first iteration reads the files (the path set anew), as the first Browse does; the later ones Browse again
// after the window was closed.
void ReportBrowses(benchmark::State &state, const std::vector<BrowseTimes> &runs, int games) {
    double laterShown = 0, laterFilled = 0, firstGap = 0, laterGap = 0, laterRss = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        (i == 0 ? firstGap : laterGap) = std::max(i == 0 ? firstGap : laterGap, runs[i].gapMs);
        if (i > 0) {
            laterShown = std::max(laterShown, runs[i].shown), laterFilled += runs[i].filled;
            laterRss = std::max(laterRss, runs[i].rssMb);
        }
    }
    if (runs.empty()) return;
    state.counters["first_shown_s"] = runs[0].shown;
    state.counters["first_filled_s"] = runs[0].filled;
    state.counters["first_gap_ms"] = firstGap;
    state.counters["first_rss_mb"] = runs[0].rssMb;
    if (runs.size() > 1) {
        state.counters["later_shown_s"] = laterShown;
        state.counters["later_filled_s"] = laterFilled / double(runs.size() - 1);
        state.counters["later_gap_ms"] = laterGap;
        state.counters["later_rss_mb"] = laterRss;
    }
    state.counters["games"] = games;
}

void BM_KesBrowse(benchmark::State &state) {
    const int games = state.range(1) ? int(state.range(1)) : GAMES;
    const std::string path = WindowDatabase(int(state.range(0)), games);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    KesWindows kes(path);
    if (!kes.frame) {
        state.SkipWithError("Kes's frame could not be made");
        return;
    }
    std::vector<BrowseTimes> runs;
    double rss = 0;
    for (auto _ : state) {
        if (runs.empty()) kes.frame->GetDocument()->Database().SetPath(path);
        const BrowseTimes times = TimeBrowse(
            kes.frame, [&kes] { kes.frame->RunCommand(ID_DB_BROWSE); }, [&kes] { return kes.Sheet(); });
        if (!times.ok) {
            state.SkipWithError("the window did not fill in time");
            return;
        }
        runs.push_back(times);
        state.SetIterationTime(times.filled);
        PumpFor(300);
        rss = std::max(rss, MemoryMb("VmRSS"));
        kes.CloseWindow();
    }
    ReportBrowses(state, runs, games);
    state.counters["rss_open_mb"] = rss;
    state.counters["peak_mb"] = MemoryMb("VmHWM");
}
BENCHMARK(BM_KesBrowse)
    ->Args({15000, 0})
    ->Args({50000, 0})
    ->Args({145000, MILLION})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LumoBrowse(benchmark::State &state) {
    const int games = state.range(1) ? int(state.range(1)) : GAMES;
    const std::string path = WindowDatabase(int(state.range(0)), games);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    kes::MemoryProfile profile;
    profile.WriteString("DB", "Name", path);
    auto *frame = new CLumoFrame(profile, "");
    frame->SetSize(1200, 900);
    frame->Show();
    frame->Doc().OnNewDocument();
    PumpFor(200);
    const auto sheet = [&]() -> CDBSheet * {
        CPropertyFrame *window = frame->Doc().DatabaseFrame();
        return window ? window->Sheet() : nullptr;
    };
    std::vector<BrowseTimes> runs;
    double rss = 0;
    for (auto _ : state) {
        const BrowseTimes times = TimeBrowse(
            frame,
            [frame] {
                wxCommandEvent event(wxEVT_MENU, viewers::ID_BROWSE_DATABASE);
                frame->GetEventHandler()->ProcessEvent(event);
            },
            sheet);
        if (!times.ok) {
            state.SkipWithError("the window did not fill in time");
            break;
        }
        runs.push_back(times);
        state.SetIterationTime(times.filled);
        PumpFor(300);
        rss = std::max(rss, MemoryMb("VmRSS"));
        sheet()->RunCommand(ID_DB_CLOSE);
        PumpUntil([&] { return sheet() == nullptr; }, 10000);
        PumpFor(50);
    }
    ReportBrowses(state, runs, games);
    state.counters["rss_open_mb"] = rss;
    frame->Close(true);
    wxTheApp->ProcessIdle();
    PumpFor(50);
}
BENCHMARK(BM_LumoBrowse)
    ->Args({15000, 0})
    ->Args({50000, 0})
    ->Args({145000, MILLION})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A click on a column's header of the All Games list of 1,000,000 games in Kes: from the click until the list
// shows the new order (twice per iteration: ascending, then descending); the longest gap meanwhile.
void BM_KesSort(benchmark::State &state) {
    const std::string path = WindowDatabase(145000, MILLION);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    const int column = int(state.range(0));
    static const char *const labels[] = {"mark",  "ID",   "1st player", "R",      "2nd player",
                                         "Event", "Time", "Length",     "Opening"};
    state.SetLabel(labels[column]);
    KesWindows kes(path);
    if (!kes.frame || !kes.Browse()) {
        state.SkipWithError("the window did not open");
        return;
    }
    CGameListCtrl *list = kes.Sheet()->AllGamesPage()->GameList();
    // A row chosen, as a user has: it stays chosen through the sorts.
    list->SelectRow(list->GetItemCount() / 3);
    RoundTrip(list);
    PumpFor(300);
    GapMeter meter;
    double worstGap = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        meter.Begin();
        bool clicked = false;
        list->CallAfter([list, column, &clicked] {
            list->ClickColumn(column);
            clicked = true;
        });
        if (!PumpUntil([&] { return clicked && SortDone(list); }, 600000) || !RoundTrip(list)) {
            meter.End();
            state.SkipWithError("the sort did not end in time");
            return;
        }
        worstGap = std::max(worstGap, meter.End());
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["longest_gap_ms"] = worstGap;
    state.counters["rss_mb"] = MemoryMb("VmRSS");
    kes.CloseWindow();
}
BENCHMARK(BM_KesSort)
    ->Arg(COLUMN_ID)
    ->Arg(COLUMN_RED)
    ->Arg(COLUMN_EVENT)
    ->Arg(COLUMN_TIME)
    ->Arg(COLUMN_OPENING)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The Search page's player list opened for the first time on the million-game database (145,000 names), from the
// request until it shows its rows and the window has answered; the longest gap meanwhile. Each iteration opens a
// new window, so the list opens for the first time in it.
void BM_KesPlayerList(benchmark::State &state) {
    const std::string path = WindowDatabase(145000, MILLION);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    KesWindows kes(path);
    if (!kes.frame) {
        state.SkipWithError("Kes's frame could not be made");
        return;
    }
    double worstGap = 0;
    for (auto _ : state) {
        if (!kes.Browse() || !PumpUntil([&] { return EventsListed(kes.Sheet()); }, 600000)) {
            state.SkipWithError("the window did not open");
            return;
        }
        CDBPropertyPage2 *search = SearchPageOf(kes.Sheet());
        kes.Sheet()->Pages()->SetSelection(std::size_t(kes.Sheet()->Pages()->FindPage(search)));
        RoundTrip(search);
        PumpFor(300);
        CPlayerNameBox *box = search->PlayerBox();
        GapMeter meter;
        const auto start = Clock::now();
        meter.Begin();
        search->CallAfter([box] { box->Popup(); });
        const bool shown = PumpUntil([&] { return box->IsPopupShown() && box->HasChoices(); }, 600000);
        if (!shown || !RoundTrip(box)) {
            meter.End();
            state.SkipWithError("the list did not open");
            return;
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        worstGap = std::max(worstGap, meter.End());
        box->Dismiss();
        PumpFor(100);
        kes.CloseWindow();
    }
    state.counters["longest_gap_ms"] = worstGap;
}
BENCHMARK(BM_KesPlayerList)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A player's statistics with charts, from "Go" until the report is shown: BIG_PLAYER (about 50,000 games, or
// 500,000 of the million) or MIDDLE_PLAYER (about 1,200), on the 15,000-name database or the million games. `atOnce`:
// the first Go comes as soon as the games are listed, before the Search page's worker has sorted the names.
void KesStatistics(benchmark::State &state, bool atOnce) {
    const std::string path = state.range(1) ? WindowDatabase(145000, MILLION) : WindowDatabase(15000);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    const char *player = state.range(0) == 0 ? BIG_PLAYER : MIDDLE_PLAYER;
    state.SetLabel(player);
    KesWindows kes(path);
    if (!kes.frame || !kes.Browse()) {
        state.SkipWithError("the window did not open");
        return;
    }
    wxNotebook *pages = kes.Sheet()->Pages();
    CDBStatisticPage *page = nullptr;
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *statistic = dynamic_cast<CDBStatisticPage *>(pages->GetPage(i))) {
            pages->SetSelection(i);
            page = statistic;
        }
    RoundTrip(kes.Sheet());
    // The page is shown and painted before the runs.
    if (!atOnce) PumpFor(500);
    double worstGap = 0;
    for (auto _ : state) {
        page->PlayerBox()->SetValue(player);
        const RunTimes times = TimeRun(
            page, [page] { page->OnGo(); }, [page] { return page->IsBusy(); });
        if (!times.ok) {
            state.SkipWithError("the statistics did not end in time");
            break;
        }
        worstGap = std::max(worstGap, times.gapMs);
        state.SetIterationTime(times.seconds);
    }
    state.counters["longest_gap_ms"] = worstGap;
    kes.CloseWindow();
}
void BM_KesStatistics(benchmark::State &state) {
    KesStatistics(state, false);
}
BENCHMARK(BM_KesStatistics)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, MILLION})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_KesStatisticsAtOnce(benchmark::State &state) {
    KesStatistics(state, true);
}
BENCHMARK(BM_KesStatisticsAtOnce)
    ->Args({1, 0})
    ->Args({1, MILLION})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A search of all the million games from "Search from all games" until the result is listed: BIG_PLAYER's games
// (half of them), or one event's (about seven). The longest gap of the window meanwhile.
void BM_KesSearch(benchmark::State &state) {
    const std::string path = WindowDatabase(145000, MILLION);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    KesWindows kes(path);
    if (!kes.frame || !kes.Browse()) {
        state.SkipWithError("the window did not open");
        return;
    }
    CDBPropertyPage2 *page = SearchPageOf(kes.Sheet());
    if (!page || !PumpUntil([&] { return !page->IsListingNames(); }, 600000)) {
        state.SkipWithError("the event list was not filled");
        return;
    }
    kes.Sheet()->Pages()->SetSelection(1);
    RoundTrip(kes.Sheet());
    PumpFor(500);
    const bool byEvent = state.range(0) == 1;
    state.SetLabel(byEvent ? "one event" : BIG_PLAYER);
    if (byEvent) {
        page->EventBox()->SetSelection(int(page->EventBox()->GetCount() / 2));
    } else {
        page->PlayerBox()->SetValue(BIG_PLAYER);
    }
    double worstGap = 0;
    for (auto _ : state) {
        const RunTimes times = TimeRun(
            page, [page] { page->Search(false); }, [page] { return page->IsSearching(); });
        if (!times.ok) {
            state.SkipWithError("the search did not end in time");
            break;
        }
        worstGap = std::max(worstGap, times.gapMs);
        state.SetIterationTime(times.seconds);
        state.counters["found"] = page->GameList()->GetItemCount();
    }
    state.counters["longest_gap_ms"] = worstGap;
    kes.CloseWindow();
}
BENCHMARK(BM_KesSearch)->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Merge of the 100,000-game database into a copy of itself (duplicates discarded, so every game is compared):
// the dialog runs for two seconds, then Cancel. Time: from Cancel until the inputs are back; the longest gap
// over the whole run.
void BM_MergeCancel(benchmark::State &state) {
    const std::string path = WindowDatabase(15000);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    KesWindows kes(path);
    GapMeter meter;
    double worstGap = 0;
    for (auto _ : state) {
        DatabaseCopy current(path, "current");
        CGameDatabase currentDatabase;
        currentDatabase.SetPath(current.path);
        auto *dialog = new CDBMergeDlg(kes.frame, currentDatabase);
        dialog->Show();
        RoundTrip(dialog);
        static_cast<wxTextCtrl *>(dialog->FindWindow(1100))->SetValue(path);
        // Every game is copied: the duplicates' test alone would write nothing.
        static_cast<wxCheckBox *>(dialog->FindWindow(1050))->SetValue(false);
        meter.Begin();
        dialog->CallAfter([dialog] {
            wxCommandEvent merge(wxEVT_BUTTON, 1184);
            dialog->GetEventHandler()->ProcessEvent(merge);
        });
        PumpFor(2000);
        const auto cancel = Clock::now();
        dialog->CallAfter([dialog] {
            wxCommandEvent stop(wxEVT_BUTTON, wxID_CANCEL);
            dialog->GetEventHandler()->ProcessEvent(stop);
        });
        PumpUntil([&] { return !dialog->IsRunning(); }, 600000);
        const auto stopped = Clock::now();
        worstGap = std::max(worstGap, meter.End());
        state.SetIterationTime(Seconds(stopped - cancel));
        state.SetLabel(dialog->GetStatusText().ToStdString().substr(0, 80));
        // The dialog goes before the database object it works on.
        delete dialog;
        PumpFor(50);
    }
    state.counters["longest_gap_ms"] = worstGap;
}
BENCHMARK(BM_MergeCancel)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Purge of 10,000 marked games of 100,000 through Kes's menu: from the command until the report (argument 0), or
// from Cancel until the report (argument 1); the longest gap of the main window's event loop; and the Browse that
// follows, until the purged database is listed.
void BM_PurgeCommand(benchmark::State &state) {
    const std::string path = WindowDatabase(15000);
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    double worstGap = 0, browseFilled = 0, browseGap = 0;
    for (auto _ : state) {
        DatabaseCopy current(path, "purge");
        {
            CGameDatabase db;
            db.SetPath(current.path);
            db.Open();
            db.BeginBatch();
            for (int i = 0; i < db.GetGameCount(); i += 10)
                db.SetMarked(i, true);
            db.EndBatch();
        }
        KesWindows kes(current.path);
        std::vector<wxString> reports;
        guibench::Answers().AnswerBoxes([&reports](const wxString &text, const wxString &, long style) {
            if (style & wxYES_NO) return int(wxYES);
            reports.push_back(text);
            return int(wxOK);
        });
        // The purge's dialog is shown modally; with Cancel it is pressed 50 ms after the dialog shows.
        const bool cancel = state.range(0) == 1;
        Clock::time_point cancelled = Clock::now();
        guibench::Answers().AnswerDialogs([&](wxDialog &dialog) {
            if (cancel)
                dialog.CallAfter([&dialog, &cancelled] {
                    wxMilliSleep(50);
                    cancelled = Clock::now();
                    wxCommandEvent stop(wxEVT_BUTTON, wxID_CANCEL);
                    dialog.GetEventHandler()->ProcessEvent(stop);
                });
            return int(wxID_NONE);
        });
        GapMeter meter;
        const auto start = Clock::now();
        meter.Begin();
        kes.frame->CallAfter([&kes] { kes.frame->RunCommand(ID_DB_PURGE); });
        PumpUntil([&] { return !reports.empty(); }, 600000);
        const auto done = Clock::now();
        worstGap = std::max(worstGap, meter.End());
        guibench::Answers().AnswerDialogs(guitest::ModalAnswers::Cancel);
        state.SetIterationTime(Seconds(done - (cancel ? cancelled : start)));
        state.SetLabel(reports.empty() ? std::string("no report") : reports.back().ToStdString().substr(0, 60));
        const BrowseTimes browse = TimeBrowse(
            kes.frame, [&kes] { kes.frame->RunCommand(ID_DB_BROWSE); }, [&kes] { return kes.Sheet(); });
        browseFilled = std::max(browseFilled, browse.filled);
        browseGap = std::max(browseGap, browse.gapMs);
        kes.CloseWindow();
    }
    state.counters["longest_gap_ms"] = worstGap;
    state.counters["browse_after_filled_s"] = browseFilled;
    state.counters["browse_after_gap_ms"] = browseGap;
}
BENCHMARK(BM_PurgeCommand)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string selfPath;

// A user's whole session in one process of its own: the longest stall and the peak memory of every step.
void BM_Session(benchmark::State &state, const std::string &name) {
    guibench::SessionBenchmark(state, selfPath, name);
}
BENCHMARK_CAPTURE(BM_Session, kes_hash_1mb, std::string("kes:1"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, kes_hash_16mb, std::string("kes:16"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Session, lumo, std::string("lumo"))->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// wxWidgets started on the display, then the benchmarks; with --session-case=NAME, that session case alone.
int main(int argc, char **argv) {
    if (const std::string sessionCase = guibench::SessionCaseOf(argc, argv); !sessionCase.empty()) {
        int wxArgc = 1;
        if (!guibench::StartToolkit(wxArgc, argv)) return 1;
        guibench::RunSessionCase(sessionCase);
    }
    selfPath = guibench::SelfPath(argv[0]);
    return guibench::RunBenchmarksWithToolkit(argc, argv);
}
