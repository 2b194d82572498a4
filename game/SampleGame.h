#pragma once

#include "engine/BookMaker.h"
#include "game/GameFile.h"

#include <string>

// The sample game that Kes's "Try" command opens: one master game of the corpus, shipped beside the programs
// in the text game format, as Kes saves a document.
constexpr const char *SAMPLE_GAME_FILE_NAME = "Sample.ccf";
// Its game in the master-games corpus, counted from 0.
constexpr int SAMPLE_GAME_CORPUS_INDEX = 0;

// A corpus game as a game file: players, event and moves from the initial setup. False, with the reason, when a
// move text is no move or the game is longer than a game file holds.
bool MasterGameFile(const MasterGame &game, CGameFile &file, std::string &error);

// The text of the sample file: the corpus game replayed by a game object and written as a saved document, in
// the notation of default options and without clock times. False, with the reason, when the game cannot be read
// or a move is not legal.
bool MakeSampleGameText(const MasterGame &game, std::string &text, std::string &error);
