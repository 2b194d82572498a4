#pragma once

#include "database/GameList.h"
#include "database/NameChoices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDatabaseReader;
class CGameDatabase;

// What the Search page asks of a game list row. The values are read from the page's controls.
struct SearchCriteria {
    static constexpr int SIDE_RED = 16;
    static constexpr int SIDE_BLACK = 8;
    static constexpr int RESULT_WIN = 1;
    static constexpr int RESULT_DRAW = 2;
    static constexpr int RESULT_LOST = 4;

    // Empty or "*": any player.
    std::string player = "*";
    // The side the player played: 16 red, 8 black; 0 counts as both.
    int sides = SIDE_RED | SIDE_BLACK;
    // Win, draw, lost bits from the player's view; 0 or all three: no result test.
    int results = 0;
    // "*" any event; empty: games without an event; else the Event text must begin with it.
    std::string event = "*";
    // Ply bounds (the field's number minus one), -1 for none.
    int lengthFrom = -1;
    int lengthTo = -1;
    // "%Y-%m-%d" texts, empty for none.
    std::string dateFrom;
    std::string dateTo;

    // A length field's bound: its number minus one; an empty field, 0 or no number gives -1.
    static int LengthBound(std::string_view fieldText);
};

// The row test: player and side, result, length, date, event. The tests of names are decided once for each
// player, event and date, so that a million rows are tested without a text made per row.
class CRowFilter {
public:
    CRowFilter(const GameListNames &names, const SearchCriteria &criteria);
    bool Passes(const GameListRow &row) const;

private:
    bool DatePasses(uint32_t date) const;

    const SearchCriteria &criteria;
    bool anyPlayer = true;
    // Per player id: the name is the criterion's ignoring ASCII case.
    std::vector<uint8_t> isPlayer;
    // Per event id + 1 (0: none or beyond the events): the Event text passes.
    std::vector<uint8_t> eventPasses;
    bool anyEvent = true;
    mutable std::unordered_map<uint32_t, bool> dates;
};
bool RowPasses(const GameListNames &names, const GameListRow &row, const SearchCriteria &criteria);

// The game on the board as the opening match sees it: whether it starts from the standard setup, and its
// plies (all of them, the taken-back ones too) in the record form (from << 8) | to.
struct BoardGame {
    bool standardStart = false;
    std::vector<uint16_t> plies;
};

// A record-form move mirrored left to right (a square keeps its row, column c becomes 8 - c).
uint16_t MirrorRecordMove(uint16_t move);

// The keys of the opening match: the first two plies (first in bits 0-15) and the same mirrored, and every
// ply and its mirror.
struct MatchKeys {
    uint32_t key = 0;
    uint32_t mirroredKey = 0;
    std::vector<uint16_t> moves;
    std::vector<uint16_t> mirroredMoves;
};
// Fails (nullopt) for a game from a set-up board or with fewer than 4 plies.
std::optional<MatchKeys> PrepareMatchKeys(const BoardGame &game);

// The plies of a record that repeat the board game (or its mirror) from the start; 0 for a record with a
// start board or one that is not a game record.
int MatchingPlies(std::span<const uint8_t> record, const MatchKeys &keys, bool mirrored);

// The Match column: the count, with "M" when mirrored.
std::string MatchText(int plies, bool mirrored);

// The opening match of a search.
struct OpeningMatch {
    MatchKeys keys;
    // At least 4.
    int length = 4;
};

// A search over game list rows. From all games, the rows are the All Games list in its order and every
// passing row is taken (copied with the match column set; without the opening match the result shares the rows
// searched, when a shared pointer holds them); from the result, the rows are the previous result and the
// failing ones are dropped. `database` reads the records and entries for the opening match (and may be null
// without one). Stops, complete false, when `cancelled` answers true, keeping the rows found so far (from
// the result: the rows not yet tested stay). `progress` gets the count found after each passing row.
struct SearchResult {
    GameListRows rows;
    bool complete = false;
};
SearchResult RunSearch(const GameListRows &rows, bool fromResult, const SearchCriteria &criteria,
                       const OpeningMatch *match, CDatabaseReader *database, const std::function<bool()> &cancelled,
                       const std::function<void(int found)> &progress = {});

// The texts of the Search page's lists: "*" and each player name, sorted ignoring ASCII case; "*",
// "(NoEvent)" and each event name once, sorted likewise. From the database's indexes or from their names.
std::vector<std::string> SearchPlayerChoices(const CGameDatabase &database);
std::vector<std::string> SearchEventChoices(const CGameDatabase &database);
std::vector<std::string> SearchPlayerChoices(std::vector<std::string> players);
std::vector<std::string> SearchEventChoices(std::vector<std::string> events);

// The names of the players and events indexes, to be sorted: the names that game list rows share (made from the
// database, or on a worker taken from the rows), which the lists made of them keep. The events by the number of
// their name, each name once.
struct SearchNameSource {
    std::shared_ptr<const PackedTexts> players = std::make_shared<PackedTexts>();
    std::shared_ptr<const PackedTexts> eventNames = std::make_shared<PackedTexts>();
    std::vector<uint32_t> events;

    static SearchNameSource From(const CGameDatabase &database);
    static SearchNameSource From(std::shared_ptr<const GameListNames> names);
};

// The database window's name lists, sorted: the players without and with "*" (the Statistic and Search pages'
// boxes) and the Search page's events. Made by a worker; all null when `cancelled` answered true.
struct SearchNames {
    std::shared_ptr<const CNameChoices> players;
    std::shared_ptr<const CNameChoices> playersAndAnyone;
    std::shared_ptr<const CNameChoices> events;

    bool IsMade() const { return players && playersAndAnyone && events; }
};
SearchNames MakeSearchNames(SearchNameSource source, const std::function<bool()> &cancelled = {});
