#include "app/model/Settings.h"
#include "platform/MemoryProfile.h"
#include "platform/SystemCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using kes::MemoryProfile;

namespace {

struct IntCase {
    const char *key;
    int CSettings::*member;
    int def;
};

// Every integer of the settings with its default, as the table of values gives them; "RePa" is apart.
const IntCase INTS[] = {
    {"Lang", &CSettings::m_nLang, 0},
    {"Snd", &CSettings::m_nSnd, 1},
    {"Nota", &CSettings::m_nNota, 0},
    {"NoSy", &CSettings::m_nNoSy, 0},
    {"RUse", &CSettings::m_nRUse, 0},
    {"RSty", &CSettings::m_nRSty, 1},
    {"ReFi", &CSettings::m_nReFi, 1},
    {"ReAp", &CSettings::m_nReAp, 0},
    {"MGui", &CSettings::m_nMGui, 1},
    {"MGOp", &CSettings::m_nMGOp, 1},
    {"MGCa", &CSettings::m_nMGCa, 1},
    {"LimT", &CSettings::m_nLimT, 10},
    {"LimD", &CSettings::m_nLimD, 8},
    {"LimM", &CSettings::m_nLimM, 5},
    {"IncT", &CSettings::m_nIncT, 1},
    {"OpBk", &CSettings::m_nOpBk, 1},
    {"OpBR", &CSettings::m_nOpBR, 1},
    {"OpBB", &CSettings::m_nOpBB, 1},
    {"Pond", &CSettings::m_nPond, 1},
    {"Log", &CSettings::m_nLog, 1},
    {"LogA", &CSettings::m_nLogA, 0},
    {"FPla", &CSettings::m_nFPla, 1},
    {"Hash", &CSettings::m_nHash, 1},
    {"HSz", &CSettings::m_nHSz, 16},
    {"ThPr", &CSettings::m_nThPr, 1},
    {"PlBH", &CSettings::m_nPlBH, 1},
    {"RFSz", &CSettings::m_nRFSz, 10},
    {"AbMat", &CSettings::m_nAbMat, 9},
    {"AbBk", &CSettings::m_nAbBk, 0x789535},
    {"AbGC", &CSettings::m_nAbGC, 0x000000},
    {"AbSGC", &CSettings::m_nAbSGC, 0x777777},
    {"AbGr", &CSettings::m_nAbGr, 0},
    {"APTy", &CSettings::m_nAPTy, 0},
    {"APSz", &CSettings::m_nAPSz, 1},
    {"APMa", &CSettings::m_nAPMa, 1},
    {"APCo", &CSettings::m_nAPCo, 1},
    {"APCR", &CSettings::m_nAPCR, 0x0000F0},
    {"APCB", &CSettings::m_nAPCB, 0xAA0000},
    {"APCS", &CSettings::m_nAPCS, 0xCACACA},
    {"BgBm", &CSettings::m_nBgBm, 0},
    {"CaTx", &CSettings::m_nCaTx, 0},
    {"AbCoo", &CSettings::m_nAbCoo, 1},
    {"AbRsz", &CSettings::m_nAbRsz, 1},
    {"Spy", &CSettings::m_nSpy, 0},
    {"Coa", &CSettings::m_nCoa, 0},
    {"AnC", &CSettings::m_nAnC, 0},
    {"AnLT", &CSettings::m_nAnLT, 1},
    {"AnLD", &CSettings::m_nAnLD, 0},
    {"AnCo", &CSettings::m_nAnCo, 1},
    {"AnTx", &CSettings::m_nAnTx, 1},
    {"AnTi", &CSettings::m_nAnTi, 3600},
    {"AnDe", &CSettings::m_nAnDe, 12},
    {"ChrtM", &CSettings::m_nChrtM, 0},
    {"ChrtG", &CSettings::m_nChrtG, 1},
    {"PieM", &CSettings::m_nPieM, 0},
    {"DckV", &CSettings::m_nDckV, 0},
    {"DckT", &CSettings::m_nDckT, 0},
};

struct StringCase {
    const char *key;
    std::string (*get)(const CSettings &);
    const char *def;
};

// clang-format off
#define STR(expr) [](const CSettings &s) { return s.expr; }
const StringCase STRINGS[] = {
    {"S0", STR(m_strS[0]), "R"},
    {"S1", STR(m_strS[1]), "C"},
    {"S2", STR(m_strS[2]), "K"},
    {"S3", STR(m_strS[3]), "S"},
    {"S4", STR(m_strS[4]), "B"},
    {"S5", STR(m_strS[5]), "E"},
    {"S6", STR(m_strS[6]), "G"},
    {"W0", STR(m_strW[0]), "Cart"},
    {"W1", STR(m_strW[1]), "Cannon"},
    {"W2", STR(m_strW[2]), "Knight"},
    {"W3", STR(m_strW[3]), "Soldier"},
    {"W4", STR(m_strW[4]), "Elephant"},
    {"W5", STR(m_strW[5]), "Bishop"},
    {"W6", STR(m_strW[6]), "General"},
    {"P0", STR(m_strP[0]), "+"},
    {"P1", STR(m_strP[1]), "."},
    {"P2", STR(m_strP[2]), "-"},
    {"D0", STR(m_strD[0]), "+"},
    {"D1", STR(m_strD[1]), "="},
    {"D2", STR(m_strD[2]), "-"},
    {"RFoN", STR(m_strRFoN), "Arial"},
    {"AbBm", STR(m_strAbBm), ""},
    {"Auth", STR(m_strAuth), ""},
};
#undef STR
// clang-format on

#ifdef _WIN32
const char *const DOCUMENTS = "C:\\Users\\user\\Documents";
const char *const DEFAULT_DB = "C:\\Users\\user\\Documents\\VuverizUV\\MasterGames.gdb";
#else
const char *const DOCUMENTS = "/home/user/Documents";
const char *const DEFAULT_DB = "/home/user/Documents/VuverizUV/MasterGames.gdb";
#endif

CSettings Loaded(const MemoryProfile &profile) {
    CSettings settings;
    settings.SetDocumentsFolder(DOCUMENTS);
    settings.LoadAll(profile);
    return settings;
}

} // namespace

TEST(Settings, AnEmptyProfileGivesEveryDefault) {
    const CSettings settings = Loaded(MemoryProfile());
    for (const IntCase &c : INTS)
        EXPECT_EQ(settings.*c.member, c.def) << c.key;
    for (const StringCase &c : STRINGS)
        EXPECT_EQ(c.get(settings), c.def) << c.key;
    EXPECT_EQ(settings.m_strName, DEFAULT_DB);
    EXPECT_EQ(settings.m_nRePa, 1);
}

TEST(Settings, WithoutADocumentsFolderTheDatabasePathIsEmpty) {
    CSettings settings;
    settings.LoadAll(MemoryProfile());
    EXPECT_EQ(settings.GetDefaultDatabasePath(), "");
    EXPECT_EQ(settings.GetDatabasePath(), "");
}

TEST(Settings, SaveWritesEveryValueUnderItsKeySectionAndType) {
    CSettings settings = Loaded(MemoryProfile());
    MemoryProfile saved;
    ASSERT_TRUE(settings.Save(saved));
    for (const IntCase &c : INTS) {
        const auto *value = saved.Find("General", c.key);
        ASSERT_NE(value, nullptr) << c.key;
        ASSERT_TRUE(std::holds_alternative<int>(*value)) << c.key;
        EXPECT_EQ(std::get<int>(*value), c.def) << c.key;
    }
    for (const StringCase &c : STRINGS)
        EXPECT_EQ(saved.GetString("General", c.key, "missing"), c.def) << c.key;
    // The default database is no stored value: it is the default at every start.
    EXPECT_EQ(saved.Find("DB", "Name"), nullptr);
    EXPECT_EQ(saved.GetInt("General", "RePa", -1), 0);
    EXPECT_EQ(saved.Size(), 81u); // nothing else
}

// The default database follows the documents folder: one that did not exist at the first start gave a database
// beside it ($HOME/VuverizUV), which is not kept once the folder exists. A path the user chose, also the one an
// earlier start stored as it stood, and a closed database (no path) stay as they are.
TEST(Settings, TheDefaultDatabaseFollowsTheDocumentsFolder) {
#ifdef _WIN32
    const std::string home = "C:\\Users\\user";
#else
    const std::string home = "/home/user";
#endif
    const std::string homeDefault = kes::Utf8OfPath(kes::PathFromUtf8(home) / "VuverizUV" / "MasterGames.gdb");
    const struct {
        const char *what;
        std::string documents;             // the documents folder the system gave before
        std::optional<std::string> stored; // none: a first start
        std::string expected;
    } cases[] = {
        {"first start without the documents folder", home, std::nullopt, DEFAULT_DB},
        {"first start", DOCUMENTS, std::nullopt, DEFAULT_DB},
        {"a path chosen", DOCUMENTS, "/data/games.gdb", "/data/games.gdb"},
        {"a path beside the home folder stored by an earlier build", DOCUMENTS, homeDefault, homeDefault},
        {"the database closed", DOCUMENTS, "", ""},
    };
    for (const auto &c : cases) {
        MemoryProfile profile;
        if (c.stored) profile.WriteString("DB", "Name", *c.stored);
        CSettings before;
        before.SetDocumentsFolder(c.documents);
        before.LoadAll(profile);
        ASSERT_TRUE(before.Save(profile)) << c.what;
        EXPECT_EQ(Loaded(profile).GetDatabasePath(), c.expected) << c.what;
    }
}

// Every value takes a distinct in-range value different from its default; a fresh object must read them all
// back. Catches a key that is missed on load or save, or two keys that share one member.
TEST(Settings, EveryValueSurvivesASaveAndALoad) {
    MemoryProfile original;
    // clang-format off
    const int inRange[] = {3, 0, 2, 5, 7, 4, 9, 8, 0, 0, 0, 90, 14, 137, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2,
                           2, 12, 3, 0x123456, 0x010203, 0x0A0B0C, 4, 2, 6, 0, 7, 0x00F0F0, 0x0F0F0F,
                           0x111111, 10, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 21600, 20, 2, 0, 1, 1, 1};
    // clang-format on
    static_assert(std::size(inRange) == std::size(INTS));
    for (std::size_t i = 0; i < std::size(INTS); ++i) {
        ASSERT_NE(inRange[i], INTS[i].def) << INTS[i].key;
        original.WriteInt("General", INTS[i].key, inRange[i]);
    }
    for (const StringCase &c : STRINGS)
        original.WriteString("General", c.key, std::string("x-") + c.key);
    original.WriteString("DB", "Name", "/data/games.gdb");
    original.WriteInt("General", "RePa", 0);

    const CSettings first = Loaded(original);
    CSettings copy = first;
    MemoryProfile saved;
    ASSERT_TRUE(copy.Save(saved));
    const CSettings second = Loaded(saved);

    for (std::size_t i = 0; i < std::size(INTS); ++i) {
        EXPECT_EQ(first.*INTS[i].member, inRange[i]) << INTS[i].key;
        EXPECT_EQ(second.*INTS[i].member, inRange[i]) << INTS[i].key;
    }
    for (const StringCase &c : STRINGS)
        EXPECT_EQ(c.get(second), std::string("x-") + c.key) << c.key;
    EXPECT_EQ(second.GetDatabasePath(), "/data/games.gdb");
}

TEST(Settings, PaneResetCountIsLoweredOnSave) {
    struct Case {
        int stored;
        int saved;
    };
    // A negative count (hand-edited) would otherwise be lowered forever and reset the panes at every start.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {-1, 0}, {INT_MIN, 0}};
    for (const Case &c : cases) {
        MemoryProfile profile;
        profile.WriteInt("General", "RePa", c.stored);
        CSettings settings = Loaded(profile);
        MemoryProfile saved;
        settings.Save(saved);
        EXPECT_EQ(saved.GetInt("General", "RePa", 99), c.saved) << c.stored;
        EXPECT_EQ(settings.m_nRePa, c.saved) << c.stored; // lowered in the object too
    }
}

// What a hand-edited or damaged profile value becomes. A value of the wrong type reads as missing.
TEST(Settings, BadProfileValuesAreBroughtIntoRange) {
    struct Case {
        const char *key;
        std::variant<int, std::string> stored;
        int loaded;
    };
    const int maxTicks = 22016 * 3600 * 2;
    // clang-format off
    const Case cases[] = {
        // indexes into tables: out of range means the default
        {"Lang", 5, 0},         {"Lang", -1, 0},        {"Nota", 4, 0},         {"Nota", -1, 0},
        {"Nota", 3, 3},         {"Nota", "abc", 0},     {"Nota", "2", 0},       {"RSty", 7, 1},
        {"RSty", -1, 1},        {"RSty", 0, 0},         {"ThPr", 3, 1},         {"ThPr", -1, 1},
        {"PlBH", 3, 1},         {"PlBH", INT_MIN, 1},   {"ChrtM", 3, 0},        {"ChrtM", -5, 0},
        {"LimM", 256, 5},       {"LimM", -1, 5},        {"LimM", 137, 137},     {"LimM", 0, 0},
        // above the top, these mean the same as the top value
        {"NoSy", 9, 5},         {"NoSy", -2, 0},        {"APTy", 5, 2},         {"APTy", -1, 0},
        {"AbMat", 11, 10},      {"AbMat", -1, 9},       {"BgBm", 99, 10},       {"BgBm", -1, 0},
        // times and depths: into the range the option pages allow
        {"LimT", 0, 1},         {"LimT", -5, 1},        {"LimT", INT_MAX, maxTicks},
        {"LimD", 1, 2},         {"LimD", 1000, 200},    {"LimD", INT_MIN, 2},   {"AnTi", 0, 1},
        {"AnTi", INT_MAX, maxTicks},                    {"AnDe", 0, 2},         {"AnDe", 500, 200},
        // sizes: 0 MB of hash is kept as stored; nonsense means the default
        {"HSz", 0, 0},          {"HSz", 65, 65},        {"HSz", -1, 16},        {"HSz", INT_MAX, 16},
        {"RFSz", 0, 10},        {"RFSz", -12, 10},      {"RFSz", 100000, 10},   {"RFSz", 24, 24},
        // flags, colours and values nothing reads are kept whatever they hold
        {"Snd", 7, 7},          {"AbBk", -1, -1},       {"ReFi", INT_MIN, INT_MIN},
        {"APCo", 12345, 12345}, {"Coa", "on", 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        MemoryProfile profile;
        if (std::holds_alternative<int>(c.stored))
            profile.WriteInt("General", c.key, std::get<int>(c.stored));
        else
            profile.WriteString("General", c.key, std::get<std::string>(c.stored));
        const CSettings settings = Loaded(profile);
        const auto it = std::find_if(std::begin(INTS), std::end(INTS),
                                     [&](const IntCase &i) { return std::string(i.key) == c.key; });
        ASSERT_NE(it, std::end(INTS)) << c.key;
        EXPECT_EQ(settings.*it->member, c.loaded) << c.key;
    }
}

TEST(Settings, StringsOfTheWrongTypeReadAsMissing) {
    MemoryProfile profile;
    profile.WriteInt("General", "S0", 5);
    profile.WriteBinary("General", "RFoN", {'X'});
    profile.WriteInt("DB", "Name", 1);
    profile.WriteString("General", "Name", "/wrong/section.gdb");
    profile.WriteString("General", "S1", ""); // an empty string is a value, not a missing one
    const CSettings settings = Loaded(profile);
    EXPECT_EQ(settings.GetUserPieceSymbol(0), "R");
    EXPECT_EQ(settings.GetUserPieceSymbol(1), "");
    EXPECT_EQ(settings.GetReportFontName(), "Arial");
    EXPECT_EQ(settings.GetDatabasePath(), DEFAULT_DB);
}

TEST(Settings, StringAccessorsAnswerTheirValueAndNothingOutOfRange) {
    CSettings settings = Loaded(MemoryProfile());
    EXPECT_EQ(settings.GetUserPieceSymbol(6), "G");
    EXPECT_EQ(settings.GetUserPositionMarker(1), ".");
    EXPECT_EQ(settings.GetUserMovementMarker(1), "=");
    EXPECT_EQ(settings.GetReportFontSize(), 10);
    EXPECT_EQ(settings.GetUserPieceSymbol(7), "");
    EXPECT_EQ(settings.GetUserPieceSymbol(-1), "");
    EXPECT_EQ(settings.GetUserPositionMarker(3), "");
    EXPECT_EQ(settings.GetUserMovementMarker(3), "");
}

namespace {

// The integers the options carry, by the key each comes from.
std::vector<std::pair<std::string, int>> OptionValues(const GameOptions &game) {
    const EngineOptions &engine = game.engine;
    const NotationOptions &notation = engine.notation;
    return {{"Hash", engine.autoHash},
            {"HSz", engine.hashMegabytes},
            {"LimM", engine.levelMode},
            {"LimT", engine.timeLimit},
            {"LimD", engine.depthLimit},
            {"IncT", engine.includeTime},
            {"OpBk", engine.useBook},
            {"OpBR", engine.bookRandom},
            {"OpBB", engine.bookWeighted},
            {"AnLT", engine.analysisTimeLimited},
            {"AnLD", engine.analysisDepthLimited},
            {"AnTi", engine.analysisTime},
            {"AnDe", engine.analysisDepth},
            {"Log", engine.log},
            {"LogA", engine.logAppend},
            {"Spy", engine.spy},
            {"Coa", engine.coach},
            {"Nota", notation.kind},
            {"NoSy", notation.system},
            {"Lang", notation.setupSystem},
            {"MGui", game.moveGuide},
            {"MGOp", game.guideOpening},
            {"MGCa", game.guideCaptures},
            {"Pond", game.ponder},
            {"ThPr", game.threadPriority},
            {"PlBH", game.newGamePlayers},
            {"FPla", game.swapPlayers},
            {"AnCo", game.analysisComments},
            {"AnTx", game.analysisText}};
}

const IntCase &IntByKey(const std::string &key) {
    const auto found = std::find_if(std::begin(INTS), std::end(INTS), [&](const IntCase &c) { return c.key == key; });
    EXPECT_NE(found, std::end(INTS)) << key;
    return found != std::end(INTS) ? *found : INTS[0];
}

} // namespace

// Each value of the options comes from its own key: every key holds a value of its own.
TEST(Settings, OptionsCarryTheValueOfTheirKey) {
    CSettings settings;
    int next = 1000;
    for (const IntCase &c : INTS)
        settings.*c.member = next++;
    settings.m_strS = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
    settings.m_strP = {"p0", "p1", "p2"};
    settings.m_strD = {"d0", "d1", "d2"};
    const GameOptions game = settings.Game();
    for (const auto &[key, value] : OptionValues(game))
        EXPECT_EQ(value, settings.*IntByKey(key).member) << key;
    EXPECT_EQ(game.engine.notation.pieceSymbols, settings.m_strS);
    EXPECT_EQ(game.engine.notation.positionMarkers, settings.m_strP);
    EXPECT_EQ(game.engine.notation.movementMarkers, settings.m_strD);
}

// Options made without settings (tests, the viewers) hold the defaults of a fresh profile.
TEST(Settings, DefaultOptionsAreTheProfilesDefaults) {
    const GameOptions made;
    for (const auto &[key, value] : OptionValues(made))
        EXPECT_EQ(value, IntByKey(key).def) << key;
    const CSettings settings = Loaded(MemoryProfile());
    EXPECT_EQ(made.engine.notation.pieceSymbols, settings.m_strS);
    EXPECT_EQ(made.engine.notation.positionMarkers, settings.m_strP);
    EXPECT_EQ(made.engine.notation.movementMarkers, settings.m_strD);
}
