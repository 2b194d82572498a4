#pragma once

#include "database/DatabaseImport.h"

#include <atomic>
#include <string>

class CGameDatabase;

// The work of the database tools (merge, convert in, convert out, select) without their dialogs. Each long
// tool reports through a status callback and stops, between games, when its stop flag is raised.

// The status texts: "%s; %d games" of a database (0 games when it cannot be opened).
std::string DatabaseStatusText(CGameDatabase &database);

// The merge's input check: the error texts, empty when the merge may start. The other database must be
// named and must not be the current one (the same file, or a file sharing its index files).
std::string ValidateMerge(const CGameDatabase &current, const std::string &otherPath);
// Copies every game of the other database into the current one, in order, showing
// "Merge game number: %d. Sucess: %d" after each; the number copied. Refuses (with ValidateMerge's text)
// a database that is the current one. The final text adds the duplicates discarded, the games that could
// not be copied (with the last reason) and whether the stop flag ended the run.
int MergeDatabase(CGameDatabase &current, const std::string &otherPath, bool discardDuplicates,
                  const std::atomic<int> &stop, const StatusCallback &status);

// True when the folder names an existing folder.
bool CheckFolder(const std::string &folder);

struct ExportOptions {
    // 1 to the number of games.
    int from = 1;
    int to = 1;
    // One text game file per game in `folder` (named by number, or by players), else one text database.
    bool toFiles = false;
    bool namesByPlayers = false;
    std::string folder;
    std::string textFile;
    // The built-in symbol system of start positions (Kes's "Lang").
    int setupSystem = 0;
};

// The export's input check: the error texts, empty when the export may start.
std::string ValidateExport(const ExportOptions &options, int gameCount);
// Exports games FROM to TO (the note is skipped and not numbered), showing "Converting game id: %d" after
// each and "Converted sucessfully %d games" at the end, with the games that could not be converted and
// whether the stop flag ended the run; the number exported. A text database is written only when the run
// was not stopped, and as one replacement of the file; a stopped run's final text gives the games converted
// before the stop and that no file was written; when the file cannot be written the count is 0 and the final
// text says so.
int ExportDatabase(CGameDatabase &database, const ExportOptions &options, const std::atomic<int> &stop,
                   const StatusCallback &status);

// The choice of a database file: a new name, or an existing game database. False for an empty name and for
// an existing file that is no game database data file (writing to it would change the user's file).
bool IsUsableDatabaseName(const std::string &name);

// The purge as the command runs it on a worker: "Checking games: %d of %d" while the games are checked (Cancel
// then deletes nothing), then, once the index is written, "Freeing the space of the deleted games: %d of %d" with
// the records freed of all (Cancel then ends the freeing, which the next purge completes). With nothing marked it
// only frees the records that no entry names ("Freeing the space left behind: %d of %d").
struct PurgeOutcome {
    int deleted = 0;
    // Cancel while the games were checked: nothing was deleted.
    bool stopped = false;
    // Cancel while the records were freed: the games are deleted, the next purge frees the rest of their space.
    bool freeingStopped = false;
    // Records that no game named (left by a program killed while it changed the database), freed.
    int leftBehind = 0;
    // Why the purge changed nothing, when it could not (a file that cannot be written, an index not the data
    // file's own); empty otherwise.
    std::string error;
};
PurgeOutcome PurgeDatabase(CGameDatabase &database, int marked, const std::atomic<int> &stop,
                           const StatusCallback &status);

// The purge command's messages: the question before purging and the report after it.
std::string PurgeQuestion(int marked, const std::string &databasePath);
struct PurgeReport {
    std::string text;
    // The error icon (nothing deleted) rather than the information icon.
    bool error = false;
};
// `marked` as CountMarkedGames answers it (below 1: nothing marked, or the database cannot be read), and what
// the purge did.
PurgeReport PurgeReportText(int marked, const PurgeOutcome &outcome, const std::string &databasePath);
