#pragma once

#include "engine/EngineOptions.h"
#include "engine/NotationOptions.h"
#include "game/GameOptions.h"
#include "platform/Profile.h"

#include <array>
#include <string>

// The settings of Kes. Every value is the public member named after its profile key ("LimT" is m_nLimT, "RFoN"
// is m_strRFoN, "S0".."S6" are m_strS[0..6]); all live in the profile section "General" but "Name", which lives
// in "DB". Integers (flags, enumerations, counts and colours as 0x00BBGGRR) are 32-bit.
//
// Kes owns one settings object (CKesApp) and its document hands the game, through it the engine, and the board
// drawer the options they read (Game and Engine below, KesBoardLook), copies made again whenever the settings
// change. Making a settings object touches nothing else: a default-made one holds zeros until SetDefaults or
// LoadAll.
class CSettings {
public:
    CSettings() = default;
    CSettings(const CSettings &other) = default;
    CSettings &operator=(const CSettings &other) = default;
    virtual ~CSettings() = default;

    // The options of the engine, the notation and the game, filled from these settings.
    EngineOptions Engine() const;
    NotationOptions Notation() const;
    GameOptions Game() const;

    // Defaults first, then the profile.
    void LoadAll(const kes::IProfile &profile);
    void SetDefaults();
    // Reads every value; a missing or unreadable entry keeps the value in hand, one out of range is brought
    // into range (see Settings.cpp for the rule of each value).
    void Load(const kes::IProfile &profile);
    // Writes every value; "RePa", when above 0, is first lowered by one, here and in the profile. "Name" is
    // removed while it holds the default database path, which is found again at the next start. Answers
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
