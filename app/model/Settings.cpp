#include "app/model/Settings.h"
#include "platform/SystemCalls.h"

#include <climits>
#include <filesystem>

namespace {

const char *const GENERAL = "General";
const char *const DB = "DB";
const char *const NAME = "Name";
const char *const REPA = "RePa";

// What becomes of a loaded integer outside its range: its default, or the nearest bound.
enum class Past { Default, Clamp };

struct Range {
    int min;
    int max;
    Past below;
    Past above;
};

// Flags, colours and values nothing reads: any integer is kept as it is.
constexpr Range ANY{INT_MIN, INT_MAX, Past::Default, Past::Default};
// An index into a table of n entries.
constexpr Range Index(int n) {
    return {0, n - 1, Past::Default, Past::Default};
}
// A texture index: 0 none, 1-10 a texture; above 10 counts as 10 where it is drawn.
constexpr Range TEXTURE{0, 10, Past::Default, Past::Clamp};
// A time in half-seconds: at least one, at most the 22016 hours the option pages can give.
constexpr Range TICKS{1, 22016 * 3600 * 2, Past::Clamp, Past::Clamp};
// A search depth in plies, as the option pages limit it.
constexpr Range DEPTH{2, 200, Past::Clamp, Past::Clamp};

struct IntValue {
    const char *key;
    int CSettings::*member;
    int def;
    Range range;
};

// In the order of the members; "RePa" is handled apart, as it is written last.
const IntValue INT_VALUES[] = {
    {"Lang", &CSettings::m_nLang, 0, Index(5)}, // a built-in symbol system only
    {"Snd", &CSettings::m_nSnd, 1, ANY},
    {"Nota", &CSettings::m_nNota, 0, Index(4)},
    {"NoSy", &CSettings::m_nNoSy, 0, {0, 5, Past::Default, Past::Clamp}}, // 5 and above: the user's own
    {"RUse", &CSettings::m_nRUse, 0, ANY},
    {"RSty", &CSettings::m_nRSty, 1, Index(7)},
    {"ReFi", &CSettings::m_nReFi, 1, ANY},
    {"ReAp", &CSettings::m_nReAp, 0, ANY},
    {"MGui", &CSettings::m_nMGui, 1, ANY},
    {"MGOp", &CSettings::m_nMGOp, 1, ANY},
    {"MGCa", &CSettings::m_nMGCa, 1, ANY},
    {"LimT", &CSettings::m_nLimT, 10, TICKS},
    {"LimD", &CSettings::m_nLimD, 8, DEPTH},
    {"LimM", &CSettings::m_nLimM, 5, Index(256)}, // the eight mode bits
    {"IncT", &CSettings::m_nIncT, 1, ANY},
    {"OpBk", &CSettings::m_nOpBk, 1, ANY},
    {"OpBR", &CSettings::m_nOpBR, 1, ANY},
    {"OpBB", &CSettings::m_nOpBB, 1, ANY},
    {"Pond", &CSettings::m_nPond, 1, ANY},
    {"Log", &CSettings::m_nLog, 1, ANY},
    {"LogA", &CSettings::m_nLogA, 0, ANY},
    {"FPla", &CSettings::m_nFPla, 1, ANY},
    {"Hash", &CSettings::m_nHash, 1, ANY},
    {"HSz", &CSettings::m_nHSz, 16, {0, 1 << 20, Past::Default, Past::Default}}, // MB; 0 is kept
    {"ThPr", &CSettings::m_nThPr, 1, Index(3)},
    {"PlBH", &CSettings::m_nPlBH, 1, Index(3)},
    {"RFSz", &CSettings::m_nRFSz, 10, {1, 200, Past::Default, Past::Default}}, // points
    {"AbMat", &CSettings::m_nAbMat, 9, TEXTURE},
    {"AbBk", &CSettings::m_nAbBk, 0x789535, ANY},
    {"AbGC", &CSettings::m_nAbGC, 0x000000, ANY},
    {"AbSGC", &CSettings::m_nAbSGC, 0x777777, ANY},
    {"AbGr", &CSettings::m_nAbGr, 0, ANY},
    {"APTy", &CSettings::m_nAPTy, 0, {0, 2, Past::Default, Past::Clamp}}, // above 2 draws as 2
    {"APSz", &CSettings::m_nAPSz, 1, ANY},
    {"APMa", &CSettings::m_nAPMa, 1, ANY},
    {"APCo", &CSettings::m_nAPCo, 1, ANY},
    {"APCR", &CSettings::m_nAPCR, 0x0000F0, ANY},
    {"APCB", &CSettings::m_nAPCB, 0xAA0000, ANY},
    {"APCS", &CSettings::m_nAPCS, 0xCACACA, ANY},
    {"BgBm", &CSettings::m_nBgBm, 0, TEXTURE},
    {"CaTx", &CSettings::m_nCaTx, 0, ANY},
    {"AbCoo", &CSettings::m_nAbCoo, 1, ANY},
    {"AbRsz", &CSettings::m_nAbRsz, 1, ANY},
    {"Spy", &CSettings::m_nSpy, 0, ANY},
    {"Coa", &CSettings::m_nCoa, 0, ANY},
    {"AnC", &CSettings::m_nAnC, 0, ANY},
    {"AnLT", &CSettings::m_nAnLT, 1, ANY},
    {"AnLD", &CSettings::m_nAnLD, 0, ANY},
    {"AnCo", &CSettings::m_nAnCo, 1, ANY},
    {"AnTx", &CSettings::m_nAnTx, 1, ANY},
    {"AnTi", &CSettings::m_nAnTi, 3600, TICKS},
    {"AnDe", &CSettings::m_nAnDe, 12, DEPTH},
    {"ChrtM", &CSettings::m_nChrtM, 0, Index(3)},
    {"ChrtG", &CSettings::m_nChrtG, 1, ANY},
    {"PieM", &CSettings::m_nPieM, 0, ANY},
    {"DckV", &CSettings::m_nDckV, 0, ANY},
    {"DckT", &CSettings::m_nDckT, 0, ANY},
};

// A negative count would never come back to 0 and would reset the panes at every start.
constexpr int REPA_DEFAULT = 1;
constexpr Range REPA_RANGE{0, INT_MAX, Past::Clamp, Past::Clamp};

struct StringValue {
    const char *key;
    std::string &(*get)(CSettings &);
    const char *def;
};

template <auto Member, int I> std::string &Element(CSettings &s) {
    return (s.*Member)[I];
}
template <auto Member> std::string &Single(CSettings &s) {
    return s.*Member;
}

constexpr auto S = &CSettings::m_strS;
constexpr auto W = &CSettings::m_strW;
constexpr auto P = &CSettings::m_strP;
constexpr auto D = &CSettings::m_strD;

// The user's symbols in the order they are read: each piece symbol with its name, then each position marker
// with its movement marker. "Name" is handled apart, as its default is computed and its section differs.
const StringValue STRING_VALUES[] = {
    {"S0", Element<S, 0>, "R"},
    {"W0", Element<W, 0>, "Cart"},
    {"S1", Element<S, 1>, "C"},
    {"W1", Element<W, 1>, "Cannon"},
    {"S2", Element<S, 2>, "K"},
    {"W2", Element<W, 2>, "Knight"},
    {"S3", Element<S, 3>, "S"},
    {"W3", Element<W, 3>, "Soldier"},
    {"S4", Element<S, 4>, "B"},
    {"W4", Element<W, 4>, "Elephant"},
    {"S5", Element<S, 5>, "E"},
    {"W5", Element<W, 5>, "Bishop"},
    {"S6", Element<S, 6>, "G"},
    {"W6", Element<W, 6>, "General"},
    {"P0", Element<P, 0>, "+"},
    {"D0", Element<D, 0>, "+"},
    {"P1", Element<P, 1>, "."},
    {"D1", Element<D, 1>, "="},
    {"P2", Element<P, 2>, "-"},
    {"D2", Element<D, 2>, "-"},
    {"RFoN", Single<&CSettings::m_strRFoN>, "Arial"},
    {"AbBm", Single<&CSettings::m_strAbBm>, ""},
    {"Auth", Single<&CSettings::m_strAuth>, ""},
};

int Bring(int value, int def, const Range &range) {
    if (value < range.min) return range.below == Past::Clamp ? range.min : def;
    if (value > range.max) return range.above == Past::Clamp ? range.max : def;
    return value;
}

template <std::size_t N> std::string At(const std::array<std::string, N> &strings, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? strings[static_cast<std::size_t>(i)] : std::string();
}

} // namespace

NotationOptions CSettings::Notation() const {
    NotationOptions notation;
    notation.kind = m_nNota;
    notation.system = m_nNoSy;
    notation.setupSystem = m_nLang;
    notation.pieceSymbols = m_strS;
    notation.positionMarkers = m_strP;
    notation.movementMarkers = m_strD;
    return notation;
}

EngineOptions CSettings::Engine() const {
    EngineOptions engine;
    engine.autoHash = m_nHash;
    engine.hashMegabytes = m_nHSz;
    engine.levelMode = m_nLimM;
    engine.timeLimit = m_nLimT;
    engine.depthLimit = m_nLimD;
    engine.includeTime = m_nIncT;
    engine.useBook = m_nOpBk;
    engine.bookRandom = m_nOpBR;
    engine.bookWeighted = m_nOpBB;
    engine.analysisTimeLimited = m_nAnLT;
    engine.analysisDepthLimited = m_nAnLD;
    engine.analysisTime = m_nAnTi;
    engine.analysisDepth = m_nAnDe;
    engine.log = m_nLog;
    engine.logAppend = m_nLogA;
    engine.spy = m_nSpy;
    engine.coach = m_nCoa;
    engine.notation = Notation();
    return engine;
}

GameOptions CSettings::Game() const {
    GameOptions game;
    game.engine = Engine();
    game.moveGuide = m_nMGui;
    game.guideOpening = m_nMGOp;
    game.guideCaptures = m_nMGCa;
    game.ponder = m_nPond;
    game.threadPriority = m_nThPr;
    game.newGamePlayers = m_nPlBH;
    game.swapPlayers = m_nFPla;
    game.analysisComments = m_nAnCo;
    game.analysisText = m_nAnTx;
    return game;
}

void CSettings::LoadAll(const kes::IProfile &profile) {
    SetDefaults();
    Load(profile);
}

void CSettings::SetDefaults() {
    for (const IntValue &v : INT_VALUES)
        this->*v.member = v.def;
    for (const StringValue &v : STRING_VALUES)
        v.get(*this) = v.def;
    m_strName = GetDefaultDatabasePath();
    m_nRePa = REPA_DEFAULT;
}

void CSettings::Load(const kes::IProfile &profile) {
    for (const IntValue &v : INT_VALUES) {
        int &value = this->*v.member;
        value = Bring(profile.GetInt(GENERAL, v.key, value), v.def, v.range);
    }
    for (const StringValue &v : STRING_VALUES) {
        std::string &value = v.get(*this);
        value = profile.GetString(GENERAL, v.key, value);
    }
    m_strName = profile.GetString(DB, NAME, m_strName);
    m_nRePa = Bring(profile.GetInt(GENERAL, REPA, m_nRePa), REPA_DEFAULT, REPA_RANGE);
}

bool CSettings::Save(kes::IProfile &profile) {
    bool ok = true;
    for (const IntValue &v : INT_VALUES)
        ok = profile.WriteInt(GENERAL, v.key, this->*v.member) && ok;
    for (const StringValue &v : STRING_VALUES)
        ok = profile.WriteString(GENERAL, v.key, v.get(*this)) && ok;
    // The default database is stored as no value, so that it follows the documents folder (one that did not exist
    // yet gave a database beside it); a path chosen, and none (the database closed), are stored as they are.
    if (!m_strName.empty() && m_strName == GetDefaultDatabasePath())
        ok = profile.Remove(DB, NAME) && ok;
    else
        ok = profile.WriteString(DB, NAME, m_strName) && ok;
    if (m_nRePa > 0) --m_nRePa;
    return profile.WriteInt(GENERAL, REPA, m_nRePa) && ok;
}

std::string CSettings::GetDefaultDatabasePath() const {
    if (documentsFolder.empty()) return {};
    return kes::Utf8OfPath(kes::PathFromUtf8(documentsFolder) / "VuverizUV" / "MasterGames.gdb");
}

std::string CSettings::GetUserPieceSymbol(int i) const {
    return At(m_strS, i);
}
std::string CSettings::GetUserPositionMarker(int i) const {
    return At(m_strP, i);
}
std::string CSettings::GetUserMovementMarker(int i) const {
    return At(m_strD, i);
}
