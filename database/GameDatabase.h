#pragma once

#include "database/DatabaseFile.h"
#include "database/EventIndexFile.h"
#include "database/GameDataFile.h"
#include "database/GameIndexFile.h"
#include "database/PlayerIndexFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CGameFile;
struct EncodedGame;

// A game database: the data file (".gdb") and the games, players and events indexes ("%s1.gid",
// "%s2.gid", "%s3.gid") beside it, where %s is the database path without the extension of its file name.
// The indexes are read whole and written whole (each as one atomic replacement) after every change, or,
// inside a batch, once at its end.
class CGameDatabase : public CDatabaseFile {
public:
    // The names of a game whose record names no player.
    static constexpr const char *FIRST_PLAYER = "First player";
    static constexpr const char *SECOND_PLAYER = "Second player";

    // Makes the four files empty (the data file with its header and first directory page); 1/0.
    int Create() override;
    // Sets the database's own state to 0; the files keep what they hold in memory.
    void Close() override;

    // Stores the path and sets the four file names (closing each file object); 1 when all four files exist.
    int SetPath(const std::string &newPath);
    // The base of the index file names: the path without the last extension of its file name (a dot in a
    // folder name or an earlier dot of the file name stays), so no two data files share index files.
    static std::string IndexBase(const std::string &databasePath);
    static std::string IndexPath(const std::string &databasePath, int number);

    // Loads the three indexes and opens the data file without creating it; 1 when all four succeed.
    int Open();

    // Adds an encoded game (see GameRecord.h); 1 when the record was written and the indexes saved (inside
    // a batch: when the record was written), 0 otherwise, also for a duplicate (when checkDuplicates is
    // set). replaceIndex names the games-index entry that the game replaces, or -1 to append; when
    // replaceRecordId is not -1 it is the record id that entry had when the caller took the game, and an
    // entry that has moved since (a purge) is found by it, or the game is appended when it is gone. The old
    // record is freed only after the indexes are saved.
    int AddGame(const uint8_t *record, std::size_t length, int openingIndex, uint32_t firstTwoMovesKey,
                int checkDuplicates, int replaceIndex, int32_t replaceRecordId = -1);
    int AddEncodedGame(const EncodedGame &game, int checkDuplicates, int replaceIndex, int32_t replaceRecordId = -1);
    // Copies entry i of another open database (a game, marked or not, or a note) into this one; 1/0 as
    // AddGame.
    int CopyGameFrom(CGameDatabase &source, int i, int checkDuplicates);

    // Reads the record with id `id` into a game file; 1/0 (the reason in GetLastError).
    int ReadGameRecord(int32_t id, CGameFile &file);
    // Reads game i of the games index; 0 for the note, an index beyond the games or an unreadable record.
    int ReadGame(int i, CGameFile &file);

    // The database note: the text of the first note entry's record, or empty.
    std::string ReadNote();
    // Adds a note record and its entry; 1 when the games index was saved.
    int WriteNote(const std::string &text);
    // Reads a text file line by line into a note (each line after a line feed); 0 when it cannot be read.
    int ImportNoteFile(const std::string &fileName);

    // Marks or unmarks entry i for deletion and saves the games index; 1/0.
    int SetMarked(int i, bool marked);
    // -1 when the database cannot be opened, else the number of marked entries.
    int CountMarkedGames();
    // Removes every marked game whose record can be freed, saves the games index, then frees their records;
    // the number removed (0 when the index could not be saved, with nothing changed).
    int PurgeMarkedGames();

    // Adding many games: the indexes are saved once, by EndBatch (1 when saved or nothing changed). Until
    // then the files on disk keep the old indexes, and records freed by replacements are freed only after
    // the save.
    void BeginBatch();
    int EndBatch();

    int GetGameCount() const { return games.Count(); }
    // A player's or event's name by id; empty for an id outside the index.
    std::string GetPlayerName(int32_t id) const;
    std::string GetEventName(int32_t id) const;
    // Why the last operation failed; empty after a success.
    const std::string &GetLastError() const { return lastError; }

    CGameIndexFile games;
    CPlayerIndexFile players;
    CEventIndexFile events;
    CGameDataFile data;

private:
    using DuplicateKey = std::array<uint32_t, 8>;
    struct DuplicateKeyHash {
        std::size_t operator()(const DuplicateKey &key) const;
    };

    int LoadForChange();
    int LoadIndexes();
    int SaveIndexes();
    bool IsDuplicate(const GameIndexEntry &entry);
    void ForgetDuplicates() { duplicatesValid = false; }
    bool IsRecordReferenced(int32_t recordId) const;
    // The lengths of the player and event lists before a game's names are added to them.
    struct NameListMark {
        std::size_t players = 0;
        std::size_t events = 0;
    };
    NameListMark MarkNameLists() const { return {players.entries.size(), events.entries.size()}; }
    // Takes the names added since the mark off again and fails with the message.
    int RollBackNames(const NameListMark &mark, const std::string &message);
    int AppendEntry(const GameIndexEntry &entry, const NameListMark &mark);
    void FreeRecord(int32_t recordId);
    int Fail(const std::string &message);

    std::unordered_map<DuplicateKey, int, DuplicateKeyHash> duplicates;
    bool duplicatesValid = false;
    bool inBatch = false;
    bool batchChanged = false;
    std::vector<int32_t> pendingFrees;
    std::string lastError;
};
