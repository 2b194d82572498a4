#pragma once

#include "database/DatabaseFile.h"
#include "database/DatabaseListener.h"
#include "database/EventIndexFile.h"
#include "database/GameDataFile.h"
#include "database/GameIndexFile.h"
#include "database/PlayerIndexFile.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CDatabaseReader;
class CGameFile;
struct EncodedGame;

// A game database: the data file (".gdb") and the games, players and events indexes ("%s1.gid",
// "%s2.gid", "%s3.gid") beside it, where %s is the database path with its file name cut at the first dot.
// The indexes are read whole and written whole (each as one atomic replacement) after every change, or,
// inside a batch, every few games and at its end.
//
// Whatever changes the database holds its lock (the system's lock on its data file) while it may write: one
// change, or a whole batch. A second program that wants to change the database meanwhile is refused before
// it writes anything. A program that takes the lock first reads the files again when another program has
// changed them since it read them; reading needs no lock.
class CGameDatabase : public CDatabaseFile {
public:
    // What the four files of a database say of their content: their status and the data file's change
    // count. Equal stamps: the database on disk is the one that was read.
    struct DiskStamp {
        std::array<kes::FileStamp, 4> files;
        uint32_t changeCount = 0;
        bool operator==(const DiskStamp &) const = default;
    };

    // The names of a game whose record names no player.
    static constexpr const char *FIRST_PLAYER = "First player";
    static constexpr const char *SECOND_PLAYER = "Second player";

    CGameDatabase();
    ~CGameDatabase() override;

    // Makes the four files empty (the data file with its header and first directory page); 1/0.
    int Create() override;
    // Sets the database's own state to 0; the files keep what they hold in memory.
    void Close() override;

    // Stores the path and sets the four file names (closing each file object); 1 when all four files exist. A
    // path other than the one before is announced to the listeners.
    int SetPath(const std::string &newPath);

    // The views of a program's database object. SetPath tells them of a new path; every other change is announced
    // by the code that made it, on the thread the listeners live on, and a worker's change once the worker has
    // ended, so that no listener runs on a worker. A database object that a worker owns has no listeners.
    void AddListener(IDatabaseListener &listener);
    void RemoveListener(IDatabaseListener &listener);
    void Announce(DatabaseChange change);
    // The base of the index file names: the path with its file name cut before its first dot (a dot in a
    // folder name stays), so "my.db.gdb" has the index files "my1.gid", "my2.gid" and "my3.gid".
    static std::string IndexBase(const std::string &databasePath);
    // Another data file beside this one whose index files are this one's ("my.gdb" and "my.old.gdb"), or
    // an empty text. Such a database is read but never changed: a change would mix the two.
    std::string FindDataFileSharingIndexes() const;
    static std::string IndexPath(const std::string &databasePath, int number);
    // The file whose lock a change holds: the data file itself, which no one removes by hand from under its
    // holder without removing the database.
    static std::string LockPath(const std::string &databasePath);

    // Loads the three indexes and opens the data file without creating it; 1 when all four succeed. An
    // index that is empty (or missing) while the other files hold what it must list is damaged: the load
    // fails and the database is not changed until the index is restored.
    int Open();
    // Why the index files may not be the data file's own (another database's index, an older copy of its own), or
    // an empty text when they are. The data file ties its indexes: it keeps the hash of each index file's content
    // as last saved, so another file is recognised when the database is read. A data file that holds no tie (made
    // by a program that does not write it) is checked against its games index instead: each entry must name a
    // record of the data file, and each record must be named. The same check takes over where the tie no longer
    // names the files (a program that keeps no tie changed the database since). A database whose index is not
    // known to be its own
    // is read as it is, but nothing is changed and no record freed on its word.
    const std::string &ForeignIndexReason() const { return foreignReason; }
    // The user's default database: the first change to a database at this path makes its folder when it is
    // missing (any other database's folder must exist).
    static void SetDefaultPath(const std::string &path);
    static std::string DefaultPath();

    // Why the database cannot be changed although its files exist (an index cut or lost, the data file
    // missing beside index files that list games): the reason, or an empty text when it opens, or when it is
    // new (none of its files exists) and a change would create it.
    std::string DamageReason();

    // A reader of the games as this object lists them now, for one worker thread (see CDatabaseReader).
    std::unique_ptr<CDatabaseReader> MakeReader() const;

    // The stamp of the files now, and of the files as they were when this object read them.
    DiskStamp ReadDiskStamp() const;
    const DiskStamp &LoadedStamp() const { return loadedStamp; }
    // True when another program has changed the database since this object read it.
    bool ChangedOnDisk() const;
    // Forgets what was read and opens the database again (1/0 as Open); the generation goes up.
    int Reload();
    // The entries of indexes let go of, freed with the object: at a million games that takes a tenth of a second,
    // which a window's thread hands to a worker.
    struct LetGo {
        std::vector<GameIndexEntry> games;
        std::vector<PlayerIndexEntry> players;
        std::vector<EventIndexEntry> events;
    };
    // Lets go of what was read (the indexes and the data file's directory), as a new object holds nothing, so that
    // another object may read them meanwhile; the generation goes up. The indexes' entries are moved into `memory`.
    // False, with nothing changed, inside a change.
    bool Forget(LetGo &memory);
    // Takes the indexes that `reader` (another object with the same path, opened on another thread) read, in
    // place of reading them here, and the data file's directory it read (else opens the data file): 1 when taken
    // and opened. 0, with this object as it was, when the reader has not read them whole, or the files have
    // changed since it read them, or this object is inside a change. The generation goes up as for a reload.
    int TakeIndexesFrom(CGameDatabase &reader);
    // Raised whenever the indexes in memory are replaced by what the files hold now (a new path, a reload),
    // so that a list made from them can tell its game indexes may name other games.
    unsigned Generation() const { return generation; }

    // Adds an encoded game (see GameRecord.h); 1 when the record was written and the indexes saved (inside
    // a batch: when the record was written and no save due failed), 0 otherwise, also for a duplicate (when
    // checkDuplicates is set; LastAddWasDuplicate tells) and for a record the database's reader cannot read
    // whole. replaceIndex names the games-index entry that the game replaces, or -1 to append; when
    // replaceRecordId is not -1 it is the record id that entry had when the caller took the game, and an
    // entry that has moved since (a purge) is found by it, or the game is appended when it is gone. The old
    // record is freed only after the indexes are saved.
    int AddGame(const uint8_t *record, std::size_t length, int openingIndex, uint32_t firstTwoMovesKey,
                int checkDuplicates, int replaceIndex, int32_t replaceRecordId = -1);
    int AddEncodedGame(const EncodedGame &game, int checkDuplicates, int replaceIndex, int32_t replaceRecordId = -1);
    // The entry that an added game replaces, decided while the lock is held: the entry at `index`, or the one
    // holding `recordId` when the index has moved since the caller took the game; and, when `key` is given, only
    // while that entry still holds the game the caller took (its duplicate key), so that a record another
    // program gave to another game is not replaced. Otherwise the game is appended.
    struct Replacement {
        int index = -1;
        int32_t recordId = -1;
        std::optional<std::array<uint32_t, 8>> key;
    };
    int AddEncodedGame(const EncodedGame &game, int checkDuplicates, const Replacement &replacement);
    // The entry that the last successful add wrote: its index in the games index as the files hold it now, its
    // record id and duplicate key, and whether it replaced an entry (else it was appended).
    struct StoredEntry {
        int index = -1;
        int32_t recordId = -1;
        std::array<uint32_t, 8> key{};
        bool replaced = false;
    };
    const StoredEntry &LastStored() const { return lastStored; }
    // Copies entry i of another open database (a game, marked or not, or a note) into this one; 1/0 as
    // AddGame.
    int CopyGameFrom(CGameDatabase &source, int i, int checkDuplicates);
    // The players and events of the games copied, as the other database lists them: false for an id it does not
    // hold. A copy of many games may hold them in less memory than the other database's indexes.
    struct CopyNames {
        std::function<bool(int32_t id, PlayerIndexEntry &player)> player;
        std::function<bool(int32_t id, EventIndexEntry &event)> event;
    };
    int CopyGameFrom(CGameDatabase &source, const CopyNames &names, int i, int checkDuplicates);
    // Opens the database to copy its games once each, in order, without holding its games index (a merge of a large
    // database): the players and events indexes and the data file are read and checked as Open reads and checks
    // them, and `games` is opened on the games index file, whose entries are then read from it one at a time.
    // 1/0, the reason in GetLastError.
    int OpenForCopying(CGameIndexStream &games);
    // Copies `entry`, entry i of the games index of `source` (opened by OpenForCopying, or by Open); 1/0 as AddGame.
    int CopyGameFrom(CGameDatabase &source, const GameIndexEntry &entry, int i, int checkDuplicates);

    // Reads the record with id `id` into a game file; 1/0 (the reason in GetLastError).
    int ReadGameRecord(int32_t id, CGameFile &file);
    // Reads game i of the games index; 0 for the note, an index beyond the games, an unreadable record or a
    // record whose check words are not the ones the index keeps for the game (the entry names another
    // record).
    int ReadGame(int i, CGameFile &file);

    // The database note: the text of the first note entry's record, or empty.
    std::string ReadNote();
    // Adds a note record and its entry; 1 when the games index was saved.
    int WriteNote(const std::string &text);
    // Reads a text file line by line into a note (each line after a line feed); 0 when it cannot be read.
    int ImportNoteFile(const std::string &fileName);

    // Marks or unmarks entry i for deletion, in the games index file where the entry lies (inside a batch: with
    // the batch's saves); 1/0.
    int SetMarked(int i, bool marked);
    // -1 when the database cannot be opened, else the number of marked entries.
    int CountMarkedGames();
    // Removes every marked game whose record can be freed and saves the games index (checking), then frees their
    // records and the records that no entry names, left by a program killed while it changed the database
    // (freeing); the number of games removed (0 when the index could not be saved, with nothing changed).
    // `step`, when given, is told the stage, what is done of it and its whole: the entries checked of all, then
    // the records freed of all. A false answer while the games are checked stops the purge with nothing changed
    // (`stopped`); once the index is saved the games are gone, and a false answer ends the freeing
    // (`freeingStopped`: the next purge frees the records left).
    enum class PurgeStage { Checking, Freeing };
    using PurgeStep = std::function<bool(PurgeStage stage, int done, int total)>;
    struct PurgeResult {
        int removed = 0;
        bool stopped = false;
        bool freeingStopped = false;
        // Records that no entry named, freed.
        int leftBehind = 0;
    };
    int PurgeMarkedGames(const PurgeStep &step = {}, PurgeResult *result = nullptr);

    // Adding many games: the indexes are saved every BatchSaveInterval changes and by EndBatch (1 when saved
    // or nothing changed), so a kill loses only the games since the last save. Records freed by
    // replacements are freed only after a save. When a save fails, memory goes back to what the files hold
    // (the games since the last save are taken back and their records freed) and the failure is returned.
    // BeginBatch takes the lock for the whole batch: 0 (the reason in GetLastError) when the database cannot
    // be changed now, and then nothing of the batch will be stored.
    int BeginBatch();
    int EndBatch();
    // A batch held by a scope: begun when made, and ended (saved, the lock let go) when left, also by an
    // exception, unless End ended it before.
    class BatchScope {
    public:
        explicit BatchScope(CGameDatabase &database) : database(database), begun(database.BeginBatch() != 0) {}
        ~BatchScope();
        BatchScope(const BatchScope &) = delete;
        BatchScope &operator=(const BatchScope &) = delete;
        // Whether the batch began (the reason why not in the database's GetLastError).
        explicit operator bool() const { return begun; }
        // Ends the batch: EndBatch's result, 1 when it did not begin or was ended before.
        int End();

    private:
        CGameDatabase &database;
        bool begun;
    };
    // The number of changes after which a batch saves: a thousand games, or in a large database an eighth of
    // its games, so that saving costs a fixed share of the import however large the database grows.
    int BatchSaveInterval() const;
    // Whether the last AddGame or CopyGameFrom failed only because the game is already in the database.
    bool LastAddWasDuplicate() const { return lastAddDuplicate; }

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
    friend class CDatabaseReader;
    class WriteScope;
    int SetFilePaths(const std::string &newPath);
    // The lock for a change (nested calls share it). Taking it removes the temporary index files a killed
    // program left, and reads the database again when another program has changed it.
    int AcquireWrite();
    void ReleaseWrite();
    void RemoveLeftovers() const;
    void ForgetFiles();
    int ChangedByOtherProgram();

    int Add(const uint8_t *record, std::size_t length, int openingIndex, uint32_t firstTwoMovesKey, int checkDuplicates,
            const Replacement &replacement, bool checkReadable);
    int LoadForChange();
    std::string MissingDataFile() const;
    // Which record ids the games index names, one flag per slot of the data file: the records in use, built once
    // for a change that frees many.
    std::vector<bool> NamedRecords() const;
    // Frees, all at once, those of the records that no entry names.
    void FreeUnnamedRecords(std::vector<int32_t> ids);
    int LoadIndexes();
    // `tie` is the data file's tie as it was before the indexes were read, or null when it holds none.
    int CheckLoadedIndexes(const CGameDataFile::IndexTie *tie);
    // The same for a games index that is blank or not (its content's hash `gamesHash`), whose entries
    // `anyGame(test)` tells whether one passes the test.
    using AnyGame = std::function<bool(const std::function<bool(const GameIndexEntry &)> &test)>;
    int CheckIndexes(const CGameDataFile::IndexTie *tie, bool gamesBlank, uint32_t gamesHash, const AnyGame &anyGame);
    // The players and events of `source` as its indexes hold them.
    static CopyNames NamesOf(const CGameDatabase &source);
    // Copies an entry of `source`, whose data file is open, naming its players and events by `names`.
    int CopyEntry(CGameDatabase &source, const CopyNames &names, GameIndexEntry entry, int i, int checkDuplicates);
    // Records why the indexes may not be the data file's own; `before` is the tie as it was before they were read.
    void CheckIndexTie(const CGameDataFile::IndexTie *before);
    // Every file a change may write can be written, and the folder takes new files: else 0 with the reason, before
    // anything is written.
    int CheckWritable();
    // Saves the chosen indexes, tied to the data file: the data file names the new contents before the files are
    // replaced (a failure there changes nothing) and as their current contents after.
    int SaveIndexFiles(bool savePlayers, bool saveEvents, bool saveGames);
    // Saves the indexes (inside a batch only when a save is due); 0 when a save failed, after a batch was
    // taken back to its last save.
    int SaveIndexes();
    int SaveIndexesNow();
    // Writes the player and event indexes again after a failed save was taken back, so the files keep no
    // name of a game that was not added.
    void RestoreNameIndexes();
    int SaveBatch();
    void RollBackBatch();
    static bool MatchesCheckWords(const GameIndexEntry &entry, std::span<const uint8_t> record);
    // The stamp of the database's four files at these paths (data file first).
    static DiskStamp ReadDiskStamp(const std::array<std::string, 4> &paths);
    // Game i of a games index (GameIndexEntry or ReaderEntry), read from its data file; 0 with the reason in `error`.
    template <typename Entry>
    static int ReadIndexedGame(CGameDataFile &data, const std::vector<Entry> &entries, int i, CGameFile &file,
                               std::string &error);
    // 1 when the database's reader reads the record whole and the game fits the game object; else 0 with
    // the reason.
    int CheckReadable(std::span<const uint8_t> record);
    int ReadRecordBytes(int32_t id, std::vector<uint8_t> &buffer);
    // Whether another entry (not `replaced`, when given) holds the same game.
    bool IsDuplicate(const GameIndexEntry &entry, const GameIndexEntry *replaced = nullptr);
    void ForgetDuplicates() {
        duplicates.Clear();
        duplicatesValid = false;
    }
    bool IsRecordReferenced(int32_t recordId) const;
    // Inside a batch: keeps what entry `index` holds before it is changed, for a save that fails.
    void NoteBatchChange(int index);
    // The lengths of the player and event lists before a game's names are added to them.
    struct NameListMark {
        std::size_t players = 0;
        std::size_t events = 0;
    };
    NameListMark MarkNameLists() const { return {players.entries.size(), events.entries.size()}; }
    // Takes the names added since the mark off again and fails with the message.
    int RollBackNames(const NameListMark &mark, const std::string &message);
    int AppendEntry(const GameIndexEntry &entry, const NameListMark &mark);
    // Frees a record that no entry names.
    void FreeRecord(int32_t recordId);
    int Fail(const std::string &message);

    CDuplicateTable duplicates;
    bool duplicatesValid = false;
    bool inBatch = false;
    // The batch's first change has checked the files and opened the data file for the batch's writes.
    bool batchReady = false;
    bool batchChanged = false;
    int changesSinceSave = 0;
    // The indexes as the files hold them since the batch's last save: the games index's count then, and the
    // entries changed since (their index and what they held), and the records written since then.
    std::size_t savedCount = 0;
    std::vector<std::pair<std::size_t, GameIndexEntry>> changedSinceSave;
    NameListMark savedNames;
    std::vector<int32_t> unsavedRecords;
    std::vector<int32_t> pendingFrees;
    // Which name indexes the last failed save had already written.
    bool playersSavedByFailedSave = false;
    bool eventsSavedByFailedSave = false;
    bool lastAddDuplicate = false;
    StoredEntry lastStored;
    std::unique_ptr<CGameFile> checkFile;
    kes::FileLock lock;
    int writeDepth = 0;
    // The indexes were read again when the lock was taken: indexes a caller took earlier may name other games.
    bool reloadedForWrite = false;
    DiskStamp stampAtAcquire;
    DiskStamp loadedStamp;
    bool stampValid = false;
    unsigned generation = 0;
    std::string foreignReason;
    bool writableChecked = false;
    mutable bool sharingChecked = false;
    mutable std::string sharingDataFile;
    std::string lastError;
    std::vector<IDatabaseListener *> listeners;
};

// What a reader keeps of a games-index entry: the words that read its game (the record, its check bytes, the flags)
// and that the opening search tests; 16 bytes a game, where the entry takes 40.
struct ReaderEntry {
    int32_t recordId = 0;
    uint32_t firstTwoMoves = 0;
    uint32_t packed = 0;
    int8_t check0 = 0;
    int8_t check1 = 0;
    uint8_t flags = 0;
    // False when a check word of the entry is no sign-extended byte: then no record is the entry's own.
    bool checksFit = true;

    ReaderEntry() = default;
    explicit ReaderEntry(const GameIndexEntry &entry);
    int PlyCount() const { return static_cast<int>((packed >> 4) & 0x3FF); }
    bool IsNote() const { return (flags & GameIndexEntry::FLAG_NOTE) != 0; }
    bool IsMarked() const { return (flags & GameIndexEntry::FLAG_MARKED) != 0; }
    // As CGameDatabase::MatchesCheckWords for the entry it was made from.
    bool MatchesCheckWords(std::span<const uint8_t> record) const;
};

// A reader of the games as a database object lists them, for one worker thread: what it needs of the games index
// and a data file object of its own (its own handle) on the same data file, so that the worker reads while the
// object reads and changes on its own thread. Made by CGameDatabase::MakeReader on that thread.
class CDatabaseReader {
public:
    // Opens the reader's handle on the data file; false when the files on disk are no longer the ones the
    // object had read when it made the reader (another program changed them): the entries may name other games.
    bool OpenIfListed();
    int GetGameCount() const { return static_cast<int>(entries.size()); }
    const ReaderEntry &Entry(int i) const { return entries[std::size_t(i)]; }
    // As CGameDatabase::ReadGame.
    int ReadGame(int i, CGameFile &file);
    // Reads a record as CGameDataFile::ReadRecord does: the number of slots read, 0 on failure.
    int ReadRecord(std::span<uint8_t> buffer, int32_t id);
    const std::string &GetLastError() const { return lastError; }

private:
    friend class CGameDatabase;
    std::vector<ReaderEntry> entries;
    std::array<std::string, 4> paths;
    CGameDatabase::DiskStamp listed;
    CGameDataFile data;
    std::string lastError;
};
