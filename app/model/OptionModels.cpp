/*
 * Converts between the game header and settings and the plain value structs that the option
 * sheet's pages edit, and back again. Each page has a load step that reads a header or settings
 * into its values and an apply step that writes them back. The apply step for the Players page
 * also takes the values as first loaded, so that only fields the user changed overwrite the
 * header. The General, View and Advance pages each describe their fields once, in a single
 * template. A loader or an applier walks that template, so loading and applying can never list
 * different fields. Every value passes through a keeper that holds it in range on both trips.
 */
#include "app/model/OptionModels.h"

#include "engine/Types.h"
#include "platform/TextHelpers.h"

#include <algorithm>

namespace {

// Zero is shown as an empty field rather than "0", so that an unset rating or event number reads
// as blank.
std::string NumberText(int value) {
    return value != 0 ? std::to_string(value) : std::string();
}

// An index outside [0, count) falls back to 0, not to the nearest end. For example, ClampIndex(9,
// 8) and ClampIndex(-1, 8) both give 0.
int ClampIndex(int value, int count) {
    return value >= 0 && value < count ? value : 0;
}

// The pages of settings list each of their values once, with the setting it shows and what keeps it in range; the
// same list loads the page and applies it. A value marked CHANGES raises the page's changed flag when it differs.
enum Change : bool { QUIET = false, CHANGES = true };

// These keepers are passed to LoadField and ApplyField. Each one maps a value into the range its
// setting allows, and it runs both when the page loads and when it is applied.
struct AsIs {
    template <class T> const T &operator()(const T &value) const { return value; }
};
// Uses ClampIndex, so an out-of-range choice resets to the first one rather than to the last.
struct IndexBelow {
    int count;
    int operator()(int value) const { return ClampIndex(value, count); }
};
// Unlike IndexBelow, this moves the value to the nearer bound. For example, Within{0, 5} turns 9
// into 5.
struct Within {
    int low, high;
    int operator()(int value) const { return std::clamp(value, low, high); }
};
struct OnOff {
    int operator()(int value) const { return value != 0 ? 1 : 0; }
};

// A page's values from the settings.
struct LoadField {
    // The change mark does not matter when loading; it is taken only so that both field walkers
    // share one call shape.
    template <class T, class Keep> void operator()(T &value, const T &setting, Keep keep, Change) const {
        value = keep(setting);
    }
};

// The settings from a page's values; `changed` gathers the values marked CHANGES that differ.
struct ApplyField {
    bool changed = false;
    // The test compares the raw page value with the old setting before the keeper runs. A value
    // the keeper would pull back into range can therefore raise the flag even when the stored
    // result ends up the same.
    template <class T, class Keep> void operator()(const T &value, T &setting, Keep keep, Change change) {
        if (change == CHANGES && setting != value) changed = true;
        setting = keep(value);
    }
};

} // namespace

int ReadFieldNumber(const std::string &text) {
    // The 99999 cap keeps a long run of typed digits from storing an oversized rating or event
    // number.
    return std::min(NumberAfterBlanks(text), 99999);
}

std::string TimeUseText(const CGameHeader &header) {
    // The text is empty only when both clocks are negative; with one clock set, the unset side is
    // an empty half around the ";".
    if (header.clockTime[RED_INDEX] < 0 && header.clockTime[BLACK_INDEX] < 0) return "";
    const auto side = [&](int index) {
        return header.clockTime[index] < 0 ? std::string() : header.GetTimeLimitText(index);
    };
    return side(RED_INDEX) + ";" + side(BLACK_INDEX);
}

// Produces the page text exactly as ApplyOptPlayer later compares it against `loaded`. Numbers go
// through NumberText and the date into day/month/year text, so unchanged fields can be recognised
// and skipped.
OptPlayerValues LoadOptPlayer(const CGameHeader &header, const CSettings &settings) {
    OptPlayerValues values;
    for (int side = 0; side < 2; ++side) {
        // Any kind other than the engine is shown as human.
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
    // A zero date, or one that UnpackDate refuses, leaves dateText empty. The text has a two-digit
    // day, then a two-digit month, then a four-digit year.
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

// ApplyOptPlayer compares titles and ratings with the loaded values. Swapped sides that differ
// therefore count as changed and are written back.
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
    // Eight digits are required because the date text has a two-digit day, a two-digit month and a
    // four-digit year. Three digits typed out of eight fail, and so does an eight-digit date that
    // ParseDate rejects.
    return digits == 0 || (digits == 8 && ParseDate(dateText) != 0);
}

// `loaded` must be what LoadOptPlayer returned for this same header. The title, rating, event
// number, date and time are written only where the page text differs from it, so reopening and
// closing the page leaves those header values exactly as they were.
void ApplyOptPlayer(const OptPlayerValues &values, const OptPlayerValues &loaded, CGameHeader &header,
                    CSettings &settings) {
    for (int side = 0; side < 2; ++side) {
        header.kind[side] = values.kind[side] == PLAYER_ENGINE ? PLAYER_ENGINE : PLAYER_HUMAN;
        header.name[side] = values.name[side];
        // An unchanged title is left alone, even one outside the combo range that ClampIndex would
        // have reset to 0.
        if (values.title[side] != loaded.title[side])
            header.title[side] = ClampIndex(values.title[side], PLAYER_TITLE_COUNT);
        header.club[side] = values.club[side];
        // A rating the page showed unchanged keeps its value, also one the field cannot show.
        if (values.rating[side] != loaded.rating[side]) header.rating[side] = ReadFieldNumber(values.rating[side]);
    }
    header.event = values.event;
    header.place = values.place;
    if (values.eventNumber != loaded.eventNumber) header.eventNumber = ReadFieldNumber(values.eventNumber);
    header.round = values.round;
    // A result index outside the combo's choices is ignored, and the header keeps its result.
    if (values.result >= 0 && values.result < RESULT_CHOICE_COUNT && values.result != header.result)
        header.result = values.result;
    // A changed but half-typed date is skipped, which keeps the old date. An emptied field stores
    // 0, meaning no date.
    if (values.dateText != loaded.dateText && IsDateTextComplete(values.dateText))
        header.date = CountDigits(values.dateText) == 0 ? 0 : ParseDate(values.dateText);
    if (values.timeText != loaded.timeText) header.ParseTimeLimits(values.timeText);
    settings.m_strAuth = values.author;
    // Only the values 0, 1 and 2 are kept; anything else becomes 0.
    settings.m_nPlBH = ClampIndex(values.newGamePlayers, 3);
}

// ---------------------------------------------------------------------------------------------------------------
// Level

OptLevelValues LoadOptLevel(const CSettings &settings) {
    OptLevelValues values;
    const int mode = settings.m_nLimM;
    // Without the tournament bit the mode is normal. Otherwise bullet is tested first, then blitz,
    // and any other tournament setting counts as standard.
    if (!(mode & LEVEL_TOURNAMENT))
        values.mode = 0;
    else if (mode & LEVEL_BULLET)
        values.mode = 1;
    else if (mode & LEVEL_BLITZ)
        values.mode = 2;
    else
        values.mode = 3;
    // The tournament bit alone also ticks the time limit, because the tournament modes are timed.
    values.timeLimit = (mode & (LEVEL_TIME | LEVEL_TOURNAMENT)) != 0;
    values.depthLimit = (mode & LEVEL_DEPTH) != 0;
    // At least one limit is always ticked, which matches what SetLevelTimeLimit and
    // SetLevelDepthLimit keep up.
    if (!values.timeLimit && !values.depthLimit) values.timeLimit = true;

    // A time not found in the table yields LEVEL_TIME_CHOICES (7), which is the "Exactly" choice.
    const auto time = std::find(LEVEL_TIME_TABLE.begin(), LEVEL_TIME_TABLE.end(), settings.m_nLimT);
    values.timeChoice = static_cast<int>(time - LEVEL_TIME_TABLE.begin());
    // The settings hold the time in half-seconds, as ApplyOptLevel's "* 2" shows. For example,
    // m_nLimT 120 gives 60 s, shown as 1 minute. 7200 gives 3600 s, shown as 1 hour. 5400 gives
    // 2700 s, shown as 45 minutes. 10800 gives 5400 s, which is not whole hours and not below
    // 3600, so it is shown as 5400 seconds. Anything below 2 still shows 1 second.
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

    // As with the time, a depth not in the table selects "Exactly" (index 8), with the depth kept
    // between 2 and 200.
    const auto depth = std::find(LEVEL_DEPTH_TABLE.begin(), LEVEL_DEPTH_TABLE.end(), settings.m_nLimD);
    values.depthChoice = static_cast<int>(depth - LEVEL_DEPTH_TABLE.begin());
    values.depthValue = std::clamp(settings.m_nLimD, 2, 200);
    values.includeTime = settings.m_nIncT != 0;
    return values;
}

// The tournament modes enable nothing, because their limits are fixed. In normal mode, each
// limit's controls follow its check box, and the exact-value controls only open for the "Exactly"
// choice.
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

// Unticking the time limit while depth is off turns depth back on, so the engine always has a
// limit.
void SetLevelTimeLimit(OptLevelValues &values, bool on) {
    values.timeLimit = on;
    if (!on && !values.depthLimit) values.depthLimit = true;
}

void SetLevelDepthLimit(OptLevelValues &values, bool on) {
    values.depthLimit = on;
    if (!on && !values.timeLimit) values.timeLimit = true;
}

// Computes both a time and a depth from the page values. For time, a table choice is used as it
// stands; otherwise the exact value is clamped, converted to seconds and doubled into
// half-seconds. For example, 5 minutes gives 5 × 60 × 2 = 600.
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
    // Holds the stored time at 1 or more, whatever the table contains.
    time = std::max(time, 1);
    int depth = 0;
    if (values.depthChoice >= 0 && values.depthChoice < LEVEL_DEPTH_CHOICES)
        depth = LEVEL_DEPTH_TABLE[static_cast<size_t>(values.depthChoice)];
    else
        depth = std::clamp(values.depthValue, 2, 200);
    // The tournament modes overwrite the mode bits only, so the saved time and depth remain for a
    // later return to normal mode. In normal mode, the value of a limit whose check box is off is
    // also left as it was.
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

namespace {

// Each field call passes the page value, its setting, its keeper and whether a difference marks
// the page changed. Values and Settings are deduced as const on whichever side is only read:
// settings when loading, values when applying.
template <class Values, class Settings, class Field>
void GeneralFields(Values &values, Settings &settings, Field &field) {
    field(values.sound, settings.m_nSnd, AsIs{}, QUIET);
    field(values.notation, settings.m_nNota, IndexBelow{4}, CHANGES);
    field(values.columns, settings.m_nRSty, IndexBelow{7}, CHANGES);
    field(values.symbols, settings.m_nNoSy, Within{0, 5}, CHANGES);
    field(values.pieceSymbols, settings.m_strS, AsIs{}, CHANGES);
    field(values.positionMarkers, settings.m_strP, AsIs{}, CHANGES);
    field(values.movementMarkers, settings.m_strD, AsIs{}, CHANGES);
    field(values.dockBottom, settings.m_nDckV, AsIs{}, QUIET);
    field(values.spy, settings.m_nSpy, AsIs{}, QUIET);
    field(values.moveGuide, settings.m_nMGui, AsIs{}, QUIET);
    field(values.guideBook, settings.m_nMGOp, AsIs{}, QUIET);
    field(values.attacked, settings.m_nMGCa, AsIs{}, QUIET);
}

} // namespace

OptGeneralValues LoadOptGeneral(const CSettings &settings) {
    OptGeneralValues values;
    LoadField load;
    GeneralFields(values, settings, load);
    return values;
}

// The changed flag is raised only by notation, columns, symbols and the three symbol arrays;
// sound, docking and the guide options stay quiet.
bool ApplyOptGeneral(const OptGeneralValues &values, CSettings &settings) {
    ApplyField apply;
    GeneralFields(values, settings, apply);
    return apply.changed;
}

// ---------------------------------------------------------------------------------------------------------------
// View

namespace {

template <class Values, class Settings, class Field>
void BoardFields(Values &values, Settings &settings, Field &field) {
    // A piece material other than 0 is stored as 1. The texture choices are held to
    // TEXTURE_CHOICES entries by moving them to the nearer bound.
    field(values.pieceMaterial, settings.m_nAPMa, OnOff{}, CHANGES);
    field(values.pieceFace, settings.m_nAPTy, Within{0, 2}, CHANGES);
    field(values.coordinates, settings.m_nAbCoo, AsIs{}, CHANGES);
    field(values.autoResize, settings.m_nAbRsz, AsIs{}, QUIET);
    field(values.boardMaterial, settings.m_nAbMat, Within{0, TEXTURE_CHOICES - 1}, QUIET);
    field(values.background, settings.m_nBgBm, Within{0, TEXTURE_CHOICES - 1}, QUIET);
    field(values.darkColour, settings.m_nAPCB, AsIs{}, CHANGES);
    field(values.lightColour, settings.m_nAPCR, AsIs{}, CHANGES);
    field(values.shadowColour, settings.m_nAPCS, AsIs{}, CHANGES);
    field(values.boardColour, settings.m_nAbBk, AsIs{}, CHANGES);
    field(values.gridColour, settings.m_nAbGC, AsIs{}, CHANGES);
    field(values.boardShadow, settings.m_nAbSGC, AsIs{}, CHANGES);
}

} // namespace

OptBoardValues LoadOptBoard(const CSettings &settings) {
    OptBoardValues values;
    LoadField load;
    BoardFields(values, settings, load);
    return values;
}

// Only the three piece colours are reset. Since those fields are marked CHANGES, ApplyOptBoard
// reports a change if they differ from the settings.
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
    ApplyField apply;
    BoardFields(values, settings, apply);
    return apply.changed;
}

// ---------------------------------------------------------------------------------------------------------------
// Advance

namespace {

// The hash size is kept within the machine's memory as it is applied (ApplyOptAdvance).
template <class Values, class Settings, class Field>
void AdvanceFields(Values &values, Settings &settings, Field &field) {
    // Every advance field is quiet, so applying this page reports no change. The hash size written
    // here is overwritten right after, in ApplyOptAdvance.
    field(values.ponder, settings.m_nPond, AsIs{}, QUIET);
    field(values.book, settings.m_nOpBk, AsIs{}, QUIET);
    field(values.bookRandom, settings.m_nOpBR, AsIs{}, QUIET);
    field(values.bookBest, settings.m_nOpBB, AsIs{}, QUIET);
    field(values.autoHash, settings.m_nHash, AsIs{}, QUIET);
    field(values.hashSize, settings.m_nHSz, AsIs{}, QUIET);
    field(values.priority, settings.m_nThPr, IndexBelow{3}, QUIET);
    field(values.log, settings.m_nLog, AsIs{}, QUIET);
    field(values.logAppend, settings.m_nLogA, AsIs{}, QUIET);
}

} // namespace

OptAdvanceValues LoadOptAdvance(const CSettings &settings) {
    OptAdvanceValues values;
    LoadField load;
    AdvanceFields(values, settings, load);
    return values;
}

OptAdvanceEnabling AdvanceEnabling(const OptAdvanceValues &values) {
    OptAdvanceEnabling enabling;
    // Hash size can be edited only with automatic hash off. The "best" book option needs both the
    // book and random choice.
    enabling.hashSize = !values.autoHash;
    enabling.logAppend = values.log != 0;
    enabling.bookRandom = values.book != 0;
    enabling.bookBest = values.book != 0 && values.bookRandom != 0;
    return enabling;
}

// The hash size, log options and the book's random and best choices are left as they are.
void DefaultAdvance(OptAdvanceValues &values) {
    values.ponder = 1;
    values.book = 1;
    values.autoHash = 1;
    values.priority = 1;
}

void ApplyOptAdvance(const OptAdvanceValues &values, int memoryMb, CSettings &settings) {
    ApplyField apply;
    AdvanceFields(values, settings, apply);
    // Runs after AdvanceFields, so this clamp has the last word. For example, with memoryMb 0 the
    // upper bound becomes 1, and any hash size is stored as 1.
    settings.m_nHSz = std::clamp(values.hashSize, 1, std::max(1, memoryMb));
}
