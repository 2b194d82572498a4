/*
 * Tests the window-free models behind the option pages, the masked edit control and the player
 * bar. Each option page has a Load function that turns stored settings into dialog values and an
 * Apply function that writes edited values back. The general and board Apply functions also return
 * a changed flag, and enabling functions work out which controls are active from the current
 * values. Most tests walk a table of cases, and each case builds fresh default settings so that no
 * case sees another's edits. The masked edit tests feed keys one at a time and collect the keys
 * the model refuses.
 */
#include "app/model/OptionModels.h"
#include "app/model/PlayerBarModel.h"
#include "app/model/Settings.h"
#include "controls/model/MaskEdit.h"
#include "platform/BinaryWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls SetDefaults in its constructor, so each test gets settings with default values from a
// single declaration.
struct DefaultSettings : CSettings {
    DefaultSettings() { SetDefaults(); }
};

// Everything a header holds, as bytes.
std::string HeaderBytes(const CGameHeader &header) {
    // The record block comes first, written through the binary writer. The lines after it add the
    // text and the per-side fields, so the comparison covers them as well.
    kes::BinaryWriter out;
    header.WriteRecordBlock(out);
    std::string bytes(out.Data().begin(), out.Data().end());
    bytes += header.GetText();
    // Each side's kind and clock time is written with separators, so a change in either side
    // changes the string.
    for (int side = 0; side < 2; ++side)
        bytes += std::to_string(header.kind[side]) + "," + std::to_string(header.clockTime[side]) + ";";
    // The two titles and the date are added explicitly, so comparing two strings catches any of
    // these fields that ApplyOptPlayer altered.
    bytes += std::to_string(header.title[0]) + std::to_string(header.title[1]) + std::to_string(header.date);
    return bytes;
}

} // namespace

// In these rows m_nLimT behaves like half-seconds: 90 loads as an exact 45 seconds (unit 0), 7200
// as one hour (unit 2), and 1 rounds up to one second. Rows with limM 5, 6, 7 and 4 load time
// only, depth only, both limits, and neither (which comes back as time only).
TEST(OptLevelTest, LoadTable) {
    const struct {
        int limT, limD, limM;
        int mode, timeChoice, timeValue, timeUnit, depthChoice, depthValue;
        bool timeLimit, depthLimit;
    } cases[] = {
        {90, 8, 5, 0, 7, 45, 0, 4, 8, true, false},     // 45 seconds: "Exactly"
        {7200, 8, 5, 0, 7, 1, 2, 4, 8, true, false},    // one hour
        {240, 8, 5, 0, 5, 2, 1, 4, 8, true, false},     // "2 minutes"
        {10, 7, 6, 0, 1, 5, 0, 8, 7, false, true},      // depth 7: "Exactly"
        {10, 8, 4, 0, 1, 5, 0, 4, 8, true, false},      // neither limit: the time limit
        {10, 8, 137, 3, 1, 5, 0, 4, 8, true, false},    // the fourth kind opens as standard
        {10, 8, 25, 1, 1, 5, 0, 4, 8, true, false},     // bullet
        {10, 8, 41, 2, 1, 5, 0, 4, 8, true, false},     // blitz
        {1, 2, 7, 0, 7, 1, 0, 0, 2, true, true},        // half a second shows as one second
        {7320, 200, 7, 0, 7, 3660, 0, 8, 200, true, true}, // 61 minutes: in seconds
    };
    // Fresh settings for each row, so only the three limits set here differ from the defaults.
    for (const auto &c : cases) {
        DefaultSettings settings;
        settings.m_nLimT = c.limT;
        settings.m_nLimD = c.limD;
        settings.m_nLimM = c.limM;
        const OptLevelValues values = LoadOptLevel(settings);
        // The rows have no names, so the trace identifies a failing row by its time limit and mode
        // value.
        SCOPED_TRACE(std::to_string(c.limT) + " " + std::to_string(c.limM));
        EXPECT_EQ(values.mode, c.mode);
        EXPECT_EQ(values.timeChoice, c.timeChoice);
        EXPECT_EQ(values.timeValue, c.timeValue);
        EXPECT_EQ(values.timeUnit, c.timeUnit);
        EXPECT_EQ(values.depthChoice, c.depthChoice);
        EXPECT_EQ(values.depthValue, c.depthValue);
        EXPECT_EQ(values.timeLimit, c.timeLimit);
        EXPECT_EQ(values.depthLimit, c.depthLimit);
    }
}

// Each row is applied to settings preset to a time of 1234 and a depth of 9, so the expected
// values show which limits ApplyOptLevel leaves alone. Depth-only rows keep 1234, and the bullet,
// blitz and standard rows keep both.
TEST(OptLevelTest, ApplyTable) {
    const struct {
        const char *name;
        OptLevelValues values;
        int limM, limT, limD;
    } cases[] = {
        {"time table", {0, true, 3, 1, 0, true, false, 4, 8}, 5, 60, 9},
        {"time and depth", {0, true, 0, 1, 0, true, true, 7, 8}, 7, 4, 14},
        {"depth only", {0, false, 0, 1, 0, true, true, 8, 33}, 6, 1234, 33},
        {"exact minutes", {0, true, 7, 3, 1, true, false, 4, 8}, 5, 360, 9},
        {"exact hours at the top of the range", {0, true, 7, 99999, 2, true, false, 4, 8}, 5, 22016 * 3600 * 2, 9},
        {"exact depth below 2", {0, false, 0, 1, 0, true, true, 8, 1}, 6, 1234, 2},
        {"exact depth above 200", {0, false, 0, 1, 0, true, true, 8, 900}, 6, 1234, 200},
        {"exact time of 0", {0, true, 7, 0, 0, true, false, 4, 8}, 5, 2, 9},
        {"bullet keeps the limits", {1, true, 0, 1, 0, true, true, 0, 8}, 25, 1234, 9},
        {"blitz keeps the limits", {2, true, 0, 1, 0, true, true, 0, 8}, 41, 1234, 9},
        {"standard keeps the limits", {3, true, 0, 1, 0, true, true, 0, 8}, 73, 1234, 9},
    };
    for (const auto &c : cases) {
        DefaultSettings settings;
        // 1234 cannot come out of any time choice in the table, so finding it afterwards proves
        // the time limit was left untouched.
        settings.m_nLimT = 1234;
        settings.m_nLimD = 9;
        ApplyOptLevel(c.values, settings);
        EXPECT_EQ(settings.m_nLimM, c.limM) << c.name;
        EXPECT_EQ(settings.m_nLimT, c.limT) << c.name;
        EXPECT_EQ(settings.m_nLimD, c.limD) << c.name;
    }
    // A stored fourth kind is stored as standard after OK.
    DefaultSettings settings;
    settings.m_nLimM = 137;
    // A round trip through Load and Apply: mode value 137 loads as the standard mode and is
    // written back as 73.
    ApplyOptLevel(LoadOptLevel(settings), settings);
    EXPECT_EQ(settings.m_nLimM, 73);
}

// A choice of 7 is what enables the exact time box, while depth choice 3 leaves the exact depth
// box disabled. Turning one limit off forces the other on, so at least one limit stays set. Mode 2
// disables every level control.
TEST(OptLevelTest, EnablingAndTheLimitInterlock) {
    // Only the fields assigned below feed LevelEnabling in these checks.
    OptLevelValues values;
    values.timeLimit = true;
    values.depthLimit = false;
    values.timeChoice = 7;
    OptLevelEnabling e = LevelEnabling(values);
    EXPECT_TRUE(e.limitChecks && e.timeChoice && e.timeExact && e.includeTime);
    EXPECT_FALSE(e.depthChoice || e.depthExact);
    SetLevelTimeLimit(values, false);
    EXPECT_TRUE(values.depthLimit) << "one limit stays on";
    values.depthChoice = 3;
    e = LevelEnabling(values);
    EXPECT_TRUE(e.depthChoice);
    EXPECT_FALSE(e.depthExact || e.timeChoice || e.timeExact || e.includeTime);
    SetLevelDepthLimit(values, false);
    EXPECT_TRUE(values.timeLimit);
    values.mode = 2;
    e = LevelEnabling(values);
    EXPECT_FALSE(e.limitChecks || e.timeChoice || e.timeExact || e.includeTime || e.depthChoice || e.depthExact);
}

// Variant 0 is a reset header, and variant 1 fills every field. Variant 2 adds values like rating
// 123456, 30 February, result 9 and clock time -1. The header must come back byte for byte, so
// values the page cannot show survive an OK with no edits.
TEST(OptPlayerTest, LoadAndApplyWithoutEditsKeepTheHeader) {
    const auto fill = [](CGameHeader &h, int variant) {
        h.Reset();
        if (variant == 0) return;
        h.name = {"Blue one", "Red one"};
        h.title = {4, 7};
        h.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
        h.rating = {2400, variant == 2 ? 123456 : 0};
        h.club = {"Vietnam", "China"};
        h.event = "Cup";
        h.eventNumber = 2026;
        h.place = "Hanoi";
        h.date = variant == 2 ? PackDate(2020, 2, 30) : PackDate(2026, 12, 14);
        h.round = "3";
        h.result = variant == 2 ? 9 : 3;
        h.clockTime = {variant == 2 ? -1 : 61, 125};
        h.comment = "note";
    };
    for (int variant = 0; variant < 3; ++variant) {
        DefaultSettings settings;
        CGameHeader header;
        fill(header, variant);
        const std::string before = HeaderBytes(header);
        const OptPlayerValues loaded = LoadOptPlayer(header, settings);
        // The loaded values are passed both as the edited values and as the originals, so no field
        // counts as edited.
        ApplyOptPlayer(loaded, loaded, header, settings);
        EXPECT_EQ(HeaderBytes(header), before) << "variant " << variant;
    }
}

// Exchanging the players swaps names, kinds and ratings but not clubs. Each edited text is then
// parsed: the rating is capped at 99999, the trailing 'x' of "12x" is dropped, and "10;20" becomes
// clock times 600 for side 1 and 1200 for side 0.
TEST(OptPlayerTest, EditsExchangeAndFieldNumbers) {
    DefaultSettings settings;
    CGameHeader header;
    header.Reset();
    header.name = {"B", "R"};
    header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    header.club = {"Canada", "USA"};
    header.rating = {1500, 0};
    header.clockTime = {-1, -1};
    const OptPlayerValues loaded = LoadOptPlayer(header, settings);
    // A clock time of -1 on both sides loads as an empty time text.
    EXPECT_EQ(loaded.timeText, "") << "no clock time shows no text";
    OptPlayerValues values = loaded;
    ExchangePlayers(values);
    EXPECT_EQ(values.name[1], "B");
    EXPECT_EQ(values.kind[1], PLAYER_ENGINE);
    EXPECT_EQ(values.rating[0], "");
    EXPECT_EQ(values.club[0], "Canada") << "the clubs stay";
    // The rating text is far beyond any int, and the stored result of 99999 shows it is capped
    // rather than overflowing.
    values.rating[0] = "99999999999999";
    values.eventNumber = "12x";
    values.dateText = "14/12/2026";
    values.timeText = "10;20";
    values.result = 5;
    values.author = "me";
    // With a new-game players value of 7, m_nPlBH is expected to be 0.
    values.newGamePlayers = 7;
    ApplyOptPlayer(values, loaded, header, settings);
    EXPECT_EQ(header.name[0], "R");
    EXPECT_EQ(header.kind[0], PLAYER_HUMAN);
    EXPECT_EQ(header.rating[0], 99999);
    EXPECT_EQ(header.rating[1], 1500);
    EXPECT_EQ(header.eventNumber, 12);
    EXPECT_EQ(header.date, PackDate(2026, 12, 14));
    EXPECT_EQ(header.clockTime[1], 600);
    EXPECT_EQ(header.clockTime[0], 1200);
    EXPECT_EQ(header.result, 5);
    EXPECT_EQ(settings.m_strAuth, "me");
    EXPECT_EQ(settings.m_nPlBH, 0);
    // An incomplete date keeps the date; an empty one clears it.
    OptPlayerValues again = LoadOptPlayer(header, settings);
    // The second apply compares against values loaded after the first, so only the date text
    // counts as edited.
    OptPlayerValues edit = again;
    // Digits missing from the mask leave the stored date unchanged, while a date made only of
    // prompt characters stores 0.
    edit.dateText = "14/1_/____";
    ApplyOptPlayer(edit, again, header, settings);
    EXPECT_EQ(header.date, PackDate(2026, 12, 14));
    edit.dateText = "__/__/____";
    ApplyOptPlayer(edit, again, header, settings);
    EXPECT_EQ(header.date, 0u);
}

// Retyping the default symbol "R" does not count as a change, nor do sound, guides, spy or
// docking. Notation, columns, the symbol system, any piece symbol and any marker do.
TEST(OptGeneralTest, ChangedFlag) {
    const struct {
        const char *name;
        void (*edit)(OptGeneralValues &);
        bool changed;
    } cases[] = {
        {"nothing", [](OptGeneralValues &) {}, false},
        {"the same symbol typed again", [](OptGeneralValues &v) { v.pieceSymbols[0] = "R"; }, false},
        {"sound, guides, spy, docking", [](OptGeneralValues &v) {
             // The comma operator toggles all six fields in one statement.
             v.sound ^= 1, v.moveGuide ^= 1, v.guideBook ^= 1, v.attacked ^= 1, v.spy ^= 1, v.dockBottom ^= 1;
         }, false},
        {"notation", [](OptGeneralValues &v) { v.notation = 3; }, true},
        {"columns", [](OptGeneralValues &v) { v.columns = 6; }, true},
        {"symbol system", [](OptGeneralValues &v) { v.symbols = 5; }, true},
        {"a piece symbol", [](OptGeneralValues &v) { v.pieceSymbols[6] = "Q"; }, true},
        {"a position marker", [](OptGeneralValues &v) { v.positionMarkers[1] = ":"; }, true},
        {"a movement marker", [](OptGeneralValues &v) { v.movementMarkers[2] = "<"; }, true},
    };
    for (const auto &c : cases) {
        DefaultSettings settings;
        OptGeneralValues values = LoadOptGeneral(settings);
        c.edit(values);
        // The changed flag is checked first. Reloading afterwards shows the values were stored
        // whether or not the flag was set.
        EXPECT_EQ(ApplyOptGeneral(values, settings), c.changed) << c.name;
        const OptGeneralValues stored = LoadOptGeneral(settings);
        EXPECT_EQ(stored.pieceSymbols, values.pieceSymbols) << c.name;
        EXPECT_EQ(stored.sound, values.sound) << c.name;
        EXPECT_EQ(stored.notation, values.notation) << c.name;
    }
}

// Background, board material and auto resize are stored without raising the changed flag.
// Coordinates, piece face, piece material and colours raise it. Setting colours that already hold
// their defaults to the defaults does not.
TEST(OptBoardTest, ChangedFlag) {
    const struct {
        const char *name;
        void (*edit)(OptBoardValues &);
        bool changed;
    } cases[] = {
        {"nothing", [](OptBoardValues &) {}, false},
        {"background alone", [](OptBoardValues &v) { v.background = 4; }, false},
        {"board material alone", [](OptBoardValues &v) { v.boardMaterial = 2; }, false},
        {"auto resize alone", [](OptBoardValues &v) { v.autoResize ^= 1; }, false},
        {"coordinates", [](OptBoardValues &v) { v.coordinates ^= 1; }, true},
        {"piece face", [](OptBoardValues &v) { v.pieceFace = 2; }, true},
        {"piece material", [](OptBoardValues &v) { v.pieceMaterial ^= 1; }, true},
        {"piece colour", [](OptBoardValues &v) { v.lightColour = 0x123456; }, true},
        {"grid colour", [](OptBoardValues &v) { v.gridColour = 0x123456; }, true},
        {"board colours back to their defaults", [](OptBoardValues &v) { DefaultBoardColours(v); }, false},
    };
    for (const auto &c : cases) {
        DefaultSettings settings;
        OptBoardValues values = LoadOptBoard(settings);
        c.edit(values);
        EXPECT_EQ(ApplyOptBoard(values, settings), c.changed) << c.name;
        // The background is stored even in the rows where the flag stays false.
        EXPECT_EQ(settings.m_nBgBm, values.background) << c.name;
    }
}

// A page's values, applied and loaded again, come back whole: no value is lost or kept in another value's setting.
TEST(OptionPagesTest, AppliedValuesComeBackWhole) {
    DefaultSettings settings;
    // Every field gets a distinct value, so a value written into another field's setting would
    // show up as an inequality.
    const OptGeneralValues general{21, 3, 6, 4, {"a", "b", "c", "d", "e", "f", "g"}, {"1", "2", "3"}, {"x", "y", "z"},
                                   22, 23, 24, 25, 26};
    ApplyOptGeneral(general, settings);
    EXPECT_EQ(LoadOptGeneral(settings), general);
    const OptBoardValues board{1, 2, 31, 32, 7, 9, 0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    ApplyOptBoard(board, settings);
    EXPECT_EQ(LoadOptBoard(settings), board);
    const OptAdvanceValues advance{41, 42, 43, 44, 45, 64, 2, 46, 47};
    // 4096 is the memory limit passed to ApplyOptAdvance, and the hash size of 64 stays under it,
    // so it is stored unchanged.
    ApplyOptAdvance(advance, 4096, settings);
    EXPECT_EQ(LoadOptAdvance(settings), advance);
}

// With book off, both book options are disabled. With book on, the random option is enabled, and
// the best option only when random is set. An automatic hash size disables the size box, and
// logging off disables the append option.
TEST(OptAdvanceTest, EnablingDefaultAndHashSize) {
    DefaultSettings settings;
    OptAdvanceValues values = LoadOptAdvance(settings);
    values.book = 0;
    OptAdvanceEnabling e = AdvanceEnabling(values);
    EXPECT_FALSE(e.bookRandom || e.bookBest);
    values.book = 1;
    values.bookRandom = 1;
    e = AdvanceEnabling(values);
    EXPECT_TRUE(e.bookRandom && e.bookBest);
    values.bookRandom = 0;
    e = AdvanceEnabling(values);
    EXPECT_TRUE(e.bookRandom);
    EXPECT_FALSE(e.bookBest);
    values.autoHash = 1;
    values.log = 0;
    e = AdvanceEnabling(values);
    EXPECT_FALSE(e.hashSize || e.logAppend);

    values = {0, 0, 0, 0, 0, 32, 2, 1, 1};
    // DefaultAdvance sets ponder, book, automatic hash and priority to 1, and leaves the log,
    // append and hash size fields as they were.
    DefaultAdvance(values);
    EXPECT_EQ(values.ponder, 1);
    EXPECT_EQ(values.book, 1);
    EXPECT_EQ(values.autoHash, 1);
    EXPECT_EQ(values.priority, 1);
    EXPECT_EQ(values.log, 1) << "the log settings stay";
    EXPECT_EQ(values.logAppend, 1);
    EXPECT_EQ(values.hashSize, 32);

    const struct {
        int typed, memory, stored;
    } sizes[] = {{0, 4096, 1}, {-5, 4096, 1}, {64, 4096, 64}, {1 << 20, 4096, 4096}, {500, 0, 1}};
    for (const auto &s : sizes) {
        values.hashSize = s.typed;
        ApplyOptAdvance(values, s.memory, settings);
        EXPECT_EQ(settings.m_nHSz, s.stored) << s.typed;
    }
}

// Keystroke scripts: each character typed in turn ('<' is Backspace), then the text and the refused keys.
TEST(MaskEditTest, DateKeystrokeScripts) {
    const struct {
        const char *name;
        const char *programText;
        const char *keys;
        const char *text;
        const char *refused; // the keys refused, in order
    } cases[] = {
        {"an empty field takes its first digit", "", "1", "1", ""},
        {"the literals are typed by the field", "", "14122026", "14/12/2026", ""},
        {"9 cannot start the day", "", "9", "", "9"},
        {"9 cannot start the month", "", "019", "01/", "9"},
        {"a letter is no digit", "", "a1", "1", "a"},
        {"day 31 in a month of 30 days", "", "3104", "31/0", "4"},
        {"29 February wants a leap year", "", "290220234", "29/02/2024", "3"},
        {"29 February of a leap year", "", "29022024", "29/02/2024", ""},
        {"overwriting a set date", "14/12/2026", "01", "01/12/2026", ""},
        {"Backspace puts back the program's digit", "14/12/2026", "0<", "14/12/2026", ""},
        {"Backspace at the start beeps", "14/12/2026", "<", "14/12/2026", "<"},
        {"nothing past the mask", "", "141220261", "14/12/2026", "1"},
        {"Backspace in an empty field restores the prompt", "", "1<", "_", ""},
    };
    for (const auto &c : cases) {
        CMaskEditModel model;
        model.SetMask(DATE_MASK, DATE_PROMPT, true);
        // The program text is the text that Backspace restores: in "Backspace puts back the
        // program's digit", typing 0 and then Backspace gives back "14/12/2026".
        model.SetProgramText(c.programText);
        std::string refused;
        for (const char *key = c.keys; *key; ++key) {
            // '<' in a script stands for Backspace, and every other character is typed. A key
            // counts as refused when the call returns false.
            const bool ok = *key == '<' ? model.Backspace() : model.TypeCharacter(*key);
            if (!ok) refused += *key;
        }
        EXPECT_EQ(model.Text(), c.text) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

// Per the rows: '9' takes a digit or a space, 'L' takes letters only, '0' takes digits plus the
// extra '*', and '&' accepts "!" and "~". Literals such as '(' and ')' are written by the field
// itself.
TEST(MaskEditTest, CharacterClassesLiteralsAndExtras) {
    const struct {
        const char *mask, *prompt, *keys, *text, *refused;
    } cases[] = {
        {"99-LL", "__-__", "1 ab", "1 -ab", ""},
        {"#?", "__", "-x", "-x", ""},
        {"Aa", "__", "!7 ", "7 ", "!"},
        {"&&", "__", "!~", "!~", ""},
        {"LL", "__", "1", "", "1"},
        {"(000)", "(___)", "123", "(123)", ""},
        {"00", "__", "*1", "*1", ""}, // '*' is an extra character
        {"0X", "__", "1a", "1", "a"}, // 'X' is no mask character
    };
    for (const auto &c : cases) {
        CMaskEditModel model;
        model.SetMask(c.mask, c.prompt, false);
        // '*' is accepted in addition to each slot's own class, which is how "*1" fills the "00"
        // mask.
        model.SetExtraCharacters("*");
        model.SetProgramText("");
        std::string refused;
        for (const char *key = c.keys; *key; ++key)
            if (!model.TypeCharacter(*key)) refused += *key;
        EXPECT_EQ(model.Text(), c.text) << c.mask;
        EXPECT_EQ(refused, c.refused) << c.mask;
    }
    // A caret on a literal passes it; a selection is collapsed; Backspace with a selection beeps.
    CMaskEditModel model;
    model.SetMask(DATE_MASK, DATE_PROMPT, true);
    model.SetProgramText("14/12/2026");
    // Position 2 holds the '/' literal. Typing 0 there passes the literal, writes into the month
    // ("14/02/2026") and leaves the caret at 4.
    model.SetCaret(2);
    EXPECT_TRUE(model.TypeCharacter('0'));
    EXPECT_EQ(model.Text(), "14/02/2026");
    EXPECT_EQ(model.Caret(), 4);
    // Selecting 0 to 5 and pressing Backspace is refused, and IgnoresKey reports true until the
    // mask is switched off.
    model.SetCaret(0, 5);
    EXPECT_FALSE(model.Backspace());
    EXPECT_TRUE(model.IgnoresKey());
    model.SetUseMask(false);
    EXPECT_FALSE(model.IgnoresKey());
}

// Backspace or Delete on a selection: the whole text empties the field, a part goes back to the prompt.
TEST(MaskEditTest, ASelectionIsCleared) {
    // Selecting the whole text empties the field, whichever end the selection starts from. A
    // partial selection turns its digits back into prompt characters and keeps the literals: 1 to
    // 7 gives "1_/__/_026" with the caret at 1.
    const struct {
        int from, to;
        const char *text;
        int caret;
    } cases[] = {
        {0, 10, "", 0},
        {10, 0, "", 0}, // selected from the end
        {0, 2, "__/12/2026", 0},
        {1, 7, "1_/__/_026", 1},
    };
    for (const auto &c : cases) {
        CMaskEditModel model;
        model.SetMask(DATE_MASK, DATE_PROMPT, true);
        model.SetProgramText("14/12/2026");
        model.SetCaret(c.from, c.to);
        EXPECT_TRUE(model.ClearSelection()) << c.from << "-" << c.to;
        EXPECT_EQ(model.Text(), c.text) << c.from << "-" << c.to;
        EXPECT_EQ(model.Caret(), c.caret) << c.from << "-" << c.to;
        // Each row then types one more digit, to show the field accepts input after clearing.
        EXPECT_TRUE(model.TypeCharacter('0')) << "typing goes on after clearing";
    }
    CMaskEditModel model;
    model.SetMask(DATE_MASK, DATE_PROMPT, true);
    model.SetProgramText("14/12/2026");
    // A caret with no selection makes ClearSelection return false and leaves the text untouched.
    model.SetCaret(4);
    EXPECT_FALSE(model.ClearSelection()) << "no selection";
    EXPECT_EQ(model.Text(), "14/12/2026");
}

// RememberEntry returns 0 for a new entry at the front, the current index for a known one ("name
// 3" sits at 12 behind 12 newer names), and -1 for an empty string. At 15 entries, a new one
// pushes out the oldest. The rows then trace NextPlayerCombo, and titles are parsed as "MR." to 1,
// "MS." to 2, "GM" to 6 and "" to 0.
TEST(PlayerBarModelTest, RecentEntriesFocusCycleAndTitles) {
    std::vector<std::string> entries;
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(RememberEntry(entries, "name " + std::to_string(i)), 0);
    EXPECT_EQ(RememberEntry(entries, "name 3"), 12) << "a known entry stays where it is";
    EXPECT_EQ(RememberEntry(entries, ""), -1);
    EXPECT_EQ(entries.size(), 15u);
    EXPECT_EQ(RememberEntry(entries, "name 16"), 0);
    EXPECT_EQ(entries.size(), 15u);
    EXPECT_EQ(entries.front(), "name 16");
    EXPECT_EQ(entries.back(), "name 2") << "the oldest entry went";

    const struct {
        int from;
        PlayerKind red, blue;
        int to;
    } cycle[] = {{0, 1, 1, 1}, {2, 1, 1, 3}, {3, 1, 1, 4}, {3, 1, 2, 0}, {7, 1, 1, 0}, {7, 2, 1, 4}, {5, 2, 1, 6}};
    for (const auto &c : cycle)
        EXPECT_EQ(NextPlayerCombo(c.from, c.red, c.blue), c.to) << c.from << " " << c.red << c.blue;

    EXPECT_EQ(ParseComboTitle("MR."), 1);
    EXPECT_EQ(ParseComboTitle("MS."), 2);
    EXPECT_EQ(ParseComboTitle("GM"), 6);
    EXPECT_EQ(ParseComboTitle(""), 0);
}
