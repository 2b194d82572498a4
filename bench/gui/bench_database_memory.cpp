// The resident memory of Kes and Lumo with the database window open on a database of 1,000,000 games with 135,000
// event names and 145,000 players (the master games repeated, renamed; made once in the build folder), as the user
// meets it: once the All Games list is filled, after a click on each column's header, after a search of all games
// and after a player's statistics; and the peak of the whole run. Kes runs with a 1 MB, a 16 MB and the default
// hash table. Each case runs in a process of its own (this program starts itself again for it), so that no case
// inherits another's memory; each figure is the process's VmRSS. BM_SessionMemory goes through a user's whole
// session in one process (Browse, sorts, a search, statistics, Close, Merge, Purge, Browse again; see
// bench/gui/DatabaseSession.h) and gives every step's own peak (VmHWM) and its longest stall. Run by hand, under a
// display:
// xvfb-run -a build/bin/bench_database_memory (not part of the tests); the database takes minutes to make the
// first time.
#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "bench/RenamedGames.h"
#include "bench/gui/DatabaseSession.h"
#include "bench/gui/GuiBench.h"
#include "database/GameDatabase.h"
#include "database/ui/DBSearchPage.h"
#include "database/ui/DBSheet.h"
#include "database/ui/DBStatisticPage.h"
#include "database/ui/GameListCtrl.h"
#include "database/ui/PlayerNameBox.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/ui/ViewerCommands.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/notebook.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

namespace {

const RenamedGames MILLION{1000000, 145000, 135000, 20000};

using guibench::MemoryMb;
using guibench::PumpFor;
using guibench::PumpUntil;

template <typename Page> Page *ShowPage(CDBSheet *sheet) {
    wxNotebook *pages = sheet->Pages();
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (auto *page = dynamic_cast<Page *>(pages->GetPage(i))) {
            pages->SetSelection(i);
            PumpFor(300);
            return page;
        }
    return nullptr;
}

struct QuickSettings : CSettings {
    explicit QuickSettings(int hashMb) {
        SetDefaults();
        if (hashMb > 0) m_nHash = 0, m_nHSz = hashMb;
        m_nLog = 0;
        m_nOpBk = 0;
    }
};

// The walk through the window of one case, its figures by name ("failed" when a step did not end in time).
std::map<std::string, double> Walk(const std::function<bool()> &browse, const std::function<CDBSheet *()> &sheet,
                                   const std::string &player) {
    std::map<std::string, double> figures;
    figures["start_mb"] = MemoryMb("VmRSS");
    if (!browse() || !PumpUntil([&] { return sheet() && !sheet()->AllGamesPage()->IsFilling(); }, 900000)) {
        figures["failed"] = 1;
        return figures;
    }
    PumpFor(500);
    figures["filled_mb"] = MemoryMb("VmRSS");
    CGameListCtrl *list = sheet()->AllGamesPage()->GameList();
    list->SelectRow(list->GetItemCount() / 3);
    double sorted = 0;
    for (int column = COLUMN_MARK; column < COLUMN_MATCH; ++column) {
        list->ClickColumn(column);
        if (!PumpUntil([&] { return !list->IsSorting() && list->Model().SortColumn() == column; }, 600000)) {
            figures["failed"] = 2;
            return figures;
        }
        // The list gives back what the sort freed a moment after it.
        PumpFor(600);
        sorted = std::max(sorted, MemoryMb("VmRSS"));
    }
    figures["sorted_mb"] = sorted;
    // A heap profiler's report of what the list holds once sorted (what is live when the program ends).
    if (getenv("KES_BENCH_END_AFTER_SORTS")) return figures;
    auto *search = ShowPage<CDBPropertyPage2>(sheet());
    search->Search(false);
    if (!PumpUntil([&] { return !search->IsSearching(); }, 600000)) {
        figures["failed"] = 3;
        return figures;
    }
    PumpFor(500);
    figures["search_mb"] = MemoryMb("VmRSS");
    figures["search_rows"] = search->GameList()->GetItemCount();
    auto *statistic = ShowPage<CDBStatisticPage>(sheet());
    statistic->PlayerBox()->SetValue(player);
    statistic->OnGo();
    if (!PumpUntil([&] { return !statistic->IsBusy(); }, 600000)) {
        figures["failed"] = 4;
        return figures;
    }
    PumpFor(500);
    figures["statistics_mb"] = MemoryMb("VmRSS");
    figures["peak_mb"] = MemoryMb("VmHWM");
    if (getenv("KES_BENCH_TRIM")) {
        malloc_trim(0);
        figures["trimmed_mb"] = MemoryMb("VmRSS");
    }
    return figures;
}

// One case in this process: "kes:<hash MB>" (0: the default table) or "lumo", with the player whose statistics it
// asks for. Prints its figures on one line.
int RunCase(const std::string &name, const std::string &path, const std::string &player) {
    guibench::Answers().AnswerBoxes(
        [](const wxString &, const wxString &, long style) { return (style & wxYES_NO) ? wxYES : wxOK; });
    std::map<std::string, double> figures;
    if (name.rfind("kes:", 0) == 0) {
        QuickSettings settings(std::atoi(name.c_str() + 4));
        kes::MemoryProfile profile;
        CMainFrame *frame = CreateKesWindows(settings, profile, nullptr, wxString());
        if (!frame) return 1;
        frame->SetSize(1200, 900);
        frame->Show();
        PumpFor(300);
        frame->GetDocument()->Database().SetPath(path);
        const auto sheet = [frame]() -> CDBSheet * {
            CPropertyFrame *window = frame->GetDocument()->DatabaseFrame();
            return window ? window->Sheet() : nullptr;
        };
        figures = Walk(
            [frame] {
                frame->RunCommand(ID_DB_BROWSE);
                return true;
            },
            sheet, player);
        frame->GetDocument()->Modify(false);
        frame->Close(true);
    } else {
        kes::MemoryProfile profile;
        profile.WriteString("DB", "Name", path);
        auto *frame = new CLumoFrame(profile, "");
        frame->SetSize(1200, 900);
        frame->Show();
        frame->Doc().OnNewDocument();
        PumpFor(300);
        const auto sheet = [frame]() -> CDBSheet * {
            CPropertyFrame *window = frame->Doc().DatabaseFrame();
            return window ? window->Sheet() : nullptr;
        };
        figures = Walk(
            [frame] {
                wxCommandEvent event(wxEVT_MENU, viewers::ID_BROWSE_DATABASE);
                frame->GetEventHandler()->ProcessEvent(event);
                return true;
            },
            sheet, player);
        frame->Close(true);
    }
    std::printf("FIGURES");
    for (const auto &[key, value] : figures)
        std::printf(" %s=%.1f", key.c_str(), value);
    std::printf("\n");
    std::fflush(stdout);
    std::_Exit(0);
}

std::string selfPath;

void BM_WindowMemory(benchmark::State &state, const std::string &name) {
    const std::string path = MILLION.Path();
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    std::string player;
    {
        CGameDatabase db;
        db.SetPath(path);
        if (db.Open()) player = db.GetPlayerName(0);
    }
    guibench::RunChildCase(state,
                           "'" + selfPath + "' --memory-case=" + name + " '--memory-db=" + path +
                               "' '--memory-player=" + player + "'",
                           "FIGURES");
}
BENCHMARK_CAPTURE(BM_WindowMemory, kes_hash_1mb, std::string("kes:1"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowMemory, kes_hash_16mb, std::string("kes:16"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowMemory, kes_hash_default, std::string("kes:0"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowMemory, lumo, std::string("lumo"))->Iterations(1)->Unit(benchmark::kSecond);

// A user's whole session in one process: every step's peak memory and longest stall.
void BM_SessionMemory(benchmark::State &state, const std::string &name) {
    guibench::SessionBenchmark(state, selfPath, name);
}
BENCHMARK_CAPTURE(BM_SessionMemory, kes_hash_1mb, std::string("kes:1"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SessionMemory, kes_hash_16mb, std::string("kes:16"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SessionMemory, lumo, std::string("lumo"))->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    std::string memoryCase, path, player;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory-case=", 14) == 0) memoryCase = argv[i] + 14;
        if (std::strncmp(argv[i], "--memory-db=", 12) == 0) path = argv[i] + 12;
        if (std::strncmp(argv[i], "--memory-player=", 16) == 0) player = argv[i] + 16;
    }
    if (const std::string sessionCase = guibench::SessionCaseOf(argc, argv); !sessionCase.empty()) {
        int wxArgc = 1;
        if (!guibench::StartToolkit(wxArgc, argv)) return 1;
        guibench::RunSessionCase(sessionCase);
    }
    if (memoryCase.empty()) {
        selfPath = guibench::SelfPath(argv[0]);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    int wxArgc = 1;
    if (!guibench::StartToolkit(wxArgc, argv)) return 1;
    return RunCase(memoryCase, path, player);
}
