#pragma once

#include "engine/OpeningBook.h"
#include "engine/Types.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One game of the master-games corpus: headers, then coordinate moves such as "h2e2" (file a-i from red's
// left, rank 0-9 from red's back rank), every game from the initial setup.
struct MasterGame {
    std::string event;
    std::string red;
    std::string black;
    std::vector<std::string> moves;
    int line = 0;      // the line of its first header, for reports
    std::string error; // why its move text could not be read; empty when it could
};

// Splits a corpus text into games. Text it cannot read is noted in the game's error, never thrown.
std::vector<MasterGame> ReadMasterGames(std::string_view text);
// Reads a corpus file; false with the reason in error when the file cannot be read.
bool ReadMasterGamesFile(const std::filesystem::path &path, std::vector<MasterGame> &games, std::string &error);

// A coordinate move "h2e2" as a MoveCode, or NO_MOVE when the text is not one.
MoveCode ParseCoordinateMove(std::string_view text);

// Which positions of the master games go into the book.
struct BookMakerOptions {
    // A position is taken when it was reached within the first maxPlies plies of at least minGames games,
    // counted per side that moved into it.
    int minGames = 3;
    int maxPlies = 24;
};

struct BookMakerReport {
    int gamesRead = 0;
    int gamesUsed = 0;
    std::vector<std::string> skipped; // one line per game left out, with the reason
    int positions = 0;                // entries of the book
};

// Replays every game through the rules and makes the book: each taken position is in the book for the side
// that moved into it, with that side's weight min(15, bit width of the number of games) - 2 to 3 games give 2,
// 4 to 7 give 3, and so on - and no marks.
void MakeOpeningBook(const std::vector<MasterGame> &games, const BookMakerOptions &options, COpeningBook &book,
                     BookMakerReport &report);
