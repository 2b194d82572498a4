#pragma once

#include "database/GameDatabase.h"

#include <string>

class CGame;

// Stores the game being played (every history entry, the redo tail included) in the open database: appended, or
// in place of the entry that the database, holding its lock, finds for the replacement; what was written is then
// in database.LastStored(). 1 when stored, 0 for a game without plies, a duplicate (checkDuplicates), a game too
// long for a record or a file error, with the reason in `why` when given.
int AddPlayedGame(CGameDatabase &database, const CGame &game, int checkDuplicates,
                  const CGameDatabase::Replacement &replacement = {}, std::string *why = nullptr);
