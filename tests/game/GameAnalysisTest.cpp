// The analysis run with a scripted engine: each step gets the search outcome the script gives for it.
#include "GameTestSupport.h"

#include "engine/Engine.h"
#include "engine/SearchReport.h"
#include "game/AnalysisChoices.h"
#include "engine/Notation.h"
#include "tests/support/TestSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Six plies of a central-cannon opening.
const MoveCode GAME_MOVES[] = {M(70, 67), M(1, 20), M(82, 65), M(0, 1), M(88, 71), M(25, 22)};

// 2023-11-14 22:13:20 UTC.
constexpr std::time_t FIXED_TIME = 1700000000;

// Builds the outcome of a real engine search. The optional line is the engine's variation and
// appears in brackets after the comment score: with line "C8.5 " and score 100, the comment ends
// in "[C8.5  +10.00]", so a score of 100 prints as +10.00 and -400 prints as -40.00.
AnalysisSearch Searched(MoveCode chosen, int score, std::string line = {}) {
    return {THINK_SEARCHED, chosen, score, std::move(line)};
}

class GameAnalysisTest : public ::testing::Test, public GameFixtureBase {
protected:
    void SetUp() override {
        // The title line holds a local date and time, so the zone is fixed to keep the expected
        // strings the same on every machine.
        kes::test::SetEnvironment("TZ", "UTC");
        // The random seed and the test name give each test its own folder. Removing it first drops
        // whatever an earlier run left there, so FileText sees only this run's output.
        folder = std::filesystem::temp_directory_path() /
                 ("kes-analysis-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        game->analysisFileName = (folder / "Analysis.txt").string();
        // Remarks and comments on the records and header, and the text file, are both on by
        // default. Tests that switch one off must call ApplyOptions again, because the game reads
        // the options only there.
        options.analysisComments = 1;
        options.analysisText = 1;
        ApplyOptions();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Plays `count` plies of GAME_MOVES and goes back to `startPly`, keeping the rest as the redo tail.
    void PlayGame(int count, int startPly = 0) {
        // ASSERT_TRUE in a void helper only leaves the helper, and the calling test goes on with a
        // shorter game.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Commit(GAME_MOVES[i]));
        // The undone plies stay in plyRecords as the redo tail, and the analysis replays them one
        // by one through ReplayMove.
        while (game->currentEntry > startPly)
            TakeBack();
        // As in a loaded game: no scores yet.
        for (PlyRecord &record : game->plyRecords)
            record.score = NO_SCORE;
    }
    MoveCode Played(int ply) const { return GAME_MOVES[ply]; }

    // Runs the analysis as the engine loop does: a step per position, then one move forward. Answers the number
    // of steps taken.
    int Run(const std::vector<AnalysisSearch> &script) {
        game->StartAnalysis("game.ccf", FIXED_TIME);
        size_t step = 0;
        while (game->BeginAnalysisStep()) {
            EXPECT_LT(step, script.size()) << "more steps than the script holds";
            // A too-short script has already failed the EXPECT above; breaking here keeps
            // script[step] in range.
            if (step >= script.size()) break;
            game->FinishAnalysisStep(script[step++]);
            if (game->NextPlayedMove() == NO_MOVE) break;
            if (game->ReplayMove() == 1) std::swap(game->sideToMove, game->otherSide);
        }
        // A run that stopped through one of the breaks above still has steps left, and this check
        // catches it.
        EXPECT_EQ(game->BeginAnalysisStep(), 0) << "the run must have ended";
        return static_cast<int>(step);
    }
    std::string FileText() const {
        std::ifstream in(game->analysisFileName);
        std::ostringstream all;
        // If the file was never created, the stream is empty and the answer is an empty string.
        all << in.rdbuf();
        return all.str();
    }
    // Replays the moves before `ply` from the initial position, so the board holds the moving
    // piece and the expected move text can be built without writing it out.
    std::string MoveText(int ply) const {
        CPosition position;
        for (int i = 0; i < ply; ++i)
            position.MakeMove(GAME_MOVES[i]);
        return FormatMove(NotationOptions(), position.board[MoveFrom(GAME_MOVES[ply])], GAME_MOVES[ply], 0);
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(GameAnalysisTest, FirstStepNeverJudgesTheMoveBeforeTheStart) {
    // Four plies are played and play goes back to ply 2, so the run starts mid-game. The stale
    // best line and score must not be used to judge ply 1.
    PlayGame(4, 2);
    game->lastBestLine = "left over ";
    game->lastAnalysisScore = 500;
    game->plyRecords[1].comment = "kept";
    EXPECT_EQ(Run({Searched(Played(2), 900), Searched(Played(3), 0), Searched(NO_MOVE, 0)}), 3);
    EXPECT_EQ(game->plyRecords[1].comment, "kept");
    EXPECT_EQ(game->plyRecords[1].remark, 0);
    // The first step scores the position for the side to move; the move before it gets the negated
    // value, 900 becoming -900.
    EXPECT_EQ(game->plyRecords[1].score, -900) << "the move before the start is scored, not judged";
}

// The mover's new score is 100 - loss against the engine's preferred +100, so loss is the drop.
// 300 gives -200 and no remark; 301 gives -201 and remark 2.
TEST_F(GameAnalysisTest, LossThresholdMarksOnlyAboveThreeHundred) {
    const struct {
        int loss;
        RemarkCode remark;
    } cases[] = {{299, 0}, {300, 0}, {301, 2}, {1000, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loss);
        game->NewGame();
        PlayGame(2);
        // The engine preferred another move with +1.00; after the played one the opponent has loss - 100.
        Run({Searched(M(64, 67), 100, "C8.5 "), Searched(Played(1), c.loss - 100), Searched(NO_MOVE, 0)});
        const PlyRecord &judged = game->plyRecords[0];
        EXPECT_EQ(judged.remark, c.remark);
        EXPECT_EQ(judged.comment, "Kesto: " + FormatScore(100 - c.loss) + " [C8.5  +10.00]");
        // Mark 1 goes on a ply where the engine preferred another move, and mark 2 on a ply where
        // it chose the played one.
        EXPECT_EQ(judged.analysisMark, 1);
        EXPECT_EQ(judged.score, 100 - c.loss);
        EXPECT_EQ(game->plyRecords[1].analysisMark, 2);
    }
}

// The third step's score for the side to move is compared with that side's previous score: ply 0
// holds -(0) = 0 from the second step. A change of 201 either way passes the bar, and 200 does
// not.
TEST_F(GameAnalysisTest, ScoreChangeOverTwoHundredIsAGoodOrBadMove) {
    const struct {
        int score;
        const char *note;
        RemarkCode remark;
    } cases[] = {
        {200, nullptr, 0},
        {-200, nullptr, 0},
        {201, "/*Kesto: Good move 201 [old 0]*/ ", 1},
        {-201, "/*Kesto: Bad move -201 [old 0]*/ ", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.score);
        game->NewGame();
        // The file is removed so the text search below sees only this case's run.
        std::filesystem::remove(game->analysisFileName);
        PlayGame(3);
        // Ply 0 gets the score 0 from the second search; the third search compares with it.
        Run({Searched(Played(0), 10), Searched(Played(1), 0), Searched(Played(2), c.score), Searched(NO_MOVE, 0)});
        const PlyRecord &commented = game->plyRecords[2];
        EXPECT_EQ(commented.remark, c.remark);
        EXPECT_EQ(commented.comment, c.note ? std::to_string(c.score) + " [old 0]" : "");
        // Without a note, even the word "move " followed by a space must be absent, which shows no
        // Good or Bad line was written.
        EXPECT_EQ(FileText().find(c.note ? c.note : "move ") != std::string::npos, c.note != nullptr);
        for (int ply = 0; ply < 3; ++ply)
            EXPECT_EQ(game->plyRecords[ply].analysisMark, 2) << ply;
    }
}

TEST_F(GameAnalysisTest, RemarksOffChangesOnlyScoresAndMarks) {
    // With remarks off, user comments, remarks and the header stay as they were. Scores, marks and
    // the judgement in the file are still written.
    options.analysisComments = 0;
    ApplyOptions();
    PlayGame(2);
    game->plyRecords[0].comment = "the user's";
    game->header.comment = "header";
    Run({Searched(M(64, 67), 100, "C8.5 "), Searched(Played(1), 400), Searched(NO_MOVE, 0)});
    EXPECT_EQ(game->plyRecords[0].comment, "the user's");
    EXPECT_EQ(game->plyRecords[0].remark, 0);
    EXPECT_EQ(game->header.comment, "header");
    EXPECT_EQ(game->plyRecords[0].score, -400);
    EXPECT_EQ(game->plyRecords[0].analysisMark, 1);
    EXPECT_NE(FileText().find("/*Kesto: -40.00 [C8.5  +10.00]*/"), std::string::npos);
}

TEST_F(GameAnalysisTest, RemarksOnTitleTheHeaderComment) {
    // Even a game without moves gets the analysis title as its header comment.
    PlayGame(0);
    Run({Searched(NO_MOVE, 0)});
    EXPECT_EQ(game->header.comment, "ANALYSIS on Tuesday, 14 November 2023, 22:13");
}

TEST_F(GameAnalysisTest, TextOffWritesNoFile) {
    // With the text file off, the game itself is still judged: a drop of 500 against +100 gives
    // remark 2.
    options.analysisText = 0;
    ApplyOptions();
    PlayGame(2);
    Run({Searched(M(64, 67), 100, "C8.5 "), Searched(Played(1), 400), Searched(NO_MOVE, 0)});
    EXPECT_FALSE(std::filesystem::exists(game->analysisFileName));
    EXPECT_EQ(game->plyRecords[0].remark, 2) << "the game still gets its remarks";
}

TEST_F(GameAnalysisTest, EmptyGameSearchesOnceAndWritesNoMoveLine) {
    PlayGame(0);
    // The start position is searched once, and NextPlayedMove then ends the run because there is
    // no tail. The file holds only the title block.
    EXPECT_EQ(Run({Searched(M(70, 67), 30)}), 1);
    EXPECT_EQ(FileText(), "\n\n<<<<<<<< ANALYSIS on Tuesday, 14 November 2023, 22:13 >>>>>>>>\nGame Name: game.ccf\n\n");
    for (int ply = 0; ply < 4; ++ply)
        EXPECT_EQ(game->plyRecords[ply].analysisMark, 0);
}

TEST_F(GameAnalysisTest, LastPositionJudgesAndScoresTheLastMoveOnly) {
    // The run starts at ply 5 and searches twice, the second time in the final position. 250 there
    // gives ply 5 the score -250, a loss of 350 against the preferred +100, hence remark 2.
    PlayGame(6, 5);
    EXPECT_EQ(Run({Searched(M(19, 22), 100, "c8.5 "), Searched(M(64, 67), 250)}), 2);
    EXPECT_EQ(game->plyRecords[5].score, -250);
    EXPECT_EQ(game->plyRecords[5].remark, 2);
    EXPECT_EQ(game->plyRecords[5].analysisMark, 1);
    const std::string text = FileText();
    EXPECT_TRUE(text.ends_with(MoveText(5) + " /*Kesto: -25.00 [c8.5  +10.00]*/\n"))
        << "nothing follows the last judgement: " << text;
}

TEST_F(GameAnalysisTest, ResultMarkerAtTheTailHeadEndsTheRun) {
    ASSERT_TRUE(Commit(GAME_MOVES[0]));
    ASSERT_TRUE(Commit(GAME_MOVES[1]));
    // The result marker is made and undone after two plies, so it stays as the head of the redo
    // tail.
    ASSERT_TRUE(game->MakeMove(MOVE_RED_WINS, ORIGIN_USER));
    game->UndoMove();
    TakeBack();
    TakeBack();
    ASSERT_EQ(game->currentEntry, 0);
    // The run replays the two real plies and stops at the marker without playing it.
    EXPECT_EQ(Run({Searched(Played(0), 0), Searched(Played(1), 0), Searched(NO_MOVE, 0)}), 3);
    EXPECT_EQ(game->currentEntry, 2);
    EXPECT_EQ(game->plyRecords[2].analysisMark, 0) << "the marker is not judged as a move";
    EXPECT_EQ(FileText().find("\n2) "), std::string::npos);
}

TEST_F(GameAnalysisTest, BookAndForcedAnswersStoreNoScore) {
    PlayGame(3);
    // A stale score in the engine must not become the book answer's score.
    game->GetEngine().SetLastScore(SIDE_RED, 5000);
    game->GetEngine().SetLastScore(SIDE_BLACK, 5000);
    const AnalysisSearch book = game->TakeAnalysisSearch(THINK_BOOK);
    EXPECT_EQ(book.score, NO_SCORE);
    EXPECT_EQ(game->TakeAnalysisSearch(THINK_FORCED).score, NO_SCORE);
    EXPECT_EQ(game->TakeAnalysisSearch(THINK_SEARCHED).score, 5000);

    Run({{THINK_BOOK, Played(0), NO_SCORE, {}},
         {THINK_BOOK, Played(1), NO_SCORE, {}},
         Searched(Played(2), -600),
         Searched(NO_MOVE, 0)});
    EXPECT_EQ(game->plyRecords[0].score, NO_SCORE);
    EXPECT_EQ(game->plyRecords[0].remark, 0);
    // The first searched step after the book scores ply 1 as -(-600) and marks it as leaving the
    // book. Ply 2 has no Good/Bad note because the earlier score it would be compared with is
    // missing.
    EXPECT_EQ(game->plyRecords[1].score, 600);
    EXPECT_EQ(game->plyRecords[1].comment, "Out of opening book");
    EXPECT_EQ(game->plyRecords[2].score, 0);
    EXPECT_EQ(game->plyRecords[2].remark, 0) << "no Good/Bad note against a book ply";
    const std::string text = FileText();
    EXPECT_NE(text.find(MoveText(0) + " (Opening) " + MoveText(1) + " (Opening) "), std::string::npos) << text;
}

// Expected file for the whole game: "\nN) " comes before each red move, and a judged move ends its
// line. Ply 2 becomes -(380) = -38.00 against the engine's -20.00. Ply 4 at -150 against -380 is a
// Good move. Ply 5 at +0.50 against +30.00 loses 295, so it gets a comment but no remark.
TEST_F(GameAnalysisTest, GoldenAnalysisText) {
    PlayGame(6);
    Run({
        {THINK_BOOK, Played(0), NO_SCORE, {}},
        Searched(Played(1), 20),
        Searched(M(64, 67), -200, "C8.5 c2.5 "),
        Searched(Played(3), 380),
        Searched(Played(4), -150),
        Searched(M(19, 22), 300, "c8.5 "),
        Searched(M(64, 67), -5),
    });
    const std::string expected = "\n\n<<<<<<<< ANALYSIS on Tuesday, 14 November 2023, 22:13 >>>>>>>>\n"
                                 "Game Name: game.ccf\n\n"
                                 "\n1) " + MoveText(0) + " (Opening) " + MoveText(1) + " " +
                                 "\n2) " + MoveText(2) + " /*Kesto: -38.00 [C8.5 c2.5  -20.00]*/\n" +
                                 MoveText(3) + " " +
                                 "\n3) " + MoveText(4) + " /*Kesto: Good move -150 [old -380]*/ " +
                                 MoveText(5) + " /*Kesto: +0.50 [c8.5  +30.00]*/\n";
    EXPECT_EQ(FileText(), expected);
}

TEST_F(GameAnalysisTest, UnwritableFileIsReportedOnceAndTheRunGoesOn) {
    // The parent folder is never created, so every write fails. Several writes are tried, yet only
    // one status text may appear.
    game->analysisFileName = (folder / "missing" / "Analysis.txt").string();
    PlayGame(2);
    Run({Searched(M(64, 67), 100, "C8.5 "), Searched(Played(1), 400), Searched(NO_MOVE, 0)});
    EXPECT_EQ(ui.statusTexts.size(), 1u);
    EXPECT_EQ(game->plyRecords[0].remark, 2);
}

TEST(AnalysisDate, UsesEnglishNamesWhateverTheLocale) {
    kes::test::SetEnvironment("TZ", "UTC");
    // Epoch zero checks the zero-padded day and the midnight time.
    EXPECT_EQ(FormatAnalysisDate(FIXED_TIME), "Tuesday, 14 November 2023, 22:13");
    EXPECT_EQ(FormatAnalysisDate(0), "Thursday, 01 January 1970, 00:00");
}

// Times are counted in half-seconds. 3600 is the preset at index 7 (30 minutes); 21600 is 3 hours
// exactly. Time 1 maps to 1 second, and converting back gives 2, so it is left out of the round
// trip.
TEST(AnalysisChoices, SettingsToTheDialogAndBack) {
    const struct {
        int time;
        int index;
        int unit;
        unsigned value;
    } times[] = {
        {3600, 7, UNIT_MINUTE, 30}, {21600, ANALYSIS_TIME_EXACTLY, UNIT_HOUR, 3},
        {1, ANALYSIS_TIME_EXACTLY, UNIT_SECOND, 1}, {180, ANALYSIS_TIME_EXACTLY, UNIT_SECOND, 90},
        {10800, ANALYSIS_TIME_EXACTLY, UNIT_SECOND, 5400}, {60, 0, UNIT_SECOND, 30}, {7200, 8, UNIT_HOUR, 1},
    };
    for (const auto &t : times) {
        const AnalysisTimeChoice choice = TimeToChoice(t.time);
        EXPECT_EQ(choice.index, t.index) << t.time;
        EXPECT_EQ(choice.unit, t.unit) << t.time;
        EXPECT_EQ(choice.value, t.value) << t.time;
        if (t.time > 1) {
            EXPECT_EQ(ChoiceToTime(ANALYSIS_TIME_EXACTLY, choice.unit, choice.value), t.time);
        }
    }
    // A preset index ignores the unit and value passed with it.
    EXPECT_EQ(ChoiceToTime(7, UNIT_SECOND, 5), 3600);
    EXPECT_EQ(ChoiceToTime(ANALYSIS_TIME_EXACTLY, UNIT_SECOND, 0), 1) << "at least one half-second";
    EXPECT_EQ(ChoiceToTime(ANALYSIS_TIME_EXACTLY, UNIT_MINUTE, 2), 240);

    // Depth 12 is preset 5, and 13 has no preset. Exact depths are held within 2 to 200, and
    // preset 0 stands for depth 4.
    EXPECT_EQ(DepthToChoice(12), 5);
    EXPECT_EQ(DepthToChoice(13), ANALYSIS_DEPTH_EXACTLY);
    const struct {
        unsigned exact;
        int depth;
    } depths[] = {{0, 2}, {1, 2}, {2, 2}, {13, 13}, {200, 200}, {250, 200}};
    for (const auto &d : depths)
        EXPECT_EQ(ChoiceToDepth(ANALYSIS_DEPTH_EXACTLY, d.exact), d.depth) << d.exact;
    EXPECT_EQ(ChoiceToDepth(0, 99), 4);
}
