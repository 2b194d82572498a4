#pragma once

#include "database/GameIndexFile.h"

#include <array>
#include <cstdint>
#include <functional>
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

// The names that rows refer to by id: the players and events of the database as it was listed.
struct GameListNames {
    struct Event {
        std::string name;
        int32_t number = 0;
    };
    std::vector<std::string> players;
    std::vector<Event> events;

    static std::shared_ptr<const GameListNames> From(const CGameDatabase &database);
    // The player's name; empty for an id outside the players.
    const std::string &Player(int32_t id) const;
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

// Rows and the names they refer to. Neither changes once made: a list and its workers share them.
struct GameListRows {
    std::shared_ptr<const GameListNames> names = std::make_shared<GameListNames>();
    std::vector<GameListRow> items;

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const GameListRow *data() const { return items.data(); }
    const GameListRow &operator[](std::size_t i) const { return items[i]; }
    std::vector<GameListRow>::const_iterator begin() const { return items.begin(); }
    std::vector<GameListRow>::const_iterator end() const { return items.end(); }
    // The text that column shows for row i.
    std::string Text(std::size_t i, int column) const;
};

// What the rows are made from: a copy of the games index and the names it refers to, so that a worker can
// make rows while the window's database changes.
struct GameListSource {
    std::vector<GameIndexEntry> games;
    std::shared_ptr<const GameListNames> names = std::make_shared<GameListNames>();

    static GameListSource From(const CGameDatabase &database);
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
