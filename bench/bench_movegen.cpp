/*
 * Measures CPosition's move generation: legal and pseudo-legal generation over a fixed set of
 * positions taken from random games, and a perft to depth 5 from the initial setup that is checked
 * against a pinned leaf count. Perft gives each ply its own move-list level. The moves of level
 * `list` lie between listBounds[list] and listBounds[list + 1], and the deeper plies generate at
 * list + 1. After each recursive call, TakeBackMove and a second side swap restore the position
 * before the next move is made.
 */
#include "engine/Position.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// A fixed set of positions: every fifth ply of games played with random legal moves from a fixed seed.
const std::vector<CPosition> &PositionSet() {
    static const std::vector<CPosition> positions = [] {
        std::vector<CPosition> set;
        std::mt19937 random(20240601);
        for (int game = 0; game < 40; ++game) {
            CPosition position;
            for (int ply = 0; ply < 120; ++ply) {
                int count = position.GenerateLegalMoves(position.sideToMove, 1, 0);
                if (count == 0) break;
                position.MakeMove(position.moveList[random() % count]);
                // Entry and side are advanced by hand after MakeMove, as Perft does for the side.
                position.lastEntry = position.currentEntry;
                std::swap(position.sideToMove, position.otherSide);
                // Keeps plies 4, 9, 14 and so on: up to 24 positions per game, 960 in all when no
                // game runs out of moves.
                if (ply % 5 == 4) set.push_back(position);
            }
        }
        return set;
    }();
    return positions;
}

uint64_t Perft(CPosition &position, int depth, int list) {
    // The generated count is the returned value minus the level's start.
    int count = position.GenerateLegalMoves(position.sideToMove, list, 0) - position.listBounds[list];
    if (depth == 1) return static_cast<uint64_t>(count);
    uint64_t nodes = 0;
    for (int index = position.listBounds[list]; index < position.listBounds[list + 1]; ++index) {
        position.MakeMove(position.moveList[index] & MOVE_MASK);
        // The swap before the call lets the child generate for the other side, and the swap after
        // it restores this side before TakeBackMove.
        std::swap(position.sideToMove, position.otherSide);
        nodes += Perft(position, depth - 1, list + 1);
        std::swap(position.sideToMove, position.otherSide);
        position.TakeBackMove();
    }
    return nodes;
}

void BM_GenerateLegalMoves(benchmark::State &state) {
    // A copy, so generation can write each position's lists without touching the shared static
    // set.
    std::vector<CPosition> positions = PositionSet();
    for (auto _ : state)
        for (CPosition &position : positions)
            benchmark::DoNotOptimize(position.GenerateLegalMoves(position.sideToMove, 1, 0));
    // Items are positions times iterations, so the rate reads as positions per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
    state.SetLabel("positions per second");
}
BENCHMARK(BM_GenerateLegalMoves)->Unit(benchmark::kMillisecond);

void BM_GeneratePseudoLegalMoves(benchmark::State &state) {
    std::vector<CPosition> positions = PositionSet();
    for (auto _ : state)
        for (CPosition &position : positions)
            benchmark::DoNotOptimize(position.GeneratePseudoLegalMoves(position.sideToMove, 1));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
    state.SetLabel("positions per second");
}
BENCHMARK(BM_GeneratePseudoLegalMoves)->Unit(benchmark::kMillisecond);

void BM_Perft5(benchmark::State &state) {
    CPosition position;
    for (auto _ : state) {
        uint64_t nodes = Perft(position, 5, 1);
        // Any other total stops the benchmark with an error.
        if (nodes != 133312995) state.SkipWithError("perft 5 is not 133312995");
        state.SetItemsProcessed(static_cast<int64_t>(nodes));
    }
    state.SetLabel("leaf nodes per second");
}
// A single iteration, since one depth-5 run takes seconds.
BENCHMARK(BM_Perft5)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
