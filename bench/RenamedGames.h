#pragma once

// Databases of many games for the benchmarks: the master games of the corpus repeated, their players and events
// renamed so that the database holds as many names as a real collection of that size. Made once with the core's
// import and kept in the build folder (KES_BENCH_DATA_DIR), so every later run opens them at once.

#include "bench/CorpusGames.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "game/GameFile.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// The place of the event numbered `event`: one of `sites` towns, as a collection's events are held in a few
// towns each, every event in one place.
inline std::string SiteOfEvent(long event, int sites) {
    static const char *const towns[] = {"Beijing", "Shanghai", "Guangzhou", "Harbin", "Chengdu", "Xiamen",
                                        "Hangzhou", "Shenyang", "Wuhan", "Kunming", "Hong Kong", "Taipei"};
    const long k = event % sites;
    constexpr long TOWNS = long(std::size(towns));
    return std::string(towns[k % TOWNS]) + " " + std::to_string(k / TOWNS);
}

struct RenamedGames {
    int games = 0;
    int players = 0;
    int events = 0;
    int sites = 1;

    // Game i of the run: corpus game i (repeated), both players one of `players` names (a corpus name and a
    // number), the event one of `events` names and its place one of `sites`, spread so that no column of the
    // list is in order.
    void Rename(int i, CGameFile &game) const {
        const std::vector<CGameFile> &corpus = CorpusGames();
        game = corpus[std::size_t(i) % corpus.size()];
        game.header.name[1] = Pooled(2L * i, players);
        game.header.name[0] = Pooled(2L * i + 1, players);
        game.header.event = Pooled(i, events);
        game.header.place = SiteOfEvent((i * 7919L) % events, sites);
        game.header.result = i % 3 == 0 ? 3 : i % 3 == 1 ? 5 : 1;
        game.header.date = PackDate(1980 + i % 40, 1 + i % 12, 1 + i % 28);
    }

    // Adds the games to the database in one batch, as an import does; the number added (duplicates kept).
    int AddTo(CGameDatabase &db) const {
        if (!db.BeginBatch()) return 0;
        CGameFile game;
        int added = 0;
        for (int i = 0; i < games; ++i) {
            Rename(i, game);
            added += AddGameFileToDatabase(db, game, 0);
        }
        return db.EndBatch() ? added : 0;
    }

    // The database, made in the build folder the first time; the path, empty when the corpus is missing or the
    // database could not be made.
    std::string Path() const {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(KES_BENCH_DATA_DIR);
        const fs::path file = folder / ("renamed-" + std::to_string(games) + "-" + std::to_string(players) + "-" +
                                        std::to_string(events) + "-s" + std::to_string(sites) + ".gdb");
        const fs::path done = fs::path(file).replace_extension(".done");
        if (fs::exists(done)) return file.string();
        if (CorpusGames().empty()) return {};
        std::error_code error;
        fs::create_directories(folder, error);
        for (int n = 0; n < 4; ++n)
            fs::remove(n == 0 ? file : fs::path(CGameDatabase::IndexPath(file.string(), n)), error);
        CGameDatabase db;
        db.SetPath(file.string());
        if (!db.Create() || AddTo(db) != games) return {};
        if (std::FILE *mark = std::fopen(done.c_str(), "w")) std::fclose(mark);
        return file.string();
    }

private:
    const std::vector<std::string> &Bases() const {
        static const std::vector<std::string> bases = [] {
            std::set<std::string> distinct;
            for (const CGameFile &game : CorpusGames())
                for (const std::string &name : game.header.name)
                    distinct.insert(name);
            return std::vector<std::string>(distinct.begin(), distinct.end());
        }();
        return bases;
    }

    std::string Pooled(long slot, int pool) const {
        const std::vector<std::string> &bases = Bases();
        const long k = (slot * 7919L) % pool;
        return bases[std::size_t(k) % bases.size()] + " " + std::to_string(k / long(bases.size()));
    }
};
