// Game database speed: games imported per second, and a database of 100,000 games (the master games,
// repeated) opened, listed and searched by player, and exported as a text database and imported back; the
// window's work on a database of 100,000 games with one player in every game: the game list sorted by each
// column, the player's statistics, the opening match, and every record read and decoded against a raw read; and a
// database of 1,000,000 games with 145,000 player names and 143,000 event names (made once in the build folder): its
// import and its "Convert from" of ten text files, and a merge of it into the database of its first 500,000 games
// (time and peak memory, each in a process of its own), one game marked for deletion, and a purge of every other
// game.
#include "database/DatabaseImport.h"
#include "database/DatabaseSearch.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/GameList.h"
#include "database/GameRecord.h"
#include "database/NameMatch.h"
#include "database/PlayerStatistics.h"
#include "bench/CorpusGames.h"
#include "bench/RenamedGames.h"
#include "engine/BookMaker.h"
#include "game/GameFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int LARGE_DATABASE_GAMES = 100000;

struct ScratchFolder {
    fs::path path;
    explicit ScratchFolder(const std::string &name)
        : path(fs::temp_directory_path() / ("kes-bench-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

void BM_ImportGames(benchmark::State &state) {
    const std::vector<CGameFile> &games = CorpusGames();
    if (games.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    ScratchFolder scratch("import");
    int run = 0;
    int64_t added = 0;
    int duplicates = 0;
    for (auto _ : state) {
        CGameDatabase db;
        db.SetPath((scratch.path / ("import" + std::to_string(run++) + ".gdb")).string());
        db.BeginBatch();
        int failed = 0;
        duplicates = 0;
        for (const CGameFile &game : games) {
            if (AddGameFileToDatabase(db, game, 1))
                ++added;
            else if (db.LastAddWasDuplicate())
                ++duplicates;
            else
                ++failed;
        }
        if (!db.EndBatch()) state.SkipWithError("the indexes could not be saved");
        // A game that is neither stored nor a duplicate of one stored before is a failed add, not an import.
        if (failed > 0) {
            state.SkipWithError((std::to_string(failed) + " games could not be stored").c_str());
            return;
        }
    }
    state.SetItemsProcessed(added);
    state.counters["duplicates"] = duplicates;
}
BENCHMARK(BM_ImportGames)->Unit(benchmark::kMillisecond);

// An import of N games (the master games repeated) with as many players and events as a real collection of
// that size: a player's name carries one of N / 7 numbers, an event's too. Import time grows linearly with N:
// 100,000 games take about ten times as long as 10,000.
void BM_ImportManyNames(benchmark::State &state) {
    std::vector<CGameFile> games = CorpusGames();
    if (games.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<std::array<std::string, 3>> names;
    for (const CGameFile &game : games)
        names.push_back({game.header.name[0], game.header.name[1], game.header.event});
    ScratchFolder scratch("import-names");
    int run = 0;
    int64_t added = 0;
    for (auto _ : state) {
        CGameDatabase db;
        db.SetPath((scratch.path / ("names" + std::to_string(run++) + ".gdb")).string());
        db.BeginBatch();
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t g = static_cast<std::size_t>(i) % games.size();
            CGameFile &game = games[g];
            const std::string player = " " + std::to_string(i % std::max(count / 7, 1));
            game.header.name[0] = names[g][0] + player;
            game.header.name[1] = names[g][1] + player;
            game.header.event = names[g][2] + " " + std::to_string(i % std::max(count / 7, 1));
            if (AddGameFileToDatabase(db, game, 1))
                ++added;
            else if (!db.LastAddWasDuplicate())
                ++failed;
        }
        if (!db.EndBatch()) state.SkipWithError("the indexes could not be saved");
        if (failed > 0) {
            state.SkipWithError((std::to_string(failed) + " games could not be stored").c_str());
            return;
        }
        state.counters["players"] = db.players.Count();
        state.counters["events"] = db.events.Count();
    }
    state.SetItemsProcessed(added);
}
BENCHMARK(BM_ImportManyNames)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 100,000-game database, built once per program run.
const std::string &LargeDatabase() {
    static ScratchFolder scratch("large");
    static const std::string path = [] {
        const std::string file = (scratch.path / "large.gdb").string();
        const std::vector<CGameFile> &games = CorpusGames();
        if (games.empty()) return std::string();
        CGameDatabase db;
        db.SetPath(file);
        db.BeginBatch();
        for (int i = 0; i < LARGE_DATABASE_GAMES; ++i)
            AddGameFileToDatabase(db, games[static_cast<std::size_t>(i) % games.size()], 0);
        return db.EndBatch() ? file : std::string();
    }();
    return path;
}

// The database at `path` opened into `db`; false, with the benchmark skipped, when it was not made (the
// corpus is missing) or cannot be opened. A benchmark that returns without running or skipping aborts the
// whole program.
bool OpenBenchDatabase(benchmark::State &state, CGameDatabase &db, const std::string &path) {
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return false;
    }
    db.SetPath(path);
    if (!db.Open()) {
        state.SkipWithError("the database cannot be opened");
        return false;
    }
    return true;
}

bool OpenLargeDatabase(benchmark::State &state, CGameDatabase &db) {
    return OpenBenchDatabase(state, db, LargeDatabase());
}

// The All Games rows of a database, as the database window fills them.
GameListRows AllGameRows(const CGameDatabase &db) {
    return FillGameList(GameListSource::From(db), {}).rows;
}

void BM_Open100k(benchmark::State &state) {
    const std::string &path = LargeDatabase();
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    for (auto _ : state) {
        CGameDatabase db;
        db.SetPath(path);
        if (!db.Open() || db.GetGameCount() != LARGE_DATABASE_GAMES) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_Open100k)->Unit(benchmark::kMillisecond);

// The game list's rows: both players, the event, date, result and length of every game.
void BM_List100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    for (auto _ : state) {
        std::size_t characters = 0;
        for (const GameIndexEntry &entry : db.games.entries) {
            if (entry.IsNote()) continue;
            characters += db.GetPlayerName(entry.redId).size() + db.GetPlayerName(entry.blackId).size() +
                          db.GetEventName(entry.eventId).size() + FormatDate(entry.date).size() +
                          static_cast<std::size_t>(entry.Result() + entry.PlyCount());
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_List100k)->Unit(benchmark::kMillisecond);

// The All Games list of the database window: the copy of the indexes its worker gets, and every row's texts.
void BM_FillGameList100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    for (auto _ : state) {
        const GameListSource source = GameListSource::From(db);
        GameListFill fill = FillGameList(source, {});
        if (fill.rows.size() != std::size_t(LARGE_DATABASE_GAMES)) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(fill.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * LARGE_DATABASE_GAMES);
}
BENCHMARK(BM_FillGameList100k)->Unit(benchmark::kMillisecond);

// Every game of one player, as either side: the name matched ignoring ASCII case.
void BM_SearchByPlayer100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    const std::string name = "hu ronghua";
    for (auto _ : state) {
        std::vector<char> isPlayer(db.players.entries.size());
        for (std::size_t i = 0; i < isPlayer.size(); ++i)
            isPlayer[i] = EqualsIgnoringAsciiCase(db.players.entries[i].name, name);
        const auto matches = [&](int32_t id) { return id >= 0 && std::size_t(id) < isPlayer.size() && isPlayer[id]; };
        std::vector<int> found;
        for (int i = 0; i < db.GetGameCount(); ++i) {
            const GameIndexEntry &entry = db.games.entries[i];
            if (!entry.IsNote() && (matches(entry.redId) || matches(entry.blackId))) found.push_back(i);
        }
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_SearchByPlayer100k)->Unit(benchmark::kMillisecond);

// The Search page's search from all games for one player (either side, every result) over the All Games
// rows of 100,000 games (the rows are copied into the search, as the page does).
void BM_SearchPagePlayer100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    const GameListRows rows = AllGameRows(db);
    SearchCriteria criteria;
    criteria.player = "lv qin";
    std::size_t found = 0;
    for (auto _ : state) {
        const SearchResult result = RunSearch(rows, false, criteria, nullptr, nullptr, {});
        found = result.rows.size();
        benchmark::DoNotOptimize(result.rows.data());
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * LARGE_DATABASE_GAMES);
}
BENCHMARK(BM_SearchPagePlayer100k)->Unit(benchmark::kMillisecond);

// The database the window's figures were taken on: 100,000 games (the master games' moves, repeated), one
// player in every game (red in the even games, black in the odd ones) against 14,300 opponents, 14,300 events
// (one in seven games, as in a collection), dates over fifty years and every result, in no order of any column.
// Built once per program run.
constexpr const char *EVERY_GAME_PLAYER = "Wen Qiao";

const std::string &PlayerDatabase() {
    static ScratchFolder scratch("player");
    static const std::string path = [] {
        const std::string file = (scratch.path / "player.gdb").string();
        std::vector<CGameFile> games = CorpusGames();
        if (games.empty()) return std::string();
        std::vector<std::array<std::string, 2>> names;
        for (const CGameFile &game : games)
            names.push_back({game.header.name[0], game.header.event});
        CGameDatabase db;
        db.SetPath(file);
        db.BeginBatch();
        for (int i = 0; i < LARGE_DATABASE_GAMES; ++i) {
            const std::size_t g = static_cast<std::size_t>(i) % games.size();
            CGameFile &game = games[g];
            // A spread that follows no column: i times a number prime to the count.
            const int spread = static_cast<int>((int64_t(i) * 7919) % LARGE_DATABASE_GAMES);
            const std::string opponent = names[g][0] + " " + std::to_string(spread % 14300);
            game.header.name[i % 2] = EVERY_GAME_PLAYER;
            game.header.name[1 - i % 2] = opponent;
            game.header.event = names[g][1] + " " + std::to_string(spread % 14300);
            game.header.date = PackDate(1975 + spread % 50, 1 + spread / 50 % 12, 1 + spread / 600 % 28);
            game.header.result = spread % 7;
            AddGameFileToDatabase(db, game, 0);
        }
        return db.EndBatch() ? file : std::string();
    }();
    return path;
}

bool OpenPlayerDatabase(benchmark::State &state, CGameDatabase &db) {
    return OpenBenchDatabase(state, db, PlayerDatabase());
}

// A header click on the All Games list of 100,000 games, as the window sorts it: from the list's order
// after filling, ascending by the column. The mark column sorts one game in seven marked.
void BM_SortGameList100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenPlayerDatabase(state, db)) return;
    const int column = static_cast<int>(state.range(0));
    const GameListRows filled = AllGameRows(db);
    const auto isMarked = [](int gameIndex) { return gameIndex % 7 == 0; };
    CGameListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.ClearSort();
        model.SetRows(filled);
        state.ResumeTiming();
        model.ClickColumn(column, isMarked);
        benchmark::DoNotOptimize(model.Rows().data());
    }
    static const char *const labels[] = {"mark", "ID", "1st player", "R", "2nd player", "Event", "Time", "Length",
                                         "Opening"};
    state.SetLabel(labels[column]);
}
BENCHMARK(BM_SortGameList100k)->DenseRange(COLUMN_MARK, COLUMN_OPENING)->Unit(benchmark::kMillisecond);

// The statistics report of the player who is in every game of 100,000: each game read, replayed and
// walked, then the report written.
void BM_PlayerStatistics100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenPlayerDatabase(state, db)) return;
    const GameListRows rows = AllGameRows(db);
    const std::unique_ptr<CDatabaseReader> reader = db.MakeReader();
    int games = 0;
    for (auto _ : state) {
        CPlayerStatistics statistics;
        CollectStatistics(*reader, rows, EVERY_GAME_PLAYER, statistics, {});
        StatisticsChartData charts;
        const kes::RichDocument report = statistics.Report(EVERY_GAME_PLAYER, true, &charts);
        games = statistics.Found();
        benchmark::DoNotOptimize(report.paragraphs.data());
    }
    state.counters["games"] = games;
}
BENCHMARK(BM_PlayerStatistics100k)->Unit(benchmark::kMillisecond);

// The 100,000-game database exported as one text database and imported from it into a new database, as
// "Convert to" and "Convert from" do it (every game kept, duplicates too): the time of the round trip.
void BM_TextRoundTrip100k(benchmark::State &state) {
    CGameDatabase source;
    if (!OpenLargeDatabase(state, source)) return;
    ScratchFolder scratch("round-trip");
    const fs::path folder = scratch.path / "text";
    fs::create_directories(folder);
    int run = 0;
    for (auto _ : state) {
        ExportOptions exportOptions;
        exportOptions.from = 1;
        exportOptions.to = source.GetGameCount();
        exportOptions.textFile = (folder / "all.txt").string();
        const std::atomic<int> never{0};
        if (ExportDatabase(source, exportOptions, never, nullptr) != LARGE_DATABASE_GAMES) {
            state.SkipWithError("the export did not write every game");
            return;
        }
        state.counters["MB"] = double(fs::file_size(exportOptions.textFile)) / (1 << 20);
        CGameDatabase target;
        target.SetPath((scratch.path / ("target" + std::to_string(run++) + ".gdb")).string());
        ImportOptions importOptions;
        importOptions.discardDuplicates = false;
        ImportCounters counters;
        ImportFolder(target, folder.string(), importOptions, counters, never);
        if (counters.gamesAdded != LARGE_DATABASE_GAMES || target.GetGameCount() != LARGE_DATABASE_GAMES) {
            state.SkipWithError("the import did not add every game");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * LARGE_DATABASE_GAMES);
}
BENCHMARK(BM_TextRoundTrip100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// The Search page's opening match over the All Games rows of 100,000 games: the first ten plies of a master
// game, matched from four plies on.
void BM_OpeningMatch100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenPlayerDatabase(state, db)) return;
    const GameListRows rows = AllGameRows(db);
    BoardGame board;
    board.standardStart = true;
    const CGameFile &game = CorpusGames().front();
    for (int i = 0; i < std::min(game.moveCount, 10); ++i)
        board.plies.push_back(GameRecord::PackMove(MoveFrom(game.moves[i]), MoveTo(game.moves[i])));
    const std::optional<MatchKeys> keys = PrepareMatchKeys(board);
    if (!keys) {
        state.SkipWithError("no board game");
        return;
    }
    const OpeningMatch match{*keys, 4};
    std::size_t found = 0;
    const std::unique_ptr<CDatabaseReader> reader = db.MakeReader();
    for (auto _ : state) {
        const SearchResult result = RunSearch(rows, false, SearchCriteria(), &match, reader.get(), {});
        found = result.rows.size();
        benchmark::DoNotOptimize(result.rows.data());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_OpeningMatch100k)->Unit(benchmark::kMillisecond);

// The four files of the database read whole, as raw bytes: the yardstick of reading the records.
std::size_t ReadFilesRaw(const std::string &databasePath) {
    std::size_t bytes = 0;
    std::vector<char> buffer(1 << 20);
    for (const std::string &path : {databasePath, CGameDatabase::IndexPath(databasePath, 1),
                                    CGameDatabase::IndexPath(databasePath, 2),
                                    CGameDatabase::IndexPath(databasePath, 3)}) {
        std::ifstream file(path, std::ios::binary);
        while (file.read(buffer.data(), std::streamsize(buffer.size())) || file.gcount() > 0)
            bytes += std::size_t(file.gcount());
    }
    return bytes;
}

double Seconds(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadFilesRaw100k(benchmark::State &state) {
    const std::string &path = PlayerDatabase();
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = ReadFilesRaw(path);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_ReadFilesRaw100k)->Unit(benchmark::kMillisecond);

// Every game of 100,000 read from the data file and decoded (header, moves, remarks, comments), as an
// export or a walk over all games reads them. "times_raw": the time over that of a raw read of the same
// files, the best of three taken in the same run.
void BM_ReadRecords100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenPlayerDatabase(state, db)) return;
    CGameFile file;
    int read = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds += Seconds([&] {
            read = 0;
            for (int i = 0; i < db.GetGameCount(); ++i)
                read += db.ReadGame(i, file);
        });
    }
    double raw = 1e9;
    for (int i = 0; i < 3; ++i)
        raw = std::min(raw, Seconds([&] { benchmark::DoNotOptimize(ReadFilesRaw(db.GetPath())); }));
    if (read != LARGE_DATABASE_GAMES) state.SkipWithError("a game could not be read");
    state.counters["times_raw"] = seconds / double(state.iterations()) / raw;
    state.counters["raw_ms"] = raw * 1000;
    state.SetItemsProcessed(state.iterations() * read);
}
BENCHMARK(BM_ReadRecords100k)->Unit(benchmark::kMillisecond);

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// A million games

namespace {

// A collection's shape: about one player and one event for every seven games, the events held in 20,000 places.
constexpr RenamedGames MILLION{1000000, 145000, 143000, 20000};
// Its first 500,000 games, with the same names: the database the million games are merged into.
constexpr RenamedGames HALF_MILLION{500000, MILLION.players, MILLION.events, MILLION.sites};

// Work whose peak memory counts runs in a fresh copy of this program, started with KES_BENCH_ROLE; it writes the
// seconds its work took to KES_BENCH_RESULT, and the parent reads its peak memory from the system.
struct ChildFigures {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

std::string Env(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The roles: "import" (the million games added to a new database at KES_BENCH_PATH in one batch, as the
// import does), "import-text" (the text files of the folder KES_BENCH_FOLDER imported into a new database at
// KES_BENCH_PATH, as "Convert from" does), "merge" (the database KES_BENCH_FOLDER merged into the one at
// KES_BENCH_PATH, duplicates discarded, as the merge dialog does) and "purge" (the marked games of the database at
// KES_BENCH_PATH purged, as the purge command's worker does).
int RunRole(const std::string &role) {
    CGameDatabase db;
    db.SetPath(Env("KES_BENCH_PATH"));
    bool ok = false;
    const double seconds = Seconds([&] {
        if (role == "import") {
            ok = db.Create() && MILLION.AddTo(db) == MILLION.games;
        } else if (role == "import-text") {
            // As the dialog offers it: duplicates discarded.
            ImportOptions options;
            options.discardDuplicates = true;
            ImportCounters counters;
            const std::atomic<int> never{0};
            ok = ImportFolder(db, Env("KES_BENCH_FOLDER"), options, counters, never) && counters.error.empty();
        } else if (role == "merge") {
            const std::atomic<int> never{0};
            const int before = db.Open() ? db.GetGameCount() : -1;
            std::string report;
            const int copied = MergeDatabase(db, Env("KES_BENCH_FOLDER"), true, never,
                                             [&](const std::string &text) { report = text; });
            ok = before >= 0 && copied > 0 && db.GetGameCount() == before + copied &&
                 report.find("ERROR") == std::string::npos;
        } else if (role == "purge") {
            const int marked = db.CountMarkedGames();
            const std::atomic<int> never{0};
            const PurgeOutcome outcome = PurgeDatabase(db, marked, never, nullptr);
            ok = marked > 0 && outcome.deleted == marked;
        }
    });
    if (std::FILE *result = std::fopen(Env("KES_BENCH_RESULT").c_str(), "w")) {
        std::fprintf(result, "%d %f\n", ok ? 1 : 0, seconds);
        std::fclose(result);
    }
    return ok ? 0 : 1;
}

const bool roleDone = [] {
    const std::string role = Env("KES_BENCH_ROLE");
    if (!role.empty()) std::_Exit(RunRole(role));
    return true;
}();

ChildFigures RunChild(const std::string &role, const std::string &path, const std::string &folder = {}) {
    ChildFigures figures;
    const fs::path result = fs::temp_directory_path() / ("kes-bench-result-" + std::to_string(::getpid()));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("KES_BENCH_ROLE", role.c_str(), 1);
        ::setenv("KES_BENCH_PATH", path.c_str(), 1);
        ::setenv("KES_BENCH_FOLDER", folder.c_str(), 1);
        ::setenv("KES_BENCH_RESULT", result.c_str(), 1);
        ::execl("/proc/self/exe", "bench-child", static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return figures;
    figures.peakMB = double(usage.ru_maxrss) / 1024;
    int ok = 0;
    if (std::FILE *in = std::fopen(result.c_str(), "r")) {
        if (std::fscanf(in, "%d %lf", &ok, &figures.seconds) != 2) ok = 0;
        std::fclose(in);
    }
    std::error_code error;
    fs::remove(result, error);
    figures.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// The four files of a database copied to `to`.
void CopyDatabase(const std::string &from, const std::string &to) {
    for (int n = 0; n < 4; ++n) {
        const fs::path source = n == 0 ? fs::path(from) : fs::path(CGameDatabase::IndexPath(from, n));
        const fs::path target = n == 0 ? fs::path(to) : fs::path(CGameDatabase::IndexPath(to, n));
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

void ReportChild(benchmark::State &state, const ChildFigures &figures, int items) {
    if (!figures.ok) {
        state.SkipWithError("the work failed");
        return;
    }
    state.SetIterationTime(figures.seconds);
    state.counters["seconds"] = figures.seconds;
    state.counters["peak_MB"] = figures.peakMB;
    state.counters["per_second"] = items / figures.seconds;
}

// A million games added to a new database in one batch: the work of an import after the games are read.
void BM_Import1M(benchmark::State &state) {
    if (CorpusGames().empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    ScratchFolder scratch("import-1m");
    for (auto _ : state)
        ReportChild(state, RunChild("import", (scratch.path / "import.gdb").string()), MILLION.games);
}
BENCHMARK(BM_Import1M)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The million-game database exported as text files of 100,000 games each (made once in the build folder),
// imported into a new database as "Convert from" does it, duplicates discarded.
void BM_ImportText1M(benchmark::State &state) {
    const std::string source = MILLION.Path();
    if (source.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    // Named by the database's shape: another shape makes its own files.
    const fs::path folder = fs::path(source).replace_extension("").concat("-text");
    const fs::path done = folder / "done";
    if (!fs::exists(done)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        CGameDatabase db;
        db.SetPath(source);
        const std::atomic<int> never{0};
        for (int from = 1; from <= MILLION.games; from += 100000) {
            ExportOptions options;
            options.from = from;
            options.to = std::min(from + 99999, MILLION.games);
            options.textFile = (folder / ("games-" + std::to_string(from / 100000) + ".txt")).string();
            if (ExportDatabase(db, options, never, nullptr) != options.to - from + 1) {
                state.SkipWithError("the export did not write every game");
                return;
            }
        }
        std::FILE *mark = std::fopen(done.c_str(), "w");
        if (mark) std::fclose(mark);
    }
    ScratchFolder scratch("import-text-1m");
    for (auto _ : state)
        ReportChild(state, RunChild("import-text", (scratch.path / "import.gdb").string(), folder.string()),
                    MILLION.games);
}
BENCHMARK(BM_ImportText1M)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The million games merged into a copy of the database of their first 500,000 (both made once in the build
// folder), duplicates discarded, as the merge dialog does it: 500,000 games copied and as many discarded.
void BM_Merge1M(benchmark::State &state) {
    const std::string source = MILLION.Path();
    const std::string half = HALF_MILLION.Path();
    if (source.empty() || half.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    ScratchFolder scratch("merge-1m");
    const std::string path = (scratch.path / "merge.gdb").string();
    for (auto _ : state) {
        state.PauseTiming();
        CopyDatabase(half, path);
        state.ResumeTiming();
        ReportChild(state, RunChild("merge", path, source), MILLION.games);
    }
}
BENCHMARK(BM_Merge1M)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One game of the million marked for deletion (or unmarked), as the window's Mark does it: each iteration
// another game.
void BM_Mark1M(benchmark::State &state) {
    const std::string source = MILLION.Path();
    if (source.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    ScratchFolder scratch("mark-1m");
    const std::string path = (scratch.path / "mark.gdb").string();
    CopyDatabase(source, path);
    CGameDatabase db;
    db.SetPath(path);
    if (!db.Open()) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    int64_t k = 0;
    for (auto _ : state) {
        const int game = int((k++ * 7919) % db.GetGameCount());
        if (ToggleDeletionMark(db, game) < 0) state.SkipWithError("the mark was not stored");
    }
}
BENCHMARK(BM_Mark1M)->Iterations(20)->Unit(benchmark::kMillisecond);

// A Search or Statistic run over a million games: its start on the window's thread (the reader that the database
// object hands to the worker, with a copy of its games index), then the reader's own open on the worker.
void BM_Reader1M(benchmark::State &state) {
    const std::string path = MILLION.Path();
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    CGameDatabase db;
    db.SetPath(path);
    if (!db.Open()) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    const bool onWorker = state.range(0) != 0;
    for (auto _ : state) {
        const std::unique_ptr<CDatabaseReader> reader = db.MakeReader();
        if (onWorker && !reader->OpenIfListed()) state.SkipWithError("the files changed");
        benchmark::DoNotOptimize(reader->GetGameCount());
    }
    state.SetLabel(onWorker ? "made and opened" : "made");
}
BENCHMARK(BM_Reader1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every other game of the million marked and purged, as the purge command's worker does it: time and peak
// memory of the purge alone (the marks are set beforehand).
void BM_Purge1M(benchmark::State &state) {
    const std::string source = MILLION.Path();
    if (source.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    ScratchFolder scratch("purge-1m");
    const std::string path = (scratch.path / "purge.gdb").string();
    for (auto _ : state) {
        state.PauseTiming();
        CopyDatabase(source, path);
        int marked = 0;
        {
            CGameDatabase db;
            db.SetPath(path);
            if (!db.Open()) {
                state.SkipWithError("the database cannot be opened");
                return;
            }
            for (int i = 0; i < db.GetGameCount(); i += 2, ++marked)
                db.games.entries[std::size_t(i)].flags |= GameIndexEntry::FLAG_MARKED;
            if (!db.games.Save()) {
                state.SkipWithError("the marks cannot be stored");
                return;
            }
        }
        state.ResumeTiming();
        ReportChild(state, RunChild("purge", path), marked);
    }
}
BENCHMARK(BM_Purge1M)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
