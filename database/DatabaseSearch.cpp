/*
 * Filters game list rows by the Search page's criteria and an optional opening match, and builds
 * the sorted name lists for the page's boxes. CRowFilter works out a pass flag for each player and
 * event once in its constructor and caches date decisions, so Passes costs little per row.
 * RunSearch runs the filter over the rows; with an opening match it also reads each candidate's
 * record through the CDatabaseReader and counts plies with MatchingPlies against keys from
 * PrepareMatchKeys. Name lists are sorted as numbers into PackedTexts, with "*" and "(NoEvent)"
 * numbered past the list's end so that one TextsAndFixed lookup serves both.
 */
#include "database/DatabaseSearch.h"

#include "database/GameDataFile.h"
#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "database/NameMatch.h"
#include "engine/Types.h"
#include "platform/BinaryReader.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

// The letter is read from red's view. "W" passes a red player asking for wins or a black player
// asking for losses. Any other letter is tested only against the draw bit. Example: letter "L",
// side black, results WIN gives true.
bool ResultPasses(std::string_view letter, int side, int results) {
    const bool red = (side & SearchCriteria::SIDE_RED) != 0;
    const bool black = (side & SearchCriteria::SIDE_BLACK) != 0;
    const bool win = (results & SearchCriteria::RESULT_WIN) != 0;
    const bool lost = (results & SearchCriteria::RESULT_LOST) != 0;
    if (letter == "W") return (red && win) || (black && lost);
    if (letter == "L") return (red && lost) || (black && win);
    return (results & SearchCriteria::RESULT_DRAW) != 0;
}

// Letters are lowered, then compared as unsigned bytes, so bytes above 127 sort after all ASCII.
bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

// Needs at least two moves, which PrepareMatchKeys ensures. Example: {0x1234, 0x5678} gives
// 0x56781234.
uint32_t KeyOf(const std::vector<uint16_t> &moves) {
    return uint32_t(moves[0]) | uint32_t(moves[1]) << 16;
}

// The opening test of a row: passes, with the matching plies and whether they match mirrored.
bool OpeningPasses(CDatabaseReader &database, int gameIndex, const OpeningMatch &match, std::vector<uint8_t> &buffer,
                   int &plies, bool &mirrored) {
    // The outputs are reset so that every failing return reports 0 plies and no mirror.
    plies = 0;
    mirrored = false;
    if (gameIndex < 0 || gameIndex >= database.GetGameCount()) return false;
    const ReaderEntry &entry = database.Entry(gameIndex);
    // The two-ply key stored in the entry is a cheap pre-test before any record is read. The plain
    // key is tried first, so an opening equal to its own mirror reports as not mirrored.
    if (entry.firstTwoMoves == match.keys.key)
        mirrored = false;
    else if (entry.firstTwoMoves == match.keys.mirroredKey)
        mirrored = true;
    else
        return false;
    // The game must have more plies than the asked length. A negative record id has no record to
    // read.
    if (entry.PlyCount() <= match.length || entry.recordId < 0) return false;
    const int slots = database.ReadRecord(buffer, entry.recordId);
    if (slots <= 0) return false;
    // Only the slots the read filled are passed on; the rest of the buffer may hold an earlier
    // record.
    plies = MatchingPlies(std::span(buffer).first(std::size_t(slots) * CGameDataFile::SLOT_SIZE), match.keys, mirrored);
    return plies >= match.length;
}

} // namespace

int SearchCriteria::LengthBound(std::string_view fieldText) {
    const int value = NumberAfterBlanks(fieldText);
    return value <= 0 ? -1 : value - 1;
}

// Player flags are exact matches ignoring ASCII case. Event key 0 stands for no event: an empty
// criterion passes only empty texts, and any other criterion is a case-sensitive prefix. Example:
// "World" passes "World Cup" but not "world cup".
CRowFilter::CRowFilter(const GameListNames &names, const SearchCriteria &criteria) : criteria(criteria) {
    anyPlayer = criteria.player.empty() || criteria.player == "*";
    if (!anyPlayer) {
        isPlayer.resize(names.players.size());
        for (std::size_t id = 0; id < names.players.size(); ++id)
            isPlayer[id] = EqualsIgnoringAsciiCase(criteria.player, names.players[id]);
    }
    anyEvent = criteria.event == "*";
    if (!anyEvent) {
        eventPasses.resize(names.events.size() + 1);
        for (std::size_t key = 0; key < eventPasses.size(); ++key) {
            const std::string event = key == 0 ? std::string() : EventText(names, int32_t(key - 1));
            eventPasses[key] = criteria.event.empty() ? event.empty() : event.starts_with(criteria.event);
        }
    }
}

bool CRowFilter::DatePasses(uint32_t date) const {
    if (criteria.dateFrom.empty() && criteria.dateTo.empty()) return true;
    // The cache is keyed by the raw date and is mutable so that const Passes can fill it; each
    // date's text is built and compared once. Comparing texts orders dates correctly only for
    // zero-padded "%Y-%m-%d" texts.
    const auto [at, added] = dates.try_emplace(date, true);
    if (added) {
        const std::string text = ListDateText(date);
        // A game without a date passes; an empty bound does not limit that end.
        at->second = text.empty() || ((criteria.dateFrom.empty() || text >= criteria.dateFrom) &&
                                      (criteria.dateTo.empty() || text <= criteria.dateTo));
    }
    return at->second;
}

bool CRowFilter::Passes(const GameListRow &row) const {
    // A named player narrows the side to the one they played, red tried first, and the result test
    // reads from that side.
    int side = criteria.sides == 0 ? SearchCriteria::SIDE_RED | SearchCriteria::SIDE_BLACK : criteria.sides;
    if (!anyPlayer) {
        const auto named = [this](int32_t id) {
            return id >= 0 && std::size_t(id) < isPlayer.size() && isPlayer[std::size_t(id)];
        };
        if ((side & SearchCriteria::SIDE_RED) && named(row.redId))
            side = SearchCriteria::SIDE_RED;
        else if ((side & SearchCriteria::SIDE_BLACK) && named(row.blackId))
            side = SearchCriteria::SIDE_BLACK;
        else
            return false;
    }
    const int allResults = SearchCriteria::RESULT_WIN | SearchCriteria::RESULT_DRAW | SearchCriteria::RESULT_LOST;
    const int results = criteria.results & allResults;
    // No result bits, or all three, would pass every game, so the test is skipped.
    if (results != 0 && results != allResults && !ResultPasses(ResultLetter(row.Result()), side, results)) return false;
    if (criteria.lengthFrom >= 0 || criteria.lengthTo >= 0) {
        const int length = row.PlyCount();
        // A lower bound of -1 rejects nothing. The upper bound applies only when it is above the
        // lower bound: from 20 to 10 keeps only "at least 20".
        if (length < criteria.lengthFrom) return false;
        if (criteria.lengthTo >= 0 && criteria.lengthTo > criteria.lengthFrom && length > criteria.lengthTo)
            return false;
    }
    if (!DatePasses(row.date)) return false;
    if (!anyEvent) {
        // Event ids that are negative or beyond the flags fall to key 0 and are treated as games
        // without an event.
        const std::size_t key =
            row.eventId >= 0 && std::size_t(row.eventId) + 1 < eventPasses.size() ? std::size_t(row.eventId) + 1 : 0;
        if (!eventPasses[key]) return false;
    }
    return true;
}

// Builds a new filter on every call, so its flags and date cache are not reused; loops should keep
// one CRowFilter.
bool RowPasses(const GameListNames &names, const GameListRow &row, const SearchCriteria &criteria) {
    return CRowFilter(names, criteria).Passes(row);
}

uint16_t MirrorRecordMove(uint16_t move) {
    // A square is row * BOARD_COLUMNS + column; the row stays and column c becomes 8 - c. The
    // from-square sits in the high byte.
    const auto mirror = [](int square) { return SquareRow(square) * BOARD_COLUMNS + 8 - SquareColumn(square); };
    return GameRecord::PackMove(mirror(move >> 8), mirror(move & 0xFF));
}

std::optional<MatchKeys> PrepareMatchKeys(const BoardGame &game) {
    if (!game.standardStart || game.plies.size() < 4) return std::nullopt;
    MatchKeys keys;
    keys.moves = game.plies;
    keys.mirroredMoves.reserve(game.plies.size());
    for (uint16_t move : game.plies)
        keys.mirroredMoves.push_back(MirrorRecordMove(move));
    keys.key = KeyOf(keys.moves);
    keys.mirroredKey = KeyOf(keys.mirroredMoves);
    return keys;
}

// Walks the moves from movesStart, skipping remarks (tag and 4 bytes) and comments (zero-ended
// text). It stops at the end tag, the first move that differs, truncated data, or once every key
// move has matched, so the count never exceeds the board game's plies. Each move is the tag as the
// low byte, then the high byte.
int MatchingPlies(std::span<const uint8_t> record, const MatchKeys &keys, bool mirrored) {
    RecordLayout layout;
    std::string error;
    if (!ReadRecordLayout(record, layout, error) || layout.hasBoard) return 0;
    const std::vector<uint16_t> &moves = mirrored ? keys.mirroredMoves : keys.moves;
    kes::BinaryReader in(record);
    in.Seek(layout.movesStart);
    int count = 0;
    uint8_t tag = 0;
    while (count < int(moves.size()) && in.ReadU8(tag)) {
        if (tag == GameRecord::TAG_END) break;
        if (tag == GameRecord::TAG_REMARK) {
            if (!in.Skip(4)) break;
            continue;
        }
        if (tag == GameRecord::TAG_COMMENT) {
            std::string skipped;
            if (!in.ReadZString(skipped)) break;
            continue;
        }
        uint8_t high = 0;
        if (!in.ReadU8(high)) break;
        if (uint16_t(high << 8 | tag) != moves[std::size_t(count)]) break;
        ++count;
    }
    return count;
}

// Example: 12 plies mirrored gives "12M".
std::string MatchText(int plies, bool mirrored) {
    return std::to_string(plies) + (mirrored ? "M" : "");
}

SearchResult RunSearch(const GameListRows &rows, bool fromResult, const SearchCriteria &criteria,
                       const OpeningMatch *match, CDatabaseReader *database, const std::function<bool()> &cancelled,
                       const std::function<void(int found)> &progress) {
    SearchResult result;
    result.rows.names = rows.names;
    // Without the opening match a passing row is the searched row as it stands: the result shares the searched rows
    // (a million rows cost four bytes each, not a copy).
    std::shared_ptr<const GameListRows> own = rows.base ? rows.base : rows.weak_from_this().lock();
    // Sharing cannot reset the match column, so from all games every row must already have it
    // cleared; a match always copies rows.
    const bool sharing =
        own && !match && (fromResult || std::all_of(rows.begin(), rows.end(), [](const GameListRow &row) {
                              return row.matchPlies == -1 && !row.matchMirrored;
                          }));
    if (sharing) result.rows.base = std::move(own);
    const auto keep = [&](std::size_t at, const GameListRow &row) {
        if (sharing)
            result.rows.order.push_back(rows.base ? rows.order[at] : uint32_t(at));
        else
            result.rows.items.push_back(row);
    };
    // One buffer of the largest record size is reused for every record read.
    std::vector<uint8_t> buffer(match ? CGameDataFile::MAX_RECORD_SIZE : 0);
    const CRowFilter filter(*rows.names, criteria);
    const auto test = [&](GameListRow &row) {
        if (!filter.Passes(row)) return false;
        if (!match) return true;
        int plies = 0;
        bool mirrored = false;
        if (!database || !OpeningPasses(*database, row.gameIndex, *match, buffer, plies, mirrored)) return false;
        // The count is clamped to fit the int16_t column.
        row.matchPlies = int16_t(std::min(plies, int(INT16_MAX)));
        row.matchMirrored = mirrored;
        return true;
    };
    std::size_t next = 0;
    for (; next < rows.size(); ++next) {
        if (cancelled && cancelled()) break;
        GameListRow row = rows[next];
        // From all games the match column of any earlier search is cleared on the copy.
        if (!fromResult) row.matchPlies = -1, row.matchMirrored = false;
        if (!test(row)) continue;
        keep(next, row);
        if (progress) progress(int(result.rows.size()));
    }
    // Complete only if the loop reached the end without being cancelled.
    result.complete = next == rows.size();
    // Stopped within the result: the rows not tested stay in it.
    if (fromResult)
        for (std::size_t at = next; at < rows.size(); ++at)
            keep(at, rows[at]);
    return result;
}

namespace {

// The numbers of "*" (`any`) and of each name once, sorted ignoring ASCII case (names equal ignoring case keep
// their order).
template <typename TextOf> std::vector<uint32_t> SortPlayerIds(std::vector<uint32_t> ids, uint32_t any, TextOf textOf) {
    // Drops empty names, sorts, removes exact repeats that are adjacent, then inserts `any` and
    // sorts again so that "*" takes its place by text.
    const auto less = [&](uint32_t a, uint32_t b) { return LessIgnoringAsciiCase(textOf(a), textOf(b)); };
    std::erase_if(ids, [&](uint32_t id) { return textOf(id).empty(); });
    std::stable_sort(ids.begin(), ids.end(), less);
    ids.erase(std::unique(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) { return textOf(a) == textOf(b); }),
              ids.end());
    ids.insert(ids.begin(), any);
    std::stable_sort(ids.begin(), ids.end(), less);
    return ids;
}

// The numbers of "*" (`any`), "(NoEvent)" (`none`) and of each event name once, sorted likewise.
template <typename TextOf>
std::vector<uint32_t> SortEventIds(const std::vector<uint32_t> &events, uint32_t any, uint32_t none, TextOf textOf) {
    // The seen set starts with the fixed texts, so an event literally named "*" or "(NoEvent)" is
    // not listed twice. The views point into textOf's storage, which must outlive the call.
    std::vector<uint32_t> ids{any, none};
    ids.reserve(events.size() + 2);
    // Each name once: a set finds the names seen, so thousands of events cost no more than a sort.
    std::unordered_set<std::string_view> seen{"*", "(NoEvent)"};
    seen.reserve(events.size() + 2);
    for (uint32_t event : events)
        if (!textOf(event).empty() && seen.insert(textOf(event)).second) ids.push_back(event);
    std::stable_sort(ids.begin(), ids.end(),
                     [&](uint32_t a, uint32_t b) { return LessIgnoringAsciiCase(textOf(a), textOf(b)); });
    return ids;
}

// The text of number `id`: a text of the list, or past its end one of `fixed`.
struct TextsAndFixed {
    const PackedTexts &texts;
    std::span<const std::string_view> fixed;
    // Ids from texts.size() on index `fixed`; an id beyond both lists is out of range.
    std::string_view operator()(uint32_t id) const { return id < texts.size() ? texts[id] : fixed[id - texts.size()]; }
};

constexpr std::string_view PLAYER_FIXED[] = {"*"};
constexpr std::string_view EVENT_FIXED[] = {"*", "(NoEvent)"};

std::vector<uint32_t> AllIds(std::size_t count) {
    std::vector<uint32_t> ids(count);
    for (uint32_t id = 0; id < ids.size(); ++id)
        ids[id] = id;
    return ids;
}

PackedTexts Packed(const std::vector<std::string> &names) {
    PackedTexts texts;
    for (const std::string &name : names)
        texts.push_back(name);
    return texts;
}

std::vector<std::string> TextsOf(const std::vector<uint32_t> &ids, const TextsAndFixed &textOf) {
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (uint32_t id : ids)
        names.emplace_back(textOf(id));
    return names;
}

} // namespace

std::vector<std::string> SearchPlayerChoices(std::vector<std::string> names) {
    const PackedTexts texts = Packed(names);
    const TextsAndFixed textOf{texts, PLAYER_FIXED};
    // The `any` id equals texts.size(), which is fixed entry 0, "*".
    return TextsOf(SortPlayerIds(AllIds(texts.size()), uint32_t(texts.size()), textOf), textOf);
}

std::vector<std::string> SearchEventChoices(std::vector<std::string> events) {
    const PackedTexts texts = Packed(events);
    const TextsAndFixed textOf{texts, EVENT_FIXED};
    const uint32_t any = uint32_t(texts.size());
    // Here any + 1 maps to "(NoEvent)".
    return TextsOf(SortEventIds(AllIds(texts.size()), any, any + 1, textOf), textOf);
}

std::vector<std::string> SearchPlayerChoices(const CGameDatabase &database) {
    return MakeSearchNames(SearchNameSource::From(database)).playersAndAnyone->Names();
}

std::vector<std::string> SearchEventChoices(const CGameDatabase &database) {
    return MakeSearchNames(SearchNameSource::From(database)).events->Names();
}

SearchNameSource SearchNameSource::From(const CGameDatabase &database) {
    return From(GameListNames::From(database));
}

SearchNameSource SearchNameSource::From(std::shared_ptr<const GameListNames> names) {
    SearchNameSource source;
    // An aliasing pointer: it points at the players but keeps the whole GameListNames alive for as
    // long as the choice lists hold it.
    source.players = std::shared_ptr<const PackedTexts>(names, &names->players);
    const PackedTexts &eventNames = names->events.Names();
    // The events index holds a name once for each number and year: each is taken once.
    std::unordered_set<std::string_view> seen;
    for (uint32_t id = 0; id < eventNames.size(); ++id)
        if (!eventNames[id].empty() && seen.insert(eventNames[id]).second) source.events.push_back(id);
    source.eventNames = std::shared_ptr<const PackedTexts>(std::move(names), &eventNames);
    return source;
}

SearchNames MakeSearchNames(SearchNameSource source, const std::function<bool()> &cancelled) {
    SearchNames made;
    const uint32_t any = uint32_t(source.players->size());
    std::vector<uint32_t> players =
        SortPlayerIds(AllIds(source.players->size()), any, TextsAndFixed{*source.players, PLAYER_FIXED});
    // A cancel here returns an empty result; the later cancel discards the player lists already
    // made, so IsMade answers false in both cases.
    if (cancelled && cancelled()) return made;
    const std::vector<std::string_view> playerFixed(std::begin(PLAYER_FIXED), std::end(PLAYER_FIXED));
    made.playersAndAnyone = std::make_shared<const CNameChoices>(source.players, players, playerFixed);
    // The list without "*" is the same sorted order with the `any` id erased.
    players.erase(std::find(players.begin(), players.end(), any));
    made.players = std::make_shared<const CNameChoices>(source.players, std::move(players), playerFixed);
    if (cancelled && cancelled()) return SearchNames();
    const uint32_t anyEvent = uint32_t(source.eventNames->size());
    std::vector<uint32_t> events =
        SortEventIds(source.events, anyEvent, anyEvent + 1, TextsAndFixed{*source.eventNames, EVENT_FIXED});
    made.events = std::make_shared<const CNameChoices>(
        source.eventNames, std::move(events),
        std::vector<std::string_view>(std::begin(EVENT_FIXED), std::end(EVENT_FIXED)));
    return made;
}
