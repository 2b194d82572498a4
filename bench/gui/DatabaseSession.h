#pragma once

// A user's session with the database window in one process, on a copy of the million-game database: Browse, a sort
// of each column, a search of all games, a player's statistics and Close; then in Kes a Merge of the whole database
// into its copy (duplicates discarded) and one adding 101 games, through the Merge dialog (another program having
// changed the files, which the dialog reads again); Browse again, a sort and a search, some games marked as
// deleting, Close, Purge through its dialog (after another program's change again), and Browse, sorts and a search once
// more. Lumo, which neither merges nor purges, browses again after Close. For every step: the longest stall of the
// window's thread (a 10 ms timer notes the gaps between its ticks), the step's own peak memory (VmHWM, started again
// from the resident size before each step) and the resident memory after it (VmRSS), and its time.
//
// Each case runs in a process of its own: the benchmark starts its own program again with --session-case=kes:1,
// kes:16 or lumo (SessionCaseMain), reads the figures the child prints and gives them as counters; the child also
// prints a table of every step on stderr. To look at one case alone, or under a profiler:
//   build/bench/gui/bench_database_window --session-case=kes:1
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "bench/RenamedGames.h"
#include "bench/gui/GuiBench.h"
#include "database/GameDatabase.h"
#include "database/ui/DBMergeDlg.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PlayerNameBox.h"
#include "platform/MemoryProfile.h"
#include "platform/SystemMemory.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/ui/ViewerCommands.h"

#include <benchmark/benchmark.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace guibench {

// The million games of the session: 145,000 players, 135,000 events in 20,000 places.
inline const RenamedGames SESSION_MILLION{1000000, 145000, 135000, 20000};
// The small database whose games a Merge adds.
inline const RenamedGames SESSION_ADDED{101, 101, 101, 1};

// A copy of a database's four files in the temporary folder, removed with the object.
struct DatabaseCopy {
    std::filesystem::path folder;
    std::string path;
    DatabaseCopy(const std::string &from, const std::string &name) {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("kes-bench-window-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / (name + ".gdb")).string();
        for (int n = 0; n < 4; ++n) {
            const fs::path source = n == 0 ? fs::path(from) : fs::path(CGameDatabase::IndexPath(from, n));
            const fs::path target = n == 0 ? fs::path(path) : fs::path(CGameDatabase::IndexPath(path, n));
            fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        }
    }
    ~DatabaseCopy() {
        namespace fs = std::filesystem;
        std::error_code error;
        for (int n = 0; n < 4; ++n)
            fs::remove(n == 0 ? fs::path(path) : fs::path(CGameDatabase::IndexPath(path, n)), error);
        fs::remove(folder, error);
    }
    DatabaseCopy(const DatabaseCopy &) = delete;
    DatabaseCopy &operator=(const DatabaseCopy &) = delete;
};

// One round trip through the event queue: the window has answered everything asked of it before.
inline bool RoundTrip(wxWindow *window, int timeoutMs = 600000) {
    bool answered = false;
    window->CallAfter([&answered] { answered = true; });
    return PumpUntil([&] { return answered; }, timeoutMs);
}

template <typename Page> Page *PageOf(CDBSheet *sheet, size_t *index = nullptr) {
    wxNotebook *pages = sheet->Pages();
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<Page *>(pages->GetPage(i))) {
            if (index) *index = i;
            return page;
        }
    return nullptr;
}

// Drives the dialogs of the session as a user would: a question is answered Yes, a message OK (its text kept);
// the Merge dialog gets the database to merge and its check box, Merge is pressed, and Cancel closes it once the
// merge has ended (its last status kept). Every other dialog (the purge's progress) shows and runs as it does.
class SessionDialogs : public wxModalDialogHook {
public:
    std::string mergeFrom;
    bool discardDuplicates = true;
    std::vector<std::string> messages;
    std::string mergeStatus;
    bool mergeEnded = false;

    SessionDialogs() { Register(); }
    ~SessionDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog *dialog) override {
        if (auto *message = dynamic_cast<wxMessageDialog *>(dialog)) {
            const long style = message->GetMessageDialogStyle();
            if (style & wxYES_NO) return wxID_YES;
            messages.push_back(message->GetMessage().ToStdString());
            return wxID_OK;
        }
        if (auto *merge = dynamic_cast<CDBMergeDlg *>(dialog)) {
            mergeEnded = false;
            merge->CallAfter([this, merge] {
                merge->FileNameEdit()->SetValue(mergeFrom);
                merge->DiscardCheck()->SetValue(discardDuplicates);
                // Merge is pressed once the dialog has read the database (when another program changed it), and
                // the dialog answers while the worker runs; it is closed once the worker has ended.
                pressed = false;
                watch.SetOwner(merge);
                merge->Bind(wxEVT_TIMER, [this, merge](wxTimerEvent &) {
                    if (merge->IsReadingDatabase()) return;
                    if (!pressed) {
                        pressed = true;
                        wxCommandEvent press(wxEVT_BUTTON, 1184);
                        press.SetEventObject(merge->FindWindow(1184));
                        merge->GetEventHandler()->ProcessEvent(press);
                    }
                    if (merge->IsRunning()) return;
                    watch.Stop();
                    mergeStatus = merge->GetStatusText().ToStdString();
                    mergeEnded = true;
                    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
                    cancel.SetEventObject(merge->FindWindow(wxID_CANCEL));
                    merge->GetEventHandler()->ProcessEvent(cancel);
                });
                watch.Start(50);
            });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}

private:
    wxTimer watch;
    bool pressed = false;
};

// Another program changes the database's files: another object marks a game and takes the mark back, so that the
// program's object has read files that are no longer the ones on disk (the games stay as they were).
// The first game that is not marked (the one another program marks and unmarks).
inline int UnmarkedGame(const CGameDatabase &database) {
    const std::vector<GameIndexEntry> &entries = database.games.entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].IsNote() && !entries[i].IsMarked()) return int(i);
    return 0;
}

inline bool ChangeAsAnotherProgram(const std::string &path, int game) {
    bool changed = false;
    {
        CGameDatabase other;
        other.SetPath(path);
        changed = other.Open() && other.SetMarked(game, true) && other.SetMarked(game, false);
    }
    kes::ReturnFreedMemory();
    return changed;
}

// The steps' figures, in the order they were measured; a step's name is "<group>" or "<group>:<part>" (the sorts
// of each column are parts of one step).
struct SessionFigures {
    struct Row {
        std::string name;
        double gapMs = 0, hwmMb = 0, rssMb = 0, seconds = 0;
        bool ok = false;
    };
    std::vector<Row> rows;
    std::map<std::string, double> extra;
    bool peakResets = true;

    // The figures as "key=value" pairs for the parent: per group the longest stall and the highest peak.
    std::map<std::string, double> Counters() const {
        std::map<std::string, double> counters = extra;
        std::vector<std::string> order;
        double peak = 0, worstGap = 0;
        for (const Row &row : rows) {
            const std::string group = row.name.substr(0, row.name.find(':'));
            if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
            const std::size_t number = std::size_t(std::find(order.begin(), order.end(), group) - order.begin()) + 1;
            const std::string prefix = (number < 10 ? "0" : "") + std::to_string(number) + "_";
            double &gap = counters[prefix + group + "_gap_ms"];
            gap = std::max(gap, row.gapMs);
            double &hwm = counters[prefix + group + "_hwm_mb"];
            hwm = std::max(hwm, row.hwmMb);
            if (!row.ok) counters["failed_" + group] = 1;
            peak = std::max(peak, row.hwmMb);
            worstGap = std::max(worstGap, row.gapMs);
        }
        counters["peak_mb"] = peak;
        counters["worst_gap_ms"] = worstGap;
        return counters;
    }

    void PrintTable(std::FILE *out, const std::string &title) const {
        std::fprintf(out, "%s%s\n%-24s %9s %9s %9s %8s\n", title.c_str(),
                     peakResets ? "" : " (VmHWM could not be reset: every peak is the process's so far)", "step",
                     "stall ms", "VmHWM MB", "VmRSS MB", "time s");
        for (const Row &row : rows)
            std::fprintf(out, "%-24s %9.0f %9.0f %9.0f %8.2f%s\n", row.name.c_str(), row.gapMs, row.hwmMb, row.rssMb,
                         row.seconds, row.ok ? "" : "  FAILED");
        for (const auto &[key, value] : extra)
            std::fprintf(out, "%s = %.0f\n", key.c_str(), value);
        std::fflush(out);
    }
};

// What the session needs of Kes or Lumo.
struct SessionProgram {
    wxWindow *frame = nullptr;
    std::function<CDBSheet *()> sheet;
    std::function<void()> browse;
    std::function<CGameDatabase &()> database;
    bool mergesAndPurges = false;
};

class DatabaseSession {
public:
    DatabaseSession(SessionProgram program, std::string player)
        : program(std::move(program)), player(std::move(player)) {}

    SessionFigures figures;

    // Measures one step: `work` returns whether it ended as it should.
    bool Step(const std::string &name, const std::function<bool()> &work) {
        if (!ResetPeakMemory()) figures.peakResets = false;
        GapMeter meter;
        const auto start = std::chrono::steady_clock::now();
        meter.Begin();
        const bool ok = work();
        // What the step leaves for the event loop (freeing, late replies) counts as the step's.
        PumpFor(500);
        SessionFigures::Row row;
        row.name = name;
        row.gapMs = meter.End();
        row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.5;
        row.hwmMb = MemoryMb("VmHWM");
        row.rssMb = MemoryMb("VmRSS");
        row.ok = ok;
        figures.rows.push_back(row);
        if (std::getenv("SESSION_VERBOSE"))
            std::fprintf(stderr, "%-24s %9.0f %9.0f %9.0f %8.2f%s\n", row.name.c_str(), row.gapMs, row.hwmMb, row.rssMb,
                         row.seconds, ok ? "" : "  FAILED");
        return ok;
    }

    // From the command until the window is shown, its list filled, the Search page's names listed and every page
    // has answered.
    bool Browse() {
        program.frame->CallAfter(program.browse);
        if (!PumpUntil([&] { return Sheet() && Sheet()->IsShownOnScreen(); }, 900000) || !RoundTrip(Sheet()))
            return false;
        if (!PumpUntil([&] { return !Sheet()->AllGamesPage()->IsFilling() && !Search()->IsListingNames(); }, 900000))
            return false;
        wxNotebook *pages = Sheet()->Pages();
        for (size_t i = 1; i < pages->GetPageCount(); ++i) {
            pages->SetSelection(i);
            if (!RoundTrip(Sheet())) return false;
        }
        pages->SetSelection(0);
        return RoundTrip(Sheet());
    }

    // A click on the column's header of the All Games list, until it shows the new order.
    bool Sort(int column) {
        CGameListCtrl *list = Sheet()->AllGamesPage()->GameList();
        bool clicked = false;
        list->CallAfter([list, column, &clicked] {
            list->ClickColumn(column);
            clicked = true;
        });
        return PumpUntil([&] { return clicked && !list->IsSorting() && list->Model().SortColumn() == column; },
                         600000) &&
               RoundTrip(list);
    }

    // "Search from all games" with the page as it is (every game), until the result is listed.
    bool SearchAll() {
        size_t index = 0;
        CDBPropertyPage2 *page = PageOf<CDBPropertyPage2>(Sheet(), &index);
        Sheet()->Pages()->SetSelection(index);
        if (!RoundTrip(page)) return false;
        bool started = false;
        page->CallAfter([page, &started] {
            page->Search(false);
            started = true;
        });
        return PumpUntil([&] { return started && !page->IsSearching(); }, 600000) && RoundTrip(page) &&
               page->GameList()->GetItemCount() > 0;
    }

    // The player's statistics with charts, until the report is shown.
    bool Statistics() {
        size_t index = 0;
        CDBStatisticPage *page = PageOf<CDBStatisticPage>(Sheet(), &index);
        Sheet()->Pages()->SetSelection(index);
        if (!RoundTrip(page)) return false;
        page->PlayerBox()->SetValue(player);
        bool started = false;
        page->CallAfter([page, &started] {
            page->OnGo();
            started = true;
        });
        return PumpUntil([&] { return started && !page->IsBusy(); }, 600000) && RoundTrip(page);
    }

    bool Close() {
        CDBSheet *sheet = Sheet();
        sheet->CallAfter([sheet] { sheet->RunCommand(ID_DB_CLOSE); });
        return PumpUntil([&] { return Sheet() == nullptr; }, 60000);
    }

    // Marks `count` games spread over the All Games list as deleting, with the window's button.
    bool Mark(int count) {
        CDBSheet *sheet = Sheet();
        sheet->Pages()->SetSelection(0);
        CGameListCtrl *list = sheet->AllGamesPage()->GameList();
        const int rows = list->GetItemCount();
        for (int k = 0; k < count; ++k) {
            const int row = int((long(k) * 2 + 1) * rows / (2L * count));
            bool done = false;
            sheet->CallAfter([sheet, list, row, &done] {
                list->SelectRow(row);
                sheet->RunCommand(ID_DB_MARK);
                done = true;
            });
            if (!PumpUntil([&] { return done; }, 60000)) return false;
        }
        return RoundTrip(sheet);
    }

    // A command of Kes's Database menu (Merge, Purge) from the menu until its dialogs have closed.
    bool MenuCommand(int id, const std::function<bool()> &ended) {
        auto *frame = static_cast<CMainFrame *>(program.frame);
        bool returned = false;
        frame->CallAfter([frame, id, &returned] {
            frame->RunCommand(id);
            returned = true;
        });
        return PumpUntil([&] { return returned; }, 900000) && ended() && RoundTrip(frame);
    }

    void Run(const std::string &mergeFrom, const std::string &added) {
        std::map<std::string, double> &extra = figures.extra;
        extra["start_rss_mb"] = MemoryMb("VmRSS");
        SessionDialogs dialogs;
        const auto browseSortSearch = [&](const std::string &suffix, bool everyColumn) {
            if (!Step("browse" + suffix, [&] { return Browse(); })) return false;
            CGameListCtrl *list = Sheet()->AllGamesPage()->GameList();
            list->SelectRow(list->GetItemCount() / 3);
            static const char *const labels[] = {"mark",  "id",   "red",    "result", "black",
                                                 "event", "time", "length", "opening"};
            for (int column = COLUMN_MARK; column < COLUMN_MATCH; ++column)
                if (everyColumn || column == COLUMN_EVENT || column == COLUMN_RED)
                    if (!Step("sort" + suffix + ":" + labels[column], [&] { return Sort(column); })) return false;
            return Step("search" + suffix, [&] { return SearchAll(); });
        };
        if (!browseSortSearch("", true)) return;
        if (!Step("statistics", [&] { return Statistics(); })) return;
        if (!Step("close", [&] { return Close(); })) return;
        if (program.mergesAndPurges) {
            CGameDatabase &database = program.database();
            const int before = database.GetGameCount();
            dialogs.mergeFrom = mergeFrom;
            dialogs.discardDuplicates = true;
            if (!Step("merge_all_discard", [&] {
                    return MenuCommand(ID_DB_MERGE, [&] { return dialogs.mergeEnded; }) &&
                           database.GetGameCount() == before;
                }))
                return;
            dialogs.mergeFrom = added;
            dialogs.discardDuplicates = false;
            // The dialog opens on files that another program changed: it reads them again.
            if (!ChangeAsAnotherProgram(database.GetPath(), UnmarkedGame(database))) return;
            if (!Step("merge_101_changed", [&] {
                    return MenuCommand(ID_DB_MERGE, [&] { return dialogs.mergeEnded; }) &&
                           database.GetGameCount() == before + SESSION_ADDED.games;
                }))
                return;
            extra["games_after_merge"] = database.GetGameCount();
            if (!browseSortSearch("_after_merge", false)) return;
            constexpr int MARKED = 10;
            if (!Step("mark", [&] { return Mark(MARKED) && database.CountMarkedGames() == MARKED; })) return;
            if (!Step("close_after_merge", [&] { return Close(); })) return;
            dialogs.messages.clear();
            // So does the purge, for the marks as they are now.
            if (!ChangeAsAnotherProgram(database.GetPath(), UnmarkedGame(database))) return;
            if (!Step("purge_changed", [&] {
                    return MenuCommand(ID_DB_PURGE, [&] { return !dialogs.messages.empty(); }) &&
                           database.GetGameCount() == before + SESSION_ADDED.games - MARKED;
                }))
                return;
            extra["games_after_purge"] = database.GetGameCount();
            if (!browseSortSearch("_after_purge", true)) return;
        } else {
            if (!browseSortSearch("_again", false)) return;
        }
        Step("close_at_end", [&] { return Close(); });
        extra["end_rss_mb"] = MemoryMb("VmRSS");
    }

private:
    CDBSheet *Sheet() const { return program.sheet(); }
    CDBPropertyPage2 *Search() const { return PageOf<CDBPropertyPage2>(Sheet()); }

    SessionProgram program;
    std::string player;
};

// Settings of a quick engine with a hash table of `hashMb` (0: the default size).
struct SessionSettings : CSettings {
    explicit SessionSettings(int hashMb) {
        SetDefaults();
        if (hashMb > 0) m_nHash = 0, m_nHSz = hashMb;
        m_nLog = 0;
        m_nOpBk = 0;
    }
};

// The child's side: runs the case ("kes:<hash MB>" or "lumo") on a copy of the million games, prints the table on
// stderr and the figures on one "SESSION" line on stdout, and ends the process.
[[noreturn]] inline void RunSessionCase(const std::string &name) {
    const std::string source = SESSION_MILLION.Path();
    const std::string added = SESSION_ADDED.Path();
    if (source.empty() || added.empty()) {
        std::fprintf(stderr, "the corpus was not found\n");
        std::_Exit(2);
    }
    std::string player;
    {
        CGameDatabase db;
        db.SetPath(source);
        if (db.Open()) player = db.GetPlayerName(0);
    }
    SessionFigures figures;
    {
        DatabaseCopy copy(source, "session");
        if (name.rfind("kes:", 0) == 0) {
            SessionSettings settings(std::atoi(name.c_str() + 4));
            kes::MemoryProfile profile;
            CMainFrame *frame = CreateKesWindows(settings, profile, nullptr, wxString());
            if (!frame) std::_Exit(3);
            frame->SetSize(1200, 900);
            frame->Show();
            PumpFor(300);
            frame->GetDocument()->Database().SetPath(copy.path);
            SessionProgram program;
            program.frame = frame;
            program.sheet = [frame]() -> CDBSheet * {
                CPropertyFrame *window = frame->GetDocument()->DatabaseFrame();
                return window ? window->Sheet() : nullptr;
            };
            program.browse = [frame] { frame->RunCommand(ID_DB_BROWSE); };
            program.database = [frame]() -> CGameDatabase & { return frame->GetDocument()->Database(); };
            program.mergesAndPurges = true;
            DatabaseSession session(program, player);
            session.Run(source, added);
            figures = session.figures;
            frame->GetDocument()->Modify(false);
            frame->Close(true);
        } else {
            kes::MemoryProfile profile;
            profile.WriteString("DB", "Name", copy.path);
            auto *frame = new CLumoFrame(profile, "");
            frame->SetSize(1200, 900);
            frame->Show();
            frame->Doc().OnNewDocument();
            PumpFor(300);
            SessionProgram program;
            program.frame = frame;
            program.sheet = [frame]() -> CDBSheet * {
                CPropertyFrame *window = frame->Doc().DatabaseFrame();
                return window ? window->Sheet() : nullptr;
            };
            program.browse = [frame] {
                wxCommandEvent event(wxEVT_MENU, viewers::ID_BROWSE_DATABASE);
                frame->GetEventHandler()->ProcessEvent(event);
            };
            DatabaseSession session(program, player);
            session.Run(source, added);
            figures = session.figures;
            frame->Close(true);
        }
    }
    figures.PrintTable(stderr, "session " + name + ", 1,000,000 games:");
    std::printf("SESSION");
    for (const auto &[key, value] : figures.Counters())
        std::printf(" %s=%.1f", key.c_str(), value);
    std::printf("\n");
    std::fflush(stdout);
    std::_Exit(0);
}

// The case named in the command line (--session-case=NAME), or empty.
inline std::string SessionCaseOf(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--session-case=", 15) == 0) return argv[i] + 15;
    return {};
}

// This program's own path, for starting it again.
inline std::string SelfPath(const char *argv0) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, std::size_t(length)) : std::string(argv0);
}

// Runs `command` (a case of this program in a new process) and gives the figures of its output line that begins
// with `marker` ("name=value" pairs) as the benchmark's counters.
inline void RunChildCase(benchmark::State &state, const std::string &command, const char *marker) {
    const std::size_t markerLength = std::strlen(marker);
    for (auto _ : state) {
        std::FILE *child = popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("the case could not be started");
            return;
        }
        char line[8192];
        std::string figures;
        while (std::fgets(line, sizeof line, child))
            if (std::strncmp(line, marker, markerLength) == 0) figures = line + markerLength;
        if (pclose(child) != 0 || figures.empty()) {
            state.SkipWithError("the case failed");
            return;
        }
        std::istringstream in(figures);
        std::string pair;
        while (in >> pair) {
            const std::size_t equals = pair.find('=');
            if (equals != std::string::npos)
                state.counters[pair.substr(0, equals)] = std::atof(pair.c_str() + equals + 1);
        }
    }
}

// The parent's side: runs the case in a new process of `program` and gives its figures as counters.
inline void SessionBenchmark(benchmark::State &state, const std::string &program, const std::string &name) {
    RunChildCase(state, "'" + program + "' --session-case=" + name, "SESSION");
}

} // namespace guibench
