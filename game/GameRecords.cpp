/*
 * Links the game object to its game database. Each method forwards to a database routine, passing
 * the game's database, its settings and, for folder work, the import counters. ConvertFolder
 * starts the counters afresh and stores all of them, start time included. ImportFolder starts from
 * the stored counters and adds to them, so imports that follow one conversion report running
 * totals.
 */
#include "game/Game.h"

#include "database/GameRecord.h"
#include "engine/ReportLog.h"
#include "game/GameFile.h"

namespace {

// Logging goes to the shared report log; the engine's log settings turn it on and choose whether
// it appends.
ImportOptions MakeImportOptions(const GameOptions &game, const StatusCallback &status, bool includeSubfolders,
                                bool discardDuplicates) {
    ImportOptions options;
    options.includeSubfolders = includeSubfolders;
    options.discardDuplicates = discardDuplicates;
    options.log = &CReportLog::Instance();
    options.logOn = game.engine.log != 0;
    options.logAppend = game.engine.logAppend != 0;
    options.status = status;
    return options;
}

} // namespace

int CGame::AddToDatabase(int checkDuplicates, int replaceIndex, int32_t replaceRecordId, std::string *why) {
    // The form that takes an index and a record id; the replacement's remaining member is left
    // empty.
    return AddToDatabase(checkDuplicates, CGameDatabase::Replacement{replaceIndex, replaceRecordId, {}}, why);
}

int CGame::AddToDatabase(int checkDuplicates, const CGameDatabase::Replacement &replacement, std::string *why) {
    EncodedGame encoded;
    std::string error;
    // The played game is encoded first; if encoding fails, 0 is returned and why gets the
    // encoder's message, without touching the database.
    if (!EncodePlayedGame(*this, header, plyRecords, encoded, error)) {
        if (why) *why = error;
        return 0;
    }
    const int stored = database.AddEncodedGame(encoded, checkDuplicates, replacement);
    // On success why is emptied, so a caller can pass the same string to several calls.
    if (why) *why = stored ? std::string() : database.GetLastError();
    return stored;
}

int CGame::AddGameFileToDatabase(const CGameFile &gameFile, int checkDuplicates) {
    return ::AddGameFileToDatabase(database, gameFile, checkDuplicates);
}

int CGame::ReadDatabaseGame(CGameFile &gameFile, int32_t id) {
    return database.ReadGameRecord(id, gameFile);
}

int CGame::ConvertFolder(const StatusCallback &status, const std::string &folder, bool includeSubfolders,
                         bool discardDuplicates) {
    ImportCounters counters;
    const int result =
        ::ConvertFolder(database, folder, MakeImportOptions(options, status, includeSubfolders, discardDuplicates),
                        counters, importStop);
    importFilesSeen = counters.filesSeen;
    importGamesSeen = counters.gamesSeen;
    importGamesAdded = counters.gamesAdded;
    importGamesWithErrors = counters.gamesWithErrors;
    importStartTime = counters.startTime;
    return result;
}

int CGame::ImportFolder(const StatusCallback &status, const std::string &folder, bool includeSubfolders,
                        bool discardDuplicates) {
    ImportCounters counters;
    counters.filesSeen = importFilesSeen;
    counters.gamesSeen = importGamesSeen;
    counters.gamesAdded = importGamesAdded;
    counters.gamesWithErrors = importGamesWithErrors;
    counters.startTime = importStartTime;
    const int result =
        ::ImportFolder(database, folder, MakeImportOptions(options, status, includeSubfolders, discardDuplicates),
                       counters, importStop);
    importFilesSeen = counters.filesSeen;
    importGamesSeen = counters.gamesSeen;
    importGamesAdded = counters.gamesAdded;
    importGamesWithErrors = counters.gamesWithErrors;
    // startTime is not written back, so it keeps the value the last conversion stored.
    return result;
}

std::string CGame::GetDatabaseGameText(int i) {
    // Text output uses the setup symbol system, clamped into range by GetSetupSymbolSystem.
    return ::GetDatabaseGameText(database, i, GetSetupSymbolSystem(options.engine.notation));
}

std::string CGame::GetGameTextById(int id) {
    return ::GetGameTextById(database, id, GetSetupSymbolSystem(options.engine.notation));
}

int CGame::ExportGame(int i, const std::string &folder, int number, ExportNames &names) {
    return ::ExportGame(database, i, folder, number, names, GetSetupSymbolSystem(options.engine.notation));
}
