// The text game reader: game choice, header, tokens with comments and remarks, notation recognition, start
// positions, batches and malformed files.
#include "GameFileSupport.h"
#include "game/TextBatchReader.h"
#include "tests/support/BoardSquares.h"
#include "tests/support/TestSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace gamefile_test {

namespace {

// The opening C2.5 H8+7 H2+3 R9.8 as moves.
const std::vector<MoveCode> OPENING = {M(7, 7, 7, 4), M(0, 7, 2, 6), M(9, 7, 7, 6), M(0, 8, 0, 7)};

std::vector<MoveCode> MovesOf(const CGameFile &file) {
    std::vector<MoveCode> out;
    for (int i = 0; i < file.moveCount; ++i)
        out.push_back(file.moves[i] & MOVE_MASK);
    return out;
}

std::string CommentOf(const CGameFile &file, int i) {
    return i < static_cast<int>(file.comments.size()) ? file.comments[i] : "";
}

std::filesystem::path WriteTemp(const std::string &name, const std::string &bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("kes_gamefile_" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

// Each case gives a bare move list with no header, the notation kind and symbol system the reader
// should detect from its tokens alone, and the moves it should produce; the same opening appears
// in three systems.
TEST(GameFileReader, BareListsInEachNotation) {
    struct Case {
        const char *text;
        int kind;
        int system;
        std::vector<MoveCode> moves;
    };
    const Case cases[] = {
        {"1. C2.5 H8+7 2. H2+3 R9.8", 0, 0, OPENING},
        {"1. C2=5 H8+7 2. H2+3 R9=8", 0, 1, OPENING},
        {"1. P2-5 M8.7 2. M2.3 X9-8", 0, 3, OPENING},
        {"1. h2e2 h9g7", 3, 0, {M(7, 7, 7, 4), M(0, 7, 2, 6)}},
        {"1. h2-e2 h9-g7", 3, 0, {M(7, 7, 7, 4), M(0, 7, 2, 6)}},
        {"Che2 Hg7", 1, 0, {M(7, 7, 7, 4), M(0, 7, 2, 6)}},
        {"1. Ch2e2 Hh9g7 2. Hh0g2", 3, 0, {M(7, 7, 7, 4), M(0, 7, 2, 6), M(9, 7, 7, 6)}},
    };
    for (const Case &c : cases) {
        CGameFile file;
        // The second argument is the game index (0, the first game) and the third turns preview
        // off; a result of 1 means a game was read.
        ASSERT_EQ(file.ParseText(c.text, 0, false), 1) << c.text;
        // A text with no header lines reads with formattedFlag 0, while HeaderLines expects 1 for
        // a text that opens with a FORMAT line.
        EXPECT_EQ(file.formattedFlag, 0) << c.text;
        EXPECT_EQ(file.notationKind, c.kind) << c.text;
        EXPECT_EQ(file.symbolSystem, c.system) << c.text;
        EXPECT_EQ(MovesOf(file), c.moves) << c.text;
        EXPECT_EQ(file.errorCount, 0) << c.text;
        EXPECT_TRUE(IsInitialBoard(file.board)) << "the board goes back to the start after reading: " << c.text;
    }
}

TEST(GameFileReader, NoMovesAtAllIsAnEmptyGame) {
    // Four inputs without a single move: an empty text, move numbers alone, a header with an empty
    // move section, and an empty section with no header; each still counts as one game read
    // without errors.
    for (const char *text : {"", "1. 2. 3.", "FORMAT WXF\nRED Someone\nSTART{\n}END", "START{ }END"}) {
        CGameFile file;
        ASSERT_EQ(file.ParseText(text, 0, false), 1) << text;
        EXPECT_EQ(file.moveCount, 0) << text;
        EXPECT_EQ(file.errorCount, 0) << text;
    }
}

// A game whose text names no date has none (not the day it was read), so it is the same game whenever it is
// read or imported; a DATE line, an ".hlv" file and a database record give what they hold.
TEST(GameFileReader, NoDateReadsAsNoDate) {
    const struct {
        const char *text;
        PackedDate date;
    } cases[] = {
        {"1. h2e2 h9g7", 0},
        {"FORMAT WXF\nRED Li\nSTART{ C2.5 }END", 0},
        {"FORMAT WXF\nDATE 25-12-1999\nSTART{ C2.5 }END", PackDate(1999, 12, 25)},
        {"FORMAT WXF\nDATE no date\nSTART{ C2.5 }END", 0},
    };
    // The last two cases separate a DATE line that parses from one whose value is no date: only
    // the first packs a date, and the other leaves 0.
    for (const auto &c : cases) {
        CGameFile file;
        ASSERT_EQ(file.ParseText(c.text, 0, false), 1) << c.text;
        EXPECT_EQ(file.header.date, c.date) << c.text;
    }
    // A default-constructed header holds 0 as well, so the 0 expected above matches a header that
    // was never given a date.
    EXPECT_EQ(CGameFile().header.date, 0u);
}

TEST(GameFileReader, HeaderLines) {
    // The TIME value 40"; 2:01" gives two clocks: 40 reads as 2400 (40 × 60) into clockTime[1],
    // and 2:01 reads as 7260 ((2 × 60 + 1) × 60) into clockTime[0]; index 1 is the RED side and 0
    // the BLACK side, as the RED line's values land in [1].
    const std::string text = "FORMAT\tWXF\nGAME\tA game\nRED\tKesto;2400;gm;Club\nBLACK\tKestol;100;;\n"
                             "RESULT\t1-0 (Resign)\nEVENT\tSpring Cup; 1999\nPLACE\tHall; room 2\nDATE\t25-12-1999\n"
                             "ROUND\t3\nAUTHOR\tSomeone\nTIME\t40\"; 2:01\"\n/* the comment */\nSTART{\n C2.5 }END\n";
    CGameFile file;
    ASSERT_EQ(file.ParseText(text, 0, false), 1);
    EXPECT_EQ(file.formattedFlag, 1);
    const CGameHeader &h = file.header;
    // "Kesto;2400;gm;Club" splits at semicolons into name, rating, title word and club: the name
    // marks an engine, 2400 becomes the rating, the title word gm is expected to read as 6, and
    // Club fills the club.
    EXPECT_EQ(h.kind[1], PLAYER_ENGINE);
    EXPECT_EQ(h.rating[1], 2400);
    EXPECT_EQ(h.title[1], 6);
    EXPECT_EQ(h.club[1], "Club");
    EXPECT_EQ(h.kind[0], PLAYER_HUMAN) << "a name that goes on with letters after Kesto is no engine";
    EXPECT_EQ(h.rating[0], 0) << "ratings of 100 and below are no ratings";
    EXPECT_EQ(h.result, 4);
    // EVENT and PLACE values split at their semicolon: "Spring Cup; 1999" gives the event and
    // eventNumber 1999, while "Hall; room 2" keeps only "Hall".
    EXPECT_EQ(h.event, "Spring Cup");
    EXPECT_EQ(h.eventNumber, 1999);
    EXPECT_EQ(h.place, "Hall");
    EXPECT_EQ(h.date, PackDate(1999, 12, 25));
    EXPECT_EQ(h.round, "3");
    EXPECT_EQ(h.author, "Someone");
    EXPECT_EQ(h.clockTime[1], 2400);
    EXPECT_EQ(h.clockTime[0], 7260);
    EXPECT_EQ(h.comment, "the comment");
    EXPECT_EQ(file.moveCount, 1);

    // Each RESULT value maps to one result code: "1-0 (Resign)" to 4, "0.5-0.5" to 2, "Draw" to 0,
    // "0-1" to 5 and "0-0" to 1.
    for (const auto &[value, result] : std::vector<std::pair<const char *, int>>{
             {"1-0 (Resign)", 4}, {"0.5-0.5", 2}, {"Draw", 0}, {"0-1", 5}, {"0-0", 1}}) {
        CGameFile f;
        f.ParseText(std::string("FORMAT WXF\nRESULT ") + value + "\nSTART{ }END", 0, false);
        EXPECT_EQ(f.header.result, result) << value;
    }
}

TEST(GameFileReader, CommentsAndRemarksStayWithTheirMoves) {
    const std::string text = "START{\n# before the first move\n 1. C2.5! H8+7!?\n/* after the second */\n"
                             " 2. H2+3 com{nice} R9.8??\n var{ H8+7 var{ C8.5 } }varend\n }END";
    CGameFile file;
    ASSERT_EQ(file.ParseText(text, 0, false), 1);
    EXPECT_EQ(MovesOf(file), OPENING);
    EXPECT_EQ(file.errorCount, 0);
    // A comment attaches to the ply it follows, and one before any move goes to ply 0: the # line
    // lands at 0, the block after H8+7 at 1, com{nice} after H2+3 at 2 and the variation after
    // R9.8 at 3; blanks inside the text are kept.
    EXPECT_EQ(CommentOf(file, 0), " before the first move");
    EXPECT_EQ(CommentOf(file, 1), " after the second ");
    EXPECT_EQ(CommentOf(file, 2), "nice");
    EXPECT_EQ(CommentOf(file, 3), "var{ H8+7 var{ C8.5 } }varend") << "a variation is stored whole";
    EXPECT_EQ(file.remarks[0], 1);
    EXPECT_EQ(file.remarks[1], 4);
    EXPECT_EQ(file.remarks[2], 0);
    EXPECT_EQ(file.remarks[3], 5);
}

// Each text opens a block that is still open when the text ends; the move before it still counts,
// and the block's content must become comment 0, except after diag{, which the check below lets go
// without a comment.
TEST(GameFileReader, UnclosedBlocksEndAtTheSectionEnd) {
    for (const char *text :
         {"C2.5 /* never closed", "C2.5 var{ H8+7", "C2.5 com{ open", "C2.5 diag{ open", "C2.5 # the end"}) {
        CGameFile file;
        ASSERT_EQ(file.ParseText(text, 0, false), 1) << text;
        EXPECT_EQ(file.moveCount, 1) << text;
        EXPECT_FALSE(CommentOf(file, 0).empty() && std::string(text).find("diag") == std::string::npos) << text;
    }
}

TEST(GameFileReader, KeywordsInsideCommentsDoNotCutTheGame) {
    // The comment holds }END, start{ and FORMAT, which would end the section or begin another game
    // if read as words; the RED name also holds the word Format.
    const std::string text = "FORMAT\tWXF\nRED\tFormat Kid\nSTART{\n C2.5 \n/* }END start{ FORMAT */\n H8+7 }END\n";
    CGameFile file;
    int asked = 0;
    // The chooser counts its calls; the reader reads a single game without asking, so a count of 0
    // shows that only one game was found.
    file.ui.selectGame = [&asked](int) { return ++asked; };
    ASSERT_EQ(file.ParseText(text, ASK_GAME_INDEX, false), 1);
    EXPECT_EQ(asked, 0) << "a name holding the word format starts no game";
    EXPECT_EQ(MovesOf(file), std::vector<MoveCode>(OPENING.begin(), OPENING.begin() + 2));
    EXPECT_EQ(file.header.name[1], "Format Kid");
}

TEST(GameFileReader, LongAndForeignTokens) {
    // The 150-byte token is no move, and the 13 C8.5 moves after it are readable, yet none of them
    // may be read, because reading stops at that token.
    const std::string longToken(150, 'c');
    CGameFile file;
    std::string tail;
    for (int i = 0; i < 13; ++i)
        tail += " C8.5";
    file.ParseText("1. C2.5 H8+7 2. H2+3 R9.8 3. " + longToken + tail, 0, false);
    EXPECT_GT(file.errorCount, 0);
    EXPECT_EQ(MovesOf(file), OPENING) << "reading stops at the first token the standard reader cannot place";

    // Bytes of 128 and above are blanks: they end a token without harm.
    CGameFile foreign;
    // The two high bytes between C2.5 and H8+7 separate the tokens as a blank would, and the
    // trailing high byte adds no move.
    foreign.ParseText("C2.5\xB0\xA1H8+7 \xFF", 0, false);
    EXPECT_EQ(MovesOf(foreign), std::vector<MoveCode>(OPENING.begin(), OPENING.begin() + 2));
}

TEST(GameFileReader, TooManyTokensAreCappedAtTheMoveLimit) {
    // Rooks going back and forth: 1500 plies.
    std::string text;
    // 375 rounds of four rook moves make 1500 plies for the standard notation; the coordinate body
    // below repeats four moves 750 times, for 3000 plies.
    for (int i = 0; i < 375; ++i)
        text += "R9+1 R1+1 R9-1 R1-1 ";
    for (int kind : {0, 3}) {
        std::string body = kind == 0 ? text : "";
        if (kind == 3)
            for (int i = 0; i < 750; ++i)
                body += "a0a1 a9a8 a1a0 a8a9 ";
        CGameFile file;
        ASSERT_EQ(file.ParseText(body, 0, false), 1);
        // For this to pass, both bodies must hold more plies than GAME_FILE_MAX_MOVES: the reader
        // stops at the limit and reports errors for what it leaves out.
        EXPECT_EQ(file.moveCount, GAME_FILE_MAX_MOVES) << kind;
        EXPECT_GT(file.errorCount, 0) << kind;
    }
}

TEST(GameFileReader, ChoosingAGameOfSeveral) {
    const std::string text = "FORMAT WXF\nRED one\nSTART{ C2.5 }END\n"
                             "FORMAT WXF\nRED two\nSTART{ C8.5 }END\n"
                             "FORMAT WXF\nRED three\nSTART{ P7+1 }END\n";
    struct Case {
        int answer; // the chooser's answer
        int result;
        const char *red;
    };
    // The chooser's answer is 1-based: 2 picks "two" and 3 picks "three", while 0 also gives the
    // first game; -1 and 4 make ParseText return 0.
    for (const Case &c : {Case{2, 1, "two"}, Case{0, 1, "one"}, Case{3, 1, "three"}, Case{-1, 0, ""}, Case{4, 0, ""}}) {
        CGameFile file;
        int offered = 0;
        file.ui.selectGame = [&](int count) {
            offered = count;
            return c.answer;
        };
        EXPECT_EQ(file.ParseText(text, ASK_GAME_INDEX, false), c.result) << c.answer;
        // The chooser is given the number of games found, 3, whatever it answers.
        EXPECT_EQ(offered, 3);
        if (c.result == 1) {
            EXPECT_EQ(file.header.name[1], c.red);
            EXPECT_EQ(file.moveCount, 1);
        }
    }
    CGameFile direct;
    // A game index given directly is 0-based, unlike the chooser's answer: 1 reads "two", and 3,
    // with only three games, returns 0.
    EXPECT_EQ(direct.ParseText(text, 1, false), 1);
    EXPECT_EQ(direct.header.name[1], "two");
    EXPECT_EQ(direct.ParseText(text, 3, false), 0) << "a game index beyond the games";

    // The start position of a later game is not the chosen game's.
    const std::string setups = "FORMAT WXF\nSTART{ C2.5 }END\nFORMAT WXF\nSETUP{ Ke0; kd9; Re1 }\nSTART{ R5.6 }END\n";
    // Reading index 0 must not apply the SETUP block of game 1; the same object then reads index 1
    // and must take that block.
    CGameFile first;
    EXPECT_EQ(first.ParseText(setups, 0, false), 1);
    EXPECT_TRUE(IsInitialBoard(first.board));
    EXPECT_EQ(first.moveCount, 1);
    EXPECT_EQ(first.errorCount, 0);
    EXPECT_EQ(first.ParseText(setups, 1, false), 1);
    EXPECT_FALSE(IsInitialBoard(first.board));
    EXPECT_EQ(first.moveCount, 1);

    CGameFile single;
    int asked = 0;
    single.ui.selectGame = [&asked](int) { return ++asked; };
    EXPECT_EQ(single.ParseText("FORMAT WXF\nSTART{ C2.5 }END", ASK_GAME_INDEX, false), 1);
    EXPECT_EQ(asked, 0) << "a single game is read without asking";
    EXPECT_EQ(single.moveCount, 1);
}

// Saving one game of a file of several puts it where it was: every other byte of the file stays, and the
// reader finds the same games in the same places.
TEST(GameFileReader, ReplacingOneGameOfSeveral) {
    const std::string one = "FORMAT WXF\nRED one\nSTART{ C2.5 }END";
    const std::string two = "FORMAT WXF\nRED two\nSTART{ C8.5 }END";
    const std::string three = "FORMAT WXF\nRED three\nSTART{ P7+1 }END";
    const std::string game = "FORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END\n";
    struct Case {
        const char *why;
        std::string text;
        int index;
        std::string expected;
    };
    // In each expected text every byte outside the replaced game stays, including the preamble,
    // blank lines and CR LF separators; the new game keeps its own LF line ends and adds no second
    // line break where the file already has one.
    const Case cases[] = {
        {"middle game", one + "\n" + two + "\n\n" + three + "\n", 1,
         one + "\n" + "FORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END" + "\n\n" + three + "\n"},
        {"first game after a preamble, CR LF lines", "# my games\r\n" + one + "\r\n" + two + "\r\n", 0,
         "# my games\r\nFORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END\r\n" + two + "\r\n"},
        {"last game without a line break", one + "\n" + two, 1, one + "\nFORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END"},
        {"a game without }END runs to the next game", one + "\nFORMAT WXF\nSTART{ C8.5\n" + three, 1,
         one + "\n" + game + three},
        {"an }END in a comment is not the game's", "FORMAT WXF\nSTART{ C2.5 /* }END */ H8+7 }END\n" + two, 0,
         "FORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END\n" + two},
    };
    for (const Case &c : cases) {
        std::string replaced;
        ASSERT_TRUE(ReplaceGameInText(c.text, c.index, game, replaced)) << c.why;
        EXPECT_EQ(replaced, c.expected) << c.why;
        // The number of games found must stay the same after the replacement, and reading the same
        // index must give the new game with its one move.
        const std::vector<GameTextRange> before = FindGameRanges(c.text);
        EXPECT_EQ(FindGameRanges(replaced).size(), before.size()) << c.why;
        CGameFile file;
        ASSERT_EQ(file.ParseText(replaced, c.index, false), 1) << c.why;
        EXPECT_EQ(file.header.name[1], "new") << c.why;
        EXPECT_EQ(file.moveCount, 1) << c.why;
    }

    std::string untouched = "kept";
    const std::string several = one + "\n" + two + "\n";
    // Each refused call returns false and leaves the output string as it was: index 2 of two
    // games, a negative index, and a replacement holding two games.
    EXPECT_FALSE(ReplaceGameInText(several, 2, game, untouched)) << "no third game";
    EXPECT_FALSE(ReplaceGameInText(several, -1, game, untouched));
    EXPECT_FALSE(ReplaceGameInText(several, 0, "FORMAT WXF\nSTART{ C2.5 }END\nFORMAT WXF\nSTART{ }END", untouched))
        << "a text of two games in place of one would shift the others";
    EXPECT_EQ(untouched, "kept");
}

// The reader counts, offers and reads the games of a file where the in-place save finds them: a byte-order mark
// is no part of the first game, and a first game without a "FORMAT" line is a game.
TEST(GameFileReader, GamesOfAFileAreTheSameForTheChoiceTheReadAndTheSave) {
    const std::string alpha = "FORMAT WXF\nRED Alpha\nSTART{ C2.5 }END";
    const std::string beta = "FORMAT WXF\nRED Beta\nSTART{ C8.5 H2+3 }END";
    const std::string gamma = "FORMAT WXF\nRED Gamma\nSTART{ P7+1 }END";
    const std::string bom = "\xEF\xBB\xBF";
    const std::string game = "FORMAT\tWXF\nRED new\nSTART{\n 1. H2+3\n}END\n";
    const struct {
        const char *why;
        std::string text;
        std::size_t firstGameAt;
    } cases[] = {
        {"a byte-order mark", bom + alpha + "\n" + beta + "\n" + gamma + "\n", 3},
        {"a byte-order mark and CR LF lines", bom + alpha + "\r\n" + beta + "\r\n" + gamma, 3},
        {"a first game without FORMAT", "RED Alpha\nSTART{ C2.5 }END\n" + beta + "\n" + gamma + "\n", 0},
        {"a byte-order mark and a first game without FORMAT",
         bom + "RED Alpha\nSTART{ C2.5 }END\n" + beta + "\n" + gamma, 3},
    };
    for (const auto &c : cases) {
        const std::vector<GameTextRange> ranges = FindGameRanges(c.text);
        // In every case the text holds three games, and the first begins right after the
        // three-byte byte-order mark, or at 0 without one, even when that game has no FORMAT line.
        ASSERT_EQ(ranges.size(), 3u) << c.why;
        EXPECT_EQ(ranges[0].begin, c.firstGameAt) << c.why;
        const char *names[] = {"Alpha", "Beta", "Gamma"};
        for (int index = 0; index < 3; ++index) {
            CGameFile chosen;
            int offered = 0;
            // The chooser answers index + 1 because its answers are 1-based, while ParseText and
            // ReplaceGameInText take 0-based indices.
            chosen.ui.selectGame = [&](int count) {
                offered = count;
                return index + 1;
            };
            ASSERT_EQ(chosen.ParseText(c.text, ASK_GAME_INDEX, false), 1) << c.why;
            EXPECT_EQ(offered, 3) << c.why;
            EXPECT_EQ(chosen.header.name[1], names[index]) << c.why << " " << index;
            EXPECT_EQ(chosen.moveCount, index == 1 ? 2 : 1) << c.why << " " << index;

            // Saved in place, the chosen game alone is replaced.
            std::string replaced;
            ASSERT_TRUE(ReplaceGameInText(c.text, index, game, replaced)) << c.why;
            // The bytes before the first game, such as the byte-order mark, survive the
            // replacement.
            EXPECT_EQ(replaced.substr(0, c.firstGameAt), c.text.substr(0, c.firstGameAt)) << c.why;
            // After one game is replaced, each of the three indices still reads its own game, so
            // the other games neither shift nor change.
            for (int other = 0; other < 3; ++other) {
                CGameFile read;
                ASSERT_EQ(read.ParseText(replaced, other, false), 1) << c.why;
                EXPECT_EQ(read.header.name[1], other == index ? "new" : names[other]) << c.why << " " << index;
            }
        }
    }

    // A preamble without a move section is no game; one game after a byte-order mark is the whole text.
    EXPECT_EQ(FindGameRanges("# my games\n/* START{ */\n" + alpha + "\n" + beta).size(), 2u);
    EXPECT_EQ(FindGameRanges(bom + alpha + "\n").size(), 1u);
    CGameFile single;
    int asked = 0;
    single.ui.selectGame = [&asked](int) { return ++asked; };
    // One game after a byte-order mark is read without calling the chooser, so the mark is not
    // counted as a game of its own.
    EXPECT_EQ(single.ParseText(bom + alpha + "\n", ASK_GAME_INDEX, false), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(single.header.name[1], "Alpha");
}

// The in-place save finds the game it read only where it was and as it was: a game inserted before it, games
// reordered, the game itself changed or the file cut short make it look no further.
TEST(GameFileReader, AReadGameIsFoundOnlyWhereAndAsItWasRead) {
    const std::string alpha = "FORMAT WXF\nRED Alpha\nBLACK the black player of the first game\nSTART{ C2.5 }END\n";
    const std::string beta = "FORMAT WXF\nRED Beta\nSTART{ C8.5 H2+3 }END\n";
    const std::string gamma = "FORMAT WXF\nRED Gamma\nSTART{ P7+1 }END\n";
    const std::string delta = "FORMAT WXF\nRED Delta\nSTART{ H2+3 }END\n";
    const std::string file = alpha + beta + gamma;
    // Two games as long as Alpha: Beta stays where it was, but as the third game.
    const std::string first = "FORMAT\nSTART{ }END\n";
    // twoForOne is padded to Alpha's exact length: first is 19 bytes and the fixed parts of the
    // second game, "FORMAT\nRED " and "\nSTART{ }END\n", are 11 + 13 = 24, so the run of x fills
    // the rest and Beta starts at the same byte, but as game 2.
    const std::string twoForOne =
        first + "FORMAT\nRED " + std::string(alpha.size() - first.size() - 24, 'x') + "\nSTART{ }END\n";
    ASSERT_EQ(twoForOne.size(), alpha.size());
    // TakeGameText gives the game's index, its start offset (here alpha.size(), since Beta
    // directly follows Alpha) and its text without the trailing line break; an index beyond the
    // games gives index -1.
    const ReadGameText read = TakeGameText(file, 1);
    ASSERT_EQ(read.index, 1);
    EXPECT_EQ(read.begin, alpha.size());
    EXPECT_EQ(read.text, beta.substr(0, beta.size() - 1));
    EXPECT_EQ(TakeGameText(file, 3).index, -1);
    const struct {
        const char *why;
        std::string now;
        bool holds;
    } cases[] = {
        {"unchanged", file, true},
        {"a game appended", file + delta, true},
        {"the game after it changed", alpha + beta + delta, true},
        {"a game inserted before it", delta + alpha + beta + gamma, false},
        {"two games in place of the one before it, of its length", twoForOne + beta + gamma, false},
        {"the games reordered", beta + alpha + gamma, false},
        {"the game changed in its place", alpha + "FORMAT WXF\nRED Bets\nSTART{ C8.5 H2+3 }END\n" + gamma, false},
        {"the game before it grew", "\n" + alpha + beta + gamma, false},
        {"the file cut short", alpha, false},
        {"an empty file", "", false},
    };
    // The cases expect true while the game keeps its index, its offset and its text, so appending
    // or changing later games is accepted, and inserting, reordering, renaming, shifting by one
    // byte or cutting the file is not.
    for (const auto &c : cases)
        EXPECT_EQ(HoldsReadGame(c.now, read), c.holds) << c.why;
    // A default ReadGameText stands for no game read and must not match even the unchanged file.
    EXPECT_FALSE(HoldsReadGame(file, ReadGameText{})) << "no game was read";
}

TEST(GameFileReader, SetupBlocks) {
    struct Case {
        const char *name;
        const char *text;
        int errors;
        bool initial;
        int startSide;
    };
    // The cases cover upper-case red and lower-case black pieces with a MOVE line naming the side
    // to move, RED and BLACK section words read without errors, and four faults: two red kings and
    // a missing closing brace leave the initial board, while a short word and a reused square keep
    // a set-up board.
    const Case cases[] = {
        {"case-coded, black to move", "FORMAT WXF\nSETUP{ Ke0; Rd0; ke9; pe6; MOVE 1, BLACK }\nSTART{ K5.4 }END", 0,
         false, SIDE_BLACK},
        {"sections", "FORMAT WXF\nSETUP{ RED ke0 rd0 BLACK ke9 pe6 }\nSTART{ }END", 0, false, SIDE_RED},
        {"two red kings", "FORMAT WXF\nSETUP{ Ke0; Kf1; ke9 }\nSTART{ }END", 1, true, SIDE_RED},
        {"a short word", "FORMAT WXF\nSETUP{ Ke0; kd9; Rx }\nSTART{ }END", 1, false, SIDE_RED},
        {"a square taken twice", "FORMAT WXF\nSETUP{ Ke0; kd9; Rd0; Cd0 }\nSTART{ }END", 1, false, SIDE_RED},
        {"no closing brace", "FORMAT WXF\nSETUP{ Ke0; ke9\nSTART{ C2.5 }END", 1, true, SIDE_RED},
    };
    for (const Case &c : cases) {
        CGameFile file;
        ASSERT_EQ(file.ParseText(c.text, 0, false), 1) << c.name;
        // Only whether any error occurred is compared, not how many.
        EXPECT_EQ(file.errorCount > 0, c.errors > 0) << c.name;
        EXPECT_EQ(IsInitialBoard(file.board), c.initial) << c.name;
        EXPECT_EQ(file.startSide, c.startSide) << c.name;
    }
    CGameFile black;
    // The first case is read again to check two of its squares and that its single move is
    // black's, since MOVE 1, BLACK sets the side to move.
    black.ParseText(cases[0].text, 0, false);
    EXPECT_EQ(Plain(black.board[Sq(9, 4)]), MakePieceCode(SIDE_RED, KING));
    EXPECT_EQ(Plain(black.board[Sq(3, 4)]), MakePieceCode(SIDE_BLACK, PAWN));
    EXPECT_EQ(MovesOf(black), std::vector<MoveCode>{M(0, 4, 0, 3)}) << "black moves first";
}

TEST(GameFileReader, SetupInAnotherSystemThanTheMoves) {
    // Moves in system 3, the start position in system 0 (as "Lang" and "NoSy" may differ).
    const std::string text = "FORMAT WXF\nSETUP{ Ke0; Ra0; kd9; ra9 }\nSTART{ 1. X9.1 x1.1 }END";
    CGameFile file;
    ASSERT_EQ(file.ParseText(text, 0, false), 1);
    EXPECT_EQ(file.errorCount, 0);
    EXPECT_EQ(file.symbolSystem, 3);
    EXPECT_EQ(MovesOf(file), (std::vector<MoveCode>{M(9, 0, 8, 0), M(0, 0, 1, 0)}));
}

TEST(GameFileReader, BatchReadsGameAfterGameWithTheirOwnSetup) {
    const std::string text = "FORMAT WXF\nRED a\nSTART{ C2.5 }END\n"
                             "RED b\nSTART{ C8.5 }END\n"
                             "FORMAT WXF\nRED c\nSETUP{ Ke0; ke9; Re1 }\nSTART{ R5.6 }END\n";
    CGameFile file;
    // OpenBatchText takes the whole text, and each ParseNextGame call then reads the next game
    // until it returns false.
    ASSERT_TRUE(file.OpenBatchText(text));
    std::vector<std::string> reds;
    while (file.ParseNextGame()) {
        // Game b has no FORMAT line yet is read as its own game, and only game c starts from its
        // SETUP position.
        reds.push_back(file.header.name[1]);
        EXPECT_EQ(file.errorCount, 0) << reds.back();
        EXPECT_EQ(file.moveCount, 1) << reds.back();
        EXPECT_EQ(IsInitialBoard(file.board), reds.back() != "c") << "a later game's setup is not this game's";
    }
    EXPECT_EQ(reds, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(file.OpenBatchText("short")) << "fewer than ten bytes";
}

TEST(GameFileReader, LoadingFiles) {
    const std::string game = "FORMAT\tWXF\nSTART{\n 1. C2.5 H8+7 }END\n";
    CGameFile file;
    // Load takes a path, a game index and the preview flag, and returns a GameFileResult that
    // tests as a bool and carries an error text.
    EXPECT_TRUE(file.Load(WriteTemp("text.ccf", game), 0, false));
    EXPECT_EQ(file.moveCount, 2);

    // 29 control bytes are still a text; 30 make a binary file, which is no .hlv file here.
    EXPECT_TRUE(file.Load(WriteTemp("29.ccf", game + std::string(29, '\x01')), 0, false));
    const GameFileResult binary = file.Load(WriteTemp("30.ccf", game + std::string(30, '\x01')), 0, false);
    EXPECT_FALSE(binary);
    EXPECT_FALSE(binary.error.empty());
    // A refused file leaves moveCount at 0, even though the previous load on this object read two
    // moves.
    EXPECT_EQ(file.moveCount, 0);

    // Following each byte with a zero gives the game in UTF-16 little-endian form, which Load must
    // refuse.
    std::string utf16;
    for (char c : game) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_FALSE(file.Load(WriteTemp("utf16.ccf", utf16), 0, false)) << "a UTF-16 text is no game";

    // The empty file and the missing file both fail, but only the empty one must leave the error
    // text empty; the missing file's error text is not checked.
    const GameFileResult empty = file.Load(WriteTemp("empty.ccf", ""), 0, false);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.error.empty()) << "an empty file is no game, and no error";
    EXPECT_FALSE(file.Load(std::filesystem::temp_directory_path() / "kes_gamefile_missing.ccf", 0, false));

    // A zero byte ends the text.
    EXPECT_TRUE(file.Load(WriteTemp("nul.ccf", std::string("C2.5 H8+7", 9) + '\0' + "H2+3"), 0, false));
    EXPECT_EQ(file.moveCount, 2);

    // A preview reads the start only and leaves the board after the moves read.
    std::string big = "C2.5 H8+7 H2+3 R9.8 ";
    big += std::string(5000, ' ');
    big += "C8.5";
    EXPECT_TRUE(file.Load(WriteTemp("preview.ccf", big), 0, true));
    EXPECT_EQ(file.moveCount, 4);
    EXPECT_FALSE(IsInitialBoard(file.board));
}

// A FIFO or a device named as a game file is refused with a message at once, for a document and for the
// folder import alike, and the game file stays empty.
TEST(GameFileReader, FifosAndDevicesAreNoGameFiles) {
    // The process id keeps the FIFO name apart from other test runs going on at the same time.
    const auto fifo = std::filesystem::temp_directory_path() / ("kes_gamefile_fifo_" + std::to_string(::getpid()));
    // NoRegularFiles is given the FIFO path and returns the paths to try, which must not be empty;
    // the FIFO path is removed at the end.
    const std::vector<std::filesystem::path> paths = kes::test::NoRegularFiles(fifo);
    ASSERT_FALSE(paths.empty());
    for (const std::filesystem::path &path : paths) {
        CGameFile file;
        const GameFileResult read = file.Load(path, ASK_GAME_INDEX, false);
        EXPECT_FALSE(read) << path;
        EXPECT_FALSE(read.error.empty()) << path;
        EXPECT_EQ(file.moveCount, 0) << path;
        CTextBatchReader batch;
        // Opening the path as a batch fails too, and afterwards neither the batch reader nor
        // ParseNextGame yields a game.
        EXPECT_FALSE(batch.Open(path)) << path;
        EXPECT_FALSE(batch.Next(file)) << path;
        EXPECT_EQ(file.ParseNextGame(), 0) << path;
    }
    std::filesystem::remove(fifo);
}

TEST(GameFileReader, ErrorsAskTheWindowLayer) {
    CGameFile file;
    file.ParseText("C2.5 zz9 H8+7", 0, false);
    ASSERT_GT(file.errorCount, 0);
    // With no continueAfterErrors callback set, a file with errors is accepted; once the callback
    // answers false, the same file is refused.
    EXPECT_TRUE(AcceptGameFile(file)) << "without a dialog the game read so far is taken";
    file.ui.continueAfterErrors = [] { return false; };
    EXPECT_FALSE(AcceptGameFile(file));
    // After a read without errors, AcceptGameFile returns true even though the callback still
    // answers false, so the callback is asked only when errorCount is above 0.
    file.ParseText("C2.5", 0, false);
    EXPECT_TRUE(AcceptGameFile(file)) << "a clean game asks nothing";
}

TEST(GameFileReader, ReadLineValue) {
    // ReadLineValue returns the text from the given offset up to the line end, without the CR LF;
    // an offset at or past the end gives an empty string.
    EXPECT_EQ(ReadLineValue("RED a;b\r\nBLACK", 4), "a;b");
    EXPECT_EQ(ReadLineValue("RED", 3), "");
    EXPECT_EQ(ReadLineValue("RED", 10), "");
}

// A game goes into a file in the file's own line ends: those of its first line.
TEST(GameFileReader, LineEndsOfAFile) {
    const struct {
        std::string text;
        std::string_view lineEnd;
    } files[] = {
        {"FORMAT WXF\r\nRED a\r\n", "\r\n"},
        {"FORMAT WXF\nRED a\r\n", "\n"},
        {"FORMAT WXF\rRED a\r", "\r"},
        {"FORMAT WXF", "\n"},
        {"", "\n"},
        {"\r", "\r"},
    };
    // The first line's end decides among CR LF, LF and a lone CR; a text with no line end, the
    // empty text included, gives LF.
    for (const auto &f : files)
        EXPECT_EQ(LineEndOf(f.text), f.lineEnd) << f.text;
    // Every line end, also a comment's own CR LF, becomes the file's; nothing else changes.
    const std::string game = "FORMAT WXF\nRED a\n/* two\r\nlines\r */\n\nSTART{ 1. C2.5 }END\n";
    // The lone CR after "lines" also becomes CR LF, and converting back to LF turns the comment's
    // own CR LF and CR into LF as well.
    EXPECT_EQ(WithLineEnds(game, "\r\n"),
              "FORMAT WXF\r\nRED a\r\n/* two\r\nlines\r\n */\r\n\r\nSTART{ 1. C2.5 }END\r\n");
    EXPECT_EQ(WithLineEnds(WithLineEnds(game, "\r\n"), "\n"),
              "FORMAT WXF\nRED a\n/* two\nlines\n */\n\nSTART{ 1. C2.5 }END\n");
    EXPECT_EQ(WithLineEnds("a\n", "\r"), "a\r");
}

} // namespace gamefile_test
