#include "database/DatabaseImport.h"

#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "database/NameMatch.h"
#include "engine/Position.h"
#include "engine/ReportLog.h"
#include "game/GameFile.h"
#include "game/TextBatchReader.h"
#include "platform/FileIo.h"
#include "platform/SystemCalls.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char *, 8> RESULT_WORDS = {"vs", "vs", "D", "W", "W", "L", "L", "NA"};
constexpr std::array<const char *, 4> GAME_FILE_TYPES = {".txt", ".hlv", ".ccf", ".wxf"};
constexpr const char *NOTE_FILE = "dbnote.rtf";
constexpr const char *ERROR_CONVERTING = "ERROR WHEN CONVERTING TO DATABASE";
constexpr const char *ERROR_EVENT_YEAR = "ERROR: EVENT's YEAR IN CONFLICT WITH GAME's DATE";

// A game as the import takes it: what was read of it, checked and encoded, so that storing it needs the database
// alone. Made by the thread that reads a text database while the import stores the games before it.
struct PreparedGame {
    int order = 0;
    // The check that failed (the game is reported, not stored), or nullptr.
    const char *error = nullptr;
    // No moves from the standard setup: neither stored nor an error.
    bool empty = false;
    // Why the game could not be encoded, when it could not.
    std::string encodeError;
    EncodedGame encoded;
    // The header as a report line names it: red, the result letter, black, the event and the date.
    std::string red;
    char resultLetter = ' ';
    std::string black;
    std::string event;
    std::string date;
};

// The checks every game passes before it is stored; the error text, or nullptr.
const char *Check(const CGameFile &file) {
    if (file.errorCount > 0) return ERROR_CONVERTING;
    if (!IsEventYearConsistent(file.header)) return ERROR_EVENT_YEAR;
    return nullptr;
}

PreparedGame Prepare(const CGameFile &file, int order) {
    PreparedGame game;
    game.order = order;
    const CGameHeader &header = file.header;
    game.red = header.name[1];
    game.resultLetter = header.GetResultLetter();
    game.black = header.name[0];
    game.event = header.event;
    game.date = FormatDate(header.date);
    game.error = Check(file);
    if (game.error) return game;
    game.empty = file.moveCount <= 0 && IsInitialBoard(file.board);
    if (game.empty) return game;
    if (!EncodeGameFile(file, game.encoded, game.encodeError) && game.encodeError.empty())
        game.encodeError = "The game cannot be encoded.";
    return game;
}

// What the reading thread tells the import, in the order of the walk: a file begins (a single ".hlv" game or a
// text of games), a game of it, a file that cannot be read (its reason), or the rest of a text that cannot be read.
struct ImportItem {
    enum class Kind { File, Game, Skipped, Unread };
    Kind kind = Kind::Game;
    std::string path;
    bool singleGame = false;
    std::string why;
    PreparedGame game;
};

// Items on their way from the reading thread to the import, a few at a time and at most a few batches ahead: the
// memory of an import stays bounded whatever the size of its files.
class ImportQueue {
public:
    static constexpr std::size_t BATCH = 64;
    static constexpr std::size_t BATCHES_AHEAD = 4;

    // Reading thread: false when the import takes no more.
    bool Push(std::vector<ImportItem> batch) {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return abandoned || batches.size() < BATCHES_AHEAD; });
        if (abandoned) return false;
        batches.push_back(std::move(batch));
        ready.notify_one();
        return true;
    }
    // Reading thread: nothing follows.
    void Finish() {
        std::lock_guard lock(mutex);
        finished = true;
        ready.notify_one();
    }
    // Import: the next items; false when none is left.
    bool Pop(std::vector<ImportItem> &batch) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return finished || !batches.empty(); });
        if (batches.empty()) return false;
        batch = std::move(batches.front());
        batches.pop_front();
        room.notify_one();
        return true;
    }
    // Import: takes no more; the reading thread ends at its next item.
    void Abandon() {
        std::lock_guard lock(mutex);
        abandoned = true;
        room.notify_one();
    }
    bool IsAbandoned() {
        std::lock_guard lock(mutex);
        return abandoned;
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room;
    std::deque<std::vector<ImportItem>> batches;
    bool finished = false;
    bool abandoned = false;
};

// Walks the folder on a thread of its own, from construction until the walk ends, the stop flag is raised or the
// import abandons the queue, and reads, checks and encodes the games of its files into the queue, while the
// import stores the games before them. The destructor abandons the queue and waits for the thread.
class ReadingThread {
public:
    ReadingThread(const fs::path &root, bool includeSubfolders, ImportQueue &queue, const std::atomic<int> &stop)
        : includeSubfolders(includeSubfolders), queue(queue), stop(stop), thread([this, root] { Run(root); }) {}
    ~ReadingThread() {
        queue.Abandon();
        thread.join();
    }
    ReadingThread(const ReadingThread &) = delete;
    ReadingThread &operator=(const ReadingThread &) = delete;

private:
    bool GoOn() { return stop.load() == 0 && !queue.IsAbandoned(); }

    bool Send(ImportItem item) {
        batch.push_back(std::move(item));
        if (batch.size() < ImportQueue::BATCH) return true;
        return Flush();
    }
    bool Flush() {
        if (batch.empty()) return true;
        const bool taken = queue.Push(std::move(batch));
        batch.clear();
        return taken;
    }

    void Run(const fs::path &root) {
        try {
            if (Walk(root)) Flush();
        } catch (const std::exception &e) {
            // What was read is stored; the rest of the folder is told as not read.
            ImportItem item;
            item.kind = ImportItem::Kind::Unread;
            item.path = kes::Utf8OfPath(root);
            item.why = std::string("The folder cannot be read on: ") + e.what() + ".";
            if (Send(std::move(item))) Flush();
        }
        queue.Finish();
    }

    // False when the walk ends early.
    bool Walk(const fs::path &folder) {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry &a, const fs::directory_entry &b) { return a.path() < b.path(); });
        for (const fs::directory_entry &entry : entries) {
            if (!GoOn()) return false;
            // A link may lead out of the folder, or round in a circle: links are not followed.
            if (entry.is_symlink(error)) continue;
            if (entry.is_directory(error)) {
                if (includeSubfolders && !Walk(entry.path())) return false;
                continue;
            }
            if (!entry.is_regular_file(error)) continue;
            const std::string path = kes::Utf8OfPath(entry.path());
            const std::string lower = AsciiLowerCopy(path);
            if (std::none_of(GAME_FILE_TYPES.begin(), GAME_FILE_TYPES.end(),
                             [&](const char *type) { return lower.find(type) != std::string::npos; }))
                continue;
            const bool single = lower.find(".hlv") != std::string::npos;
            ImportItem begin;
            begin.kind = ImportItem::Kind::File;
            begin.path = path;
            begin.singleGame = single;
            if (!Send(std::move(begin))) return false;
            if (!(single ? ReadSingleGame(path) : ReadBatch(path))) return false;
        }
        return true;
    }

    bool ReadSingleGame(const std::string &path) {
        // Game 0: a text file named ".hlv" that holds several games never asks which one.
        ImportItem item;
        if (const GameFileResult loaded = file->Load(path, 0, false)) {
            item.game = Prepare(*file, 1);
        } else {
            item.kind = ImportItem::Kind::Skipped;
            item.why = loaded.error.empty() ? "The file holds no game." : loaded.error;
        }
        return Send(std::move(item));
    }

    bool ReadBatch(const std::string &path) {
        CTextBatchReader reader;
        if (const GameFileResult opened = reader.Open(path); !opened) {
            ImportItem item;
            item.kind = ImportItem::Kind::Skipped;
            item.why = opened.error;
            return Send(std::move(item));
        }
        int order = 0;
        while (GoOn() && reader.Next(*file)) {
            ImportItem item;
            item.game = Prepare(*file, ++order);
            if (!Send(std::move(item))) return false;
        }
        if (!GoOn()) return false;
        if (reader.GetError().empty()) return true;
        ImportItem item;
        item.kind = ImportItem::Kind::Unread;
        item.why = reader.GetError() + StringPrintf(" The file is read up to its game %d.", order);
        return Send(std::move(item));
    }

    const bool includeSubfolders;
    ImportQueue &queue;
    const std::atomic<int> &stop;
    std::unique_ptr<CGameFile> file = std::make_unique<CGameFile>();
    std::vector<ImportItem> batch;
    // Last: started when all else is made.
    std::thread thread;
};

class FolderImporter {
public:
    FolderImporter(CGameDatabase &database, const ImportOptions &options, ImportCounters &counters,
                   const std::atomic<int> &stop)
        : database(database), options(options), counters(counters), stop(stop) {}

    // Imports what the reading thread finds, in its order.
    void Run(const fs::path &root) {
        ImportQueue queue;
        ReadingThread reading(root, options.includeSubfolders, queue, stop);
        std::vector<ImportItem> items;
        while (queue.Pop(items)) {
            for (const ImportItem &item : items) {
                if (Stopped()) {
                    counters.stopped = true;
                    return;
                }
                Handle(item);
            }
        }
        if (Stopped()) counters.stopped = true;
    }

private:
    bool Stopped() const { return stop.load() != 0; }

    std::string Elapsed() const { return FormatElapsed(std::time(nullptr) - counters.startTime); }

    void Status(const std::string &text) const {
        if (options.status) options.status(text);
    }

    void Handle(const ImportItem &item) {
        switch (item.kind) {
        case ImportItem::Kind::File:
            ++counters.filesSeen;
            path = item.path;
            singleGame = item.singleGame;
            return;
        case ImportItem::Kind::Game:
            ++counters.gamesSeen;
            Take(item.game);
            break;
        case ImportItem::Kind::Skipped:
            if (singleGame) ++counters.gamesSeen;
            Skipped(item.why);
            if (!singleGame) return;
            break;
        case ImportItem::Kind::Unread:
            Skipped(item.why);
            return;
        }
        if (singleGame)
            Status(StringPrintf(
                "Total file: %6d\tTotal games: %6d\tAdded games: %6d\tElapse time: %s\nCurrent file: %s",
                counters.filesSeen, counters.gamesSeen, counters.gamesAdded, Elapsed().c_str(), path.c_str()));
        else
            Status(StringPrintf(
                "Total file: %6d\tTotal games: %6d\tAdded: %6d\tError: %d\tElapse time: %s\nCurrent file: %s",
                counters.filesSeen, counters.gamesSeen, counters.gamesAdded, counters.gamesWithErrors,
                Elapsed().c_str(), path.c_str()));
    }

    // A game that was read but cannot be taken: reported in the log.
    void Report(const char *error, const PreparedGame &game) {
        if (!options.log) return;
        const std::string line = StringPrintf("%s\n\tFile:\t\t%s\n\tGame order:\t%d\n\t%s(%c)%s, %s, %s)", error,
                                              path.c_str(), game.order, game.red.c_str(), game.resultLetter,
                                              game.black.c_str(), game.event.c_str(), game.date.c_str());
        options.log->Write(line, options.logOn, options.logAppend);
    }

    // Stores one game that passed its checks; the counters follow the database, which takes the games since its
    // last save back when a save fails.
    void Take(const PreparedGame &game) {
        if (game.error) {
            ++counters.gamesWithErrors;
            Report(game.error, game);
            return;
        }
        // A game without moves from the standard setup is not stored, and is no error.
        if (game.empty) return;
        ++offered;
        if (!game.encodeError.empty()) {
            NotStored(game.encodeError, game);
        } else if (!database.AddEncodedGame(game.encoded, options.discardDuplicates, -1)) {
            if (database.LastAddWasDuplicate())
                ++counters.gamesDuplicate;
            else
                NotStored(database.GetLastError(), game);
        }
        Recount();
    }

    // A file that is not read, or whose rest is not read: an error, with its reason in the log and the totals.
    void Skipped(const std::string &why) {
        ++counters.filesSkipped;
        ++counters.gamesWithErrors;
        counters.skippedFile = path;
        counters.skipReason = why;
        if (options.log)
            options.log->Write(StringPrintf("ERROR: FILE SKIPPED: %s\n\tFile:\t\t%s", why.c_str(), path.c_str()),
                               options.logOn, options.logAppend);
    }

    void NotStored(const std::string &why, const PreparedGame &game) {
        counters.error = why;
        const std::string text = "ERROR: GAME COULD NOT BE STORED: " + why;
        Report(text.c_str(), game);
    }

public:
    // The games stored since the import began are the games the index gained; the rest of those offered
    // were duplicates or could not be stored.
    void Recount() {
        counters.gamesAdded = std::max(database.GetGameCount() - baseCount, 0);
        counters.gamesNotStored = std::max(offered - counters.gamesAdded - counters.gamesDuplicate, 0);
    }

private:
    CGameDatabase &database;
    const ImportOptions &options;
    ImportCounters &counters;
    const std::atomic<int> &stop;
    const int baseCount = database.GetGameCount();
    int offered = 0;
    // The file whose games come now.
    std::string path;
    bool singleGame = false;
};

} // namespace

std::string FormatElapsed(long long seconds) {
    seconds = std::max(seconds, 0LL);
    return StringPrintf("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int AddGameFileToDatabase(CGameDatabase &database, const CGameFile &file, int checkDuplicates) {
    EncodedGame encoded;
    std::string error;
    if (!EncodeGameFile(file, encoded, error)) return 0;
    return database.AddEncodedGame(encoded, checkDuplicates, -1);
}

bool IsEventYearConsistent(const CGameHeader &header) {
    if (header.eventNumber == 0 || header.date == 0) return true;
    const int year = static_cast<int>(header.date >> 9);
    const int month = static_cast<int>((header.date >> 5) & 15);
    return year == header.eventNumber || (year == header.eventNumber + 1 && (month == 1 || month == 2));
}

int ImportFolder(CGameDatabase &database, const std::string &folder, const ImportOptions &options,
                 ImportCounters &counters, const std::atomic<int> &stop) {
    if (folder.empty()) return 0;
    const fs::path root = kes::PathFromUtf8(folder);
    if (!database.games.Load() || !database.players.Load() || !database.events.Load()) {
        counters.error =
            database.games.GetLastError() + database.players.GetLastError() + database.events.GetLastError();
        return 1;
    }
    CGameDatabase::BatchScope batch(database);
    if (!batch) {
        counters.error = database.GetLastError();
        return 1;
    }
    // Decided under the batch's lock, with the database as its files hold it now: an import that another one
    // has just filled finds it not empty and adds no second note.
    std::string noteError;
    if (database.GetGameCount() == 0) {
        const fs::path note = root / NOTE_FILE;
        const std::string noteName = kes::Utf8OfPath(note);
        if (CGameDataFile::FileExists(noteName) && !database.ImportNoteFile(noteName))
            noteError = "The note file \"" + noteName + "\" is not stored: " + database.GetLastError();
    }
    FolderImporter importer(database, options, counters, stop);
    importer.Run(root);
    if (!batch.End()) counters.error = database.GetLastError();
    importer.Recount();
    if (!noteError.empty()) counters.error = noteError + (counters.error.empty() ? "" : "\nERROR: " + counters.error);
    return 1;
}

int ConvertFolder(CGameDatabase &database, const std::string &folder, const ImportOptions &options,
                  ImportCounters &counters, std::atomic<int> &stop) {
    counters = ImportCounters();
    counters.startTime = std::time(nullptr);
    stop = 0;
    const int result = ImportFolder(database, folder, options, counters, stop);
    if (options.status) options.status(ImportTotalsText(counters));
    return result;
}

std::string ImportTotalsText(const ImportCounters &counters) {
    // The games read stay in the totals, as they were in the running text.
    std::string text =
        StringPrintf("Total file: %6d\tTotal games: %6d\tAdded: %6d\tError: %d\tElapse time: %s\nAll error "
                     "games are reported in log.txt",
                     counters.filesSeen, counters.gamesSeen, counters.gamesAdded, counters.gamesWithErrors,
                     FormatElapsed(std::time(nullptr) - counters.startTime).c_str());
    if (counters.gamesDuplicate > 0) text += StringPrintf("\nDuplicates discarded: %d", counters.gamesDuplicate);
    if (counters.gamesNotStored > 0)
        text += StringPrintf("\nERROR: %d games could not be stored", counters.gamesNotStored);
    if (counters.filesSkipped == 1)
        text += "\nERROR: File skipped: " + counters.skippedFile + ": " + counters.skipReason;
    else if (counters.filesSkipped > 1)
        text += StringPrintf("\nERROR: %d files skipped, the last: ", counters.filesSkipped) + counters.skippedFile +
                ": " + counters.skipReason;
    if (!counters.error.empty()) text += "\nERROR: " + counters.error;
    if (counters.stopped) text += "\nStopped by Cancel: the games added so far are kept.";
    return text;
}

std::string GetGameTextById(CGameDatabase &database, int id, int setupSystem) {
    CGameFile file;
    if (!database.ReadGameRecord(id, file)) return {};
    return file.GetWxfText(setupSystem);
}

std::string GetDatabaseGameText(CGameDatabase &database, int i, int setupSystem) {
    if (!database.games.Load() || i < 0 || i >= database.GetGameCount()) return {};
    const GameIndexEntry &entry = database.games.entries[i];
    if (entry.IsNote() || entry.recordId < 0) return {};
    return GetGameTextById(database, entry.recordId, setupSystem);
}

std::string SanitizeFileNamePart(const std::string &name) {
    constexpr std::size_t MAX_PART = 100;
    std::string part = name.substr(0, std::min(name.size(), MAX_PART));
    for (char &c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    while (!part.empty() && (part.back() == '.' || part.back() == ' '))
        part.pop_back();
    const std::size_t first = part.find_first_not_of(". ");
    if (first == std::string::npos) return "NoName";
    return part;
}

int ExportGame(CGameDatabase &database, int i, const fs::path &folder, int number, ExportNames &names,
               int setupSystem) {
    const std::string text = GetDatabaseGameText(database, i, setupSystem);
    if (text.empty()) return 0;
    std::string stem;
    if (number >= 0) {
        stem = std::to_string(number);
    } else {
        // The players index may not be read yet (an export reads the games index and the records only).
        database.players.Load();
        const GameIndexEntry &entry = database.games.entries[i];
        stem = SanitizeFileNamePart(database.GetPlayerName(entry.redId)) + "[" + RESULT_WORDS[entry.Result()] + "]" +
               SanitizeFileNamePart(database.GetPlayerName(entry.blackId));
    }
    std::string name = stem + ".ccf";
    for (int copy = 2; names.used.count(AsciiLowerCopy(name)) != 0; ++copy)
        name = stem + " (" + std::to_string(copy) + ").ccf";
    std::string error;
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    if (!kes::WriteFileAtomically(folder / kes::PathFromUtf8(name), std::span(bytes, text.size()), error)) return 0;
    names.used.insert(AsciiLowerCopy(name));
    return 1;
}
