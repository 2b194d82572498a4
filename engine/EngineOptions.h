#pragma once

#include "engine/NotationOptions.h"

// The bits of the level mode ("LimM"): the limits of a search and the kind of game.
constexpr int LEVEL_TIME = 1;          // a time limit per move ("LimT")
constexpr int LEVEL_DEPTH = 2;         // a depth limit ("LimD")
constexpr int LEVEL_NORMAL = 4;        // a normal game
constexpr int LEVEL_TOURNAMENT = 8;    // a tournament game, of one of the kinds below
constexpr int LEVEL_BULLET = 16;       // 5 minutes a side
constexpr int LEVEL_BLITZ = 32;        // 15 minutes a side
constexpr int LEVEL_STANDARD = 64;     // 40 moves in 2 hours, 20 more in 1 hour, the rest in 30 minutes
constexpr int LEVEL_FOURTH_KIND = 128; // a kind that the options do not offer

// What the engine reads of the settings, each with its profile key. Defaults are those of a fresh profile.
// The engine keeps its own copy, taken when it is made and at the start of every search.
struct EngineOptions {
    int autoHash = 1;                          // "Hash": the hash size follows the machine's memory
    int hashMegabytes = 16;                    // "HSz": the hash size otherwise
    int levelMode = LEVEL_TIME | LEVEL_NORMAL; // "LimM": LEVEL_* bits
    int timeLimit = 10;                        // "LimT": half-seconds a move
    int depthLimit = 8;                        // "LimD": plies
    int includeTime = 1;                       // "IncT": the time limit runs on the total clock, not the mover's
    int useBook = 1;                           // "OpBk"
    int bookRandom = 1;                        // "OpBR": a random book move rather than the first
    int bookWeighted = 1;                      // "OpBB": with "OpBR", the book's weights count
    int analysisTimeLimited = 1;               // "AnLT"
    int analysisDepthLimited = 0;              // "AnLD"
    int analysisTime = 3600;                   // "AnTi": half-seconds
    int analysisDepth = 12;                    // "AnDe": plies
    int log = 1;                               // "Log": the report log is written
    int logAppend = 0;                         // "LogA": and appended to rather than started over
    int spy = 0;                               // "Spy": the board marks the moves the engine expects
    int coach = 0;                             // "Coa": the engine's hint in the caption
    NotationOptions notation;                  // the report's move texts
};
