#include "database/DatabaseImport.h"

#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "database/NameMatch.h"
#include "engine/Position.h"
#include "engine/ReportLog.h"
#include "game/GameFile.h"
#include "game/TextBatchReader.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <deque>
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

std::string Format(const char *format, auto... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

std::string LowerCopy(std::string text) {
    for (char &c : text)
        c = AsciiLower(c);
    return text;
}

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

// Games on their way from the reading thread to the import, a few at a time, at most a few batches ahead: the
// memory of a text import stays bounded whatever the file's size.
class PreparedQueue {
public:
    static constexpr std::size_t BATCH = 64;
    static constexpr std::size_t BATCHES_AHEAD = 4;

    // Reading thread: false when the import takes no more games.
    bool Push(std::vector<PreparedGame> batch) {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return abandoned || batches.size() < BATCHES_AHEAD; });
        if (abandoned) return false;
        batches.push_back(std::move(batch));
        ready.notify_one();
        return true;
    }
    // Reading thread: no game follows; `why` is the reader's error, empty when the file was read to its end.
    void Finish(std::string why) {
        std::lock_guard lock(mutex);
        finished = true;
        error = std::move(why);
        ready.notify_one();
    }
    // Import: the next games; false when none is left.
    bool Pop(std::vector<PreparedGame> &batch) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return finished || !batches.empty(); });
        if (batches.empty()) return false;
        batch = std::move(batches.front());
        batches.pop_front();
        room.notify_one();
        return true;
    }
    // Import: stops taking games; the reading thread ends at its next game.
    void Abandon() {
        std::lock_guard lock(mutex);
        abandoned = true;
        room.notify_one();
    }
    bool IsAbandoned() {
        std::lock_guard lock(mutex);
        return abandoned;
    }
    std::string Error() {
        std::lock_guard lock(mutex);
        return error;
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room;
    std::deque<std::vector<PreparedGame>> batches;
    bool finished = false;
    bool abandoned = false;
    std::string error;
};

// Reads the games of a text database on a thread of its own into the queue, from construction until the file
// ends or the import abandons the queue; the destructor abandons it and waits for the thread.
class BatchReadingThread {
public:
    BatchReadingThread(CTextBatchReader &reader, PreparedQueue &queue, const std::atomic<int> &stop)
        : queue(queue), thread([&reader, &queue, &stop] { Run(reader, queue, stop); }) {}
    ~BatchReadingThread() {
        queue.Abandon();
        thread.join();
    }
    BatchReadingThread(const BatchReadingThread &) = delete;
    BatchReadingThread &operator=(const BatchReadingThread &) = delete;

private:
    static void Run(CTextBatchReader &reader, PreparedQueue &queue, const std::atomic<int> &stop) {
        std::string why;
        try {
            auto file = std::make_unique<CGameFile>();
            std::vector<PreparedGame> batch;
            int order = 0;
            while (stop.load() == 0 && !queue.IsAbandoned() && reader.Next(*file)) {
                batch.push_back(Prepare(*file, ++order));
                if (batch.size() == PreparedQueue::BATCH) {
                    if (!queue.Push(std::move(batch))) return;
                    batch.clear();
                }
            }
            why = reader.GetError();
            if (!batch.empty() && !queue.Push(std::move(batch))) return;
        } catch (const std::exception &e) {
            why = std::string("The file cannot be read on: ") + e.what() + ".";
        }
        queue.Finish(why);
    }

    PreparedQueue &queue;
    std::thread thread;
};

class FolderImporter {
public:
    FolderImporter(CGameDatabase &database, const ImportOptions &options, ImportCounters &counters,
                   const std::atomic<int> &stop)
        : database(database), options(options), counters(counters), stop(stop) {}

    void Walk(const fs::path &folder) {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error))
            entries.push_back(*it);
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry &a, const fs::directory_entry &b) { return a.path() < b.path(); });
        for (const fs::directory_entry &entry : entries) {
            if (Stopped()) {
                counters.stopped = true;
                return;
            }
            // A link may lead out of the folder, or round in a circle: links are not followed.
            if (entry.is_symlink(error)) continue;
            if (entry.is_directory(error)) {
                if (options.includeSubfolders) Walk(entry.path());
                continue;
            }
            if (!entry.is_regular_file(error)) continue;
            const std::string path = entry.path().string();
            const std::string lower = LowerCopy(path);
            if (std::none_of(GAME_FILE_TYPES.begin(), GAME_FILE_TYPES.end(),
                             [&](const char *type) { return lower.find(type) != std::string::npos; }))
                continue;
            ++counters.filesSeen;
            if (lower.find(".hlv") != std::string::npos)
                ImportSingleGame(path);
            else
                ImportBatch(path);
        }
    }

private:
    bool Stopped() const { return stop.load() != 0; }

    std::string Elapsed() const { return FormatElapsed(std::time(nullptr) - counters.startTime); }

    void Status(const std::string &text) const {
        if (options.status) options.status(text);
    }

    // A game that was read but cannot be taken: reported in the log.
    void Report(const char *error, const std::string &path, const PreparedGame &game) {
        if (!options.log) return;
        const std::string line =
            Format("%s\n\tFile:\t\t%s\n\tGame order:\t%d\n\t%s(%c)%s, %s, %s)", error, path.c_str(), game.order,
                   game.red.c_str(), game.resultLetter, game.black.c_str(), game.event.c_str(), game.date.c_str());
        options.log->Write(line, options.logOn, options.logAppend);
    }

    // Stores one game that passed its checks; the counters follow the database, which takes the games since its
    // last save back when a save fails.
    void Take(const PreparedGame &game, const std::string &path) {
        if (game.error) {
            ++counters.gamesWithErrors;
            Report(game.error, path, game);
            return;
        }
        // A game without moves from the standard setup is not stored, and is no error.
        if (game.empty) return;
        ++offered;
        if (!game.encodeError.empty()) {
            NotStored(game.encodeError, path, game);
        } else if (!database.AddEncodedGame(game.encoded, options.discardDuplicates, -1)) {
            if (database.LastAddWasDuplicate())
                ++counters.gamesDuplicate;
            else
                NotStored(database.GetLastError(), path, game);
        }
        Recount();
    }

    // A file that is not read, or whose rest is not read: an error, with its reason in the log and the totals.
    void Skipped(const std::string &path, const std::string &why) {
        ++counters.filesSkipped;
        ++counters.gamesWithErrors;
        counters.skippedFile = path;
        counters.skipReason = why;
        if (options.log)
            options.log->Write(Format("ERROR: FILE SKIPPED: %s\n\tFile:\t\t%s", why.c_str(), path.c_str()),
                               options.logOn, options.logAppend);
    }

    void NotStored(const std::string &why, const std::string &path, const PreparedGame &game) {
        counters.error = why;
        const std::string text = "ERROR: GAME COULD NOT BE STORED: " + why;
        Report(text.c_str(), path, game);
    }

public:
    // The games stored since the import began are the games the index gained; the rest of those offered
    // were duplicates or could not be stored.
    void Recount() {
        counters.gamesAdded = std::max(database.GetGameCount() - baseCount, 0);
        counters.gamesNotStored = std::max(offered - counters.gamesAdded - counters.gamesDuplicate, 0);
    }

private:
    void ImportSingleGame(const std::string &path) {
        ++counters.gamesSeen;
        CGameFile file;
        // Game 0: a text file named ".hlv" that holds several games never asks which one.
        if (const GameFileResult loaded = file.Load(path, 0, false))
            Take(Prepare(file, 1), path);
        else
            Skipped(path, loaded.error.empty() ? "The file holds no game." : loaded.error);
        Status(Format("Total file: %6d\tTotal games: %6d\tAdded games: %6d\tElapse time: %s\nCurrent file: %s",
                      counters.filesSeen, counters.gamesSeen, counters.gamesAdded, Elapsed().c_str(), path.c_str()));
    }

    // The games are read, checked and encoded on a thread of their own while the games before them are stored.
    void ImportBatch(const std::string &path) {
        CTextBatchReader reader;
        if (const GameFileResult opened = reader.Open(path); !opened) {
            Skipped(path, opened.error);
            return;
        }
        PreparedQueue queue;
        int order = 0;
        {
            BatchReadingThread reading(reader, queue, stop);
            std::vector<PreparedGame> batch;
            while (queue.Pop(batch)) {
                for (const PreparedGame &game : batch) {
                    if (Stopped()) {
                        counters.stopped = true;
                        return;
                    }
                    order = game.order;
                    ++counters.gamesSeen;
                    Take(game, path);
                    Status(Format(
                        "Total file: %6d\tTotal games: %6d\tAdded: %6d\tError: %d\tElapse time: %s\nCurrent file: %s",
                        counters.filesSeen, counters.gamesSeen, counters.gamesAdded, counters.gamesWithErrors,
                        Elapsed().c_str(), path.c_str()));
                }
            }
        }
        if (Stopped()) {
            counters.stopped = true;
            return;
        }
        if (const std::string why = queue.Error(); !why.empty())
            Skipped(path, why + Format(" The file is read up to its game %d.", order));
    }

    CGameDatabase &database;
    const ImportOptions &options;
    ImportCounters &counters;
    const std::atomic<int> &stop;
    const int baseCount = database.GetGameCount();
    int offered = 0;
};

} // namespace

std::string FormatElapsed(long long seconds) {
    seconds = std::max(seconds, 0LL);
    return Format("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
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
    const fs::path root(folder);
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
        if (CGameDataFile::FileExists(note.string()) && !database.ImportNoteFile(note.string()))
            noteError = "The note file \"" + note.string() + "\" is not stored: " + database.GetLastError();
    }
    FolderImporter importer(database, options, counters, stop);
    importer.Walk(root);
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
    std::string text = Format("Total file: %6d\tTotal games: %6d\tAdded: %6d\tError: %d\tElapse time: %s\nAll error "
                              "games are reported in log.txt",
                              counters.filesSeen, counters.gamesSeen, counters.gamesAdded, counters.gamesWithErrors,
                              FormatElapsed(std::time(nullptr) - counters.startTime).c_str());
    if (counters.gamesDuplicate > 0) text += Format("\nDuplicates discarded: %d", counters.gamesDuplicate);
    if (counters.gamesNotStored > 0)
        text += Format("\nERROR: %d games could not be stored", counters.gamesNotStored);
    if (counters.filesSkipped == 1)
        text += "\nERROR: File skipped: " + counters.skippedFile + ": " + counters.skipReason;
    else if (counters.filesSkipped > 1)
        text += Format("\nERROR: %d files skipped, the last: ", counters.filesSkipped) + counters.skippedFile + ": " +
                counters.skipReason;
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
    for (int copy = 2; names.used.count(LowerCopy(name)) != 0; ++copy)
        name = stem + " (" + std::to_string(copy) + ").ccf";
    std::string error;
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    if (!kes::WriteFileAtomically(folder / name, std::span(bytes, text.size()), error)) return 0;
    names.used.insert(LowerCopy(name));
    return 1;
}
