#pragma once

#include "engine/EngineOptions.h"

#include <string>

// What the game reads of the settings, each with its profile key; the engine's share it hands on at every
// search start. Defaults are those of a fresh profile. The program owns the settings and hands these down.
struct GameOptions {
    EngineOptions engine;
    int moveGuide = 1;        // "MGui": the board marks where a lifted piece may go
    int guideOpening = 1;     // "MGOp": and the book's moves
    int guideCaptures = 1;    // "MGCa": and the attacked pieces
    int ponder = 1;           // "Pond"
    int threadPriority = 1;   // "ThPr": 0 high, 1 normal, 2 low
    int newGamePlayers = 1;   // "PlBH": at a new game 0 the default players, 1 and 2 the players kept
    int swapPlayers = 1;      // "FPla": with "PlBH" 1, the kept players change sides at each new game
    int analysisComments = 1; // "AnCo": the analysis writes its findings as comments
    int analysisText = 1;     // "AnTx": and into the analysis file
};
