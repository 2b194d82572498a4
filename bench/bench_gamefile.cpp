// Reading text games: games per second from a large text of games (as the folder import reads a file), and
// single games in each notation kind; and the .hlv and WXF paths.
#include "tests/game/GameFileSupport.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace gamefile_test {

namespace {

// Random games of 60 to 140 plies from the initial setup, fixed seed.
const std::vector<PlayedGame> &Games() {
    static const std::vector<PlayedGame> games = [] {
        std::vector<PlayedGame> out;
        std::mt19937 random(1234);
        for (int i = 0; i < 200; ++i)
            out.push_back(RandomGame(random, 0, 60 + static_cast<int>(random() % 80)));
        return out;
    }();
    return games;
}

CGameHeader Header(int i) {
    CGameHeader header;
    header.name = {"Black " + std::to_string(i), "Red " + std::to_string(i)};
    header.event = "Bench Cup";
    header.result = 1 + i % 6;
    return header;
}

// Every game written in one notation kind, one after the other.
const std::string &BatchText(int kind) {
    static std::string texts[4];
    if (texts[kind].empty()) {
        const auto &games = Games();
        for (std::size_t i = 0; i < games.size(); ++i)
            texts[kind] += GameText(games[i], Header(static_cast<int>(i)), kind, 0, 0);
    }
    return texts[kind];
}

void BM_ReadBatch(benchmark::State &state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string &text = BatchText(kind);
    int64_t games = 0;
    for (auto _ : state) {
        CGameFile file;
        file.OpenBatchText(text);
        while (file.ParseNextGame()) {
            benchmark::DoNotOptimize(file.moveCount);
            ++games;
        }
    }
    state.SetItemsProcessed(games);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetLabel(NotationKindName(kind));
}
BENCHMARK(BM_ReadBatch)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Many tiny games in one text: the time per game must not grow with the text (no search runs to its end).
void BM_ReadManyTinyGames(benchmark::State &state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "FORMAT\tWXF\nRED\tR\nSTART{ C2.5 }END\n";
    for (auto _ : state) {
        CGameFile file;
        file.OpenBatchText(text);
        while (file.ParseNextGame())
            benchmark::DoNotOptimize(file.moveCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyTinyGames)->Arg(5000)->Arg(20000)->Arg(80000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_ParseOneGame(benchmark::State &state) {
    const int kind = static_cast<int>(state.range(0));
    const std::string text = GameText(Games()[0], Header(0), kind, 0, 0);
    for (auto _ : state) {
        CGameFile file;
        benchmark::DoNotOptimize(file.ParseText(text, 0, false));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(NotationKindName(kind));
}
BENCHMARK(BM_ParseOneGame)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_WriteWxfText(benchmark::State &state) {
    CGameFile file;
    file.ParseText(GameText(Games()[0], Header(0), 0, 0, 0), 0, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.GetWxfText());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteWxfText)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace gamefile_test
