#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

class CGameDatabase;
class CGameFile;
class CGameHeader;
class CReportLog;

// Shows a progress or result text (the conversion dialog's status line).
using StatusCallback = std::function<void(const std::string &text)>;

// The folder import's counters (all reset by ConvertFolder).
struct ImportCounters {
    int filesSeen = 0;
    int gamesSeen = 0;
    int gamesAdded = 0;
    int gamesWithErrors = 0;
    // Games offered to the database that are already in it (when duplicates are discarded), and games that
    // could not be stored: too long, or a file of the database could not be written (their records are
    // freed again and the indexes keep agreeing with memory).
    int gamesDuplicate = 0;
    int gamesNotStored = 0;
    // Files not read (or not read to their end), each also counted as an error, and the last one with why.
    int filesSkipped = 0;
    std::string skippedFile;
    std::string skipReason;
    // The stop flag ended the run before its end.
    bool stopped = false;
    std::time_t startTime = 0;
    // Why the last game could not be stored, or why the database cannot be read; empty when all went well.
    std::string error;
};

struct ImportOptions {
    bool includeSubfolders = false;
    bool discardDuplicates = true;
    // The report of games that could not be taken goes to this log (the report log), written only while
    // logOn is set and appended to the old log when logAppend is set.
    CReportLog *log = nullptr;
    bool logOn = false;
    bool logAppend = false;
    StatusCallback status;
};

// Encodes a game file and appends it to the database; 1 when stored, 0 otherwise (no moves from the
// standard setup, too long, a duplicate when checkDuplicates is set, or a file error).
int AddGameFileToDatabase(CGameDatabase &database, const CGameFile &file, int checkDuplicates);

// False when the header's event number, taken as the event's year, conflicts with the year of its date
// (a date in January or February of the next year is accepted). Headers without both are not checked.
bool IsEventYearConsistent(const CGameHeader &header);

// Imports every game file (".txt", ".hlv", ".ccf" or ".wxf" anywhere in its path) of the folder, and of its
// sub-folders when asked, in name order; links are not followed. A text file of many games is read game by
// game, in bounded memory, whatever its size. A file that cannot be read counts as an error, and why is
// written to the log and kept in the counters. Into an empty database the folder's
// "dbnote.rtf" becomes the note first. 0 for an empty folder name, else 1. Stops between files and games
// when `stop` is raised. The indexes are saved every few games and at the end (a kill loses only the games
// since the last save); a failed save takes the games since the previous one back, and they count as not
// stored. counters.error says why the last game could not be stored or the database cannot be read.
int ImportFolder(CGameDatabase &database, const std::string &folder, const ImportOptions &options,
                 ImportCounters &counters, const std::atomic<int> &stop);
// Resets the counters and the stop flag, imports, and shows the totals (and the error, when there is one).
int ConvertFolder(CGameDatabase &database, const std::string &folder, const ImportOptions &options,
                  ImportCounters &counters, std::atomic<int> &stop);

// The import's closing text: files, games read, games added, errors and the time taken; then the duplicates discarded,
// the files skipped and the error, when there are any, and whether the run was stopped.
std::string ImportTotalsText(const ImportCounters &counters);

// "%H:%M:%S" of a number of seconds, the hours not cut at a day.
std::string FormatElapsed(long long seconds);

// The WXF text of a record, or of game i of the games index; empty for the note, a negative record id, an
// index beyond the games or a record that cannot be read. A start position is written in the built-in symbol
// system `setupSystem`.
std::string GetGameTextById(CGameDatabase &database, int id, int setupSystem = 0);
std::string GetDatabaseGameText(CGameDatabase &database, int i, int setupSystem = 0);

// The file names one export run has written, so that no two games of the run share a file.
struct ExportNames {
    std::set<std::string> used;
};

// A player's name as part of a file name: characters that a file name cannot hold, or that would lead out
// of the folder, become '_'; trailing dots and blanks go; an empty name becomes "NoName".
std::string SanitizeFileNamePart(const std::string &name);

// Writes game i as a text game file in the folder: "<number>.ccf", or by players (number -1)
// "<red>[<result word>]<black>.ccf"; a name this run already wrote gets " (2)", " (3)", ... before the
// extension. 1 when written, 0 when the game has no text or the file cannot be written.
int ExportGame(CGameDatabase &database, int i, const std::filesystem::path &folder, int number, ExportNames &names,
               int setupSystem = 0);
