/*
 * Builds, on the first call only, one shared list of game files from the corpus's master games,
 * with their players, event and moves.
 */
#pragma once

#include "engine/BookMaker.h"
#include "game/GameFile.h"

#include <filesystem>
#include <string>
#include <vector>

// The master games of the corpus as game files, read once; empty when the corpus cannot be read.
inline const std::vector<CGameFile> &CorpusGames() {
    static const std::vector<CGameFile> games = [] {
        std::vector<CGameFile> files;
        std::vector<MasterGame> master;
        std::string error;
        if (!ReadMasterGamesFile(std::filesystem::path(KES_CORPUS_DIR) / "master-games.pgn", master, error))
            return files;
        for (const MasterGame &game : master) {
            // Games the reader marked with an error are left out.
            if (!game.error.empty()) continue;
            CGameFile &file = files.emplace_back();
            // name[0] takes black's player and name[1] red's.
            file.header.name = {game.black, game.red};
            file.header.event = game.event;
            for (const std::string &text : game.moves) {
                const MoveCode move = ParseCoordinateMove(text);
                // A game's moves stop at the first one that does not parse, or when the move table
                // is full; the moves before it are kept.
                if (move == NO_MOVE || file.moveCount == GAME_FILE_MAX_MOVES) break;
                file.moves[file.moveCount++] = move;
            }
        }
        return files;
    }();
    return games;
}
