#include "database/PlayedGame.h"

#include "DatabaseTestSupport.h"
#include "database/DatabaseImport.h"
#include "game/Game.h"
#include "game/GameFile.h"

#include <gtest/gtest.h>

namespace database_test {

namespace {

// Plays a move as the document does: the game makes it, the sides swap.
void PlayOn(CGame &game, MoveCode move) {
    ASSERT_TRUE(game.MakeMove(move, ORIGIN_USER));
    std::swap(game.sideToMove, game.otherSide);
}

// The game being played goes into the database with its remarks and comments, reads back into another game
// with them (so replacing it writes them again), and replaces its own entry.
TEST(GameObjectDatabase, StoreLoadAndReplaceKeepRemarks) {
    ScratchFolder scratch;
    const std::string path = scratch.File("games.gdb");
    const std::vector<MoveCode> moves = {MakeMoveCode(64, 67), MakeMoveCode(1, 20), MakeMoveCode(82, 65)};
    int32_t id = -1;
    {
        CGame game;
        CGameDatabase database;
        database.SetPath(path);
        game.header.name = {"Wang", "Li"};
        for (MoveCode move : moves)
            PlayOn(game, move);
        game.plyRecords[1].remark = 3;
        game.plyRecords[2].comment = "a knight";
        EXPECT_EQ(AddPlayedGame(database, game, 1), 1) << database.GetLastError();
        std::string why;
        EXPECT_EQ(AddPlayedGame(database, game, 1, {}, &why), 0);
        EXPECT_EQ(why, "The game is already in the database.");
        ASSERT_EQ(database.GetGameCount(), 1);
        id = database.games.entries[0].recordId;
        // Stored again in its own place, it is no duplicate of itself.
        ASSERT_EQ(AddPlayedGame(database, game, 1, {0, id, {}}, &why), 1) << why;
        ASSERT_EQ(database.GetGameCount(), 1);
        id = database.games.entries[0].recordId;
    }
    CGame game;
    CGameDatabase database;
    database.SetPath(path);
    CGameFile file;
    ASSERT_EQ(database.ReadGameRecord(id, file), 1) << database.GetLastError();
    std::string error;
    ASSERT_EQ(game.LoadGameFile(file, error), 1) << error;
    EXPECT_EQ(game.lastEntry, 3);
    EXPECT_EQ(game.plyRecords[1].remark, 3);
    EXPECT_EQ(game.plyRecords[2].comment, "a knight");
    EXPECT_EQ(game.header.name[1], "Li");

    PlayOn(game, MakeMoveCode(7, 24));
    ASSERT_EQ(AddPlayedGame(database, game, 1, {0, id, {}}), 1) << database.GetLastError();
    ASSERT_EQ(database.GetGameCount(), 1);
    CGameFile replaced;
    ASSERT_EQ(database.ReadGame(0, replaced), 1);
    EXPECT_EQ(replaced.moveCount, 4);
    EXPECT_EQ(replaced.remarks[1], 3);
    EXPECT_EQ(replaced.comments[2], "a knight");
    EXPECT_EQ(GetDatabaseGameText(database, 0), replaced.GetWxfText());
}

// The database names the players of a game saved from the board as the game's file does: the engine's side
// "Kesto" (also when its name field is empty or still holds the human who played it), an empty name as the
// database's "First player" or "Second player".
TEST(GameObjectDatabase, SavedGameNamesThePlayersAsItsFile) {
    constexpr PlayerKind H = PLAYER_HUMAN, E = PLAYER_ENGINE;
    struct Case {
        PlayerKind redKind;
        const char *redName;
        PlayerKind blackKind;
        const char *blackName;
        const char *redListed;
        const char *blackListed;
    };
    const Case cases[] = {
        {H, "Wang", E, "", "Wang", "Kesto"},
        {E, "", H, "Li", "Kesto", "Li"},
        {H, "Wang", E, "Zhang", "Wang", "Kesto"},
        {E, "", E, "", "Kesto", "Kesto"},
        {H, "Wang", H, "Li", "Wang", "Li"},
        {H, "", H, "", "First player", "Second player"},
        {H, "", E, "", "First player", "Kesto"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.redName) + " vs " + c.blackName);
        ScratchFolder scratch;
        CGameDatabase database;
        database.SetPath(scratch.File("games.gdb"));
        CGame game;
        game.header.kind[RED_INDEX] = c.redKind;
        game.header.name[RED_INDEX] = c.redName;
        game.header.kind[BLACK_INDEX] = c.blackKind;
        game.header.name[BLACK_INDEX] = c.blackName;
        PlayOn(game, MakeMoveCode(64, 67));
        PlayOn(game, MakeMoveCode(1, 20));
        ASSERT_EQ(AddPlayedGame(database, game, 1), 1) << database.GetLastError();
        ASSERT_EQ(database.GetGameCount(), 1);
        const GameIndexEntry entry = database.games.entries[0];
        EXPECT_EQ(database.GetPlayerName(entry.redId), c.redListed);
        EXPECT_EQ(database.GetPlayerName(entry.blackId), c.blackListed);
        CGameFile saved;
        ASSERT_EQ(saved.ParseText(game.GetGameText(), 0, false), 1);
        CGameFile stored;
        ASSERT_EQ(database.ReadGameRecord(entry.recordId, stored), 1) << database.GetLastError();
        EXPECT_EQ(stored.header.name, saved.header.name);
    }
}

TEST(GameObjectDatabase, GameWithoutPliesIsNotStored) {
    ScratchFolder scratch;
    CGame game;
    CGameDatabase database;
    database.SetPath(scratch.File("games.gdb"));
    EXPECT_EQ(AddPlayedGame(database, game, 1), 0);
    EXPECT_FALSE(fs::exists(scratch.File("games1.gid")));
}

} // namespace

} // namespace database_test
