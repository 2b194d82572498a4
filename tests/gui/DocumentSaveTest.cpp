// Saving Kes's document: a game taken only in part is not saved silently over its file, and one game of a file
// of several goes back into its place.
#include "app/KesDoc.h"
#include "controls/SelectGameDlg.h"
#include "game/GameFile.h"
#include "platform/wx/MessageBox.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string GAME_ONE = "FORMAT WXF\nRED one\nSTART{ 1. C2.5 H8+7 }END";
const std::string GAME_TWO = "FORMAT WXF\nRED two\nSTART{ 1. C8.5 H2+3 }END";
const std::string GAME_THREE = "FORMAT WXF\nRED three\nSTART{ 1. P7+1 }END";
// Three games as a user's collection might hold them: blank lines, a comment line, no line break at the end.
const std::string THREE_GAMES = GAME_ONE + "\n\n" + GAME_TWO + "\n# the third\n" + GAME_THREE;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteAll(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

class DocumentSaveTest : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        modal.AnswerDialogs([this](wxDialog &dialog) {
            if (auto *choice = dynamic_cast<CSelectGameDlg *>(&dialog)) {
                choice->SetNumber(chosenGame);
                return wxID_OK;
            }
            if (auto *file = dynamic_cast<wxFileDialog *>(&dialog)) {
                ++saveAsShown;
                offeredName = file->GetFilename();
                offeredFolder = file->GetDirectory();
                overwritePrompt = file->HasFlag(wxFD_OVERWRITE_PROMPT);
                return wxID_CANCEL;
            }
            return wxID_CANCEL;
        });
    }
    int Answer(const wxString &text, const wxString &caption, long style) override {
        if (caption == "Error parsing game") return parseErrorAnswer;
        if (text.Contains("no longer holds")) return movedGameAnswer;
        if (text.Contains("is read-only")) return readOnlyAnswer;
        return KesFrameFixture::Answer(text, caption, style);
    }
    // The games of a file as the reader reads them: the red player's name and the number of moves.
    static std::string GameOf(const std::string &text, int index) {
        CGameFile file;
        if (!file.ParseText(text, index, false)) return "none";
        return file.header.name[1] + " " + std::to_string(file.moveCount);
    }

    int chosenGame = 2;
    int parseErrorAnswer = wxCANCEL;
    // The answer to "the file no longer holds the game": wxYES Save As, wxNO append, wxCANCEL.
    int movedGameAnswer = wxCANCEL;
    // The answer to "the file is read-only: Save As?".
    int readOnlyAnswer = wxNO;
    int saveAsShown = 0;
    wxString offeredName;
    wxString offeredFolder;
    bool overwritePrompt = false;
};

} // namespace

TEST_F(DocumentSaveTest, OneGameOfSeveralIsSavedInItsPlace) {
    const std::string path = TempFile("three.ccf");
    WriteAll(path, THREE_GAMES);
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760), path));
    EXPECT_EQ(Doc().GameIndexInFile(), 1);
    EXPECT_EQ(Game().header.name[1], "two");

    // Saved without a change: the other games keep every byte.
    ASSERT_TRUE(Doc().Save());
    std::string saved = ReadAll(path);
    EXPECT_EQ(saved.substr(0, GAME_ONE.size() + 2), GAME_ONE + "\n\n");
    EXPECT_EQ(saved.substr(saved.size() - GAME_THREE.size() - 13), "\n# the third\n" + GAME_THREE);
    EXPECT_EQ(saveAsShown, 0);

    // Game 2 changed and saved again: all three read back, game 2 with its new move and name.
    Game().header.name[1] = "two, changed";
    Game().MakeMove(MakeMoveCode(9 * 9 + 0, 8 * 9 + 0), 0);
    ASSERT_TRUE(Doc().Save());
    saved = ReadAll(path);
    EXPECT_EQ(GameOf(saved, 0), "one 2");
    EXPECT_EQ(GameOf(saved, 1), "two, changed 3");
    EXPECT_EQ(GameOf(saved, 2), "three 1");
    EXPECT_EQ(saved.substr(saved.size() - GAME_THREE.size() - 13), "\n# the third\n" + GAME_THREE);
    EXPECT_EQ(FindGameRanges(saved).size(), 3u);

    // Save As writes the one game to the new file, which is then the document's file.
    const std::string other = TempFile("one-game.ccf");
    ASSERT_TRUE(Doc().SaveFile(other));
    EXPECT_EQ(FindGameRanges(ReadAll(other)).size(), 1u);
    EXPECT_EQ(GameOf(ReadAll(other), 0), "two, changed 3");
    EXPECT_EQ(Doc().GameIndexInFile(), -1);
    EXPECT_EQ(ReadAll(path), saved) << "the file of three games is left alone";
}

TEST_F(DocumentSaveTest, AGameChangedOnDiskIsNotWrittenOverAnother) {
    const std::string path = TempFile("shrunk.ccf");
    WriteAll(path, THREE_GAMES);
    chosenGame = 3;
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760), path));
    EXPECT_EQ(Doc().GameIndexInFile(), 2);
    // Another program left only two games in the file.
    const std::string shrunk = GAME_ONE + "\n" + GAME_TWO + "\n";
    WriteAll(path, shrunk);
    messages.clear();
    EXPECT_FALSE(Doc().Save());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no longer holds game 3"), wxString::npos) << messages[0];
    EXPECT_EQ(ReadAll(path), shrunk);
}

// A paste or a Game Edit text with an illegal move asks "Error parsing game" first; Cancel keeps the game. A
// game taken in part goes through Save As, which offers the file's name and asks before overwriting.
TEST_F(DocumentSaveTest, AGameTakenInPartIsNotSavedSilentlyOverItsFile) {
    const std::string path = TempFile("whole.ccf");
    const std::string whole = "FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. h0g2 i9h9\n}END\n";
    WriteAll(path, whole);
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760), path));
    ASSERT_EQ(Game().currentEntry, 4);
    EXPECT_FALSE(Doc().IsTakenInPart());

    const std::string illegal = "FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. a0a5 b9c7\n}END\n";
    messages.clear();
    EXPECT_FALSE(Doc().LoadGameText(illegal));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error parsing game: There are some errors when parsing the game\nDo you want to "
                           "continue?\n(Kesto stops parsing when the first error occurse)");
    EXPECT_EQ(Game().currentEntry, 4);
    EXPECT_FALSE(Doc().IsModified());

    parseErrorAnswer = wxOK;
    messages.clear();
    EXPECT_TRUE(Doc().LoadGameText(illegal));
    EXPECT_EQ(messages.size(), 1u) << "the question, and no second box about the same move";
    EXPECT_EQ(Game().currentEntry, 2);
    EXPECT_TRUE(Doc().IsTakenInPart());

    // Save: the Save As dialog with the old name; cancelled, the file stays whole.
    EXPECT_FALSE(Doc().Save());
    EXPECT_EQ(saveAsShown, 1);
    EXPECT_EQ(offeredName, wxFileName(path).GetFullName());
    EXPECT_EQ(offeredFolder, wxFileName(path).GetPath());
    EXPECT_TRUE(overwritePrompt);
    EXPECT_EQ(ReadAll(path), whole);

    // Saved under a new name (what Save As does on OK), the game is the document's whole game there: the next
    // Save writes it directly.
    const std::string other = TempFile("part.ccf");
    ASSERT_TRUE(Doc().SaveFile(other));
    EXPECT_FALSE(Doc().IsTakenInPart());
    EXPECT_EQ(GameOf(ReadAll(other), 0), " 2");
    ASSERT_TRUE(Doc().Save());
    EXPECT_EQ(saveAsShown, 1);
    EXPECT_EQ(ReadAll(path), whole);
}

// A file opened with "Error parsing game" answered OK is taken in part too; Cancel opens nothing and says no more.
TEST_F(DocumentSaveTest, AFileTakenInPartGoesThroughSaveAs) {
    const std::string path = TempFile("damaged.ccf");
    const std::string damaged = "FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. a0a5 b9c7\n}END\n";
    WriteAll(path, damaged);
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    messages.clear();
    EXPECT_FALSE(Doc().OpenFile(path));
    EXPECT_EQ(messages.size(), 1u) << "only the question";
    EXPECT_TRUE(Doc().GetFilename().empty());

    parseErrorAnswer = wxOK;
    ASSERT_TRUE(Doc().OpenFile(path));
    EXPECT_EQ(Game().currentEntry, 2);
    EXPECT_TRUE(Doc().IsTakenInPart());
    EXPECT_FALSE(Doc().Save());
    EXPECT_EQ(saveAsShown, 1);
    EXPECT_EQ(ReadAll(path), damaged);
}

// Games one after the other without "FORMAT" lines: Kes reads the first, and Save does not write it over the
// others; a single game with a line of its own after it is the whole file.
TEST_F(DocumentSaveTest, GamesWithoutFormatLinesAreNotSavedOverByTheFirst) {
    const struct {
        std::string text;
        bool part;
    } cases[] = {
        {"START{ 1. C2.5 H8+7 }END\n\nSTART{ 1. H2+3 }END\n", true},
        {GAME_ONE + "\nRED two\nSTART{ 1. C8.5 }END\n", true},
        {GAME_ONE + "\n# my best game, played in the club\n", false},
        {"START{ 1. C2.5 H8+7 }END\n", false},
    };
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    for (const auto &c : cases) {
        const std::string path = TempFile("batch.ccf");
        WriteAll(path, c.text);
        ASSERT_TRUE(Doc().OpenFile(path)) << c.text;
        EXPECT_GT(Game().currentEntry, 0) << c.text;
        EXPECT_EQ(Doc().IsTakenInPart(), c.part) << c.text;
        const int shown = saveAsShown;
        if (c.part) {
            EXPECT_FALSE(Doc().Save());
            EXPECT_EQ(saveAsShown, shown + 1) << c.text;
            EXPECT_EQ(ReadAll(path), c.text);
        }
    }
}

// A file of games Alpha, Beta, Gamma that begins with a byte-order mark, or whose first game has no "FORMAT" line:
// the game chosen is the one read, and saving it after a move replaces it alone.
TEST_F(DocumentSaveTest, EveryGameOfAFileWithAByteOrderMarkOrAGameWithoutFormatIsSavedInItsPlace) {
    const std::string alpha = "FORMAT WXF\nRED Alpha\nSTART{ 1. C2.5 H8+7 }END";
    const std::string beta = "FORMAT WXF\nRED Beta\nSTART{ 1. C8.5 H2+3 }END";
    const std::string gamma = "FORMAT WXF\nRED Gamma\nSTART{ 1. P7+1 P3+1 }END";
    const std::string texts[] = {
        "\xEF\xBB\xBF" + alpha + "\n" + beta + "\n" + gamma + "\n",
        "RED Alpha\nSTART{ 1. C2.5 H8+7 }END\n" + beta + "\n" + gamma + "\n",
    };
    const char *names[] = {"Alpha", "Beta", "Gamma"};
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    for (const std::string &text : texts) {
        for (int chosen = 1; chosen <= 3; ++chosen) {
            const std::string path = TempFile("bom-or-no-format.ccf");
            WriteAll(path, text);
            chosenGame = chosen;
            ASSERT_TRUE(Doc().OpenFile(path));
            EXPECT_EQ(Game().header.name[1], names[chosen - 1]) << text;
            EXPECT_EQ(Doc().GameIndexInFile(), chosen - 1);
            EXPECT_FALSE(Doc().IsTakenInPart());
            // One more move: the red rook a0-a1.
            ASSERT_TRUE(Game().MakeMove(MakeMoveCode(9 * 9 + 0, 8 * 9 + 0), 0));
            Doc().Modify(true);
            messages.clear();
            ASSERT_TRUE(Doc().Save()) << text;
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(saveAsShown, 0);
            const std::string saved = ReadAll(path);
            ASSERT_EQ(FindGameRanges(saved).size(), 3u) << saved;
            for (int index = 0; index < 3; ++index)
                EXPECT_EQ(GameOf(saved, index), std::string(names[index]) + (index == chosen - 1 ? " 3" : " 2"))
                    << "chose " << chosen << " in\n"
                    << saved;
            // The games not chosen keep every byte, and so does the byte-order mark.
            EXPECT_EQ(saved.find(beta) != std::string::npos, chosen != 2) << saved;
            EXPECT_EQ(saved.find(gamma) != std::string::npos, chosen != 3) << saved;
            EXPECT_EQ(saved.starts_with("\xEF\xBB\xBF"), text.starts_with("\xEF\xBB\xBF"));
        }
    }
}

// Another program changed the file between Open and Save: the save does not guess where the game went. It asks,
// and writes nothing unless told to append the game, which then stays the document's game in the file.
TEST_F(DocumentSaveTest, AGameMovedInItsFileSinceOpenIsNotGuessedAt) {
    const std::string inserted = "FORMAT WXF\nRED inserted\nSTART{ 1. P3+1 }END";
    const std::string changes[] = {
        inserted + "\n" + THREE_GAMES,
        GAME_TWO + "\n" + GAME_ONE + "\n" + GAME_THREE + "\n",
        GAME_ONE + "\n\nFORMAT WXF\nRED two\nSTART{ 1. C8.5 H2+3 2. R1.2 }END\n# the third\n" + GAME_THREE,
    };
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    for (const std::string &changed : changes) {
        const std::string path = TempFile("changed.ccf");
        WriteAll(path, THREE_GAMES);
        chosenGame = 2;
        ASSERT_TRUE(Doc().OpenFile(path));
        ASSERT_EQ(Game().header.name[1], "two");
        ASSERT_TRUE(Game().MakeMove(MakeMoveCode(9 * 9 + 0, 8 * 9 + 0), 0));
        Doc().Modify(true);
        WriteAll(path, changed);

        // Cancel, and Save As cancelled: nothing is written.
        for (const int answer : {wxCANCEL, wxYES}) {
            movedGameAnswer = answer;
            messages.clear();
            const int shown = saveAsShown;
            EXPECT_FALSE(Doc().Save());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("no longer holds game 2"), wxString::npos) << messages[0];
            EXPECT_EQ(saveAsShown, shown + (answer == wxYES ? 1 : 0));
            EXPECT_EQ(ReadAll(path), changed);
            EXPECT_TRUE(Doc().IsModified());
        }

        // Append: every game of the changed file stays, and the game comes after them.
        movedGameAnswer = wxNO;
        ASSERT_TRUE(Doc().Save());
        const std::string appended = ReadAll(path);
        ASSERT_TRUE(appended.starts_with(changed + "\n")) << appended;
        const size_t games = FindGameRanges(changed).size();
        ASSERT_EQ(FindGameRanges(appended).size(), games + 1);
        EXPECT_EQ(GameOf(appended, static_cast<int>(games)), "two 3");
        EXPECT_FALSE(Doc().IsModified());

        // The next Save replaces the appended game, without a question.
        Game().header.name[1] = "two, again";
        Doc().Modify(true);
        messages.clear();
        ASSERT_TRUE(Doc().Save());
        EXPECT_TRUE(messages.empty());
        const std::string again = ReadAll(path);
        EXPECT_TRUE(again.starts_with(changed + "\n"));
        EXPECT_EQ(GameOf(again, static_cast<int>(games)), "two, again 3");
    }
}

namespace {

// CR_LF_KES_APPENDED: a CR LF file that Kes appended to, as KES_APPENDED.
enum class OnDisk {
    UNCHANGED,
    OTHER_PROGRAM_APPENDED,
    KES_APPENDED,
    SYMBOLIC_LINK,
    READ_ONLY,
    CR_LF,
    CR_LF_KES_APPENDED
};

std::string WithCrLf(const std::string &text) {
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

unsigned ModeOf(const std::filesystem::path &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// Every document save keeps what its file held: the game opened as a file's only game or as game 2 of 3 is
// changed (RED "mine", one more move) and saved with the file as it stands. Each row names what the file holds
// afterwards, game by game (the red player and the number of moves).
TEST_F(DocumentSaveTest, EverySaveKeepsTheGamesItsFileHeld) {
    const std::string others = "FORMAT WXF\nRED x\nSTART{ 1. P7+1 }END\nFORMAT WXF\nRED y\nSTART{ 1. P3+1 }END\n";
    const struct {
        int chosen; // 0: the file's only game
        OnDisk disk;
        std::vector<std::string> games;
    } rows[] = {
        {0, OnDisk::UNCHANGED, {"mine 3"}},
        {0, OnDisk::OTHER_PROGRAM_APPENDED, {"one 2", "x 1", "y 1", "mine 3"}},
        {0, OnDisk::KES_APPENDED, {"one 2", "mine 4"}},
        {0, OnDisk::SYMBOLIC_LINK, {"mine 3"}},
        {0, OnDisk::READ_ONLY, {"one 2"}},
        {0, OnDisk::CR_LF, {"mine 3"}},
        {0, OnDisk::CR_LF_KES_APPENDED, {"one 2", "mine 4"}},
        {2, OnDisk::UNCHANGED, {"one 2", "mine 3", "three 1"}},
        {2, OnDisk::OTHER_PROGRAM_APPENDED, {"one 2", "mine 3", "three 1", "x 1", "y 1"}},
        {2, OnDisk::KES_APPENDED, {"one 2", "two 2", "three 1", "mine 4"}},
        {2, OnDisk::SYMBOLIC_LINK, {"one 2", "mine 3", "three 1"}},
        {2, OnDisk::READ_ONLY, {"one 2", "two 2", "three 1"}},
        {2, OnDisk::CR_LF, {"one 2", "mine 3", "three 1"}},
        {2, OnDisk::CR_LF_KES_APPENDED, {"one 2", "two 2", "three 1", "mine 4"}},
    };
    const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("kes-gui-saves-" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } temporary;
    const std::filesystem::path &folder = temporary.path;
    ASSERT_TRUE(OpenFrame(wxSize(1000, 760)));
    for (const auto &row : rows) {
        const std::string what = "row " + std::to_string(&row - rows);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / "games.ccf";
        // The file the games are in: the path itself, or the file a link in another folder names.
        std::filesystem::path real = path;
        std::string text = row.chosen == 0 ? GAME_ONE + "\n" : THREE_GAMES + "\n";
        const bool crLf = row.disk == OnDisk::CR_LF || row.disk == OnDisk::CR_LF_KES_APPENDED;
        if (crLf) text = WithCrLf(text);
        if (row.disk == OnDisk::SYMBOLIC_LINK) {
            std::filesystem::create_directories(folder / "real");
            real = folder / "real" / "kept.ccf";
            std::filesystem::create_symlink("real/kept.ccf", path);
        }
        WriteAll(real.string(), text);
        ::chmod(real.c_str(), 0640);

        chosenGame = row.chosen;
        ASSERT_TRUE(Doc().OpenFile(path.string())) << what;
        ASSERT_EQ(Game().header.name[1], row.chosen == 0 ? "one" : "two") << what;
        Game().header.name[1] = "mine";
        ASSERT_TRUE(Game().MakeMove(MakeMoveCode(9 * 9 + 0, 8 * 9 + 0), 0)) << what;
        Doc().Modify(true);

        switch (row.disk) {
        case OnDisk::OTHER_PROGRAM_APPENDED:
            std::ofstream(path, std::ios::binary | std::ios::app) << others;
            break;
        case OnDisk::KES_APPENDED:
        case OnDisk::CR_LF_KES_APPENDED:
            // File > Append into the document's own file, then one more move (black's rook a9-a8).
            ASSERT_TRUE(Doc().AppendGameToFile(path.string())) << what;
            ASSERT_TRUE(Game().MakeMove(MakeMoveCode(0, 9), 0)) << what;
            Doc().Modify(true);
            break;
        case OnDisk::READ_ONLY:
            ::chmod(real.c_str(), 0444);
            break;
        default:
            break;
        }
        const std::string before = ReadAll(real.string());
        movedGameAnswer = wxNO; // append
        readOnlyAnswer = wxYES; // Save As, cancelled
        const int shown = saveAsShown;
        messages.clear();

        const bool saved = Doc().Save();
        const std::string after = ReadAll(real.string());
        std::vector<std::string> games;
        for (std::size_t i = 0; i < FindGameRanges(after).size(); ++i)
            games.push_back(GameOf(after, static_cast<int>(i)));
        EXPECT_EQ(games, row.games) << what << "\n" << after;

        const bool asked = row.chosen == 0 && row.disk == OnDisk::OTHER_PROGRAM_APPENDED;
        const bool readOnly = row.disk == OnDisk::READ_ONLY;
        EXPECT_EQ(saved, !readOnly) << what;
        EXPECT_EQ(messages.size(), asked || readOnly ? 1u : 0u) << what;
        if (readOnly) {
            ASSERT_FALSE(messages.empty());
            EXPECT_TRUE(messages[0].Contains(path.string())) << messages[0];
            EXPECT_EQ(saveAsShown, shown + 1) << "Save As is offered";
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(ModeOf(real), readOnly ? 0444u : 0640u) << what;
        EXPECT_EQ(std::filesystem::is_symlink(path), row.disk == OnDisk::SYMBOLIC_LINK) << what;
        // The file's own line ends: no bare line feed in a CR LF file.
        if (crLf) {
            for (std::size_t i = after.find('\n'); i != std::string::npos; i = after.find('\n', i + 1))
                ASSERT_TRUE(i > 0 && after[i - 1] == '\r') << what << " bare LF at " << i << "\n" << after;
        }

        // Saved again unchanged, the file reads the same: the document knows its game's place.
        if (!readOnly) {
            messages.clear();
            ASSERT_TRUE(Doc().Save()) << what;
            EXPECT_TRUE(messages.empty()) << what;
            EXPECT_EQ(ReadAll(real.string()), after) << what;
        }
        Doc().Modify(false);
    }
}
