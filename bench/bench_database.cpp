// Game database speed: games imported per second, and a database of 100,000 games (the master games,
// repeated) opened, listed and searched by player, and exported as a text database and imported back.
#include "database/DatabaseImport.h"
#include "database/DatabaseSearch.h"
#include "database/DatabaseTools.h"
#include "database/GameDatabase.h"
#include "database/GameList.h"
#include "database/NameMatch.h"
#include "database/PlayerStatistics.h"
#include "engine/BookMaker.h"
#include "game/GameFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int LARGE_DATABASE_GAMES = 100000;

const std::vector<CGameFile> &CorpusGames() {
    static const std::vector<CGameFile> games = [] {
        std::vector<CGameFile> files;
        std::vector<MasterGame> master;
        std::string error;
        if (!ReadMasterGamesFile(fs::path(KES_CORPUS_DIR) / "master-games.pgn", master, error)) return files;
        for (const MasterGame &game : master) {
            if (!game.error.empty()) continue;
            CGameFile &file = files.emplace_back();
            file.header.name = {game.black, game.red};
            file.header.event = game.event;
            for (const std::string &text : game.moves) {
                const MoveCode move = ParseCoordinateMove(text);
                if (move == NO_MOVE || file.moveCount == GAME_FILE_MAX_MOVES) break;
                file.moves[file.moveCount++] = move;
            }
        }
        return files;
    }();
    return games;
}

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
    for (auto _ : state) {
        CGameDatabase db;
        db.SetPath((scratch.path / ("import" + std::to_string(run++) + ".gdb")).string());
        db.BeginBatch();
        for (const CGameFile &game : games)
            AddGameFileToDatabase(db, game, 1);
        if (!db.EndBatch()) state.SkipWithError("the indexes could not be saved");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(games.size()));
}
BENCHMARK(BM_ImportGames)->Unit(benchmark::kMillisecond);

// An import of N games (the master games repeated) with as many players and events as a real database of
// that size: a player's name carries one of N / 4 numbers, an event's one of N / 10. Import time grows
// linearly with N: 100,000 games take about ten times as long as 10,000.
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
    for (auto _ : state) {
        CGameDatabase db;
        db.SetPath((scratch.path / ("names" + std::to_string(run++) + ".gdb")).string());
        db.BeginBatch();
        for (int i = 0; i < count; ++i) {
            const std::size_t g = static_cast<std::size_t>(i) % games.size();
            CGameFile &game = games[g];
            const std::string player = " " + std::to_string(i % std::max(count / 4, 1));
            game.header.name[0] = names[g][0] + player;
            game.header.name[1] = names[g][1] + player;
            game.header.event = names[g][2] + " " + std::to_string(i % std::max(count / 10, 1));
            AddGameFileToDatabase(db, game, 1);
        }
        if (!db.EndBatch()) state.SkipWithError("the indexes could not be saved");
        state.counters["players"] = db.players.Count();
        state.counters["events"] = db.events.Count();
    }
    state.SetItemsProcessed(state.iterations() * count);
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

// The large database opened into `db`; false, with the benchmark skipped, when the corpus is missing.
bool OpenLargeDatabase(benchmark::State &state, CGameDatabase &db) {
    const std::string &path = LargeDatabase();
    if (path.empty()) {
        state.SkipWithError("corpus not found");
        return false;
    }
    db.SetPath(path);
    db.Open();
    return true;
}

// The All Games rows of a database, as the database window fills them.
std::vector<GameListRow> AllGameRows(const CGameDatabase &db) {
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

// A header click on the game list of 100,000 games: by the red player's name, then by the ID.
void BM_SortGameList100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    CGameListModel model;
    model.SetRows(AllGameRows(db));
    for (auto _ : state) {
        model.Sort(COLUMN_RED, true);
        model.Sort(COLUMN_ID, true);
        benchmark::DoNotOptimize(model.Rows().data());
    }
}
BENCHMARK(BM_SortGameList100k)->Unit(benchmark::kMillisecond);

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
    const std::vector<GameListRow> rows = AllGameRows(db);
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

// A player's statistics report over 100,000 games: each of the player's games read, replayed and walked
// both ways, then the report written.
void BM_PlayerStatistics100k(benchmark::State &state) {
    CGameDatabase db;
    if (!OpenLargeDatabase(state, db)) return;
    const std::vector<GameListRow> rows = AllGameRows(db);
    const std::string name = "Lv Qin";
    int games = 0;
    for (auto _ : state) {
        CPlayerStatistics statistics;
        CollectStatistics(db, rows, name, statistics, {});
        StatisticsChartData charts;
        const kes::RichDocument report = statistics.Report(name, true, &charts);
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

} // namespace
