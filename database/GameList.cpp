#include "database/GameList.h"

#include "database/GameDatabase.h"
#include "database/NameMatch.h"
#include "engine/OpeningNames.h"
#include "game/GameHeader.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

bool IsNumericColumn(int column) {
    return column == COLUMN_ID || column == COLUMN_LENGTH || column == COLUMN_MATCH;
}

GameListSource GameListSource::From(const CGameDatabase &database) {
    GameListSource source;
    source.games = database.games.entries;
    source.players.reserve(database.players.entries.size());
    for (const PlayerIndexEntry &player : database.players.entries)
        source.players.push_back(player.name);
    source.events.reserve(database.events.entries.size());
    for (const EventIndexEntry &event : database.events.entries)
        source.events.push_back({event.name, event.number});
    source.playerCount = database.players.Count();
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

std::string EventText(const GameListSource &source, int32_t eventId) {
    if (eventId < 0 || std::size_t(eventId) >= source.events.size()) return {};
    const GameListSource::Event &event = source.events[std::size_t(eventId)];
    if (event.name.empty()) return {};
    return event.number != 0 ? event.name + " " + std::to_string(event.number) : event.name;
}

namespace {

const std::string &PlayerName(const GameListSource &source, int32_t id) {
    static const std::string none;
    return id >= 0 && std::size_t(id) < source.players.size() ? source.players[std::size_t(id)] : none;
}

} // namespace

GameListRow FormatGameRow(const GameListSource &source, int gameIndex, int id) {
    GameListRow row;
    row.gameIndex = gameIndex;
    if (gameIndex < 0 || std::size_t(gameIndex) >= source.games.size()) return row;
    const GameIndexEntry &entry = source.games[std::size_t(gameIndex)];
    row.texts[COLUMN_ID] = std::to_string(id);
    row.texts[COLUMN_RED] = PlayerName(source, entry.redId);
    row.texts[COLUMN_RESULT] = ResultLetter(entry.Result());
    row.texts[COLUMN_BLACK] = PlayerName(source, entry.blackId);
    row.texts[COLUMN_EVENT] = EventText(source, entry.eventId);
    row.texts[COLUMN_TIME] = ListDateText(entry.date);
    row.texts[COLUMN_LENGTH] = std::to_string(entry.PlyCount());
    if (const char *opening = GetOpeningNameByIndex(entry.OpeningIndex())) row.texts[COLUMN_OPENING] = opening;
    return row;
}

GameListFill FillGameList(const GameListSource &source, const std::function<bool()> &cancelled,
                          const std::function<void(int found)> &progress) {
    GameListFill fill;
    fill.rows.reserve(source.games.size());
    const int count = static_cast<int>(source.games.size());
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled()) return fill;
        const GameIndexEntry &entry = source.games[std::size_t(i)];
        if (entry.IsNote()) continue;
        if (progress && i % 16 == 0) progress(static_cast<int>(fill.rows.size()) + 1);
        fill.rows.push_back(FormatGameRow(source, i, static_cast<int>(fill.rows.size()) + 1));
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

// ---------------------------------------------------------------------------------------------------------------
// The model

void CGameListModel::SetRows(std::vector<GameListRow> newRows) {
    shared = std::make_shared<std::vector<GameListRow>>(std::move(newRows));
    if (sortColumn >= 0) Sort(sortColumn, ascending);
}

const std::string &CGameListModel::Text(int position, int column) const {
    static const std::string none;
    if (position < 0 || position >= Count() || column < 0 || column >= GAME_LIST_COLUMNS) return none;
    return (*shared)[std::size_t(position)].texts[std::size_t(column)];
}

void CGameListModel::ClickColumn(int column, const std::function<bool(int gameIndex)> &isMarked) {
    Sort(column, column == sortColumn ? !ascending : true, isMarked);
}

namespace {

struct HashIgnoringAsciiCase {
    std::size_t operator()(std::string_view text) const {
        uint64_t hash = 14695981039346656037u;
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211u;
        return static_cast<std::size_t>(hash);
    }
};

struct EqualIgnoringAsciiCase {
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoringAsciiCase(a, b); }
};

// Each row's place among the column's distinct texts (texts equal ignoring case share one), in text order.
std::vector<uint32_t> TextRanks(const std::vector<GameListRow> &rows, std::size_t column) {
    std::unordered_map<std::string_view, uint32_t, HashIgnoringAsciiCase, EqualIgnoringAsciiCase> distinct;
    std::vector<std::string_view> texts;
    std::vector<uint32_t> ranks(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [at, added] = distinct.try_emplace(rows[i].texts[column], uint32_t(texts.size()));
        if (added) texts.push_back(at->first);
        ranks[i] = at->second;
    }
    // Texts order by their bytes in lower case, as unsigned values, a text before any longer one it begins.
    std::vector<std::string> lower(texts.size());
    std::vector<uint32_t> order(texts.size());
    for (uint32_t t = 0; t < order.size(); ++t) {
        lower[t] = AsciiLowerCopy(texts[t]);
        order[t] = t;
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return lower[a] < lower[b]; });
    std::vector<uint32_t> rankOf(texts.size());
    for (uint32_t r = 0; r < order.size(); ++r)
        rankOf[order[r]] = r;
    for (uint32_t &rank : ranks)
        rank = rankOf[rank];
    return ranks;
}

} // namespace

void CGameListModel::Sort(int column, bool up, const std::function<bool(int gameIndex)> &isMarked) {
    if (column < 0 || column >= GAME_LIST_COLUMNS) return;
    sortColumn = column;
    ascending = up;
    // Every row gets a number that orders it (its mark, its leading number or its text's rank); rows of one
    // number keep their order. The key of a row is that number (turned round for a descending sort) above
    // its position, so that plain integers are sorted, and no row is moved but once.
    std::vector<uint32_t> values;
    if (column == COLUMN_MARK || IsNumericColumn(column)) {
        values.resize(shared->size());
        for (std::size_t i = 0; i < shared->size(); ++i)
            values[i] = column == COLUMN_MARK ? uint32_t(isMarked && isMarked((*shared)[i].gameIndex))
                                              : NumberAtStart((*shared)[i].texts[std::size_t(column)]);
    } else {
        values = TextRanks(*shared, std::size_t(column));
    }
    std::vector<uint64_t> keys(shared->size());
    for (std::size_t i = 0; i < shared->size(); ++i)
        keys[i] = uint64_t(up ? values[i] : UINT32_MAX - values[i]) << 32 | i;
    std::sort(keys.begin(), keys.end());
    // Rows that a worker still reads are copied, others moved.
    const bool alone = shared.use_count() == 1;
    auto sorted = std::make_shared<std::vector<GameListRow>>();
    sorted->reserve(shared->size());
    for (uint64_t key : keys) {
        GameListRow &row = (*shared)[std::size_t(key & UINT32_MAX)];
        sorted->push_back(alone ? std::move(row) : row);
    }
    shared = std::move(sorted);
}

int CGameListModel::FindById(std::string_view text) const {
    for (int i = 0; i < Count(); ++i)
        if ((*shared)[std::size_t(i)].texts[COLUMN_ID] == text) return i;
    return -1;
}

int CGameListModel::FindByGameIndex(int gameIndex) const {
    for (int i = 0; i < Count(); ++i)
        if ((*shared)[std::size_t(i)].gameIndex == gameIndex) return i;
    return -1;
}

bool CGameListModel::HasPlayer(int position, std::string_view name) const {
    if (name.empty() || name == "*") return true;
    return EqualsIgnoringAsciiCase(name, Text(position, COLUMN_RED)) ||
           EqualsIgnoringAsciiCase(name, Text(position, COLUMN_BLACK));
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
