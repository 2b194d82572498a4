/*
 * Encodes the game's header and plies into a record and passes it to the database; an encoding
 * error or the database's last error becomes the reason in `why`.
 */
#include "database/PlayedGame.h"

#include "database/GameRecord.h"
#include "game/Game.h"

int AddPlayedGame(CGameDatabase &database, const CGame &game, int checkDuplicates,
                  const CGameDatabase::Replacement &replacement, std::string *why) {
    EncodedGame encoded;
    std::string error;
    if (!EncodePlayedGame(game, game.header, game.plyRecords, encoded, error)) {
        if (why) *why = error;
        return 0;
    }
    const int stored = database.AddEncodedGame(encoded, checkDuplicates, replacement);
    if (why) *why = stored ? std::string() : database.GetLastError();
    return stored;
}
