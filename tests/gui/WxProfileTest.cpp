/*
 * Tests a settings profile kept in a file named "<vendor>/<name>.conf" under XDG_CONFIG_HOME, with
 * the in-memory profile as the reference. The fixture gives each test its own empty config folder,
 * and most tests write through one WxProfile and read through a fresh one, so a value only counts
 * once it has reached the file. The cases cover the file's place, a full settings round trip,
 * removed entries, hand-edited values, binary values and reporting a save that fails at exit.
 */
#include "app/KesApp.h"
#include "app/model/Settings.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/WxProfile.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using kes::MemoryProfile;
using kes::WxProfile;

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the life of the test.
class WxProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name both go into the folder's name, so parallel runs and
        // different tests do not share a folder.
        folder =
            std::filesystem::temp_directory_path() / ("kes-profile-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name may have left, so
        // every test starts from an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Both the old value and whether it existed are kept, so TearDown can restore the
        // variable, or unset it rather than leave it empty when there was none.
        hadOld = wxGetEnv("XDG_CONFIG_HOME", &old);
        wxSetEnv("XDG_CONFIG_HOME", folder.string());
    }
    void TearDown() override {
        if (hadOld)
            wxSetEnv("XDG_CONFIG_HOME", old);
        else
            wxUnsetEnv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(folder);
    }
    // Vendor "Halvard" and name "KESTO" are what a default-constructed WxProfile writes to, as the
    // tests that save through WxProfile() and then read this path rely on.
    std::filesystem::path KestoFile() const { return folder / "Halvard" / "KESTO.conf"; }
    void WriteKestoFile(const std::string &text) const {
        std::filesystem::create_directories(KestoFile().parent_path());
        std::ofstream(KestoFile()) << text;
    }

    std::filesystem::path folder;
    wxString old;
    bool hadOld = false;
};

// Equal sizes plus every expected entry being found with an equal value means actual holds no
// extra keys. An ASSERT failure here leaves only this helper, not the calling test.
void ExpectSameEntries(const MemoryProfile &expected, const MemoryProfile &actual) {
    EXPECT_EQ(expected.Size(), actual.Size());
    for (const auto &[key, value] : expected.Entries()) {
        const auto *found = actual.Find(key.first, key.second);
        ASSERT_NE(found, nullptr) << key.first << "/" << key.second;
        EXPECT_TRUE(*found == value) << key.first << "/" << key.second;
    }
}

} // namespace

TEST_F(WxProfileTest, TheFileLivesInTheXdgConfigFolder) {
    EXPECT_EQ(WxProfile::FilePath("Halvard", "KESTO"), wxString(KestoFile().string()));
    { WxProfile("Halvard", "LUMO").WriteString("DB", "Name", "/x.gdb"); }
    EXPECT_TRUE(std::filesystem::exists(folder / "Halvard" / "LUMO.conf"));
    EXPECT_FALSE(std::filesystem::exists(KestoFile()));

    wxSetEnv("XDG_CONFIG_HOME", "relative/folder"); // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(WxProfile::FilePath("Halvard", "KESTO"),
              wxFileName(wxGetHomeDir() + "/.config/Halvard", "KESTO.conf").GetFullPath());
}

TEST_F(WxProfileTest, SettingsSavedToTheFileAreFoundAgainByAFreshObject) {
    CSettings changed;
    changed.SetDocumentsFolder("/home/user/Documents");
    changed.LoadAll(MemoryProfile());
    changed.m_nAbSGC = 0x123456;
    changed.m_nLimT = 90;
    changed.m_nNoSy = 5;
    changed.m_nRePa = 2;
    changed.m_nAbBk = -1;
    // Leading and trailing blanks, '#', ';', '=', quotes and a backslash are characters a
    // line-based file could take as comments, separators or escapes. The round trip checks that
    // they come back unchanged.
    changed.m_strS = {" R", "C ", "#", ";", "a=b", "\"q\"", "\\"};
    changed.m_strAuth = "$HOME and \xe7\x8e\x8b"; // no variable expansion; UTF-8 kept
    changed.m_strAbBm = "";
    changed.m_strName = "/data/My Games/db.gdb";
    {
        WxProfile profile;
        ASSERT_TRUE(changed.Save(profile));
    }
    ASSERT_TRUE(std::filesystem::exists(KestoFile()));
    std::ifstream in(KestoFile());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[General]"), std::string::npos);
    EXPECT_NE(text.find("LimT=90\n"), std::string::npos);
    EXPECT_NE(text.find("[DB]\nName=/data/My Games/db.gdb\n"), std::string::npos) << text;

    CSettings reloaded;
    {
        const WxProfile profile;
        reloaded.LoadAll(profile);
    }
    // Saving both objects into memory profiles compares every saved setting, not just the fields
    // assigned above.
    MemoryProfile expected, actual;
    changed.Save(expected);
    reloaded.Save(actual);
    ExpectSameEntries(expected, actual);
    EXPECT_EQ(reloaded.m_nRePa, 0); // 2 stored as 1, lowered again by the second save
    EXPECT_EQ(reloaded.GetUserPieceSymbol(0), " R");
    EXPECT_EQ(reloaded.m_strAuth, "$HOME and \xe7\x8e\x8b");
}

// The default database is no entry of the file: a stored one goes, and a fresh start reads the default.
TEST_F(WxProfileTest, ARemovedEntryReadsAsItsDefault) {
    { EXPECT_TRUE(WxProfile().WriteString("DB", "Name", "/home/user/VuverizUV/MasterGames.gdb")); }
    CSettings settings;
    settings.SetDocumentsFolder("/home/user");
    {
        WxProfile profile;
        settings.LoadAll(profile);
        ASSERT_TRUE(settings.Save(profile));
        EXPECT_TRUE(profile.Remove("DB", "Name")) << "a missing entry is removed already";
    }
    std::ifstream in(KestoFile());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The leading newline matches only a key that is exactly "Name" at the start of a line, not
    // one such as "AuthName" that merely ends in it.
    EXPECT_EQ(text.find("\nName="), std::string::npos) << text;
    EXPECT_EQ(WxProfile().GetString("DB", "Name", "default"), "default");
}

TEST_F(WxProfileTest, HandEditedValuesReadAsDefaultsOrBroughtIntoRange) {
    // Each line is damaged in its own way: not a number, too large, padded with blanks, negative,
    // zero, trailing letters, and a line with no '='.
    WriteKestoFile("[General]\n"
                   "Nota=abc\n"
                   "LimT=99999999999\n"
                   "LimD= 12 \n"
                   "RSty=-3\n"
                   "HSz=0\n"
                   "AbMat=12x\n"
                   "this line has no equals sign\n"
                   "S0=Q\n"
                   "[DB]\n"
                   "Name=/games/a.gdb\n");
    CSettings settings;
    {
        const WxProfile profile;
        settings.LoadAll(profile);
    }
    EXPECT_EQ(settings.m_nNota, 0);
    EXPECT_EQ(settings.m_nLimT, 10); // too big for 32 bits: not a number
    // Blanks around a number are accepted: " 12 " reads as 12.
    EXPECT_EQ(settings.m_nLimD, 12);
    EXPECT_EQ(settings.m_nRSty, 1);
    EXPECT_EQ(settings.m_nHSz, 0);
    EXPECT_EQ(settings.m_nAbMat, 9);
    // S0 and the [DB] entry after the line without '=' are still read, so that line is skipped
    // rather than ending the parse.
    EXPECT_EQ(settings.GetUserPieceSymbol(0), "Q");
    EXPECT_EQ(settings.GetDatabasePath(), "/games/a.gdb");
}

TEST_F(WxProfileTest, BinaryValuesRoundTripAndDamagedOnesReadAsMissing) {
    // Zero, high bytes, '=' and '\n' are bytes that would break a line-based text file if they
    // were written out raw.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 0xFE, 0xFF, '=', '\n'};
    {
        WxProfile profile;
        EXPECT_TRUE(profile.WriteBinary("WinState", "Bar0", bytes));
        // An empty value must read back as a present but empty vector, which is distinct from a
        // missing entry.
        EXPECT_TRUE(profile.WriteBinary("WinState", "Empty", {}));
        EXPECT_TRUE(profile.WriteString("WinState", "Text", "not base64!"));
        EXPECT_TRUE(profile.WriteInt("WinState", "Number", 7));
    }
    const WxProfile profile;
    EXPECT_EQ(profile.GetBinary("WinState", "Bar0"), bytes);
    ASSERT_TRUE(profile.GetBinary("WinState", "Empty").has_value());
    EXPECT_TRUE(profile.GetBinary("WinState", "Empty")->empty());
    // Text that does not decode as binary reads as no value, just like an absent entry.
    EXPECT_FALSE(profile.GetBinary("WinState", "Text").has_value());
    EXPECT_FALSE(profile.GetBinary("WinState", "Missing").has_value());
    EXPECT_EQ(profile.GetInt("WinState", "Number", 0), 7);
    EXPECT_EQ(profile.GetString("WinState", "Number", ""), "7"); // the file holds text
    // Text that is not a number gives the caller's default.
    EXPECT_EQ(profile.GetInt("WinState", "Text", -1), -1);
    EXPECT_EQ(profile.GetInt("WinState", "Missing", -2), -2);
}

// What Kes writes at exit: the settings and the recent files reach the file, and a file that cannot be written
// is told, not dropped without a word.
TEST_F(WxProfileTest, SavingAtExitSaysWhetherTheFileWasWritten) {
    CSettings settings;
    settings.SetDefaults();
    settings.m_nLimD = 7;
    wxFileHistory history(10);
    history.AddFileToHistory("/games/one.ccf");
    {
        WxProfile profile;
        EXPECT_TRUE(SaveKesProfile(settings, profile, history));
    }
    {
        WxProfile profile;
        EXPECT_EQ(profile.GetInt("General", "LimD", 0), 7);
        // Location reports the same path that the fixture's KestoFile computes.
        EXPECT_EQ(profile.Location(), wxString(KestoFile().string()));
    }
    // The file's place is taken by a folder: nothing can be written there.
    std::filesystem::remove(KestoFile());
    // A folder now stands at the file's path, so the save cannot write there and SaveKesProfile
    // must return false instead of failing silently.
    std::filesystem::create_directories(KestoFile());
    WxProfile profile;
    EXPECT_FALSE(SaveKesProfile(settings, profile, history));
}
