#include "database/DatabaseImport.h"

#include "database/GameDatabase.h"
#include "database/GameRecord.h"
#include "database/NameMatch.h"
#include "engine/Position.h"
#include "engine/ReportLog.h"
#include "game/GameFile.h"
#include "game/TextBatchReader.h"
#include "platform/FileIo.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char *, 8> RESULT_WORDS = {"vs", "vs", "D", "W", "W", "L", "L", "NA"};
constexpr std::array<const char *, 4> GAME_FILE_TYPES = {".txt", ".hlv", ".ccf", ".wxf"};
constexpr const char *NOTE_FILE = "dbnote.rtf";
constexpr const char *ERROR_CONVERTING = "ERROR WHEN CONVERTING TO DATABASE";
constexpr const char *ERROR_EVENT_YEAR = "ERROR: EVENT's YEAR IN CONFLICT WITH GAME's DATE";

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
            const std::string lower = AsciiLowerCopy(path);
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
    void Report(const char *error, const std::string &path, int order, const CGameFile &file) {
        if (!options.log) return;
        const CGameHeader &header = file.header;
        const std::string line =
            StringPrintf("%s\n\tFile:\t\t%s\n\tGame order:\t%d\n\t%s(%c)%s, %s, %s)", error, path.c_str(), order,
                         header.name[1].c_str(), header.GetResultLetter(), header.name[0].c_str(), header.event.c_str(),
                         FormatDate(header.date).c_str());
        options.log->Write(line, options.logOn, options.logAppend);
    }

    // The checks every game passes before it is stored; the error text, or nullptr.
    static const char *Check(const CGameFile &file) {
        if (file.errorCount > 0) return ERROR_CONVERTING;
        if (!IsEventYearConsistent(file.header)) return ERROR_EVENT_YEAR;
        return nullptr;
    }

    // Checks and stores one game; the counters follow the database, which takes the games since its last
    // save back when a save fails.
    void Take(const CGameFile &file, const std::string &path, int order) {
        if (const char *error = Check(file)) {
            ++counters.gamesWithErrors;
            Report(error, path, order, file);
            return;
        }
        // A game without moves from the standard setup is not stored, and is no error.
        if (file.moveCount <= 0 && IsInitialBoard(file.board)) return;
        ++offered;
        EncodedGame encoded;
        std::string why;
        if (!EncodeGameFile(file, encoded, why)) {
            NotStored(why, path, order, file);
        } else if (!database.AddEncodedGame(encoded, options.discardDuplicates, -1)) {
            if (database.LastAddWasDuplicate())
                ++counters.gamesDuplicate;
            else
                NotStored(database.GetLastError(), path, order, file);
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
            options.log->Write(StringPrintf("ERROR: FILE SKIPPED: %s\n\tFile:\t\t%s", why.c_str(), path.c_str()),
                               options.logOn, options.logAppend);
    }

    void NotStored(const std::string &why, const std::string &path, int order, const CGameFile &file) {
        counters.error = why;
        const std::string text = "ERROR: GAME COULD NOT BE STORED: " + why;
        Report(text.c_str(), path, order, file);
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
            Take(file, path, 1);
        else
            Skipped(path, loaded.error.empty() ? "The file holds no game." : loaded.error);
        Status(StringPrintf("Total file: %6d\tTotal games: %6d\tAdded games: %6d\tElapse time: %s\nCurrent file: %s",
                            counters.filesSeen, counters.gamesSeen, counters.gamesAdded, Elapsed().c_str(),
                            path.c_str()));
    }

    void ImportBatch(const std::string &path) {
        CTextBatchReader reader;
        if (const GameFileResult opened = reader.Open(path); !opened) {
            Skipped(path, opened.error);
            return;
        }
        CGameFile file;
        int order = 0;
        while (true) {
            if (Stopped()) {
                counters.stopped = true;
                return;
            }
            if (!reader.Next(file)) break;
            ++order;
            ++counters.gamesSeen;
            Take(file, path, order);
            Status(StringPrintf(
                "Total file: %6d\tTotal games: %6d\tAdded: %6d\tError: %d\tElapse time: %s\nCurrent file: %s",
                counters.filesSeen, counters.gamesSeen, counters.gamesAdded, counters.gamesWithErrors,
                Elapsed().c_str(), path.c_str()));
        }
        if (!reader.GetError().empty())
            Skipped(path, reader.GetError() + StringPrintf(" The file is read up to its game %d.", order));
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
    if (!kes::WriteFileAtomically(folder / name, std::span(bytes, text.size()), error)) return 0;
    names.used.insert(AsciiLowerCopy(name));
    return 1;
}
