// The text database reader that holds only a window of its file: it reads the games that the reader of the
// whole text reads, in bounded memory, and says why it stops early.
#include "game/TextBatchReader.h"

#include "tests/database/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace database_test {

namespace {

// What a game read from a batch is: its WXF text, its error count and whether it had a move section.
std::string Summary(const CGameFile &file) {
    return file.GetWxfText() + "|errors " + std::to_string(file.errorCount) + "|moves " +
           std::to_string(file.moveSectionFound);
}

std::vector<std::string> WholeTextGames(const std::string &text) {
    std::vector<std::string> games;
    CGameFile file;
    if (!file.OpenBatchText(text)) return games;
    while (file.ParseNextGame())
        games.push_back(Summary(file));
    return games;
}

struct WindowRead {
    bool opened = false;
    std::vector<std::string> games;
    std::string error;
    std::size_t peak = 0;
};

WindowRead WindowGames(const fs::path &path, std::size_t chunk, std::size_t maxGame = GAME_FILE_MAX_BYTES) {
    WindowRead read;
    CTextBatchReader reader(chunk, maxGame);
    const GameFileResult opened = reader.Open(path);
    read.opened = opened.ok;
    read.error = opened.error;
    CGameFile file;
    while (read.opened && reader.Next(file))
        read.games.push_back(Summary(file));
    if (read.opened) read.error = reader.GetError();
    read.peak = reader.PeakWindowBytes();
    return read;
}

} // namespace

// Texts where a game's end, its move section or a comment lie beyond a small window: every window size
// reads the games of the whole text.
TEST(TextBatchReader, ReadsTheGamesOfTheWholeText) {
    const std::string a = "FORMAT WXF\nRED a\nSTART{ C2.5 }END\n";
    const std::string b = "FORMAT WXF\nRED b\nSTART{ 1. C8.5 H2+3 }END\n";
    const std::vector<std::pair<const char *, std::string>> texts = {
        {"three games", a + b + "RED c\nSETUP{ Ke0; ke9; Re1 }\nSTART{ R5.6 }END\n"},
        {"comment across games", "RED a\nSTART{ C2.5 /* note }END\nRED b\nSTART{ */ C8.5 }END\n" + b},
        {"comment never closed", a + "RED b\nSTART{ C8.5 /* open }END\n" + b + b},
        {"comment closed at once", a + "RED /*/ x */ START{ C8.5 }END\n" + b},
        {"game without a move section", "RED x\n}END\nRED y\n}END\n" + a + b},
        {"no move section at all", "RED x\n}END\nRED y\n}END\nRED z\n}END\n"},
        {"end word inside the header", "RED }END\nSTART{ C2.5 }END\n" + b},
        {"end word not whole", "RED a\nSTART{ C2.5 }ENDX C8.5 }END\n" + b},
        {"words run together", "RED a START{ C2.5 }ENDSTART{ C8.5 }END\n" + b},
        {"a zero byte ends the text", a + b + std::string(1, '\0') + b},
        {"ten bytes after the last game", a + b + "0123456789"},
        {"eleven bytes after the last game", a + b + "0123456789A"},
        {"line ends and cases", "format wxf\r\nred a\r\nstart{ c2.5 }end\r\n" + b},
        {"last game without an end", a + "RED b\nSTART{ C8.5 H2+3"},
    };
    ScratchFolder scratch;
    for (const auto &[name, text] : texts) {
        const fs::path path = scratch.Path() / "games.txt";
        WriteText(path, text);
        const std::vector<std::string> expected = WholeTextGames(text);
        ASSERT_FALSE(expected.empty()) << name;
        for (std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(40), CTextBatchReader::DEFAULT_CHUNK}) {
            const WindowRead read = WindowGames(path, chunk);
            EXPECT_TRUE(read.opened) << name;
            EXPECT_EQ(read.error, "") << name;
            EXPECT_EQ(read.games, expected) << name << ", window of " << chunk;
        }
    }
}

// A text many times larger than the window: the same games, while the window stays near its chunk size.
TEST(TextBatchReader, LargeTextInBoundedMemory) {
    std::string text;
    std::size_t longest = 0;
    for (uint32_t k = 0; k < 600; ++k) {
        const std::string game = RandomGameFile(k, 40).GetWxfText() + "\n\n";
        longest = std::max(longest, game.size());
        text += game;
    }
    ScratchFolder scratch;
    const fs::path path = scratch.Path() / "all.txt";
    WriteText(path, text);
    const std::size_t chunk = 4096;
    const WindowRead read = WindowGames(path, chunk, 64 * 1024);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.games.size(), 600u);
    EXPECT_EQ(read.games, WholeTextGames(text));
    EXPECT_LE(read.peak, 4 * chunk + 2 * longest) << "of a text of " << text.size() << " bytes";
}

TEST(TextBatchReader, SaysWhyItDoesNotReadOn) {
    ScratchFolder scratch;
    const std::string game = "FORMAT WXF\nRED a\nSTART{ C2.5 }END\n";
    const struct {
        const char *name;
        std::string text;
        std::size_t gamesRead;
        const char *error; // a part of the error; empty when all is read
    } cases[] = {
        {"a game longer than the bound", game + "RED b\nSTART{ " + std::string(5000, ' ') + "C8.5 }END\n" + game, 1,
         "longer than"},
        {"shorter than ten bytes", "START{ }", 0, "no text games"},
        {"binary", game + std::string(30, '\x01'), 0, "no text games"},
    };
    for (const auto &c : cases) {
        const fs::path path = scratch.Path() / "games.txt";
        WriteText(path, c.text);
        const WindowRead read = WindowGames(path, 64, 1024);
        EXPECT_EQ(read.games.size(), c.gamesRead) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    }
    const WindowRead missing = WindowGames(scratch.Path() / "missing.txt", 64);
    EXPECT_FALSE(missing.opened);
    EXPECT_NE(missing.error.find("Cannot open"), std::string::npos) << missing.error;
}

} // namespace database_test
