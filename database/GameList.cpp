#include "database/GameList.h"

#include "database/GameDatabase.h"
#include "database/NameMatch.h"
#include "engine/OpeningNames.h"
#include "game/GameHeader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

bool IsNumericColumn(int column) {
    return column == COLUMN_ID || column == COLUMN_LENGTH || column == COLUMN_MATCH;
}

PackedTexts::PackedTexts(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts)
        push_back(text);
}

void PackedTexts::reserve(std::size_t count, std::size_t length) {
    ends.reserve(count);
    bytes.reserve(length);
}

void PackedTexts::push_back(std::string_view text) {
    if (bytes.size() + text.size() <= UINT32_MAX) bytes.append(text);
    ends.push_back(uint32_t(bytes.size()));
}

GameListNames::Events::Events(std::initializer_list<Event> list) {
    for (const Event &event : list)
        push_back(event);
}

uint32_t GameListNames::Events::AddName(std::string_view name) {
    names.push_back(name);
    return uint32_t(names.size() - 1);
}

namespace {

// The names of players and events as the rows refer to them: `playerName(p)` and `eventName(e)` give a player's and
// an event's name of the entries `players` and `events`, `eventNumber(e)` the event's number.
template <typename Players, typename Events, typename PlayerName, typename EventName, typename EventNumber>
std::shared_ptr<const GameListNames> MakeListNames(const Players &players, const Events &events, PlayerName playerName,
                                                   EventName eventName, EventNumber eventNumber) {
    auto names = std::make_shared<GameListNames>();
    std::size_t bytes = 0;
    for (const auto &player : players)
        bytes += std::string_view(playerName(player)).size();
    names->players.reserve(players.size(), bytes);
    for (const auto &player : players)
        names->players.push_back(playerName(player));
    // Events of one name (its rounds, its dates) share the name's text.
    std::unordered_map<std::string_view, uint32_t> seen;
    names->events.Reserve(events.size());
    for (const auto &event : events) {
        const std::string_view name = eventName(event);
        const auto [at, added] = seen.try_emplace(name, uint32_t(names->events.Names().size()));
        if (added) names->events.AddName(name);
        names->events.Add(at->second, eventNumber(event));
    }
    names->events.ShrinkNames();
    return names;
}

} // namespace

std::shared_ptr<const GameListNames> GameListNames::From(const CGameDatabase &database) {
    return MakeListNames(
        database.players.entries, database.events.entries,
        [](const PlayerIndexEntry &player) { return player.name.View(); },
        [](const EventIndexEntry &event) { return event.name.View(); },
        [](const EventIndexEntry &event) { return event.number; });
}

GameListSnapshot GameListSnapshot::From(const CGameDatabase &database) {
    GameListSnapshot snapshot;
    snapshot.games = database.games.entries;
    snapshot.players.reserve(database.players.entries.size());
    for (const PlayerIndexEntry &player : database.players.entries)
        snapshot.players.push_back(player.name);
    snapshot.events.reserve(database.events.entries.size());
    for (const EventIndexEntry &event : database.events.entries)
        snapshot.events.push_back({event.name, event.number});
    return snapshot;
}

GameListSource GameListSnapshot::Source() && {
    GameListSource source;
    source.names = MakeListNames(
        players, events, [](const SharedText &player) { return player.View(); },
        [](const Event &event) { return event.name.View(); }, [](const Event &event) { return event.number; });
    // What the names were made of goes with the snapshot, on the worker that made them.
    std::vector<SharedText>().swap(players);
    std::vector<Event>().swap(events);
    source.games = std::move(games);
    return source;
}

std::string_view GameListNames::Player(int32_t id) const {
    return id >= 0 && std::size_t(id) < players.size() ? players[std::size_t(id)] : std::string_view();
}

GameListSource GameListSource::From(const CGameDatabase &database) {
    GameListSource source;
    source.games = database.games.entries;
    source.names = GameListNames::From(database);
    return source;
}

std::string ResultLetter(int result) {
    switch (result) {
    case 1:
    case 2:
        return "D";
    case 3:
    case 4:
        return "W";
    case 5:
    case 6:
        return "L";
    default:
        return {};
    }
}

std::string ListDateText(uint32_t date) {
    int year = 0, month = 0, day = 0;
    if (date == 0 || !UnpackDate(date, year, month, day)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", year, month, day);
    return text;
}

std::string EventText(const GameListNames &names, int32_t eventId) {
    if (eventId < 0 || std::size_t(eventId) >= names.events.size()) return {};
    const GameListNames::Event event = names.events[std::size_t(eventId)];
    if (event.name.empty()) return {};
    std::string text(event.name);
    return event.number != 0 ? text + " " + std::to_string(event.number) : text;
}

std::string RowText(const GameListNames &names, const GameListRow &row, int column) {
    switch (column) {
    case COLUMN_ID:
        return row.id > 0 ? std::to_string(row.id) : std::string();
    case COLUMN_RED:
        return std::string(names.Player(row.redId));
    case COLUMN_RESULT:
        return ResultLetter(row.Result());
    case COLUMN_BLACK:
        return std::string(names.Player(row.blackId));
    case COLUMN_EVENT:
        return EventText(names, row.eventId);
    case COLUMN_TIME:
        return ListDateText(row.date);
    case COLUMN_LENGTH:
        return std::to_string(row.PlyCount());
    case COLUMN_OPENING:
        if (const char *opening = GetOpeningNameByIndex(row.OpeningIndex())) return opening;
        return {};
    case COLUMN_MATCH:
        return row.matchPlies >= 0 ? std::to_string(row.matchPlies) + (row.matchMirrored ? "M" : "") : std::string();
    default:
        return {};
    }
}

std::string GameListRows::Text(std::size_t i, int column) const {
    return i < size() ? RowText(*names, (*this)[i], column) : std::string();
}

namespace {

GameListRow RowOf(const GameIndexEntry &entry, int gameIndex, int id) {
    GameListRow row;
    row.gameIndex = gameIndex;
    row.id = id;
    row.redId = entry.redId;
    row.blackId = entry.blackId;
    row.eventId = entry.eventId;
    row.date = entry.date;
    row.packed = entry.packed;
    return row;
}

} // namespace

GameListRow FormatGameRow(const GameListSource &source, int gameIndex, int id) {
    if (gameIndex < 0 || std::size_t(gameIndex) >= source.games.size()) {
        GameListRow row;
        row.gameIndex = gameIndex;
        return row;
    }
    return RowOf(source.games[std::size_t(gameIndex)], gameIndex, id);
}

GameListFill FillGameList(const GameListSource &source, const std::function<bool()> &cancelled,
                          const std::function<void(int found)> &progress) {
    return FillGameList(source.games, source.names, cancelled, progress);
}

GameListFill FillGameList(std::span<const GameIndexEntry> games, std::shared_ptr<const GameListNames> names,
                          const std::function<bool()> &cancelled, const std::function<void(int found)> &progress) {
    GameListFill fill;
    fill.rows.names = names ? std::move(names) : std::make_shared<GameListNames>();
    std::vector<GameListRow> &rows = fill.rows.items;
    rows.reserve(games.size());
    std::vector<bool> playing(fill.rows.names->players.size(), false);
    const auto countPlayer = [&](int32_t id) {
        if (id < 0 || std::size_t(id) >= playing.size() || playing[std::size_t(id)]) return;
        playing[std::size_t(id)] = true;
        ++fill.players;
    };
    const int count = static_cast<int>(games.size());
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled()) return fill;
        const GameIndexEntry &entry = games[std::size_t(i)];
        if (entry.IsNote()) continue;
        if (progress && i % 16 == 0) progress(static_cast<int>(rows.size()) + 1);
        rows.push_back(RowOf(entry, i, static_cast<int>(rows.size()) + 1));
        countPlayer(entry.redId);
        countPlayer(entry.blackId);
        int year = 0, month = 0, day = 0;
        if (entry.date != 0 && UnpackDate(entry.date, year, month, day)) {
            if (fill.earliestDate == 0 || entry.date < fill.earliestDate) fill.earliestDate = entry.date;
            if (entry.date > fill.latestDate) fill.latestDate = entry.date;
        }
    }
    fill.complete = true;
    return fill;
}

std::string RecordCountText(int rows) {
    return "of " + std::to_string(rows) + " (Enter a number to jump that record)";
}

std::string SummaryText(int rows, int players, uint32_t earliestDate, uint32_t latestDate) {
    std::string text = "Total games:\t" + std::to_string(rows) + "\nTotal players:\t" + std::to_string(players) + "\n";
    if (earliestDate != 0 || latestDate != 0)
        text += "From date:\t" + ListDateText(earliestDate) + "\nTo date:\t" + ListDateText(latestDate) + "\n";
    return text;
}

int ParseRecordNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 || text.front() == '0') return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// ---------------------------------------------------------------------------------------------------------------
// Sorting

namespace {

// The key of a row in a text column: a small number that stands for its text (a player or event id, the
// result, the opening, the date), and the text of a key.
struct TextKeys {
    std::function<uint32_t(const GameListRow &)> key;
    std::function<std::string(uint32_t key)> text;
    // Keys below this bound are counted in a table, others found in a map.
    uint32_t bound = 0;
};

TextKeys KeysOf(const GameListNames &names, int column) {
    // Ids outside the names show no text, as -1 does: they share key 0.
    const auto idKey = [](int32_t id, std::size_t count) {
        return id >= 0 && std::size_t(id) < count ? uint32_t(id) + 1 : 0u;
    };
    switch (column) {
    case COLUMN_RED:
    case COLUMN_BLACK: {
        const bool red = column == COLUMN_RED;
        const std::size_t count = names.players.size();
        return {[red, count, idKey](const GameListRow &row) { return idKey(red ? row.redId : row.blackId, count); },
                [&names](uint32_t key) { return key == 0 ? std::string() : std::string(names.players[key - 1]); },
                uint32_t(count) + 1};
    }
    case COLUMN_EVENT: {
        const std::size_t count = names.events.size();
        return {[count, idKey](const GameListRow &row) { return idKey(row.eventId, count); },
                [&names](uint32_t key) { return key == 0 ? std::string() : EventText(names, int32_t(key - 1)); },
                uint32_t(count) + 1};
    }
    case COLUMN_RESULT:
        return {[](const GameListRow &row) { return uint32_t(row.Result()); },
                [](uint32_t key) { return ResultLetter(int(key)); }, 8};
    case COLUMN_OPENING:
        return {[](const GameListRow &row) { return uint32_t(row.OpeningIndex()); },
                [](uint32_t key) {
                    const char *name = GetOpeningNameByIndex(int(key));
                    return name ? std::string(name) : std::string();
                },
                0x200};
    case COLUMN_TIME:
        return {[](const GameListRow &row) { return row.date; }, [](uint32_t key) { return ListDateText(key); }, 0};
    default:
        return {[](const GameListRow &) { return 0u; }, [](uint32_t) { return std::string(); }, 1};
    }
}

// The order of event texts in lower case, without making each text: an event's text is its name, with a blank and
// its number behind it when that is not 0 (an event without a name shows no text). The names are ranked once in
// lower case, and the numbers by their texts; two texts of different names order as their names do, unless the
// smaller name begins the other one followed by a blank or a control character (as "Open" does "Open 2"): only
// those are compared as whole texts.
class EventTextOrder {
public:
    // The key of a row's event (its id + 1, 0 for none) by its name's and number's ranks; 0, 0 is the empty text.
    struct Ranks {
        uint32_t name = 0;
        uint32_t number = 0;
    };

    explicit EventTextOrder(const GameListNames::Events &events) : events(events) {
        const PackedTexts &names = events.Names();
        lower.reserve(names.size(), 0);
        for (std::size_t i = 0; i < names.size(); ++i)
            lower.push_back(AsciiLowerCopy(names[i]));
        std::vector<uint32_t> byText(names.size());
        for (uint32_t i = 0; i < byText.size(); ++i)
            byText[i] = i;
        std::sort(byText.begin(), byText.end(), [&](uint32_t a, uint32_t b) { return lower[a] < lower[b]; });
        // Ranks from 1, equal texts one rank; the empty name takes 0, the rank of no text.
        nameRank.assign(names.size(), 0);
        spanned.assign(names.size() + 1, false);
        uint32_t rank = 0;
        for (std::size_t r = 0; r < byText.size(); ++r) {
            const std::string_view text = lower[byText[r]];
            if (text.empty()) continue;
            if (r == 0 || text != lower[byText[r - 1]]) {
                // The name before, when this one begins with it followed by a blank or less, is compared whole.
                if (rank > 0 && r > 0) {
                    const std::string_view before = lower[byText[r - 1]];
                    if (!before.empty() && text.size() > before.size() && text.substr(0, before.size()) == before &&
                        static_cast<unsigned char>(text[before.size()]) <= ' ')
                        spanned[rank] = true;
                }
                ++rank;
            }
            nameRank[byText[r]] = rank;
        }
        // The numbers by their texts (" %d"); 0 shows none.
        std::vector<int32_t> numbers;
        for (std::size_t e = 0; e < events.size(); ++e)
            if (events[e].number != 0) numbers.push_back(events[e].number);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        std::vector<std::pair<std::string, int32_t>> texts;
        texts.reserve(numbers.size());
        for (int32_t number : numbers)
            texts.emplace_back(" " + std::to_string(number), number);
        std::sort(texts.begin(), texts.end());
        numberRank.reserve(texts.size());
        for (std::size_t r = 0; r < texts.size(); ++r)
            numberRank.emplace(texts[r].second, uint32_t(r + 1));
    }

    Ranks RanksOf(uint32_t key) const {
        if (key == 0 || key > events.size()) return {};
        const uint32_t name = nameRank[events.NameOf(key - 1)];
        if (name == 0) return {};
        const int32_t number = events[key - 1].number;
        return {name, number == 0 ? 0 : numberRank.at(number)};
    }

    // Below 0, 0 or above 0 as the text of key a orders before, with or after b's.
    int Compare(uint32_t a, Ranks x, uint32_t b, Ranks y) const {
        if (x.name == y.name) return x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
        if (!spanned[std::min(x.name, y.name)]) return x.name < y.name ? -1 : 1;
        char numberA[16];
        char numberB[16];
        const Text left = TextOf(a, numberA);
        const Text right = TextOf(b, numberB);
        const std::size_t leftSize = left.name.size() + left.number.size();
        const std::size_t rightSize = right.name.size() + right.number.size();
        for (std::size_t i = 0; i < leftSize && i < rightSize; ++i) {
            const unsigned char p = static_cast<unsigned char>(left.At(i));
            const unsigned char q = static_cast<unsigned char>(right.At(i));
            if (p != q) return p < q ? -1 : 1;
        }
        return leftSize < rightSize ? -1 : leftSize > rightSize ? 1 : 0;
    }

private:
    struct Text {
        std::string_view name;
        std::string_view number;
        char At(std::size_t i) const { return i < name.size() ? name[i] : number[i - name.size()]; }
    };
    Text TextOf(uint32_t key, char (&text)[16]) const {
        if (key == 0 || key > events.size()) return {};
        const std::string_view name = lower[events.NameOf(key - 1)];
        const int32_t number = events[key - 1].number;
        if (name.empty() || number == 0) return {name, {}};
        text[0] = ' ';
        const auto written = std::to_chars(text + 1, text + sizeof text, number);
        return {name, std::string_view(text, std::size_t(written.ptr - text))};
    }

    const GameListNames::Events &events;
    PackedTexts lower;
    // Each name's rank, and for each rank whether a name of a later rank begins with it (followed by a blank or less).
    std::vector<uint32_t> nameRank;
    std::vector<bool> spanned;
    std::unordered_map<int32_t, uint32_t> numberRank;
};

// Each row's place among the texts that its column shows (texts equal ignoring case share one), in text order.
// The distinct keys are ordered, not the rows: a key's rank is kept in the table of keys (or the map of those
// above its bound) where it was first seen.
bool TextRanks(const GameListRows &rows, int column, std::vector<uint32_t> &ranks,
               const std::function<bool()> &cancelled) {
    const TextKeys keys = KeysOf(*rows.names, column);
    const std::size_t count = rows.size();
    constexpr uint32_t UNSEEN = UINT32_MAX;
    std::vector<uint32_t> rankOfKey(keys.bound, UNSEEN);
    std::unordered_map<uint32_t, uint32_t> mapped;
    const auto slotOf = [&](uint32_t key) -> uint32_t & {
        return key < keys.bound ? rankOfKey[key] : mapped.try_emplace(key, UNSEEN).first->second;
    };
    std::vector<uint32_t> distinct;
    for (std::size_t i = 0; i < count; ++i) {
        if ((i & 0xFFFF) == 0 && cancelled && cancelled()) return false;
        const uint32_t key = keys.key(rows[i]);
        uint32_t &slot = slotOf(key);
        if (slot == UNSEEN) {
            slot = 0;
            distinct.push_back(key);
        }
    }
    if (cancelled && cancelled()) return false;
    // The distinct keys in order by their texts' bytes in lower case, as unsigned values; equal texts one rank.
    // Event texts are compared as they are read (a million events' texts would take tens of megabytes); the
    // others are few, and made once each, packed.
    const auto rank = [&](const auto &compare) {
        std::vector<uint32_t> order(distinct.size());
        for (uint32_t d = 0; d < order.size(); ++d)
            order[d] = d;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
        uint32_t rank = 0;
        for (std::size_t r = 0; r < order.size(); ++r) {
            if (r > 0 && compare(order[r], order[r - 1]) != 0) ++rank;
            slotOf(distinct[order[r]]) = rank;
        }
    };
    if (column == COLUMN_EVENT) {
        // Sorted with their names' and numbers' ranks at hand, so that most comparisons read nothing else.
        const EventTextOrder events(rows.names->events);
        struct Item {
            EventTextOrder::Ranks ranks;
            uint32_t key;
        };
        std::vector<Item> items(distinct.size());
        for (std::size_t d = 0; d < distinct.size(); ++d)
            items[d] = {events.RanksOf(distinct[d]), distinct[d]};
        std::vector<uint32_t>().swap(distinct);
        const auto compare = [&](const Item &a, const Item &b) {
            return events.Compare(a.key, a.ranks, b.key, b.ranks);
        };
        std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) { return compare(a, b) < 0; });
        uint32_t next = 0;
        for (std::size_t r = 0; r < items.size(); ++r) {
            if (r > 0 && compare(items[r], items[r - 1]) != 0) ++next;
            slotOf(items[r].key) = next;
        }
    } else {
        PackedTexts lower;
        lower.reserve(distinct.size(), 0);
        for (uint32_t key : distinct)
            lower.push_back(AsciiLowerCopy(keys.text(key)));
        rank([&](uint32_t a, uint32_t b) { return lower[a].compare(lower[b]); });
    }
    std::vector<uint32_t>().swap(distinct);
    if (cancelled && cancelled()) return false;
    ranks.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        ranks[i] = slotOf(keys.key(rows[i]));
    return true;
}

} // namespace

namespace {

// The positions of the rows in the order of a column; false when `cancelled` answered true.
bool SortPositions(const GameListRows &rows, int column, bool up, const std::function<bool(int gameIndex)> &isMarked,
                   const std::function<bool()> &cancelled, std::vector<uint32_t> &positions) {
    // Every row gets a number that orders it (its mark, its number or its text's rank); rows of one number keep
    // their order. The key of a row is that number (turned round for a descending sort) above its position, so
    // that plain integers are sorted.
    const std::size_t count = rows.size();
    // Made for the numbers once they are known: a text column's ranks hold their own work first.
    std::vector<uint32_t> values;
    if (column == COLUMN_MARK || IsNumericColumn(column)) values.resize(count);
    switch (column) {
    case COLUMN_MARK:
        for (std::size_t i = 0; i < count; ++i)
            values[i] = uint32_t(isMarked && isMarked(rows[i].gameIndex));
        break;
    case COLUMN_ID:
        for (std::size_t i = 0; i < count; ++i)
            values[i] = uint32_t(std::max(rows[i].id, 0));
        break;
    case COLUMN_LENGTH:
        for (std::size_t i = 0; i < count; ++i)
            values[i] = uint32_t(rows[i].PlyCount());
        break;
    case COLUMN_MATCH:
        for (std::size_t i = 0; i < count; ++i)
            values[i] = uint32_t(std::max<int>(rows[i].matchPlies, 0));
        break;
    default:
        if (!TextRanks(rows, column, values, cancelled)) return false;
        break;
    }
    if (cancelled && cancelled()) return false;
    const uint32_t top = count == 0 ? 0 : *std::max_element(values.begin(), values.end());
    if (top <= 2 * count + 1024) {
        // Values no larger than the rows are many are counted: each row goes straight to its place, in the order of
        // the rows among equal values, and nothing but the positions is made the size of the rows.
        std::vector<uint32_t> starts(std::size_t(top) + 2, 0);
        for (uint32_t value : values)
            ++starts[std::size_t(up ? value : top - value) + 1];
        for (std::size_t v = 1; v < starts.size(); ++v)
            starts[v] += starts[v - 1];
        positions.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            positions[starts[std::size_t(up ? values[i] : top - values[i])]++] = uint32_t(i);
        return true;
    }
    std::vector<uint64_t> keys(count);
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = uint64_t(up ? values[i] : UINT32_MAX - values[i]) << 32 | i;
    std::vector<uint32_t>().swap(values);
    std::sort(keys.begin(), keys.end());
    if (cancelled && cancelled()) return false;
    positions.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        positions[i] = uint32_t(keys[i] & UINT32_MAX);
    return true;
}

} // namespace

std::vector<GameListRow> SortGameRows(const GameListRows &rows, int column, bool up,
                                      const std::function<bool(int gameIndex)> &isMarked,
                                      const std::function<bool()> &cancelled) {
    std::vector<uint32_t> positions;
    if (!SortPositions(rows, column, up, isMarked, cancelled, positions)) return {};
    std::vector<GameListRow> sorted;
    sorted.reserve(positions.size());
    for (uint32_t at : positions)
        sorted.push_back(rows[at]);
    return sorted;
}

std::shared_ptr<const GameListRows> GameListRows::Select(std::vector<uint32_t> positions) const {
    std::shared_ptr<const GameListRows> own = base ? base : weak_from_this().lock();
    auto selected = std::make_shared<GameListRows>();
    selected->names = names;
    if (!own) {
        // Rows that no shared pointer holds cannot be shared: they are copied.
        selected->items.reserve(positions.size());
        for (uint32_t at : positions)
            selected->items.push_back(items[at]);
        return selected;
    }
    // Positions among rows in another order become positions among the rows they share.
    if (base)
        for (uint32_t &at : positions)
            at = order[at];
    selected->base = std::move(own);
    selected->order = std::move(positions);
    return selected;
}

std::shared_ptr<const GameListRows> SortedGameRows(const std::shared_ptr<const GameListRows> &rows, int column, bool up,
                                                   const std::function<bool(int gameIndex)> &isMarked,
                                                   const std::function<bool()> &cancelled) {
    if (!rows) return std::make_shared<GameListRows>();
    std::vector<uint32_t> positions;
    if (!SortPositions(*rows, column, up, isMarked, cancelled, positions)) return nullptr;
    return rows->Select(std::move(positions));
}

// ---------------------------------------------------------------------------------------------------------------
// The model

void CGameListModel::SetRows(GameListRows newRows) {
    std::shared_ptr<const GameListRows> rows = std::make_shared<GameListRows>(std::move(newRows));
    if (sortColumn >= 0) rows = SortedGameRows(rows, sortColumn, ascending);
    shared = std::move(rows);
}

void CGameListModel::SetSortedRows(std::shared_ptr<const GameListRows> newRows, int column, bool up) {
    shared = newRows ? std::move(newRows) : std::make_shared<GameListRows>();
    if (column >= 0 && column < GAME_LIST_COLUMNS)
        sortColumn = column, ascending = up;
    else
        ClearSort();
}

std::string CGameListModel::Text(int position, int column) const {
    if (position < 0 || position >= Count() || column < 0 || column >= GAME_LIST_COLUMNS) return {};
    return shared->Text(std::size_t(position), column);
}

void CGameListModel::ClickColumn(int column, const std::function<bool(int gameIndex)> &isMarked) {
    Sort(column, ClickDirection(column), isMarked);
}

void CGameListModel::Sort(int column, bool up, const std::function<bool(int gameIndex)> &isMarked) {
    if (column < 0 || column >= GAME_LIST_COLUMNS) return;
    sortColumn = column;
    ascending = up;
    shared = SortedGameRows(shared, column, up, isMarked);
}

int CGameListModel::FindById(std::string_view text) const {
    const int id = ParseRecordNumber(text);
    if (id <= 0) return -1;
    // The All Games list in its first order holds ID n at row n - 1.
    if (id <= Count() && (*shared)[std::size_t(id - 1)].id == id) return id - 1;
    for (int i = 0; i < Count(); ++i)
        if ((*shared)[std::size_t(i)].id == id) return i;
    return -1;
}

int CGameListModel::FindByGameIndex(int gameIndex) const {
    const GameListRows &rows = *shared;
    const std::vector<GameListRow> &own = rows.base ? rows.base->items : rows.items;
    if (!rows.base) {
        for (std::size_t i = 0; i < own.size(); ++i)
            if (own[i].gameIndex == gameIndex) return int(i);
        return -1;
    }
    // Rows in another order: the rows of their own that show the game, then the first place of one of them in the
    // order. Both are read front to back; reading the rows in the list's order would jump through all of them.
    std::vector<uint32_t> showing;
    for (std::size_t p = 0; p < own.size(); ++p)
        if (own[p].gameIndex == gameIndex) showing.push_back(uint32_t(p));
    if (showing.empty()) return -1;
    const std::vector<uint32_t> &order = rows.order;
    if (showing.size() == 1) {
        const auto found = std::find(order.begin(), order.end(), showing.front());
        return found == order.end() ? -1 : int(found - order.begin());
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        if (std::binary_search(showing.begin(), showing.end(), order[i])) return int(i);
    return -1;
}

int CGameListModel::LargestId() const {
    int largest = 0;
    for (const GameListRow &row : *shared)
        largest = std::max(largest, row.id);
    return largest;
}

bool CGameListModel::HasPlayer(int position, std::string_view name) const {
    if (name.empty() || name == "*") return true;
    if (position < 0 || position >= Count()) return false;
    const GameListRow &row = Row(position);
    return EqualsIgnoringAsciiCase(name, shared->names->Player(row.redId)) ||
           EqualsIgnoringAsciiCase(name, shared->names->Player(row.blackId));
}

int ToggleDeletionMark(CGameDatabase &database, int gameIndex) {
    if (gameIndex < 0 || gameIndex >= database.GetGameCount()) {
        database.SetMarked(gameIndex, true); // sets the reason
        return -1;
    }
    const GameIndexEntry &entry = database.games.entries[std::size_t(gameIndex)];
    if (entry.IsNote()) return -1;
    const bool marked = !entry.IsMarked();
    if (!database.SetMarked(gameIndex, marked)) return -1;
    return marked ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The note

namespace {

bool IsRichNote(std::string_view note) {
    const std::size_t marker = note.find("{\\rtf1");
    if (marker == std::string_view::npos) return false;
    for (std::size_t i = 0; i + 1 < marker; ++i) {
        const unsigned char c = static_cast<unsigned char>(note[i]);
        if (c >= 32 && c <= 127) return false;
    }
    return true;
}

// The code point of a UTF-8 sequence at `at` and its length; 0 length when the bytes are not UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, uint32_t &code) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = code << 6 | (c & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void AppendUnicode(std::string &out, uint32_t code) {
    const auto unit = [&out](uint32_t value) { out += "\\u" + std::to_string(static_cast<int16_t>(value)) + "?"; };
    if (code > 0xFFFF) {
        const uint32_t v = code - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
    } else {
        unit(code);
    }
}

} // namespace

std::string NoteToRtf(std::string_view note) {
    if (IsRichNote(note)) return std::string(note);
    // Bytes beyond ASCII: Unicode escapes for UTF-8 text, else the Windows code page's escapes.
    const bool utf8 = IsUtf8(note);
    std::string body;
    body.reserve(note.size() + 16);
    for (std::size_t i = 0; i < note.size();) {
        const unsigned char c = static_cast<unsigned char>(note[i]);
        switch (c) {
        case '\\':
            body += "\\\\";
            break;
        case '{':
            body += "\\{";
            break;
        case '}':
            body += "\\}";
            break;
        case '\n':
            body += "\\par ";
            break;
        case '\t':
            body += "\\tab ";
            break;
        case '\r':
            break;
        default:
            if (c < 0x80) {
                body += static_cast<char>(c);
            } else if (utf8) {
                uint32_t code = 0;
                const std::size_t length = DecodeUtf8(note, i, code);
                AppendUnicode(body, code);
                i += length;
                continue;
            } else {
                static const char digits[] = "0123456789abcdef";
                body += "\\'";
                body += digits[c >> 4];
                body += digits[c & 15];
            }
        }
        ++i;
    }
    return "{\\rtf1 " + body + "}";
}
