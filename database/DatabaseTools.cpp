/*
 * Runs the database tools' work (merge, export, purge, name checks) and builds their status and
 * report texts. The long tools poll an atomic stop flag once per game and send progress through
 * `Show` to an optional status callback. A merge first validates the other path, then streams the
 * other database's index while copying inside a batch scope, and works out its counts from how
 * much the current game count grew. An export writes either one file per game or a text database
 * into a ".part" file that is committed over the target only when complete. A purge hands a
 * progress callback to `PurgeMarkedGames`, and `PurgeReportText` turns the resulting
 * `PurgeOutcome` into a message and an icon choice.
 */
#include "database/DatabaseTools.h"

#include "database/GameDatabase.h"
#include "platform/BinaryReader.h"
#include "platform/FileIo.h"
#include "platform/SystemCalls.h"
#include "platform/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The status callback is optional: with an empty one, the progress and report texts are dropped.
void Show(const StatusCallback &status, const std::string &text) {
    if (status) status(text);
}

// `fs::equivalent` can only answer true when both files exist, so a path not yet created falls
// back to comparing weakly canonical forms; an error in that comparison answers false.
bool SameFile(const std::string &a, const std::string &b) {
    std::error_code error;
    const fs::path pathA = kes::PathFromUtf8(a);
    const fs::path pathB = kes::PathFromUtf8(b);
    if (fs::equivalent(pathA, pathB, error)) return true;
    const fs::path left = fs::weakly_canonical(pathA, error);
    const fs::path right = fs::weakly_canonical(pathB, error);
    return !error && left == right;
}

} // namespace

// A database that cannot be opened shows 0 games, not an error.
std::string DatabaseStatusText(CGameDatabase &database) {
    const int count = database.Open() ? database.GetGameCount() : 0;
    return StringPrintf("%s; %d games", database.GetPath().c_str(), count);
}

// Comparing the paths of index 1 catches two data file names whose index files are the same file,
// as well as the data files themselves being one file.
std::string ValidateMerge(const CGameDatabase &current, const std::string &otherPath) {
    if (otherPath.empty()) return "ERROR: File name is empty!\n";
    const std::string &path = current.GetPath();
    if (otherPath == path || SameFile(otherPath, path) ||
        SameFile(CGameDatabase::IndexPath(otherPath, 1), CGameDatabase::IndexPath(path, 1)))
        return "ERROR: You should select other database!\n";
    return {};
}

// Returns the number of games the current index gained, not the number attempted; every early
// refusal returns 0 after showing its reason.
int MergeDatabase(CGameDatabase &current, const std::string &otherPath, bool discardDuplicates,
                  const std::atomic<int> &stop, const StatusCallback &status) {
    if (const std::string invalid = ValidateMerge(current, otherPath); !invalid.empty()) {
        Show(status, invalid);
        return 0;
    }
    // The other database's games are read from its index file as they are copied: a large index is not held beside
    // the current database's.
    CGameDatabase other;
    // `OpenForCopying` fills `games` with a stream over the other index; the entries are read one
    // by one inside the loop below.
    other.SetPath(otherPath);
    CGameIndexStream games;
    if (!other.OpenForCopying(games)) {
        Show(status, "ERROR: Could not open database to merge!");
        return 0;
    }
    int processed = 0;
    int duplicates = 0;
    std::string why;
    // The batch groups the copies into one save; it is ended explicitly after the loop so that its
    // failure can be reported.
    CGameDatabase::BatchScope batch(current);
    if (!batch) {
        Show(status, "ERROR: " + current.GetLastError());
        return 0;
    }
    // Example: with 100 games before the merge and 130 after, `copied()` gives 30; if a failed
    // save takes the count back to 100, it gives 0, so the report never claims games that were
    // lost.
    const int base = current.GetGameCount();
    // The games copied are the games the index gained: a failed save takes those since the last one back.
    const auto copied = [&] { return std::max(current.GetGameCount() - base, 0); };
    bool stopped = false;
    for (int i = 0; i < games.Count(); ++i) {
        if (stop.load()) {
            stopped = true;
            break;
        }
        GameIndexEntry entry;
        // Setting `processed` to the whole count makes every unread game appear as failed. For
        // example, 50 entries with a read error after 20 copies gives 30 failed, reported with the
        // stream's error.
        if (!games.Next(entry)) {
            // The games not read are not copied.
            processed = games.Count();
            why = games.GetLastError();
            break;
        }
        ++processed;
        // A refused copy is either a discarded duplicate, counted on its own, or a failure whose
        // reason is kept; only the last reason survives into the report.
        if (!current.CopyGameFrom(other, entry, i, discardDuplicates)) {
            if (current.LastAddWasDuplicate())
                ++duplicates;
            else
                why = current.GetLastError();
        }
        Show(status, StringPrintf("Merge game number: %d. Sucess: %d", processed, copied()));
    }
    // `End` may undo unsaved copies, so the counts below are taken after it, through `copied()`.
    if (!batch.End()) why = current.GetLastError();
    other.Close();
    std::string report = StringPrintf("Merge game number: %d. Sucess: %d", processed, copied());
    if (duplicates > 0) report += StringPrintf("\nDuplicates discarded: %d", duplicates);
    // Example: 50 processed, 40 copied and 4 duplicates leave 6 failed games in the report.
    if (const int failed = processed - copied() - duplicates; failed > 0)
        report += StringPrintf("\nERROR: %d games could not be copied: %s", failed, why.c_str());
    if (stopped) report += "\nStopped by Cancel: the games merged so far are kept.";
    Show(status, report);
    return copied();
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply answers
// false.
bool CheckFolder(const std::string &folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(kes::PathFromUtf8(folder), error);
}

// All failing checks are collected, not just the first. For example, from 3 and to 2 with an empty
// text file name produces two error lines.
std::string ValidateExport(const ExportOptions &options, int gameCount) {
    std::string errors;
    if (options.from < 1 || options.to < 1 || options.to < options.from || options.to > gameCount)
        errors += "ERROR: Please check values of FROM and TO game indexes!\n";
    if (options.toFiles && !CheckFolder(options.folder)) errors += "ERROR: Folder name is invalid!\n";
    if (!options.toFiles && options.textFile.empty()) errors += "ERROR: Text database file name is empty!\n";
    return errors;
}

// Returns the count exported, which becomes 0 when the text database could not be committed.
int ExportDatabase(CGameDatabase &database, const ExportOptions &options, const std::atomic<int> &stop,
                   const StatusCallback &status) {
    int exported = 0;
    int attempted = 0;
    bool stopped = false;
    ExportNames names;
    // A text database is written beside its final file (the one a link names) and renamed over it when complete;
    // a read-only file is not replaced.
    const kes::ReplaceTarget target = kes::FindReplaceTarget(kes::PathFromUtf8(options.textFile));
    // The part file sits beside the resolved target, so the final rename stays within one folder.
    fs::path partPath = target.file;
    partPath += ".part";
    std::ofstream text;
    bool textOk = true;
    if (!options.toFiles) {
        // When the target cannot be replaced the stream stays closed, `textOk` becomes false, and
        // the run ends with the "could not be written" report.
        if (target.Replaceable()) text.open(partPath, std::ios::binary | std::ios::trunc);
        textOk = static_cast<bool>(text);
    }
    // The entries are loaded before `entries[i]` is indexed below.
    database.games.Load();
    const int count = database.GetGameCount();
    // `i` walks the index entries while `n` counts the games numbered so far. A note advances only
    // `i`, so notes take no number and do not count toward TO.
    int i = options.from - 1;
    int n = options.from - 1;
    while (n < options.to) {
        if (stop.load()) {
            stopped = true;
            break;
        }
        // A TO beyond the entries ends the run at the last entry rather than reading past it.
        if (i >= count) break;
        if (database.games.entries[i].IsNote()) {
            ++i;
            continue;
        }
        ++n;
        ++attempted;
        if (options.toFiles) {
            // -1 asks for a file named by its players; otherwise the file is named by the game's
            // number `n`.
            if (ExportGame(database, i, kes::PathFromUtf8(options.folder), options.namesByPlayers ? -1 : n, names, options.setupSystem))
                ++exported;
        } else {
            const std::string game = GetDatabaseGameText(database, i, options.setupSystem);
            if (textOk) text << game << "\n\n";
            // An empty game text still counts as attempted, so it shows up in the "could not be
            // converted" line.
            if (!game.empty()) ++exported;
        }
        Show(status, StringPrintf("Converting game id: %d", i + 1));
        ++i;
    }
    std::string unwritten;
    if (!options.toFiles) {
        text.close();
        std::error_code error;
        // `fail` is checked after `close`, so an error met while flushing the last bytes is also
        // caught.
        textOk = textOk && !text.fail();
        // The part file is removed on stop or failure, and the existing text database is left
        // untouched.
        if (stopped || !textOk) {
            fs::remove(partPath, error);
        } else {
            std::string why;
            // The part file is renamed over the target only after every game was written.
            textOk = kes::CommitReplacement(partPath, target, why);
        }
        // A stopped run is reported separately below, so only an unstopped failure zeroes the
        // count.
        if (!textOk && !stopped) {
            unwritten = "ERROR: The text database could not be written: " + options.textFile;
            exported = 0;
        }
    }
    std::string report;
    // With no file written, the count is how far the conversion got before the stop.
    if (stopped && !options.toFiles) {
        // Nothing was written: the count says how far it came, not what was converted.
        report = StringPrintf("Stopped by Cancel after converting %d games: no text database was written.", exported);
    } else if (!unwritten.empty()) {
        report = unwritten;
    } else {
        report = StringPrintf("Converted sucessfully %d games", exported);
        if (attempted > exported)
            report += StringPrintf("\nERROR: %d games could not be converted", attempted - exported);
        if (stopped) report += "\nStopped by Cancel: the files written so far are kept.";
    }
    Show(status, report);
    return exported;
}

// A name that does not exist yet is usable because it will be created. An existing file must start
// with the data file's magic.
bool IsUsableDatabaseName(const std::string &name) {
    if (name.empty()) return false;
    if (!CGameDataFile::FileExists(name)) return true;
    std::ifstream file(kes::PathFromUtf8(name), std::ios::binary);
    uint8_t bytes[4] = {};
    file.read(reinterpret_cast<char *>(bytes), 4);
    // A file shorter than 4 bytes gives the reader no bytes at all, so `ReadU32` fails and the
    // name is refused.
    kes::BinaryReader in(bytes, file.gcount() == 4 ? 4 : 0);
    uint32_t magic = 0;
    return in.ReadU32(magic) && magic == CGameDataFile::MAGIC;
}

std::string PurgeQuestion(int marked, const std::string &databasePath) {
    return "Are you sure to purge " + std::to_string(marked) + " games masked as delete in current database\n" +
           databasePath;
}

// The error icon is chosen only when games were marked and none were deleted; a stop overrides
// every other case.
PurgeReport PurgeReportText(int marked, const PurgeOutcome &outcome, const std::string &databasePath) {
    if (outcome.stopped) return {"Purge stopped by Cancel: no game was deleted.", false};
    PurgeReport report;
    const int deleted = outcome.deleted;
    if (marked < 1)
        report = {"Could not find any game masked as delete in current database\n" + databasePath, false};
    else if (deleted >= marked)
        report = {"Delete sucessfully all games masked as delete!", false};
    else if (deleted <= 0)
        report = {"Could not delete any games masked as delete!", true};
    else
        report = {StringPrintf("Delete sucessfully %d of %d games masked as delete!", deleted, marked), false};
    // After a stop while freeing, the text depends on whether games were deleted or only
    // left-behind records were being freed.
    if (outcome.freeingStopped) {
        report.text += deleted > 0 ? "\nStopped by Cancel while the space of the deleted games was freed: the games "
                                     "are deleted, and the next purge frees the rest of their space."
                                   : "\nStopped by Cancel while the space left behind was freed: the next purge "
                                     "frees the rest of it.";
    } else if (outcome.leftBehind > 0) {
        // The plural "s" is dropped for exactly one record.
        report.text += StringPrintf("\nThe space of %d stored record%s that no game used (left behind by a change that "
                                    "was interrupted) was freed.",
                                    outcome.leftBehind, outcome.leftBehind == 1 ? "" : "s");
    }
    return report;
}

// Stop is polled both before and after showing progress, so a Cancel pressed while the text was
// shown ends the purge at that step.
PurgeOutcome PurgeDatabase(CGameDatabase &database, int marked, const std::atomic<int> &stop,
                           const StatusCallback &status) {
    PurgeOutcome outcome;
    CGameDatabase::PurgeResult result;
    // With nothing marked, the purge only frees unused records, and the freeing text says so.
    const char *freeing =
        marked >= 1 ? "Freeing the space of the deleted games: %d of %d" : "Freeing the space left behind: %d of %d";
    const int deleted = database.PurgeMarkedGames(
        [&](CGameDatabase::PurgeStage stage, int done, int total) {
            if (stop.load()) return false;
            Show(status,
                 StringPrintf(stage == CGameDatabase::PurgeStage::Checking ? "Checking games: %d of %d" : freeing, done,
                              total));
            return stop.load() == 0;
        },
        &result);
    // With nothing marked, any count the purge returns is from left-behind records, which are
    // reported through `leftBehind` instead of as deleted games.
    outcome.deleted = marked >= 1 ? deleted : 0;
    outcome.stopped = result.stopped;
    outcome.freeingStopped = result.freeingStopped;
    outcome.leftBehind = result.leftBehind;
    // An error is recorded only when nothing was deleted and the run was not cancelled.
    if (deleted == 0 && !outcome.stopped) outcome.error = database.GetLastError();
    return outcome;
}
