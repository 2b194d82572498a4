#pragma once

#include "database/GameList.h"
#include "platform/RichText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDatabaseReader;
class CPreviewPosition;

// Per side (0 blue, 1 red): games, wins, draws, losses.
struct ResultTally {
    std::array<std::array<int, 4>, 2> counts{};
    int Games() const { return counts[0][0] + counts[1][0]; }
};

// One month: key = year x 256 + month.
struct MonthTally {
    int key = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
    bool operator==(const MonthTally &) const = default;
};

// An opponent, counted from the player's view.
struct OpponentEntry {
    std::string name;
    int games = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
};

// A listed opening: its name and red wins, draws, losses, then blue wins, draws, losses.
struct OpeningCounts {
    std::string name;
    std::array<int, 6> counts{};
};

// What the charts draw.
struct StatisticsChartData {
    ResultTally tally;
    std::vector<OpeningCounts> openings;
    // Sorted by key.
    std::vector<MonthTally> months;
    // A date was seen: chart 3 is made.
    bool hasTimeline = false;
};

// The counts of one player's games. Outcome: 1 win, 2 draw, 3 loss (from the player's view).
class CPlayerStatistics {
public:
    static constexpr int OPENING_COUNT = 41;

    // Counts a game: the row's texts (players, result letter, date, with the names it refers to) and the
    // position holding the replayed game (its history one entry per ply). The player is red when the row's first
    // player equals the name ignoring ASCII case, else blue. Games without plies are not counted. The position is
    // left at the game's end; every position of the game is read from its history.
    void AddGame(const GameListNames &names, const GameListRow &row, const std::string &name,
                 CPreviewPosition &position);

    int Found() const { return tally.Games(); }
    const ResultTally &Tally() const { return tally; }

    // The report as rich text (headings bold); when `insertCharts`, lines "chart1", "chart2" (only when an
    // opening is listed) and "chart3" (only when a date was seen) mark where the pictures go. Fills `charts`
    // when given. Numbers are written in the C locale.
    kes::RichDocument Report(const std::string &name, bool insertCharts, StatisticsChartData *charts = nullptr) const;

    static const char *MonthName(int month);

private:
    ResultTally tally;
    int totalPlies = 0;
    int shortest = 1000;
    int longest = 0;
    std::string earliestDate;
    std::string latestDate;
    std::vector<MonthTally> months;
    std::vector<OpponentEntry> opponents;
    std::unordered_map<int, std::size_t> monthPositions;
    std::unordered_map<std::string, std::size_t> opponentPositions;
    std::array<std::array<int, OPENING_COUNT>, 8> openings{};
    std::array<int, 4> positions{};
    std::array<std::array<int64_t, 7>, 4> pieceSums{};
};

// Puts a picture in place of the paragraph that holds only `word` (the report's "chart1" lines); the
// picture is shown at width x height hundredths of a millimetre. False when no paragraph holds the word.
bool ReplaceWordByPicture(kes::RichDocument &document, std::string_view word, std::vector<uint8_t> png, int width,
                          int height);

// A statistics run over game list rows: each row of the player (the list's player test, ignoring case)
// whose entry is not the note nor marked for deletion is loaded from the database and counted. Stops,
// false, when `cancelled` answers true. `status` gets the status line's text: "Found: %d" after each
// counted game, "Searching: %d" at every tenth row whose game cannot be read.
bool CollectStatistics(CDatabaseReader &database, const GameListRows &rows, const std::string &name,
                       CPlayerStatistics &statistics, const std::function<bool()> &cancelled,
                       const std::function<void(const std::string &status)> &status = {});
