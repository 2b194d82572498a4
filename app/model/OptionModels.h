#pragma once

#include "app/model/Settings.h"
#include "game/GameHeader.h"

#include <array>
#include <string>

// The values of the option sheet's pages, as the pages edit them, with their load and apply steps. The pages
// (OptionSheet.cpp) bind these to their controls; nothing here needs a window.

// --- Players/Game page ---
struct OptPlayerValues {
    // By side index: 0 black (shown as Blue), 1 red.
    std::array<PlayerKind, 2> kind{};
    std::array<PlayerTitle, 2> title{};
    std::array<std::string, 2> name;
    std::array<std::string, 2> rating; // "%d", empty for 0
    std::array<std::string, 2> club;
    std::string event;
    std::string eventNumber; // "%d", empty for 0
    std::string place;
    std::string dateText; // "dd/mm/yyyy", empty for no date
    std::string round;
    int result = 0; // index of the result choice
    std::string timeText;
    std::string author;
    int newGamePlayers = 1; // "PlBH"
};

// The choices of the title combos, by PlayerTitle.
constexpr int PLAYER_TITLE_COUNT = 8;
// The choices of the result combo, by GameResult.
constexpr int RESULT_CHOICE_COUNT = 7;

OptPlayerValues LoadOptPlayer(const CGameHeader &header, const CSettings &settings);
// Exchanges names, titles, ratings and kinds of the two sides; the clubs stay.
void ExchangePlayers(OptPlayerValues &values);
// Writes the page back. The date and the time texts are read back only when they differ from the loaded ones,
// so that a page opened and closed changes nothing; a date text that is no whole date keeps the header's date, an
// empty one clears it.
// Whether the date field's text can be stored: no digit at all (no date) or a whole valid date. A half-typed
// date ("31/0_/____") is neither.
bool IsDateTextComplete(const std::string &dateText);
void ApplyOptPlayer(const OptPlayerValues &values, const OptPlayerValues &loaded, CGameHeader &header,
                    CSettings &settings);
// The number of a digits-only field: 0 when empty or unreadable, at most 99999.
int ReadFieldNumber(const std::string &text);
// A clock time as the "Time use" text shows it: empty when the side has none.
std::string TimeUseText(const CGameHeader &header);

// --- Level page ---
constexpr int LEVEL_TIME_CHOICES = 7; // and "Exactly"
constexpr int LEVEL_DEPTH_CHOICES = 8;
constexpr std::array<int, LEVEL_TIME_CHOICES> LEVEL_TIME_TABLE = {4, 10, 20, 60, 120, 240, 360};
constexpr std::array<int, LEVEL_DEPTH_CHOICES> LEVEL_DEPTH_TABLE = {2, 4, 5, 6, 8, 10, 12, 14};
constexpr int LEVEL_TIME_VALUE_MAX = 22016;

struct OptLevelValues {
    int mode = 0; // 0 normal, 1 bullet, 2 blitz, 3 standard
    bool timeLimit = true;
    int timeChoice = 1;  // 0-6 the table, 7 "Exactly"
    int timeValue = 5;   // for "Exactly", in the unit
    int timeUnit = 0;    // 0 seconds, 1 minutes, 2 hours
    bool includeTime = true;
    bool depthLimit = false;
    int depthChoice = 4; // 0-7 the table, 8 "Exactly"
    int depthValue = 8;
};

struct OptLevelEnabling {
    bool limitChecks = false;
    bool timeChoice = false;
    bool timeExact = false; // the value, its up-down and the unit
    bool includeTime = false;
    bool depthChoice = false;
    bool depthExact = false;
};

OptLevelValues LoadOptLevel(const CSettings &settings);
OptLevelEnabling LevelEnabling(const OptLevelValues &values);
// The check boxes: at least one limit stays on.
void SetLevelTimeLimit(OptLevelValues &values, bool on);
void SetLevelDepthLimit(OptLevelValues &values, bool on);
void ApplyOptLevel(const OptLevelValues &values, CSettings &settings);

// --- General page ---
struct OptGeneralValues {
    int sound = 0;
    int notation = 0;
    int columns = 0;
    int symbols = 0;
    std::array<std::string, 7> pieceSymbols; // by PieceType ("S0".."S6")
    std::array<std::string, 3> positionMarkers;
    std::array<std::string, 3> movementMarkers;
    int dockBottom = 0;
    int spy = 0;
    int moveGuide = 0;
    int guideBook = 0;
    int attacked = 0;

    bool operator==(const OptGeneralValues &) const = default;
};
OptGeneralValues LoadOptGeneral(const CSettings &settings);
// Answers the changed flag: notation, columns, symbol system or a user symbol differ.
bool ApplyOptGeneral(const OptGeneralValues &values, CSettings &settings);

// --- View page ---
struct OptBoardValues {
    int pieceMaterial = 0; // "APMa"
    int pieceFace = 0;     // "APTy"
    int coordinates = 0;
    int autoResize = 0;
    int boardMaterial = 0; // "AbMat"
    int background = 0;    // "BgBm"
    int darkColour = 0;    // "APCB"
    int lightColour = 0;   // "APCR"
    int shadowColour = 0;  // "APCS"
    int boardColour = 0;   // "AbBk"
    int gridColour = 0;    // "AbGC"
    int boardShadow = 0;   // "AbSGC"

    bool operator==(const OptBoardValues &) const = default;
};
constexpr int TEXTURE_CHOICES = 11;
OptBoardValues LoadOptBoard(const CSettings &settings);
void DefaultPieceColours(OptBoardValues &values);
void DefaultBoardColours(OptBoardValues &values);
// Answers the changed flag: a colour, the coordinates or the piece look differ (not the materials of the
// board, the resizing or the background alone).
bool ApplyOptBoard(const OptBoardValues &values, CSettings &settings);

// --- Advance page ---
struct OptAdvanceValues {
    int ponder = 0;
    int book = 0;
    int bookRandom = 0;
    int bookBest = 0;
    int autoHash = 0;
    int hashSize = 0; // MB
    int priority = 1; // 0 above, 1 normal, 2 below
    int log = 0;
    int logAppend = 0;

    bool operator==(const OptAdvanceValues &) const = default;
};
struct OptAdvanceEnabling {
    bool hashSize = false;
    bool logAppend = false;
    bool bookRandom = false;
    bool bookBest = false;
};
OptAdvanceValues LoadOptAdvance(const CSettings &settings);
OptAdvanceEnabling AdvanceEnabling(const OptAdvanceValues &values);
// "Default": ponder, book and automatic hash size on, normal priority; the rest as the user set it.
void DefaultAdvance(OptAdvanceValues &values);
// The hash size is kept within 1 and the machine's memory in MB (memoryMb, at least 1).
void ApplyOptAdvance(const OptAdvanceValues &values, int memoryMb, CSettings &settings);
