/*
 * Turns a game-over code into the dialog's text, colour and icons; a draw is both side bits
 * together.
 */
#include "app/model/GameOverText.h"

#include "engine/Types.h"

namespace {

constexpr int DRAW_CODE = SIDE_RED | SIDE_BLACK;
constexpr uint32_t RED_COLOUR = 0x0000FF;
constexpr uint32_t BLUE_COLOUR = 0xFF0000;

} // namespace

GameOverLook GameOverPresentation(int code) {
    GameOverLook look;
    if (code == DRAW_CODE) {
        look.text = "  Draw";
        look.colour = BLUE_COLOUR;
        look.showDrawIcon = true;
    } else {
        look.text = "Victorious";
        look.colour = code == SIDE_RED ? RED_COLOUR : BLUE_COLOUR;
    }
    // A draw carries the black bit too, so it takes the black icon.
    look.winnerIcon = (code & SIDE_BLACK) ? GAME_OVER_ICON_BLACK : GAME_OVER_ICON_RED;
    return look;
}
