#pragma once

#include <cstdint>
#include <string>

// What the Game Over dialog shows for a game-over code (16 red won, 8 black won, 24 drawn).
struct GameOverLook {
    std::string text;
    // 0x00BBGGRR.
    uint32_t colour = 0;
    // The winner's icon: 170 (red) or 171 (black, and a draw).
    int winnerIcon = 170;
    // A draw shows icon 170 as well.
    bool showDrawIcon = false;
};

constexpr int GAME_OVER_ICON_RED = 170;
constexpr int GAME_OVER_ICON_BLACK = 171;

GameOverLook GameOverPresentation(int code);
