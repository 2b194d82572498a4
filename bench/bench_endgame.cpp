// The endgame viewer's costs: generating its database, solving a selected position (run after every user
// move), and the viewer game's move generation.
#include "viewers/EndgameGenerator.h"
#include "viewers/ViewerGame.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Only the generation is timed; passing the table to DoNotOptimize keeps the build from being
// dropped as unused.
void GenerateTable(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateEndgameTable());
}
BENCHMARK(GenerateTable)->Unit(benchmark::kMillisecond);

void CheckTable(benchmark::State &state) {
    // The table is generated once, outside the timed loop, so only the CheckEndgameTable pass is
    // measured.
    const std::vector<EndgameDbEntry> entries = GenerateEndgameTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckEndgameTable(entries).mismatches);
}
BENCHMARK(CheckTable)->Unit(benchmark::kMillisecond);

// The longest line of the default criteria, solved again and again.
void SolveLongestDefaultPosition(benchmark::State &state) {
    auto game = std::make_unique<CViewerGame>();
    game->SetDatabase(GenerateEndgameTable());
    // Starts at -1 (none found); the first entry that meets the criteria is taken, and any later
    // one with a smaller RedToMoveValue replaces it.
    EndgamePositionIndex longest = -1;
    for (int i = 0; i < game->EntryCount(); ++i)
        if (game->MeetsCriteria(i) &&
            (longest < 0 || RedToMoveValue(game->Entry(i)) < RedToMoveValue(game->Entry(longest))))
            longest = i;
    // Set up once, so every iteration solves the same position again.
    game->SetupFromIndex(longest);
    for (auto _ : state) {
        game->Solve();
        benchmark::DoNotOptimize(game->EndPly());
    }
}
BENCHMARK(SolveLongestDefaultPosition)->Unit(benchmark::kMicrosecond);

// Counts the leaf nodes `depth` plies deep; at depth 1 the legal move count is returned without
// making any move.
uint64_t Perft(CViewerGame &game, int side, int depth) {
    const int count = game.LegalMoves(side);
    if (depth == 1) return count;
    // The moves are copied out of level 1 before any is made, because the recursive LegalMoves
    // calls run on the same game.
    std::vector<MoveCode> moves(count);
    for (int i = 0; i < count; ++i)
        moves[i] = game.LevelMove(1, i);
    uint64_t nodes = 0;
    for (MoveCode move : moves) {
        game.MakeMove(move);
        nodes += Perft(game, 24 - side, depth - 1);
        // Undoing each move restores the game, so the next move is made from the same position.
        game.TakeBack();
    }
    return nodes;
}

void ViewerPerft3(benchmark::State &state) {
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Lumo);
    for (auto _ : state)
        benchmark::DoNotOptimize(Perft(*game, SIDE_RED, 3));
    // A fixed count set after the loop, not the total Perft returned.
    state.counters["nodes"] = 79666;
}
BENCHMARK(ViewerPerft3)->Unit(benchmark::kMillisecond);

} // namespace
