#pragma once

#include "database/GameIndexFile.h"
#include "database/SharedText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CGameDatabase;

// The columns of a game list: the deletion mark (an image), the running number, the players and the result
// from red's view, event, date, ply count, opening; the Search page adds the match count.
enum GameListColumn : int {
    COLUMN_MARK = 0,
    COLUMN_ID,
    COLUMN_RED,
    COLUMN_RESULT,
    COLUMN_BLACK,
    COLUMN_EVENT,
    COLUMN_TIME,
    COLUMN_LENGTH,
    COLUMN_OPENING,
    COLUMN_MATCH,
    GAME_LIST_COLUMNS
};

// How a column sorts: by the integer value of its text's leading digits, or by its text ignoring ASCII case.
bool IsNumericColumn(int column);

// Texts in one buffer, each behind the one before: a text costs its bytes and four more, not a string object and
// its own allocation (a million names of a large database take a tenth of the memory).
class PackedTexts {
public:
    PackedTexts() = default;
    PackedTexts(std::initializer_list<std::string_view> texts);
    // Room for `count` texts of `bytes` in all.
    void reserve(std::size_t count, std::size_t bytes);
    // A text that would take the buffer past 4 GB is kept empty.
    void push_back(std::string_view text);
    // Gives back the room beyond the texts.
    void shrink_to_fit() {
        bytes.shrink_to_fit();
        ends.shrink_to_fit();
    }
    std::size_t size() const { return ends.size(); }
    bool empty() const { return ends.empty(); }
    std::string_view operator[](std::size_t i) const {
        const uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes).substr(begin, ends[i] - begin);
    }

private:
    std::string bytes;
    // Where each text ends in the buffer.
    std::vector<uint32_t> ends;
};

// The names that rows refer to by id: the players and events of the database as it was listed.
struct GameListNames {
    struct Event {
        std::string_view name;
        int32_t number = 0;
    };
    // The events: an event's name is kept once however many events share it (an event per round, per date).
    class Events {
    public:
        Events() = default;
        Events(std::initializer_list<Event> events);
        void push_back(const Event &event) { Add(AddName(event.name), event.number); }
        // A name for Add: its number among the names.
        uint32_t AddName(std::string_view name);
        void Add(uint32_t name, int32_t number) { events.push_back({name, number}); }
        std::size_t size() const { return events.size(); }
        bool empty() const { return events.empty(); }
        Event operator[](std::size_t i) const { return {names[events[i].name], events[i].number}; }
        // The number of event i's name among the names.
        uint32_t NameOf(std::size_t i) const { return events[i].name; }
        // The names, each as often as AddName gave it.
        const PackedTexts &Names() const { return names; }
        void Reserve(std::size_t count) { events.reserve(count); }
        // Gives back the names' room beyond their texts.
        void ShrinkNames() { names.shrink_to_fit(); }

    private:
        friend struct GameListNames;
        struct Entry {
            uint32_t name;
            int32_t number;
        };
        PackedTexts names;
        std::vector<Entry> events;
    };
    PackedTexts players;
    Events events;

    static std::shared_ptr<const GameListNames> From(const CGameDatabase &database);
    // The player's name; empty for an id outside the players.
    std::string_view Player(int32_t id) const;
};

// One row, of a fixed size whatever its texts: the games-index entry it shows, its running number in the All
// Games list, and the words of the entry that its columns show (the players and the event by id).
struct GameListRow {
    int32_t gameIndex = -1;
    // The ID column; 0 shows no text.
    int32_t id = 0;
    int32_t redId = -1;
    int32_t blackId = -1;
    int32_t eventId = -1;
    uint32_t date = 0;
    // The result, the ply count and the opening as the games index packs them.
    uint32_t packed = GameIndexEntry::Pack(0, 0, GameIndexEntry::NO_OPENING);
    // The Match column (the Search page's opening match): the matching plies, -1 for no text, and whether
    // they match mirrored.
    int16_t matchPlies = -1;
    bool matchMirrored = false;

    int Result() const { return static_cast<int>(packed & 7); }
    int PlyCount() const { return static_cast<int>((packed >> 4) & 0x3FF); }
    int OpeningIndex() const { return static_cast<int>((packed >> 14) & 0x1FF); }
};

// Rows and the names they refer to. Neither changes once made: a list and its workers share them. Rows in another
// order (a sort, a search's result) are the rows of `base` at the positions of `order`, so that such a list costs
// four bytes a row beside the rows it shares, not a copy of them; `items` is then empty.
struct GameListRows : std::enable_shared_from_this<GameListRows> {
    std::shared_ptr<const GameListNames> names = std::make_shared<GameListNames>();
    std::vector<GameListRow> items;
    // Rows of their own (items), never in another order themselves.
    std::shared_ptr<const GameListRows> base;
    std::vector<uint32_t> order;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = GameListRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const GameListRow *;
        using reference = const GameListRow &;
        const_iterator() = default;
        const_iterator(const GameListRows *rows, std::size_t at) : rows(rows), at(at) {}
        reference operator*() const { return (*rows)[at]; }
        pointer operator->() const { return &(*rows)[at]; }
        reference operator[](difference_type n) const { return (*rows)[std::size_t(difference_type(at) + n)]; }
        const_iterator &operator++() { return ++at, *this; }
        const_iterator operator++(int) { return {rows, at++}; }
        const_iterator &operator--() { return --at, *this; }
        const_iterator operator--(int) { return {rows, at--}; }
        const_iterator &operator+=(difference_type n) { return at = std::size_t(difference_type(at) + n), *this; }
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) {
            return difference_type(a.at) - difference_type(b.at);
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.at == b.at; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.at <=> b.at; }

    private:
        const GameListRows *rows = nullptr;
        std::size_t at = 0;
    };

    std::size_t size() const { return base ? order.size() : items.size(); }
    bool empty() const { return size() == 0; }
    // The rows' own storage (the base's for rows in another order).
    const GameListRow *data() const { return base ? base->items.data() : items.data(); }
    const GameListRow &operator[](std::size_t i) const { return base ? base->items[order[i]] : items[i]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // The text that column shows for row i.
    std::string Text(std::size_t i, int column) const;
    // The rows at these positions, in this order, as rows that share these rows' own (copies of them when no shared
    // pointer holds these rows).
    std::shared_ptr<const GameListRows> Select(std::vector<uint32_t> positions) const;
};

// What the rows are made from: a copy of the games index and the names it refers to, so that a worker can
// make rows while the window's database changes.
struct GameListSource {
    std::vector<GameIndexEntry> games;
    std::shared_ptr<const GameListNames> names = std::make_shared<GameListNames>();

    static GameListSource From(const CGameDatabase &database);
};

// The games index and the names it refers to, taken from a database object on its own thread for a worker that
// makes rows of them: the games entries are copied, the names shared (not copied), so that taking it costs the
// window's thread little; the worker makes the source of the rows from it (the names as GameListNames::From
// makes them of the database).
struct GameListSnapshot {
    struct Event {
        SharedText name;
        int32_t number = 0;
    };
    std::vector<GameIndexEntry> games;
    std::vector<SharedText> players;
    std::vector<Event> events;

    static GameListSnapshot From(const CGameDatabase &database);
    GameListSource Source() &&;
};

// Column texts. A result letter from red's view: 1, 2 "D"; 3, 4 "W"; 5, 6 "L"; otherwise empty.
std::string ResultLetter(int result);
// "%d-%02d-%02d" (year, month, day); empty for 0 or a date that is not valid.
std::string ListDateText(uint32_t date);
// The event name, with " %d" and its number when that is not 0; empty without an event or for an id
// beyond the events.
std::string EventText(const GameListNames &names, int32_t eventId);
// The text of a row's column.
std::string RowText(const GameListNames &names, const GameListRow &row, int column);
// The row of entry gameIndex with the running number id (a row without texts for an index beyond the games).
GameListRow FormatGameRow(const GameListSource &source, int gameIndex, int id);

// The All Games list: every entry but the note, numbered from 1, with the earliest and latest valid dates and
// the number of players who have games in it (the players index may keep names that no game uses: those of games
// purged, or of a save killed before it wrote the games index).
struct GameListFill {
    GameListRows rows;
    uint32_t earliestDate = 0;
    uint32_t latestDate = 0;
    int players = 0;
    bool complete = false;
};
// Fills the rows in index order; stops (complete false) as soon as `cancelled` answers true. `progress`, when
// given, is called with the number of rows so far plus one at every 16th entry.
GameListFill FillGameList(const GameListSource &source, const std::function<bool()> &cancelled,
                          const std::function<void(int found)> &progress = {});
// The same from the entries of a games index and the names they refer to.
GameListFill FillGameList(std::span<const GameIndexEntry> games, std::shared_ptr<const GameListNames> names,
                          const std::function<bool()> &cancelled, const std::function<void(int found)> &progress = {});

// "of %d (Enter a number to jump that record)".
std::string RecordCountText(int rows);
// "Total games:\t%d\nTotal players:\t%d\n", then the date range when a date was seen.
std::string SummaryText(int rows, int players, uint32_t earliestDate, uint32_t latestDate);

// The rows in the order of a column, ascending or descending; rows that the column shows alike (texts equal
// ignoring ASCII case, numbers of one value) keep their order. Texts order by their bytes in lower case, as
// unsigned values, a text before any longer one it begins; the ID, Length and Match columns by their numbers;
// the mark column by the marks that `isMarked` reports for a games-index entry. Empty (and soon) when
// `cancelled` answers true.
std::vector<GameListRow> SortGameRows(const GameListRows &rows, int column, bool ascending,
                                      const std::function<bool(int gameIndex)> &isMarked = {},
                                      const std::function<bool()> &cancelled = {});
// The same order as rows that share `rows`'s own (see GameListRows); null when `cancelled` answers true.
std::shared_ptr<const GameListRows> SortedGameRows(const std::shared_ptr<const GameListRows> &rows, int column,
                                                   bool ascending,
                                                   const std::function<bool(int gameIndex)> &isMarked = {},
                                                   const std::function<bool()> &cancelled = {});

// The running number that a record edit's text names: its digits, without sign, blanks or leading zeros;
// -1 for any other text.
int ParseRecordNumber(std::string_view text);

// A game list's rows, their order and the lookups of the list window.
class CGameListModel {
public:
    // Takes the rows; sorts them when a sort column is set.
    void SetRows(GameListRows newRows);
    // Takes rows that are in the given sort already (-1: no sort).
    void SetSortedRows(std::shared_ptr<const GameListRows> newRows, int column, bool up);
    const GameListRows &Rows() const { return *shared; }
    // The rows as they are now, for a worker: later fills and sorts of the list leave them as they are, so the
    // window hands its rows over without copying them.
    std::shared_ptr<const GameListRows> SharedRows() const { return shared; }
    int Count() const { return static_cast<int>(shared->size()); }
    const GameListRow &Row(int position) const { return (*shared)[static_cast<std::size_t>(position)]; }
    // The text of a column; empty outside the rows.
    std::string Text(int position, int column) const;

    // Sorts by a column: the sort column again flips the direction, another column sorts ascending. The
    // mark column sorts by the marks that `isMarked` reports for a games-index entry.
    void ClickColumn(int column, const std::function<bool(int gameIndex)> &isMarked = {});
    // The direction a click on the column asks for.
    bool ClickDirection(int column) const { return column == sortColumn ? !ascending : true; }
    // Sorts by the column in the direction given (equal rows keep their order).
    void Sort(int column, bool ascending, const std::function<bool(int gameIndex)> &isMarked = {});
    int SortColumn() const { return sortColumn; }
    // No sort: rows stay in the order they are given.
    void ClearSort() { sortColumn = -1, ascending = true; }
    // The rows are in this sort already: it is taken without sorting them again.
    void SetSortedBy(int column, bool up) {
        if (column >= 0 && column < GAME_LIST_COLUMNS) sortColumn = column, ascending = up;
    }
    bool SortAscending() const { return ascending; }

    // The row whose ID text equals `text` exactly; -1 when none does.
    int FindById(std::string_view text) const;
    // The row that shows entry gameIndex; -1 when none does.
    int FindByGameIndex(int gameIndex) const;
    // The largest ID of the rows (0 for none).
    int LargestId() const;
    // A row passes for a player when the name is empty or "*", or equals either player ignoring ASCII case.
    bool HasPlayer(int position, std::string_view name) const;

private:
    std::shared_ptr<const GameListRows> shared = std::make_shared<GameListRows>();
    int sortColumn = -1;
    bool ascending = true;
};

// Toggles the deletion mark of entry gameIndex and saves the games index at once: 1 when it is marked now,
// 0 when not, -1 when the index could not be written (the mark stays as it was; the reason in the
// database's last error).
int ToggleDeletionMark(CGameDatabase &database, int gameIndex);

// The database note as rich text: a note that is rich text already (it holds "{\rtf1" and every byte before
// its first occurrence but the one directly before it is a control character or above 127) stands as it is;
// any other text is escaped and wrapped as "{\rtf1 %s}", its line feeds as paragraphs and tabs as tabs.
std::string NoteToRtf(std::string_view note);
