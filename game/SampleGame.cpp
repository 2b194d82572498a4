#include "game/SampleGame.h"

#include "game/Game.h"

#include <memory>
#include <sstream>

bool MasterGameFile(const MasterGame &game, CGameFile &file, std::string &error) {
    if (!game.error.empty()) {
        error = game.error;
        return false;
    }
    file.Reset();
    file.header.name[1] = game.red;
    file.header.name[0] = game.black;
    file.header.event = game.event;
    // The corpus gives no dates; the header's default, today, would change the file every day.
    file.header.date = 0;
    for (const std::string &text : game.moves) {
        const MoveCode move = ParseCoordinateMove(text);
        if (move == NO_MOVE) {
            error = "\"" + text + "\" is no move";
            return false;
        }
        if (file.moveCount == GAME_FILE_MAX_MOVES) {
            error = "the game is too long";
            return false;
        }
        file.moves[file.moveCount++] = move;
    }
    return true;
}

bool MakeSampleGameText(const MasterGame &game, std::string &text, std::string &error) {
    auto file = std::make_unique<CGameFile>();
    if (!MasterGameFile(game, *file, error)) return false;
    auto played = std::make_unique<CGame>();
    if (!played->LoadGameFile(*file, error)) return false;
    // A saved document carries its game's clocks: the corpus gives no times, so the replayed game's stand at 0.
    std::ostringstream out;
    if (!played->Serialize(out)) {
        error = "the game text cannot be written";
        return false;
    }
    text = out.str();
    return true;
}
