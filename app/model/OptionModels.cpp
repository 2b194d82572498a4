#include "app/model/OptionModels.h"

#include "engine/Types.h"
#include "platform/TextHelpers.h"

#include <algorithm>

namespace {

std::string NumberText(int value) {
    return value != 0 ? std::to_string(value) : std::string();
}

int ClampIndex(int value, int count) {
    return value >= 0 && value < count ? value : 0;
}

} // namespace

int ReadFieldNumber(const std::string &text) {
    return std::min(NumberAfterBlanks(text), 99999);
}

std::string TimeUseText(const CGameHeader &header) {
    if (header.clockTime[RED_INDEX] < 0 && header.clockTime[BLACK_INDEX] < 0) return "";
    const auto side = [&](int index) {
        return header.clockTime[index] < 0 ? std::string() : header.GetTimeLimitText(index);
    };
    return side(RED_INDEX) + ";" + side(BLACK_INDEX);
}

OptPlayerValues LoadOptPlayer(const CGameHeader &header, const CSettings &settings) {
    OptPlayerValues values;
    for (int side = 0; side < 2; ++side) {
        values.kind[side] = header.kind[side] == PLAYER_ENGINE ? PLAYER_ENGINE : PLAYER_HUMAN;
        values.title[side] = ClampIndex(header.title[side], PLAYER_TITLE_COUNT);
        values.name[side] = header.name[side];
        values.rating[side] = NumberText(header.rating[side]);
        values.club[side] = header.club[side];
    }
    values.event = header.event;
    values.eventNumber = NumberText(header.eventNumber);
    values.place = header.place;
    int year = 0, month = 0, day = 0;
    if (header.date != 0 && UnpackDate(header.date, year, month, day)) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
        values.dateText = text;
    }
    values.round = header.round;
    values.result = header.result;
    values.timeText = TimeUseText(header);
    values.author = settings.m_strAuth;
    values.newGamePlayers = settings.m_nPlBH;
    return values;
}

void ExchangePlayers(OptPlayerValues &values) {
    std::swap(values.name[0], values.name[1]);
    std::swap(values.title[0], values.title[1]);
    std::swap(values.rating[0], values.rating[1]);
    std::swap(values.kind[0], values.kind[1]);
}

namespace {

long CountDigits(const std::string &text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return IsAsciiDigit(c); });
}

} // namespace

bool IsDateTextComplete(const std::string &dateText) {
    const long digits = CountDigits(dateText);
    return digits == 0 || (digits == 8 && ParseDate(dateText) != 0);
}

void ApplyOptPlayer(const OptPlayerValues &values, const OptPlayerValues &loaded, CGameHeader &header,
                    CSettings &settings) {
    for (int side = 0; side < 2; ++side) {
        header.kind[side] = values.kind[side] == PLAYER_ENGINE ? PLAYER_ENGINE : PLAYER_HUMAN;
        header.name[side] = values.name[side];
        if (values.title[side] != loaded.title[side]) header.title[side] = ClampIndex(values.title[side], PLAYER_TITLE_COUNT);
        header.club[side] = values.club[side];
        // A rating the page showed unchanged keeps its value, also one the field cannot show.
        if (values.rating[side] != loaded.rating[side]) header.rating[side] = ReadFieldNumber(values.rating[side]);
    }
    header.event = values.event;
    header.place = values.place;
    if (values.eventNumber != loaded.eventNumber) header.eventNumber = ReadFieldNumber(values.eventNumber);
    header.round = values.round;
    if (values.result >= 0 && values.result < RESULT_CHOICE_COUNT && values.result != header.result)
        header.result = values.result;
    if (values.dateText != loaded.dateText && IsDateTextComplete(values.dateText))
        header.date = CountDigits(values.dateText) == 0 ? 0 : ParseDate(values.dateText);
    if (values.timeText != loaded.timeText) header.ParseTimeLimits(values.timeText);
    settings.m_strAuth = values.author;
    settings.m_nPlBH = ClampIndex(values.newGamePlayers, 3);
}

// ---------------------------------------------------------------------------------------------------------------
// Level

OptLevelValues LoadOptLevel(const CSettings &settings) {
    OptLevelValues values;
    const int mode = settings.m_nLimM;
    if (!(mode & LEVEL_TOURNAMENT))
        values.mode = 0;
    else if (mode & LEVEL_BULLET)
        values.mode = 1;
    else if (mode & LEVEL_BLITZ)
        values.mode = 2;
    else
        values.mode = 3;
    values.timeLimit = (mode & (LEVEL_TIME | LEVEL_TOURNAMENT)) != 0;
    values.depthLimit = (mode & LEVEL_DEPTH) != 0;
    if (!values.timeLimit && !values.depthLimit) values.timeLimit = true;

    const auto time = std::find(LEVEL_TIME_TABLE.begin(), LEVEL_TIME_TABLE.end(), settings.m_nLimT);
    values.timeChoice = static_cast<int>(time - LEVEL_TIME_TABLE.begin());
    const int seconds = std::max(1, settings.m_nLimT / 2);
    if (seconds % 3600 == 0) {
        values.timeValue = seconds / 3600;
        values.timeUnit = 2;
    } else if (seconds % 60 == 0 && seconds < 3600) {
        values.timeValue = seconds / 60;
        values.timeUnit = 1;
    } else {
        values.timeValue = seconds;
        values.timeUnit = 0;
    }
    values.timeValue = std::min(values.timeValue, LEVEL_TIME_VALUE_MAX);

    const auto depth = std::find(LEVEL_DEPTH_TABLE.begin(), LEVEL_DEPTH_TABLE.end(), settings.m_nLimD);
    values.depthChoice = static_cast<int>(depth - LEVEL_DEPTH_TABLE.begin());
    values.depthValue = std::clamp(settings.m_nLimD, 2, 200);
    values.includeTime = settings.m_nIncT != 0;
    return values;
}

OptLevelEnabling LevelEnabling(const OptLevelValues &values) {
    OptLevelEnabling enabling;
    const bool normal = values.mode == 0;
    enabling.limitChecks = normal;
    if (normal && values.timeLimit) {
        enabling.timeChoice = true;
        enabling.includeTime = true;
        enabling.timeExact = values.timeChoice >= LEVEL_TIME_CHOICES;
    }
    if (normal && values.depthLimit) {
        enabling.depthChoice = true;
        enabling.depthExact = values.depthChoice >= LEVEL_DEPTH_CHOICES;
    }
    return enabling;
}

void SetLevelTimeLimit(OptLevelValues &values, bool on) {
    values.timeLimit = on;
    if (!on && !values.depthLimit) values.depthLimit = true;
}

void SetLevelDepthLimit(OptLevelValues &values, bool on) {
    values.depthLimit = on;
    if (!on && !values.timeLimit) values.timeLimit = true;
}

void ApplyOptLevel(const OptLevelValues &values, CSettings &settings) {
    settings.m_nIncT = values.includeTime ? 1 : 0;
    int time = 0;
    if (values.timeChoice >= 0 && values.timeChoice < LEVEL_TIME_CHOICES) {
        time = LEVEL_TIME_TABLE[static_cast<size_t>(values.timeChoice)];
    } else {
        static constexpr int UNIT_SECONDS[] = {1, 60, 3600};
        const int unit = UNIT_SECONDS[std::clamp(values.timeUnit, 0, 2)];
        time = std::clamp(values.timeValue, 1, LEVEL_TIME_VALUE_MAX) * unit * 2;
    }
    time = std::max(time, 1);
    int depth = 0;
    if (values.depthChoice >= 0 && values.depthChoice < LEVEL_DEPTH_CHOICES)
        depth = LEVEL_DEPTH_TABLE[static_cast<size_t>(values.depthChoice)];
    else
        depth = std::clamp(values.depthValue, 2, 200);
    switch (values.mode) {
    case 1:
        settings.m_nLimM = LEVEL_TOURNAMENT | LEVEL_BULLET | LEVEL_TIME;
        break;
    case 2:
        settings.m_nLimM = LEVEL_TOURNAMENT | LEVEL_BLITZ | LEVEL_TIME;
        break;
    case 3:
        settings.m_nLimM = LEVEL_TOURNAMENT | LEVEL_STANDARD | LEVEL_TIME;
        break;
    default:
        settings.m_nLimM = LEVEL_NORMAL;
        if (values.timeLimit) {
            settings.m_nLimM |= LEVEL_TIME;
            settings.m_nLimT = time;
        }
        if (values.depthLimit) {
            settings.m_nLimM |= LEVEL_DEPTH;
            settings.m_nLimD = depth;
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// General

OptGeneralValues LoadOptGeneral(const CSettings &settings) {
    OptGeneralValues values;
    values.sound = settings.m_nSnd;
    values.notation = ClampIndex(settings.m_nNota, 4);
    values.columns = ClampIndex(settings.m_nRSty, 7);
    values.symbols = std::clamp(settings.m_nNoSy, 0, 5);
    values.pieceSymbols = settings.m_strS;
    values.positionMarkers = settings.m_strP;
    values.movementMarkers = settings.m_strD;
    values.dockBottom = settings.m_nDckV;
    values.spy = settings.m_nSpy;
    values.moveGuide = settings.m_nMGui;
    values.guideBook = settings.m_nMGOp;
    values.attacked = settings.m_nMGCa;
    return values;
}

bool ApplyOptGeneral(const OptGeneralValues &values, CSettings &settings) {
    const bool changed = settings.m_nNota != values.notation || settings.m_nRSty != values.columns ||
                         settings.m_nNoSy != values.symbols || settings.m_strS != values.pieceSymbols ||
                         settings.m_strP != values.positionMarkers || settings.m_strD != values.movementMarkers;
    settings.m_nSnd = values.sound;
    settings.m_nNota = ClampIndex(values.notation, 4);
    settings.m_nRSty = ClampIndex(values.columns, 7);
    settings.m_nNoSy = std::clamp(values.symbols, 0, 5);
    settings.m_strS = values.pieceSymbols;
    settings.m_strP = values.positionMarkers;
    settings.m_strD = values.movementMarkers;
    settings.m_nDckV = values.dockBottom;
    settings.m_nSpy = values.spy;
    settings.m_nMGui = values.moveGuide;
    settings.m_nMGOp = values.guideBook;
    settings.m_nMGCa = values.attacked;
    return changed;
}

// ---------------------------------------------------------------------------------------------------------------
// View

OptBoardValues LoadOptBoard(const CSettings &settings) {
    OptBoardValues values;
    values.pieceMaterial = settings.m_nAPMa != 0 ? 1 : 0;
    values.pieceFace = std::clamp(settings.m_nAPTy, 0, 2);
    values.coordinates = settings.m_nAbCoo;
    values.autoResize = settings.m_nAbRsz;
    values.boardMaterial = std::clamp(settings.m_nAbMat, 0, TEXTURE_CHOICES - 1);
    values.background = std::clamp(settings.m_nBgBm, 0, TEXTURE_CHOICES - 1);
    values.darkColour = settings.m_nAPCB;
    values.lightColour = settings.m_nAPCR;
    values.shadowColour = settings.m_nAPCS;
    values.boardColour = settings.m_nAbBk;
    values.gridColour = settings.m_nAbGC;
    values.boardShadow = settings.m_nAbSGC;
    return values;
}

void DefaultPieceColours(OptBoardValues &values) {
    values.darkColour = 0xAA0000;
    values.lightColour = 0x0000F0;
    values.shadowColour = 0xCACACA;
}

void DefaultBoardColours(OptBoardValues &values) {
    values.boardColour = 0x789535;
    values.gridColour = 0x000000;
    values.boardShadow = 0x777777;
}

bool ApplyOptBoard(const OptBoardValues &values, CSettings &settings) {
    const bool changed = settings.m_nAbBk != values.boardColour || settings.m_nAbGC != values.gridColour ||
                         settings.m_nAbSGC != values.boardShadow || settings.m_nAbCoo != values.coordinates ||
                         settings.m_nAPMa != values.pieceMaterial || settings.m_nAPTy != values.pieceFace ||
                         settings.m_nAPCB != values.darkColour || settings.m_nAPCR != values.lightColour ||
                         settings.m_nAPCS != values.shadowColour;
    settings.m_nAPMa = values.pieceMaterial;
    settings.m_nAPTy = std::clamp(values.pieceFace, 0, 2);
    settings.m_nAbCoo = values.coordinates;
    settings.m_nAbRsz = values.autoResize;
    settings.m_nAbMat = std::clamp(values.boardMaterial, 0, TEXTURE_CHOICES - 1);
    settings.m_nBgBm = std::clamp(values.background, 0, TEXTURE_CHOICES - 1);
    settings.m_nAPCB = values.darkColour;
    settings.m_nAPCR = values.lightColour;
    settings.m_nAPCS = values.shadowColour;
    settings.m_nAbBk = values.boardColour;
    settings.m_nAbGC = values.gridColour;
    settings.m_nAbSGC = values.boardShadow;
    return changed;
}

// ---------------------------------------------------------------------------------------------------------------
// Advance

OptAdvanceValues LoadOptAdvance(const CSettings &settings) {
    OptAdvanceValues values;
    values.ponder = settings.m_nPond;
    values.book = settings.m_nOpBk;
    values.bookRandom = settings.m_nOpBR;
    values.bookBest = settings.m_nOpBB;
    values.autoHash = settings.m_nHash;
    values.hashSize = settings.m_nHSz;
    values.priority = ClampIndex(settings.m_nThPr, 3);
    values.log = settings.m_nLog;
    values.logAppend = settings.m_nLogA;
    return values;
}

OptAdvanceEnabling AdvanceEnabling(const OptAdvanceValues &values) {
    OptAdvanceEnabling enabling;
    enabling.hashSize = !values.autoHash;
    enabling.logAppend = values.log != 0;
    enabling.bookRandom = values.book != 0;
    enabling.bookBest = values.book != 0 && values.bookRandom != 0;
    return enabling;
}

void DefaultAdvance(OptAdvanceValues &values) {
    values.ponder = 1;
    values.book = 1;
    values.autoHash = 1;
    values.priority = 1;
}

void ApplyOptAdvance(const OptAdvanceValues &values, int memoryMb, CSettings &settings) {
    settings.m_nPond = values.ponder;
    settings.m_nOpBk = values.book;
    settings.m_nOpBR = values.bookRandom;
    settings.m_nOpBB = values.bookBest;
    settings.m_nHash = values.autoHash;
    settings.m_nHSz = std::clamp(values.hashSize, 1, std::max(1, memoryMb));
    settings.m_nThPr = ClampIndex(values.priority, 3);
    settings.m_nLog = values.log;
    settings.m_nLogA = values.logAppend;
}
