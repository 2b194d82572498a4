#include "database/GameDatabase.h"

#include "database/GameRecord.h"
#include "game/GameFile.h"
#include "platform/FileIo.h"
#include "platform/RegularFile.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

// A batch saves after this many changes at least (in a large database after a share of its games). A save
// writes the indexes whole and waits for the disk, so saves as often as every 64 games took most of the time of
// a large import; 1,000 games are a moment's work to import again.
constexpr int BATCH_SAVE_CHANGES = 1000;
constexpr int BATCH_SAVE_SHARE = 8;

// The low byte of a check word, sign-extended.
int32_t CheckByte(uint8_t byte) {
    return static_cast<int8_t>(byte);
}

std::mutex defaultPathMutex;
std::string defaultPath;

bool SamePath(const std::string &a, const std::string &b) {
    return !a.empty() && !b.empty() &&
           kes::PathFromUtf8(a).lexically_normal() == kes::PathFromUtf8(b).lexically_normal();
}

} // namespace

void CGameDatabase::SetDefaultPath(const std::string &path) {
    std::lock_guard guard(defaultPathMutex);
    defaultPath = path;
}

std::string CGameDatabase::DefaultPath() {
    std::lock_guard guard(defaultPathMutex);
    return defaultPath;
}

// Holds the database's lock for one change.
class CGameDatabase::WriteScope {
public:
    explicit WriteScope(CGameDatabase &owner) : database(owner), held(owner.AcquireWrite() != 0) {}
    ~WriteScope() {
        if (held) database.ReleaseWrite();
    }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    explicit operator bool() const { return held; }

private:
    CGameDatabase &database;
    bool held;
};

CGameDatabase::CGameDatabase() = default;
CGameDatabase::~CGameDatabase() = default;

int CGameDatabase::Fail(const std::string &message) {
    lastError = message;
    return 0;
}

std::string CGameDatabase::IndexBase(const std::string &databasePath) {
    const std::size_t separator = databasePath.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = databasePath.find('.', nameStart);
    if (dot == std::string::npos) return databasePath;
    return databasePath.substr(0, dot);
}

std::string CGameDatabase::FindDataFileSharingIndexes() const {
    if (sharingChecked) return sharingDataFile;
    sharingChecked = true;
    sharingDataFile.clear();
    const fs::path own = kes::PathFromUtf8(GetPath());
    if (own.filename().empty()) return {};
    const std::string base = IndexBase(kes::Utf8OfPath(own.filename()));
    const fs::path folder = own.has_parent_path() ? own.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path other = it->path().filename();
        if (other == own.filename() || !it->is_regular_file(error)) continue;
        std::string extension = kes::Utf8OfPath(other.extension());
        for (char &c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (extension == ".gdb" && IndexBase(kes::Utf8OfPath(other)) == base) {
            sharingDataFile = kes::Utf8OfPath(it->path());
            break;
        }
    }
    return sharingDataFile;
}

std::string CGameDatabase::IndexPath(const std::string &databasePath, int number) {
    return IndexBase(databasePath) + std::to_string(number) + ".gid";
}

std::string CGameDatabase::LockPath(const std::string &databasePath) {
    return databasePath;
}

int CGameDatabase::AcquireWrite() {
    if (writeDepth > 0) {
        ++writeDepth;
        reloadedForWrite = false;
        return 1;
    }
    lastError.clear();
    reloadedForWrite = false;
    writableChecked = false;
    // The user's default database lies in a folder of its own, made when the database is first written.
    if (const fs::path folder = kes::PathFromUtf8(GetPath()).parent_path();
        SamePath(GetPath(), DefaultPath()) && !folder.empty()) {
        std::error_code made;
        if (!fs::is_directory(folder, made) && !fs::create_directories(folder, made) && made)
            return Fail("The database \"" + GetPath() + "\" cannot be made: its folder \"" + kes::Utf8OfPath(folder) +
                        "\" cannot be made: " + made.message() + ".");
    }
    std::string error;
    switch (lock.TryAcquire(LockPath(GetPath()), error)) {
    case kes::FileLock::Result::Busy:
        return Fail("The database \"" + GetPath() +
                    "\" is in use by another program that is changing it; nothing was changed. Try again when that "
                    "program has finished.");
    case kes::FileLock::Result::Failed:
        return Fail("The database \"" + GetPath() + "\" cannot be changed: " + error + ".");
    case kes::FileLock::Result::Acquired:
        break;
    }
    writeDepth = 1;
    RemoveLeftovers();
    // What was read before the lock was taken is read again unless the files are as they were then (a data
    // directory read on its own may be out of date). The empty data file that the lock made is no change.
    DiskStamp now = ReadDiskStamp();
    if (lock.MadeFile()) now.files[0] = {};
    reloadedForWrite = stampValid && now != loadedStamp;
    if (reloadedForWrite || !stampValid) ForgetFiles();
    stampAtAcquire = ReadDiskStamp();
    return 1;
}

void CGameDatabase::ReleaseWrite() {
    if (writeDepth <= 0 || --writeDepth > 0) return;
    // Other programs learn of the change by the change count; this object's copy is the files' content.
    DiskStamp now = ReadDiskStamp();
    if (now != stampAtAcquire && data.RaiseChangeCount()) now = ReadDiskStamp();
    // The empty data file that the lock made goes again when nothing was written to it.
    if (lock.Release()) now.files[0] = {};
    if (stampValid) loadedStamp = now;
}

void CGameDatabase::RemoveLeftovers() const {
    // The replace's own cleaner, beside the file each index's replace writes: it removes only what no running
    // replace holds, and keeps a link, a folder or anything else of a temporary's name.
    for (int number = 1; number <= 3; ++number)
        kes::RemoveStaleTemporaries(kes::FindReplaceTarget(kes::PathFromUtf8(IndexPath(GetPath(), number))).file);
}

CGameDatabase::DiskStamp CGameDatabase::ReadDiskStamp() const {
    return ReadDiskStamp({data.GetPath(), games.GetPath(), players.GetPath(), events.GetPath()});
}

CGameDatabase::DiskStamp CGameDatabase::ReadDiskStamp(const std::array<std::string, 4> &paths) {
    DiskStamp stamp;
    for (std::size_t i = 0; i < paths.size(); ++i)
        stamp.files[i] = kes::StampOf(paths[i]);
    if (stamp.files[0].exists) stamp.changeCount = CGameDataFile::ReadChangeCount(paths[0]);
    return stamp;
}

std::unique_ptr<CDatabaseReader> CGameDatabase::MakeReader() const {
    auto reader = std::make_unique<CDatabaseReader>();
    reader->entries.reserve(games.entries.size());
    for (const GameIndexEntry &entry : games.entries)
        reader->entries.emplace_back(entry);
    reader->paths = {data.GetPath(), games.GetPath(), players.GetPath(), events.GetPath()};
    reader->listed = loadedStamp;
    reader->data.SetPath(reader->paths[0]);
    return reader;
}

bool CDatabaseReader::OpenIfListed() {
    // A data file that cannot be read yields no games; what the entries name is decided by the stamp, taken after
    // the directory was read.
    if (!data.Open()) lastError = data.GetLastError();
    return CGameDatabase::ReadDiskStamp(paths) == listed;
}

int CDatabaseReader::ReadGame(int i, CGameFile &file) {
    lastError.clear();
    return CGameDatabase::ReadIndexedGame(data, entries, i, file, lastError);
}

int CDatabaseReader::ReadRecord(std::span<uint8_t> buffer, int32_t id) {
    if (id < 0 || !data.Open()) return 0;
    return data.ReadRecord(buffer, static_cast<uint32_t>(id));
}

bool CGameDatabase::ChangedOnDisk() const {
    return stampValid && ReadDiskStamp() != loadedStamp;
}

void CGameDatabase::ForgetFiles() {
    games.Close();
    players.Close();
    events.Close();
    data.Close();
    ForgetDuplicates();
    foreignReason.clear();
    // A batch's next change reads and checks the files again.
    batchReady = false;
    stampValid = false;
    ++generation;
}

bool CGameDatabase::Forget(LetGo &memory) {
    if (writeDepth > 0 || inBatch) return false;
    memory.games.swap(games.entries);
    memory.players.swap(players.entries);
    memory.events.swap(events.entries);
    ForgetFiles();
    return true;
}

int CGameDatabase::Reload() {
    ForgetFiles();
    return Open();
}

int CGameDatabase::TakeIndexesFrom(CGameDatabase &reader) {
    if (reader.GetPath() != GetPath() || !reader.stampValid || writeDepth > 0 || inBatch) return 0;
    if (!reader.games.IsLoaded() || !reader.players.IsLoaded() || !reader.events.IsLoaded()) return 0;
    if (ReadDiskStamp() != reader.loadedStamp) return 0;
    ForgetFiles();
    games.TakeLoaded(reader.games);
    players.TakeLoaded(reader.players);
    events.TakeLoaded(reader.events);
    // The data file's directory too: at a million games it is hundreds of pages to read again.
    data.TakeOpened(reader.data);
    loadedStamp = reader.loadedStamp;
    stampValid = true;
    // What the reader found of the indexes' tie to the data file holds for them here.
    foreignReason = reader.foreignReason;
    return Open();
}

int CGameDatabase::ChangedByOtherProgram() {
    Open();
    return Fail("The database \"" + GetPath() +
                "\" was changed by another program since it was read. It is read again; nothing was changed.");
}

void CGameDatabase::AddListener(IDatabaseListener &listener) {
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) listeners.push_back(&listener);
}

void CGameDatabase::RemoveListener(IDatabaseListener &listener) {
    std::erase(listeners, &listener);
}

void CGameDatabase::Announce(DatabaseChange change) {
    // A listener may remove itself (or another) while it is told: those removed meanwhile are not told.
    const std::vector<IDatabaseListener *> told = listeners;
    for (IDatabaseListener *listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->OnDatabaseChange(change);
}

int CGameDatabase::SetPath(const std::string &newPath) {
    const bool moved = newPath != GetPath();
    const int all = SetFilePaths(newPath);
    if (moved) Announce(DatabaseChange::Path);
    return all;
}

int CGameDatabase::SetFilePaths(const std::string &newPath) {
    CDatabaseFile::SetPath(newPath);
    lastError.clear();
    ForgetDuplicates();
    inBatch = false;
    batchReady = false;
    batchChanged = false;
    changesSinceSave = 0;
    savedCount = 0;
    changedSinceSave.clear();
    unsavedRecords.clear();
    pendingFrees.clear();
    sharingChecked = false;
    foreignReason.clear();
    stampValid = false;
    ++generation;
    int all = data.SetPath(newPath);
    all &= games.SetPath(IndexPath(newPath, 1));
    all &= players.SetPath(IndexPath(newPath, 2));
    all &= events.SetPath(IndexPath(newPath, 3));
    return all;
}

int CGameDatabase::Create() {
    WriteScope scope(*this);
    if (!scope) return 0;
    lastError.clear();
    ForgetDuplicates();
    if (const std::string other = FindDataFileSharingIndexes(); !other.empty())
        return Fail("The database \"" + GetPath() + "\" would use the index files of \"" + other +
                    "\"; it is not created. Choose a name that differs before its first dot.");
    if (!games.Create()) return Fail(games.GetLastError());
    if (!players.Create()) return Fail(players.GetLastError());
    if (!events.Create()) return Fail(events.GetLastError());
    if (!data.Create()) return Fail(data.GetLastError());
    const uint32_t empty = games.LoadedHash();
    CGameDataFile::IndexTie tie;
    tie.current = tie.pending = {empty, empty, empty};
    if (!data.WriteIndexTie(tie)) return Fail(data.GetLastError());
    foreignReason.clear();
    stampValid = true;
    ++generation;
    return 1;
}

void CGameDatabase::Close() {
    state = 0;
}

int CGameDatabase::LoadIndexes() {
    const bool wasLoaded = games.IsLoaded() && players.IsLoaded() && events.IsLoaded();
    CGameDataFile::IndexTie before;
    bool tiedBefore = false;
    if (!wasLoaded) {
        // Taken before the files are read: a change while they are read shows as a change afterwards.
        loadedStamp = ReadDiskStamp();
        stampValid = true;
        foreignReason.clear();
        tiedBefore = CGameDataFile::ReadIndexTie(data.GetPath(), before);
    }
    if (!games.Load()) return Fail(games.GetLastError());
    if (!players.Load()) return Fail(players.GetLastError());
    if (!events.Load()) return Fail(events.GetLastError());
    if (wasLoaded) return 1;
    if (!CheckLoadedIndexes(tiedBefore ? &before : nullptr)) return 0;
    CheckIndexTie(tiedBefore ? &before : nullptr);
    return 1;
}

void CGameDatabase::CheckIndexTie(const CGameDataFile::IndexTie *before) {
    foreignReason.clear();
    // Another program may save the indexes while they are read: a file may be one that the tie named before they
    // were read or one that it names after.
    CGameDataFile::IndexTie after;
    const bool tiedAfter = CGameDataFile::ReadIndexTie(data.GetPath(), after);
    std::string untiedReason;
    if (before || tiedAfter) {
        const std::array<const CDatabaseFile *, 3> files = {&games, &players, &events};
        const std::array<uint32_t, 3> hashes = {games.LoadedHash(), players.LoadedHash(), events.LoadedHash()};
        const std::array<const char *, 3> names = {"games", "players", "events"};
        for (std::size_t i = 0; i < files.size() && untiedReason.empty(); ++i) {
            const auto knows = [&](const CGameDataFile::IndexTie &tie) {
                return tie.current[i] == hashes[i] || tie.pending[i] == hashes[i];
            };
            if ((before && knows(*before)) || (tiedAfter && knows(after))) continue;
            untiedReason = "The " + std::string(names[i]) + " index \"" + files[i]->GetPath() +
                           "\" is not the one saved last with the data file \"" + GetPath() +
                           "\": it is another database's index or an older copy. The games it lists are shown, "
                           "but nothing is changed or deleted in the database until its own index files are back.";
        }
        if (untiedReason.empty()) return;
        // A program that keeps no tie (an earlier build) may have changed the database since: the indexes are
        // still its own when they list exactly its records, as for a data file that holds no tie.
    }
    // The games index must name the records of the data file, all of them and nothing else; after a tie that no
    // longer holds, every player and event it names must also be listed.
    if (CGameDataFile::IsMissingOrEmpty(data.GetPath()) || !data.Open()) {
        foreignReason = untiedReason;
        return;
    }
    const std::vector<uint32_t> ids = data.RecordIds();
    std::vector<bool> named(ids.size(), false);
    std::size_t strangers = 0;
    const auto listed = [](int32_t id, std::size_t count) { return id >= 0 && std::size_t(id) < count; };
    bool namesUnlisted = false;
    for (const GameIndexEntry &entry : games.entries) {
        const auto found = std::lower_bound(ids.begin(), ids.end(), uint32_t(entry.recordId));
        if (entry.recordId >= 0 && found != ids.end() && *found == uint32_t(entry.recordId))
            named[std::size_t(found - ids.begin())] = true;
        else
            ++strangers;
        if (!entry.IsNote() &&
            (!listed(entry.redId, players.entries.size()) || !listed(entry.blackId, players.entries.size()) ||
             (entry.eventId >= 0 && !listed(entry.eventId, events.entries.size()))))
            namesUnlisted = true;
    }
    const std::size_t unnamed = std::size_t(std::count(named.begin(), named.end(), false));
    if (strangers == 0 && unnamed == 0 && (untiedReason.empty() || !namesUnlisted)) return;
    if (!untiedReason.empty()) {
        foreignReason = untiedReason;
        return;
    }
    foreignReason = "The games index \"" + games.GetPath() + "\" does not match the data file \"" + GetPath() +
                    "\": " + std::to_string(strangers) + " of its entries name no record of it, and " +
                    std::to_string(unnamed) + " of its records are not listed. The index may be another database's " +
                    "or an older copy. The games it lists are shown, but nothing is changed or deleted in the "
                    "database until its own index files are back.";
}

int CGameDatabase::CheckWritable() {
    if (writableChecked) return 1;
    const auto refuse = [this](const std::string &why) {
        return Fail("The database \"" + GetPath() + "\" cannot be changed: " + why + ". Nothing was changed.");
    };
    // The same rule as the replace of a file: a link is followed, a file without write permission is read-only
    // (also for root), and only a regular file is written.
    for (const std::string &file : {data.GetPath(), games.GetPath(), players.GetPath(), events.GetPath()}) {
        const kes::ReplaceTarget target = kes::FindReplaceTarget(kes::PathFromUtf8(file));
        if (target.readOnly) return refuse("the file \"" + file + "\" cannot be written (it is read-only)");
        if (!target.Replaceable()) return refuse(target.error);
    }
    // The indexes are replaced through new files beside them, named as those are, so that a probe left by a killed
    // program goes with their leftovers.
    const fs::path games1 = kes::FindReplaceTarget(kes::PathFromUtf8(games.GetPath())).file;
    const fs::path folder = games1.has_parent_path() ? games1.parent_path() : fs::path(".");
    const std::string probePath = kes::Utf8OfPath(kes::TemporaryBeside(games1));
    {
        kes::RegularFile probe;
        std::string why;
        if (!probe.Open(probePath, kes::RegularFile::Mode::ReadWriteCreate, why))
            return refuse("no file can be made in its folder \"" + kes::Utf8OfPath(folder) + "\"" +
                          (why.empty() ? "" : " (" + why + ")"));
    }
    std::error_code ignored;
    fs::remove(kes::PathFromUtf8(probePath), ignored);
    writableChecked = true;
    return 1;
}

// An empty index is right for a new database only: one beside a data file with records, or beside a games
// index that names players or events, has lost what it held, and a save would make that final. An empty games
// index that the data file's tie names is its own, though: the records beside it are what a program killed before
// its first save wrote, which the next purge frees.
int CGameDatabase::CheckLoadedIndexes(const CGameDataFile::IndexTie *tie) {
    return CheckIndexes(tie, games.WasBlank(), games.LoadedHash(), [this](const auto &test) {
        return std::any_of(games.entries.begin(), games.entries.end(), test);
    });
}

int CGameDatabase::CheckIndexes(const CGameDataFile::IndexTie *tie, bool gamesBlank, uint32_t gamesHash,
                                const AnyGame &anyGame) {
    const auto damaged = [this](auto &index, const char *what) {
        const std::string message = "The " + std::string(what) + " index \"" + index.GetPath() +
                                    "\" is empty or missing, but the database holds what it must list. The " +
                                    "database is not changed until the index file is restored.";
        index.MarkDamaged(message);
        return Fail(message);
    };
    const bool gamesTied = tie && (tie->current[0] == gamesHash || tie->pending[0] == gamesHash);
    if (gamesBlank && !gamesTied && data.HoldsRecords()) return damaged(games, "games");
    const auto names = [&anyGame](auto test) {
        return anyGame([&](const GameIndexEntry &entry) { return !entry.IsNote() && test(entry); });
    };
    if (players.WasBlank() && names([](const GameIndexEntry &) { return true; })) return damaged(players, "players");
    if (events.WasBlank() && names([](const GameIndexEntry &entry) { return entry.eventId >= 0; }))
        return damaged(events, "events");
    return 1;
}

int CGameDatabase::Open() {
    lastError.clear();
    if (!LoadIndexes()) return 0;
    if (!data.Open()) return Fail(data.GetLastError());
    return 1;
}

int CGameDatabase::LoadForChange() {
    lastError.clear();
    // Inside a batch the lock is held throughout: what was checked for its first change holds for the rest.
    if (batchReady) return 1;
    if (const std::string other = FindDataFileSharingIndexes(); !other.empty())
        return Fail("The database \"" + GetPath() + "\" shares its index files with \"" + other +
                    "\", so it is not changed. Rename one of them so that their names differ before the first dot.");
    if (!LoadIndexes()) return 0;
    if (!foreignReason.empty()) return Fail(foreignReason);
    if (const std::string missing = MissingDataFile(); !missing.empty()) return Fail(missing);
    if (!CheckWritable()) return 0;
    const bool making = CGameDataFile::IsMissingOrEmpty(data.GetPath());
    if (!data.OpenOrCreate()) return Fail(data.GetLastError());
    // A new data file names its indexes at once, before it holds a record.
    if (making) {
        const std::array<uint32_t, 3> loaded = {games.LoadedHash(), players.LoadedHash(), events.LoadedHash()};
        if (!data.WriteIndexTie({loaded, loaded})) return Fail(data.GetLastError());
    }
    if (inBatch) {
        data.DeferDirectory();
        batchReady = true;
    }
    return 1;
}

// A data file that is missing while its indexes list games: a new one would give their record ids to others.
std::string CGameDatabase::MissingDataFile() const {
    if (!CGameDataFile::IsMissingOrEmpty(data.GetPath()) ||
        (games.entries.empty() && players.entries.empty() && events.entries.empty()))
        return {};
    return "The database \"" + GetPath() + "\" is damaged: its data file is missing, but its games index lists " +
           std::to_string(games.Count()) + " entries. The database is not changed.";
}

std::string CGameDatabase::DamageReason() {
    // A failure read before may have been mended since.
    if (ChangedOnDisk()) ForgetFiles();
    if (Open()) return foreignReason;
    const std::string why = lastError;
    if (!LoadIndexes()) return why;
    if (CGameDataFile::IsMissingOrEmpty(data.GetPath())) return MissingDataFile();
    return why;
}

int CGameDatabase::SaveIndexesNow() {
    return SaveIndexFiles(true, true, true);
}

// Players and events first, so that a saved games index never names a player or event not yet on disk.
int CGameDatabase::SaveIndexFiles(bool savePlayers, bool saveEvents, bool saveGames) {
    playersSavedByFailedSave = false;
    eventsSavedByFailedSave = false;
    // A program killed while the files are replaced leaves each one either as it was or as it was to become;
    // the tie names both until all are written.
    // The indexes are made twice, for their hashes and then into their files, rather than held whole as bytes.
    CGameDataFile::IndexTie tie;
    tie.current = {games.LoadedHash(), players.LoadedHash(), events.LoadedHash()};
    tie.pending = tie.current;
    if (saveGames) tie.pending[0] = games.SerializedHash();
    if (savePlayers) tie.pending[1] = players.SerializedHash();
    if (saveEvents) tie.pending[2] = events.SerializedHash();
    if (!data.WriteIndexTie(tie)) return Fail(data.GetLastError());
    if (savePlayers) {
        if (!players.Save()) return Fail(players.GetLastError());
        playersSavedByFailedSave = true;
    }
    if (saveEvents) {
        if (!events.Save()) return Fail(events.GetLastError());
        eventsSavedByFailedSave = true;
    }
    if (saveGames && !games.Save()) return Fail(games.GetLastError());
    playersSavedByFailedSave = false;
    eventsSavedByFailedSave = false;
    // Should this fail, the pending hashes still name the files written.
    tie.current = tie.pending;
    data.WriteIndexTie(tie);
    return 1;
}

void CGameDatabase::RestoreNameIndexes() {
    if (playersSavedByFailedSave) players.Save();
    if (eventsSavedByFailedSave) events.Save();
    playersSavedByFailedSave = false;
    eventsSavedByFailedSave = false;
}

int CGameDatabase::SaveIndexes() {
    if (!inBatch) return SaveIndexesNow();
    batchChanged = true;
    if (++changesSinceSave < BatchSaveInterval()) return 1;
    return SaveBatch();
}

int CGameDatabase::BatchSaveInterval() const {
    return std::max(BATCH_SAVE_CHANGES, games.Count() / BATCH_SAVE_SHARE);
}

int CGameDatabase::SaveBatch() {
    // The data file's directory first: a saved index never names slots that the file holds free.
    const bool deferred = data.IsDirectoryDeferred();
    if (!data.FlushDirectory()) {
        Fail(data.GetLastError());
        RollBackBatch();
        return 0;
    }
    if (!SaveIndexesNow()) {
        RollBackBatch();
        if (deferred) data.DeferDirectory();
        return 0;
    }
    savedCount = games.entries.size();
    changedSinceSave.clear();
    savedNames = MarkNameLists();
    unsavedRecords.clear();
    changesSinceSave = 0;
    batchChanged = false;
    std::vector<int32_t> frees = std::move(pendingFrees);
    pendingFrees.clear();
    FreeUnnamedRecords(std::move(frees));
    if (deferred) data.DeferDirectory();
    return 1;
}

// Memory goes back to what the files hold; the records written since then are freed again.
void CGameDatabase::RollBackBatch() {
    const std::string error = lastError;
    games.entries.resize(std::min(games.entries.size(), savedCount));
    for (auto change = changedSinceSave.rbegin(); change != changedSinceSave.rend(); ++change)
        games.entries[change->first] = change->second;
    changedSinceSave.clear();
    players.entries.resize(std::min(players.entries.size(), savedNames.players));
    events.entries.resize(std::min(events.entries.size(), savedNames.events));
    ForgetDuplicates();
    RestoreNameIndexes();
    FreeUnnamedRecords(std::move(unsavedRecords));
    unsavedRecords.clear();
    pendingFrees.clear();
    changesSinceSave = 0;
    batchChanged = false;
    lastError = error;
}

bool CGameDatabase::IsDuplicate(const GameIndexEntry &entry, const GameIndexEntry *replaced) {
    if (!duplicatesValid) {
        duplicates.Build(games.entries);
        duplicatesValid = true;
    }
    return duplicates.Count(games.entries, entry.DuplicateKey()) > (replaced && replaced->IsDuplicateOf(entry) ? 1 : 0);
}

void CGameDatabase::NoteBatchChange(int index) {
    if (inBatch && std::size_t(index) < savedCount)
        changedSinceSave.emplace_back(std::size_t(index), games.entries[index]);
}

bool CGameDatabase::IsRecordReferenced(int32_t recordId) const {
    return std::any_of(games.entries.begin(), games.entries.end(),
                       [recordId](const GameIndexEntry &entry) { return entry.recordId == recordId; });
}

void CGameDatabase::FreeRecord(int32_t recordId) {
    if (recordId < 0 || IsRecordReferenced(recordId)) return;
    // Inside a batch the files may still name the record until the next save.
    if (inBatch && changesSinceSave > 0) {
        pendingFrees.push_back(recordId);
        return;
    }
    // A record that cannot be freed stays as unreachable slots; the games index no longer names it.
    data.DeleteRecord(static_cast<uint32_t>(recordId));
}

// Appends the entry and saves; on a failed save everything added is taken back, the new record freed.
int CGameDatabase::RollBackNames(const NameListMark &mark, const std::string &message) {
    players.entries.resize(mark.players);
    events.entries.resize(mark.events);
    RestoreNameIndexes();
    return Fail(message);
}

int CGameDatabase::AppendEntry(const GameIndexEntry &entry, const NameListMark &mark) {
    games.entries.push_back(entry);
    if (duplicatesValid) duplicates.Add(games.entries, games.entries.size() - 1);
    if (inBatch) {
        // A failed save has taken the whole batch back to its last save.
        unsavedRecords.push_back(entry.recordId);
        return SaveIndexes();
    }
    if (SaveIndexes()) return 1;
    const std::string error = lastError;
    games.entries.pop_back();
    ForgetDuplicates();
    data.DeleteRecord(static_cast<uint32_t>(entry.recordId));
    return RollBackNames(mark, error);
}

int CGameDatabase::AddGame(const uint8_t *record, std::size_t length, int openingIndex, uint32_t firstTwoMovesKey,
                           int checkDuplicates, int replaceIndex, int32_t replaceRecordId) {
    return Add(record, length, openingIndex, firstTwoMovesKey, checkDuplicates, {replaceIndex, replaceRecordId, {}},
               true);
}

int CGameDatabase::Add(const uint8_t *record, std::size_t length, int openingIndex, uint32_t firstTwoMovesKey,
                       int checkDuplicates, const Replacement &replacement, bool checkReadable) {
    lastAddDuplicate = false;
    lastStored = {};
    int replaceIndex = replacement.index;
    const int32_t replaceRecordId = replacement.recordId;
    WriteScope scope(*this);
    if (!scope) return 0;
    // An entry named by its index alone may be another game after the indexes were read again.
    if (reloadedForWrite && replaceIndex >= 0 && replaceRecordId < 0) return ChangedByOtherProgram();
    if (!LoadForChange()) return 0;
    const std::span<const uint8_t> bytes(record, record ? length : 0);
    RecordLayout layout;
    std::string error;
    if (!ReadRecordLayout(bytes, layout, error)) return Fail(error);
    if (checkReadable && !CheckReadable(bytes)) return 0;
    CGameHeader header;
    header.ReadRecordBlock(bytes.subspan(8, GameRecord::HEADER_BLOCK_START + layout.headerLength - 8));
    if (header.name[1].empty()) header.name[1] = FIRST_PLAYER;
    if (header.name[0].empty()) header.name[0] = SECOND_PLAYER;

    const NameListMark mark = MarkNameLists();
    GameIndexEntry entry;
    entry.redId = players.FindOrAdd(header.name[1], header.club[1], header.title[1], header.rating[1]);
    entry.blackId = players.FindOrAdd(header.name[0], header.club[0], header.title[0], header.rating[0]);
    entry.eventId = header.event.empty() ? -1
                                         : events.FindOrAdd(header.event, header.place, header.eventNumber, header.date,
                                                            header.secondDate);
    entry.date = header.date;
    entry.check0 = CheckByte(bytes[0]);
    entry.check1 = CheckByte(bytes[4]);
    entry.firstTwoMoves = firstTwoMovesKey;
    entry.packed = GameIndexEntry::Pack(header.result, static_cast<int>(layout.plyCount), openingIndex);
    // The entry to replace: a game entry, found again by its record id when the index has moved.
    const int count = games.Count();
    if (replaceIndex < 0 || replaceIndex >= count || games.entries[replaceIndex].IsNote()) replaceIndex = -1;
    if (replaceRecordId >= 0 && (replaceIndex < 0 || games.entries[replaceIndex].recordId != replaceRecordId)) {
        replaceIndex = -1;
        for (int i = 0; i < count; ++i) {
            if (!games.entries[i].IsNote() && games.entries[i].recordId == replaceRecordId) {
                replaceIndex = i;
                break;
            }
        }
    }
    // A record freed by a purge may hold another game now: that one is not replaced.
    if (replaceIndex >= 0 && replacement.key && games.entries[replaceIndex].DuplicateKey() != *replacement.key)
        replaceIndex = -1;
    // The game it replaces is no duplicate of it.
    if (checkDuplicates && IsDuplicate(entry, replaceIndex < 0 ? nullptr : &games.entries[replaceIndex])) {
        lastAddDuplicate = true;
        return RollBackNames(mark, "The game is already in the database.");
    }

    const int32_t id = data.WriteRecord(bytes.data(), bytes.size());
    if (id < 0) return RollBackNames(mark, data.GetLastError());
    entry.recordId = id;
    const auto stored = [&](int result, int index) {
        if (result) lastStored = {index, id, entry.DuplicateKey(), index == replaceIndex};
        return result;
    };
    if (replaceIndex < 0) {
        const int appended = AppendEntry(entry, mark);
        return stored(appended, games.Count() - 1);
    }

    const GameIndexEntry old = games.entries[replaceIndex];
    NoteBatchChange(replaceIndex);
    games.entries[replaceIndex] = entry;
    ForgetDuplicates();
    if (inBatch) {
        unsavedRecords.push_back(id);
        if (!SaveIndexes()) return 0;
        FreeRecord(old.recordId);
        return stored(1, replaceIndex);
    }
    if (!SaveIndexes()) {
        const std::string message = lastError;
        games.entries[replaceIndex] = old;
        data.DeleteRecord(static_cast<uint32_t>(id));
        return RollBackNames(mark, message);
    }
    FreeRecord(old.recordId);
    return stored(1, replaceIndex);
}

int CGameDatabase::AddEncodedGame(const EncodedGame &game, int checkDuplicates, int replaceIndex,
                                  int32_t replaceRecordId) {
    return AddEncodedGame(game, checkDuplicates, Replacement{replaceIndex, replaceRecordId, {}});
}

int CGameDatabase::AddEncodedGame(const EncodedGame &game, int checkDuplicates, const Replacement &replacement) {
    // The encoders store only what the reader reads whole.
    return Add(game.bytes.data(), game.bytes.size(), game.openingIndex, game.firstTwoMovesKey, checkDuplicates,
               replacement, false);
}

CGameDatabase::CopyNames CGameDatabase::NamesOf(const CGameDatabase &source) {
    const auto from = [](const auto &entries, int32_t id, auto &entry) {
        if (id < 0 || std::size_t(id) >= entries.size()) return false;
        entry = entries[std::size_t(id)];
        return true;
    };
    return {[&source, from](int32_t id, PlayerIndexEntry &player) { return from(source.players.entries, id, player); },
            [&source, from](int32_t id, EventIndexEntry &event) { return from(source.events.entries, id, event); }};
}

int CGameDatabase::CopyGameFrom(CGameDatabase &source, int i, int checkDuplicates) {
    return CopyGameFrom(source, NamesOf(source), i, checkDuplicates);
}

int CGameDatabase::CopyGameFrom(CGameDatabase &source, const CopyNames &names, int i, int checkDuplicates) {
    lastAddDuplicate = false;
    WriteScope scope(*this);
    if (!scope) return 0;
    if (!LoadForChange()) return 0;
    if (!source.Open()) return Fail(source.GetLastError());
    if (i < 0 || i >= source.GetGameCount()) return Fail("There is no game " + std::to_string(i + 1) + " to copy.");
    return CopyEntry(source, names, source.games.entries[std::size_t(i)], i, checkDuplicates);
}

int CGameDatabase::OpenForCopying(CGameIndexStream &stream) {
    lastError.clear();
    CGameDataFile::IndexTie tie;
    const bool tied = CGameDataFile::ReadIndexTie(data.GetPath(), tie);
    if (!stream.Open(games.GetPath())) return Fail(stream.GetLastError());
    if (!players.Load()) return Fail(players.GetLastError());
    if (!events.Load()) return Fail(events.GetLastError());
    // Only a name index found blank needs a look at the games (a pass over the file). The hash is a blank index's.
    const int checked = CheckIndexes(tied ? &tie : nullptr, stream.WasBlank(),
                                     CIndexFile<GameIndexEntry>::ContentHash({}), [&stream](const auto &test) {
                                         GameIndexEntry entry;
                                         bool found = false;
                                         while (!found && stream.Next(entry))
                                             found = test(entry);
                                         stream.Rewind();
                                         return found;
                                     });
    if (!checked) return 0;
    if (!data.Open()) return Fail(data.GetLastError());
    return 1;
}

int CGameDatabase::CopyGameFrom(CGameDatabase &source, const GameIndexEntry &entry, int i, int checkDuplicates) {
    lastAddDuplicate = false;
    WriteScope scope(*this);
    if (!scope) return 0;
    if (!LoadForChange()) return 0;
    if (!source.data.Open()) return Fail(source.data.GetLastError());
    return CopyEntry(source, NamesOf(source), entry, i, checkDuplicates);
}

int CGameDatabase::CopyEntry(CGameDatabase &source, const CopyNames &names, GameIndexEntry entry, int i,
                             int checkDuplicates) {
    const GameIndexEntry original = entry;
    const NameListMark mark = MarkNameLists();
    if (!entry.IsNote()) {
        PlayerIndexEntry red;
        PlayerIndexEntry black;
        EventIndexEntry event;
        if (!names.player(entry.redId, red) || !names.player(entry.blackId, black) ||
            (entry.eventId >= 0 && !names.event(entry.eventId, event)))
            return Fail("Game " + std::to_string(i + 1) + " of \"" + source.GetPath() +
                        "\" names a player or event that its indexes do not hold.");
        entry.redId = players.FindOrAdd(red.name, red.club, red.title, red.rating);
        entry.blackId = players.FindOrAdd(black.name, black.club, black.title, black.rating);
        if (entry.eventId >= 0)
            entry.eventId = events.FindOrAdd(event.name, event.place, event.number, event.date, event.secondDate);
        if (entry.redId < 0 || entry.blackId < 0)
            return RollBackNames(mark, "Game " + std::to_string(i + 1) + " of \"" + source.GetPath() +
                                           "\" has no player name.");
    }
    if (checkDuplicates && IsDuplicate(entry)) {
        lastAddDuplicate = true;
        return RollBackNames(mark, "The game is already in the database.");
    }

    std::vector<uint8_t> buffer(CGameDataFile::MAX_RECORD_SIZE);
    const int slots = entry.recordId < 0 ? 0 : source.data.ReadRecord(buffer, static_cast<uint32_t>(entry.recordId));
    if (slots <= 0) return RollBackNames(mark, source.data.GetLastError());
    const std::span<const uint8_t> bytes = std::span(buffer).first(std::size_t(slots) * CGameDataFile::SLOT_SIZE);
    if (!entry.IsNote()) {
        if (!MatchesCheckWords(original, bytes))
            return RollBackNames(mark, "Game " + std::to_string(i + 1) + " of \"" + source.GetPath() +
                                           "\" names a record that is not its own; the index may be damaged.");
        if (!CheckReadable(bytes)) return RollBackNames(mark, lastError);
    }
    const int32_t id = data.WriteRecord(buffer.data(), std::size_t(slots) * CGameDataFile::SLOT_SIZE);
    if (id < 0) return RollBackNames(mark, data.GetLastError());
    entry.recordId = id;
    return AppendEntry(entry, mark);
}

bool CGameDatabase::MatchesCheckWords(const GameIndexEntry &entry, std::span<const uint8_t> record) {
    return record.size() > 4 && entry.check0 == CheckByte(record[0]) && entry.check1 == CheckByte(record[4]);
}

int CGameDatabase::CheckReadable(std::span<const uint8_t> record) {
    if (!checkFile) checkFile = std::make_unique<CGameFile>();
    std::string why;
    if (!DecodeGameRecord(record, *checkFile, why) || checkFile->errorCount > 0)
        return Fail("The game cannot be stored: " + why);
    if (checkFile->moveCount > GameRecord::MAX_STORED_MOVES)
        return Fail("The game cannot be stored: it has " + std::to_string(checkFile->moveCount) +
                    " moves; a game holds at most " + std::to_string(GameRecord::MAX_STORED_MOVES) + ".");
    return 1;
}

int CGameDatabase::ReadRecordBytes(int32_t id, std::vector<uint8_t> &buffer) {
    if (id < 0) return Fail("No record has the id " + std::to_string(id) + ".");
    if (!data.Open()) return Fail(data.GetLastError());
    if (data.ReadWholeRecord(buffer, static_cast<uint32_t>(id)) <= 0) return Fail(data.GetLastError());
    return 1;
}

int CGameDatabase::ReadGameRecord(int32_t id, CGameFile &file) {
    lastError.clear();
    file.Reset();
    std::vector<uint8_t> buffer;
    if (!ReadRecordBytes(id, buffer)) return 0;
    std::string error;
    if (!DecodeGameRecord(buffer, file, error)) return Fail(error);
    return 1;
}

int CGameDatabase::ReadGame(int i, CGameFile &file) {
    lastError.clear();
    if (!games.Load()) {
        file.Reset();
        return Fail(games.GetLastError());
    }
    return ReadIndexedGame(data, games.entries, i, file, lastError);
}

ReaderEntry::ReaderEntry(const GameIndexEntry &entry)
    : recordId(entry.recordId), firstTwoMoves(entry.firstTwoMoves), packed(entry.packed),
      check0(static_cast<int8_t>(entry.check0)), check1(static_cast<int8_t>(entry.check1)), flags(entry.flags),
      checksFit(entry.check0 == check0 && entry.check1 == check1) {}

bool ReaderEntry::MatchesCheckWords(std::span<const uint8_t> record) const {
    return checksFit && record.size() > 4 && check0 == CheckByte(record[0]) && check1 == CheckByte(record[4]);
}

template <typename Entry>
int CGameDatabase::ReadIndexedGame(CGameDataFile &data, const std::vector<Entry> &entries, int i, CGameFile &file,
                                   std::string &error) {
    // The decoder empties the file first; a game that is not read leaves it empty too.
    const auto fail = [&](const std::string &why) {
        file.Reset();
        error = why;
        return 0;
    };
    if (i < 0 || std::size_t(i) >= entries.size()) return fail("There is no game " + std::to_string(i + 1) + ".");
    const Entry &entry = entries[std::size_t(i)];
    if (entry.IsNote()) return fail("Entry " + std::to_string(i + 1) + " is the database note.");
    if (entry.recordId < 0) return fail("No record has the id " + std::to_string(entry.recordId) + ".");
    std::vector<uint8_t> buffer;
    if (!data.Open() || data.ReadWholeRecord(buffer, static_cast<uint32_t>(entry.recordId)) <= 0)
        return fail(data.GetLastError());
    bool matches = false;
    if constexpr (std::is_same_v<Entry, GameIndexEntry>)
        matches = MatchesCheckWords(entry, buffer);
    else
        matches = entry.MatchesCheckWords(buffer);
    if (!matches)
        return fail("Game " + std::to_string(i + 1) + " names a record that is not its own (record " +
                    std::to_string(entry.recordId) + "); the games index may be damaged.");
    std::string why;
    if (!DecodeGameRecord(buffer, file, why)) {
        error = why;
        return 0;
    }
    return 1;
}

std::string CGameDatabase::ReadNote() {
    if (!Open()) return {};
    const auto note = std::find_if(games.entries.begin(), games.entries.end(), [](const GameIndexEntry &entry) {
        return entry.flags == GameIndexEntry::FLAG_NOTE;
    });
    if (note == games.entries.end() || note->recordId < 0) return {};
    std::vector<uint8_t> buffer(CGameDataFile::MAX_RECORD_SIZE);
    const int slots = data.ReadRecord(buffer, static_cast<uint32_t>(note->recordId));
    if (slots <= 0) {
        lastError = data.GetLastError();
        return {};
    }
    const auto begin = buffer.begin() + 1;
    const auto end = buffer.begin() + std::ptrdiff_t(slots) * CGameDataFile::SLOT_SIZE;
    return std::string(begin, std::find(begin, end, uint8_t(0)));
}

int CGameDatabase::WriteNote(const std::string &text) {
    WriteScope scope(*this);
    if (!scope) return 0;
    if (!LoadForChange()) return 0;
    const std::string_view body = std::string_view(text).substr(0, text.find('\0'));
    if (body.size() + 2 > std::size_t(CGameDataFile::MAX_RECORD_SIZE))
        return Fail("The note is " + std::to_string(body.size()) + " bytes long; a note holds at most " +
                    std::to_string(CGameDataFile::MAX_RECORD_SIZE - 2) + " bytes. It is not stored.");
    std::vector<uint8_t> record;
    record.reserve(body.size() + 2);
    record.push_back(1);
    record.insert(record.end(), body.begin(), body.end());
    record.push_back(0);
    const int32_t id = data.WriteRecord(record.data(), record.size());
    if (id < 0) return Fail(data.GetLastError());
    GameIndexEntry entry;
    entry.eventId = 0;
    entry.recordId = id;
    entry.flags = GameIndexEntry::FLAG_NOTE;
    return AppendEntry(entry, MarkNameLists());
}

int CGameDatabase::ImportNoteFile(const std::string &fileName) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!kes::ReadFileBytes(fileName, bytes, error)) return Fail(error);
    std::string text;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        std::size_t lineEnd = end;
        if (lineEnd > start && bytes[lineEnd - 1] == '\r') --lineEnd;
        text += '\n';
        text.append(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(lineEnd));
        start = end + 1;
    }
    return WriteNote(text);
}

int CGameDatabase::SetMarked(int i, bool marked) {
    WriteScope scope(*this);
    if (!scope) return 0;
    if (reloadedForWrite) return ChangedByOtherProgram();
    lastError.clear();
    if (!LoadIndexes()) return 0;
    if (!foreignReason.empty()) return Fail(foreignReason);
    if (i < 0 || i >= GetGameCount()) return Fail("There is no game " + std::to_string(i + 1) + ".");
    if (!CheckWritable()) return 0;
    GameIndexEntry &entry = games.entries[i];
    const uint8_t old = entry.flags;
    const uint8_t flags = marked ? (old | GameIndexEntry::FLAG_MARKED) : (old & ~GameIndexEntry::FLAG_MARKED);
    if (flags == old) return 1;
    if (inBatch) {
        NoteBatchChange(i);
        entry.flags = flags;
        return SaveIndexes();
    }
    // The one byte of the entry, not the whole index: a mark costs the same however many games there are, and
    // a kill leaves the index with the mark or without it.
    if (games.WriteFlags(i, flags)) return 1;
    return Fail(games.GetLastError());
}

int CGameDatabase::CountMarkedGames() {
    if (!Open()) return -1;
    return static_cast<int>(std::count_if(games.entries.begin(), games.entries.end(),
                                          [](const GameIndexEntry &entry) { return entry.IsMarked(); }));
}

int CGameDatabase::PurgeMarkedGames(const PurgeStep &step, PurgeResult *result) {
    PurgeResult local;
    PurgeResult &outcome = result ? *result : local;
    outcome = {};
    WriteScope scope(*this);
    if (!scope) return 0;
    if (!LoadForChange()) return 0;
    // The index goes first: entries whose records can be freed are removed and the index saved; only then
    // are the records freed, so a failure leaves at worst unreachable slots, never an entry naming freed ones.
    // An entry whose chain is damaged is kept. Until the index is saved the purge may stop, changing nothing.
    // The entries removed are taken out where they stand (with their places, to put them back should the save
    // fail), so that the index is never held twice.
    std::vector<std::pair<std::size_t, GameIndexEntry>> taken;
    std::vector<int32_t> removed;
    const int total = GetGameCount();
    for (int i = 0; i < total; ++i) {
        if (step && i % 256 == 0 && !step(PurgeStage::Checking, i, total)) {
            outcome.stopped = true;
            return 0;
        }
        const GameIndexEntry &entry = games.entries[std::size_t(i)];
        if (entry.IsMarked() && entry.recordId >= 0 && data.CountSlots(static_cast<uint32_t>(entry.recordId)) > 0) {
            removed.push_back(entry.recordId);
            taken.emplace_back(std::size_t(i), entry);
        }
    }
    if (step && !step(PurgeStage::Checking, total, total)) {
        outcome.stopped = true;
        return 0;
    }
    if (!taken.empty()) {
        std::vector<GameIndexEntry> &entries = games.entries;
        std::size_t kept = 0;
        for (std::size_t i = 0, next = 0; i < entries.size(); ++i) {
            if (next < taken.size() && taken[next].first == i)
                ++next;
            else
                entries[kept++] = entries[i];
        }
        entries.resize(kept);
        ForgetDuplicates();
        if (!SaveIndexFiles(false, false, true)) {
            const std::string error = lastError;
            // Back as they were: from the end, each place takes its removed entry or the last kept one not placed.
            entries.resize(std::size_t(total));
            std::size_t from = kept;
            std::size_t next = taken.size();
            for (std::size_t i = std::size_t(total); i-- > 0;) {
                if (next > 0 && taken[next - 1].first == i)
                    entries[i] = taken[--next].second;
                else
                    entries[i] = entries[--from];
            }
            return Fail(error);
        }
    }
    outcome.removed = static_cast<int>(removed.size());
    // Then the records: those of the games removed that no kept entry names (a copy may share one), and those
    // that no entry names at all (left by a program killed while it changed the database). A stop here ends
    // the freeing: the games are gone from the index already, and the next purge frees the records left.
    const std::vector<bool> named = NamedRecords();
    std::vector<uint32_t> ofRemoved;
    for (int32_t id : removed)
        if (!named[std::size_t(id)]) ofRemoved.push_back(static_cast<uint32_t>(id));
    std::sort(ofRemoved.begin(), ofRemoved.end());
    ofRemoved.erase(std::unique(ofRemoved.begin(), ofRemoved.end()), ofRemoved.end());
    // Only an index known to be the data file's own tells which records no game uses.
    std::vector<uint32_t> leftBehind;
    if (foreignReason.empty() && games.IsLoaded())
        for (uint32_t id : data.RecordIds())
            if (!named[id] && !std::binary_search(ofRemoved.begin(), ofRemoved.end(), id)) leftBehind.push_back(id);
    const int records = static_cast<int>(ofRemoved.size() + leftBehind.size());
    const auto freeing = [&](int base) -> CGameDataFile::DeleteStep {
        if (!step) return {};
        return [&, base](int done, int) {
            if (step(PurgeStage::Freeing, base + done, records)) return true;
            outcome.freeingStopped = true;
            return false;
        };
    };
    if (!ofRemoved.empty()) data.DeleteRecords(ofRemoved, freeing(0));
    if (!outcome.freeingStopped && !leftBehind.empty())
        outcome.leftBehind = data.DeleteRecords(leftBehind, freeing(static_cast<int>(ofRemoved.size())));
    return outcome.removed;
}

std::vector<bool> CGameDatabase::NamedRecords() const {
    std::vector<bool> named(data.SlotCount(), false);
    for (const GameIndexEntry &entry : games.entries)
        if (entry.recordId >= 0 && std::size_t(entry.recordId) < named.size())
            named[std::size_t(entry.recordId)] = true;
    return named;
}

void CGameDatabase::FreeUnnamedRecords(std::vector<int32_t> ids) {
    if (ids.empty() || !data.Open()) return;
    const std::vector<bool> named = NamedRecords();
    std::vector<uint32_t> unnamed;
    for (int32_t id : ids)
        if (id >= 0 && std::size_t(id) < named.size() && !named[std::size_t(id)])
            unnamed.push_back(static_cast<uint32_t>(id));
    std::sort(unnamed.begin(), unnamed.end());
    unnamed.erase(std::unique(unnamed.begin(), unnamed.end()), unnamed.end());
    if (!unnamed.empty()) data.DeleteRecords(unnamed);
}

int CGameDatabase::BeginBatch() {
    if (inBatch) return 1;
    if (!AcquireWrite()) return 0;
    // Damaged files are reported by each change; an index that is not the data file's own, or a file that cannot
    // be written, ends the batch before it begins.
    if (LoadIndexes() && (!foreignReason.empty() || !CheckWritable())) {
        const std::string error = foreignReason.empty() ? lastError : foreignReason;
        ReleaseWrite();
        return Fail(error);
    }
    inBatch = true;
    batchReady = false;
    batchChanged = false;
    changesSinceSave = 0;
    savedCount = games.entries.size();
    changedSinceSave.clear();
    savedNames = MarkNameLists();
    unsavedRecords.clear();
    pendingFrees.clear();
    return 1;
}

int CGameDatabase::EndBatch() {
    if (!inBatch) return 1;
    int result = batchChanged ? SaveBatch() : 1;
    if (!data.FlushDirectory()) result = Fail(data.GetLastError());
    inBatch = false;
    batchReady = false;
    changesSinceSave = 0;
    changedSinceSave.clear();
    unsavedRecords.clear();
    pendingFrees.clear();
    // The tables that made a batch's many adds quick are as large as the indexes: they go with the batch.
    ForgetDuplicates();
    players.ForgetLookup();
    events.ForgetLookup();
    ReleaseWrite();
    return result;
}

CGameDatabase::BatchScope::~BatchScope() {
    try {
        End();
    } catch (...) {
        // Left by an exception that a failed save must not replace; the lock goes with the batch either way, and
        // what memory holds beyond the files is forgotten.
        database.inBatch = false;
        database.batchReady = false;
        database.ForgetFiles();
        database.ReleaseWrite();
    }
}

int CGameDatabase::BatchScope::End() {
    if (!begun) return 1;
    begun = false;
    return database.EndBatch();
}

std::string CGameDatabase::GetPlayerName(int32_t id) const {
    return id >= 0 && std::size_t(id) < players.entries.size() ? std::string(players.entries[id].name.View())
                                                               : std::string();
}

std::string CGameDatabase::GetEventName(int32_t id) const {
    return id >= 0 && std::size_t(id) < events.entries.size() ? std::string(events.entries[id].name.View())
                                                              : std::string();
}
