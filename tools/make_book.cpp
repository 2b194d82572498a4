// Makes the opening book "Opening.dat" from the master-games corpus:
//   make_book <master-games.pgn> <Opening.dat>
// Games with unreadable text or an illegal move are reported and left out.
#include "engine/BookMaker.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_book <master-games.pgn> <Opening.dat>\n");
        return 2;
    }
    std::vector<MasterGame> games;
    std::string error;
    if (!ReadMasterGamesFile(argv[1], games, error)) {
        std::fprintf(stderr, "make_book: %s\n", error.c_str());
        return 1;
    }
    const BookMakerOptions options;
    COpeningBook book;
    BookMakerReport report;
    MakeOpeningBook(games, options, book, report);
    for (const std::string &line : report.skipped)
        std::fprintf(stderr, "skipped %s\n", line.c_str());
    if (!book.Save(argv[2], error)) {
        std::fprintf(stderr, "make_book: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d games read, %d used, %d skipped; positions reached in at least %d games within %d plies: "
                "%d entries, %zu bytes\n",
                report.gamesRead, report.gamesUsed, static_cast<int>(report.skipped.size()), options.minGames,
                options.maxPlies, report.positions, book.Write().size());
    return 0;
}
