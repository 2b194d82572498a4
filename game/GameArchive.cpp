/*
 * Writes the game's text to a stream and answers whether the stream is still good afterwards.
 */
#include "game/Game.h"

#include <ostream>

bool CGame::Serialize(std::ostream &out) const {
    const std::string text = GetGameText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}
