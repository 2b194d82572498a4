#pragma once

#include "platform/Profile.h"

#include <array>
#include <string>

// The bits of "LimM" (m_nLimM), the level mode: the limits of a search and the kind of game.
constexpr int LEVEL_TIME = 1;          // a time limit per move ("LimT")
constexpr int LEVEL_DEPTH = 2;         // a depth limit ("LimD")
constexpr int LEVEL_NORMAL = 4;        // a normal game
constexpr int LEVEL_TOURNAMENT = 8;    // a tournament game, of one of the kinds below
constexpr int LEVEL_BULLET = 16;       // 5 minutes a side
constexpr int LEVEL_BLITZ = 32;        // 15 minutes a side
constexpr int LEVEL_STANDARD = 64;     // 40 moves in 2 hours, 20 more in 1 hour, the rest in 30 minutes
constexpr int LEVEL_FOURTH_KIND = 128; // a kind that the options do not offer

// The settings of Kes. Every value is the public member named after its profile key ("LimT" is m_nLimT, "RFoN"
// is m_strRFoN, "S0".."S6" are m_strS[0..6]); all live in the profile section "General" but "Name", which lives
// in "DB". Integers (flags, enumerations, counts and colours as 0x00BBGGRR) are 32-bit.
//
// The constructor points g_pSettings at the object. A copy does not: copies are snapshots, such as the one a
// search takes when it starts, and are read on their own thread without touching the global object.
class CSettings {
public:
    CSettings();
    CSettings(const CSettings &other) = default;
    CSettings &operator=(const CSettings &other) = default;
    virtual ~CSettings();

    // Defaults first, then the profile.
    void LoadAll(const kes::IProfile &profile);
    void SetDefaults();
    // Reads every value; a missing or unreadable entry keeps the value in hand, one out of range is brought
    // into range (see Settings.cpp for the rule of each value).
    void Load(const kes::IProfile &profile);
    // Writes every value; "RePa", when above 0, is first lowered by one, here and in the profile. Answers
    // false when the profile refused a value.
    bool Save(kes::IProfile &profile);

    // The user's documents folder, which holds the default database; empty when the system cannot say.
    void SetDocumentsFolder(const std::string &folder) { documentsFolder = folder; }
    std::string GetDefaultDatabasePath() const;
    std::string GetDatabasePath() const { return m_strName; }

    // The i-th user piece symbol (0-6), position marker (0-2) or movement marker (0-2); empty out of range.
    std::string GetUserPieceSymbol(int i) const;
    std::string GetUserPositionMarker(int i) const;
    std::string GetUserMovementMarker(int i) const;

    std::string GetReportFontName() const { return m_strRFoN; }
    int GetReportFontSize() const { return m_nRFSz; }

    int m_nLang = 0;
    int m_nSnd = 0;
    int m_nNota = 0;
    int m_nNoSy = 0;
    int m_nRUse = 0;
    int m_nRSty = 0;
    int m_nReFi = 0;
    int m_nReAp = 0;
    int m_nMGui = 0;
    int m_nMGOp = 0;
    int m_nMGCa = 0;
    int m_nLimT = 0;
    int m_nLimD = 0;
    int m_nLimM = 0;
    int m_nIncT = 0;
    int m_nOpBk = 0;
    int m_nOpBR = 0;
    int m_nOpBB = 0;
    int m_nPond = 0;
    int m_nLog = 0;
    int m_nLogA = 0;
    int m_nFPla = 0;
    int m_nHash = 0;
    int m_nHSz = 0;
    int m_nThPr = 0;
    std::array<std::string, 7> m_strS; // user piece symbols by PieceType
    std::array<std::string, 7> m_strW; // user piece names by PieceType
    std::array<std::string, 3> m_strP; // user position markers: front, middle, rear
    std::array<std::string, 3> m_strD; // user movement markers: forward, sideways, backward
    int m_nPlBH = 0;
    std::string m_strRFoN;
    int m_nRFSz = 0;
    int m_nAbMat = 0;
    int m_nAbBk = 0;
    int m_nAbGC = 0;
    int m_nAbSGC = 0;
    std::string m_strAbBm;
    int m_nAbGr = 0;
    int m_nAPTy = 0;
    int m_nAPSz = 0;
    int m_nAPMa = 0;
    int m_nAPCo = 0;
    int m_nAPCR = 0;
    int m_nAPCB = 0;
    int m_nAPCS = 0;
    int m_nBgBm = 0;
    int m_nCaTx = 0;
    int m_nAbCoo = 0;
    int m_nAbRsz = 0;
    int m_nSpy = 0;
    int m_nCoa = 0;
    int m_nAnC = 0;
    int m_nAnLT = 0;
    int m_nAnLD = 0;
    int m_nAnCo = 0;
    int m_nAnTx = 0;
    int m_nAnTi = 0;
    int m_nAnDe = 0;
    int m_nChrtM = 0;
    int m_nChrtG = 0;
    int m_nPieM = 0;
    int m_nDckV = 0;
    int m_nDckT = 0;
    std::string m_strAuth;
    std::string m_strName;
    int m_nRePa = 0;

private:
    std::string documentsFolder;
};

extern CSettings *g_pSettings;
