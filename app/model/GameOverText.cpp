#include "app/model/GameOverText.h"

namespace {

constexpr int DRAW_CODE = 24;
constexpr int RED_CODE = 16;
constexpr int BLACK_BIT = 8;
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t BLUE = 0xFF0000;

} // namespace

GameOverLook GameOverPresentation(int code) {
    GameOverLook look;
    if (code == DRAW_CODE) {
        look.text = "  Draw";
        look.colour = BLUE;
        look.showDrawIcon = true;
    } else {
        look.text = "Victorious";
        look.colour = code == RED_CODE ? RED : BLUE;
    }
    look.winnerIcon = (code & BLACK_BIT) ? GAME_OVER_ICON_BLACK : GAME_OVER_ICON_RED;
    return look;
}
