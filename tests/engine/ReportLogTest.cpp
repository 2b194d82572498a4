/*
 * Checks that CReportLog writes its banner just before the first line it actually writes, and that
 * it either empties the earlier file or keeps it depending on the append flag. It also checks that
 * a line is skipped when logging is off or the text is empty, and that a line is dropped quietly
 * when the file cannot be opened. Each test gets its own temporary folder, named from the test
 * run's random seed and the test's name, and removed both before and after the test. The log gets
 * a fixed clock function, so the banner can be compared exactly.
 */
#include "engine/ReportLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode so the expected strings' line endings are compared byte for byte as
// written.
std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReportLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kes-reportlog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears what an earlier run left behind if it stopped before TearDown.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder / "log.txt";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::time_t Noon() {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 1;
        t.tm_mday = 5;
        t.tm_hour = 13;
        t.tm_min = 7;
        // A value of -1 lets mktime decide on daylight saving, so the banner shows the clock
        // reading set here.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    std::filesystem::path folder;
    std::filesystem::path path;
};

} // namespace

TEST_F(ReportLogTest, BannerUsesFullEnglishNamesAndA24HourClock) {
    EXPECT_EQ(CReportLog::Banner(Noon()), "\n\n<<<<<<<< Monday, 05 February 2024 13:07 >>>>>>>>\n\n");
}

TEST_F(ReportLogTest, FirstWriteEmptiesTheOldFileAndAddsTheBannerOnce) {
    std::ofstream(path, std::ios::binary) << "old run\n";
    CReportLog log(path, Noon);
    // The first Write replaces the old content because append is false; the second Write adds no
    // second banner.
    log.Write("first", true, false);
    log.Write("second", true, false);
    EXPECT_EQ(ReadFile(path), CReportLog::Banner(Noon()) + "first\nsecond\n");
}

TEST_F(ReportLogTest, AppendKeepsTheOldFile) {
    std::ofstream(path, std::ios::binary) << "old run\n";
    CReportLog log(path, Noon);
    log.Write("first", true, true);
    EXPECT_EQ(ReadFile(path), "old run\n" + CReportLog::Banner(Noon()) + "first\n");
}

TEST_F(ReportLogTest, NothingIsWrittenWithLogOffOrForAnEmptyLine) {
    std::ofstream(path, std::ios::binary) << "old run\n";
    CReportLog log(path, Noon);
    log.Write("ignored", false, false);
    log.Write("", true, false);
    // Neither call touched the file, so no banner was written yet.
    EXPECT_EQ(ReadFile(path), "old run\n");
    // The banner still comes before the first line actually written.
    log.Write("line", true, false);
    EXPECT_EQ(ReadFile(path), CReportLog::Banner(Noon()) + "line\n");
}

TEST_F(ReportLogTest, AnUnwritableFileLosesTheLineWithoutHarm) {
    CReportLog log(folder / "missing" / "log.txt", Noon);
    log.Write("lost", true, false);
    // Write creates no folder for its file, and the line is simply lost.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
