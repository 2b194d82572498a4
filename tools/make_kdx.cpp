// Writes the endgame database "krkaaee.kdx" by retrograde analysis, or checks a file against a one-ply
// search of its own values.
//   make_kdx [output]        generate (default: krkaaee.kdx in the current folder) and print statistics
//   make_kdx --check file    verify every entry of a file
#include "platform/FileIo.h"
#include "viewers/EndgameGenerator.h"
#include "viewers/ViewerGame.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Exits with 1 if the file cannot be read or parsed, or if CheckEndgameTable finds any mismatch.
// Each fault found is printed under the totals.
int Check(const char *path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!kes::ReadFileBytes(path, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const EndgameDbReadResult file = ReadEndgameDatabase(bytes);
    if (!file.ok) {
        std::fprintf(stderr, "%s (%s)\n", file.error.c_str(), file.reason.c_str());
        return 1;
    }
    const EndgameCheckResult result = CheckEndgameTable(file.entries);
    std::printf("%d entries checked, %d mismatches\n", result.checked, result.mismatches);
    for (const std::string &fault : result.faults)
        std::printf("  %s\n", fault.c_str());
    return result.mismatches == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    // The check runs only when there are exactly three arguments. In any other case the first
    // argument, if given, names the output file.
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2]);
    const char *output = argc >= 2 ? argv[1] : ENDGAME_DB_FILE_NAME;
    const auto started = std::chrono::steady_clock::now();
    EndgameTableStatistics s;
    const std::vector<EndgameDbEntry> entries = GenerateEndgameTable(&s);
    // The time covers generation only, not writing the file.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::vector<uint8_t> bytes = WriteEndgameDatabase(entries);
    std::string error;
    if (!kes::WriteFileAtomically(output, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A Yaxo game is given the new entries so that MatchingCount can report how many positions
    // meet the criteria it starts with.
    auto game = std::make_unique<CViewerGame>(ViewerProgram::Yaxo);
    game->SetDatabase(entries);
    std::printf("%s: %zu bytes, generated in %.2f s\n", output, bytes.size(), seconds);
    std::printf("indexes %d, kings facing %d\n", s.indexes, s.noPosition);
    std::printf("red to move: %d positions, %d won by red, %d with black in check\n", s.redToMove, s.redWins,
                s.blackInCheck);
    std::printf("black to move: %d positions, %d lost (%d without a legal move), %d can take the rook\n", s.blackToMove,
                s.blackLoses, s.blackWithoutMoves, s.blackCanTakeRook);
    std::printf("entries drawn either way %d; longest win %d plies (red to move), %d (black to move)\n", s.bothDraw,
                s.longestRedWin, s.longestBlackLoss);
    std::printf("red-to-move wins by plies:");
    // Only distances 1..127 that have at least one win are printed.
    for (int d = 1; d < 128; ++d)
        if (s.redWinsByDistance[d]) std::printf(" %d:%d", d, s.redWinsByDistance[d]);
    std::printf("\npositions meeting the default criteria: %d; anomalies %d\n", game->MatchingCount(), s.anomalies);
    // The file has already been written by this point, but any anomaly still turns the exit status
    // to 1.
    return s.anomalies == 0 ? 0 : 1;
}
