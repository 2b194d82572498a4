// The opening-book tree on a small synthetic book: the walk, its texts and totals, the cache and the match of a
// game's line.
#include "engine/OpeningBook.h"
#include "engine/OpeningNames.h"
#include "game/BookTree.h"
#include "engine/Notation.h"
#include "platform/BinaryWriter.h"
#include "tests/support/BoardSquares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Central cannon, answered by either horse (the first line goes one move deeper); and a pawn opening.
const std::vector<std::vector<MoveCode>> BOOK_LINES = {
    {M(70, 67), M(1, 20), M(82, 65)},
    {M(70, 67), M(7, 24)},
    {M(56, 47)},
};

// Builds a book from move lines. Each line is played from the initial position, and the key after
// each move gets the flag of the side that made it. Keys are gathered in a map, so a position
// shared by lines is one entry with its flags or-ed, as with the position after M(70, 67) in the
// first two lines.
COpeningBook MakeBook(const std::vector<std::vector<MoveCode>> &lines) {
    std::map<PositionKey, uint16_t> keys;
    for (const auto &line : lines) {
        CPosition position;
        for (MoveCode move : line) {
            // The mover is read before the move so the flag names the side that played it.
            const int mover = position.sideToMove;
            position.MakeMove(move);
            // Swapping the sides after the move makes the next move's mover the other side.
            std::swap(position.sideToMove, position.otherSide);
            keys[position.positionKey] |= mover == SIDE_RED ? BOOK_FOR_RED : BOOK_FOR_BLACK;
        }
    }
    std::vector<BookEntry> entries;
    for (auto [key, flags] : keys)
        entries.push_back({static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), flags});
    // The entries are put in the book's own key order before SetEntries, which the test expects to
    // accept them.
    std::sort(entries.begin(), entries.end(), [](const BookEntry &a, const BookEntry &b) {
        return COpeningBook::KeyLess(a.keyLow, a.keyHigh, b.keyLow, b.keyHigh);
    });
    COpeningBook book;
    EXPECT_TRUE(book.SetEntries(entries));
    return book;
}

// The item text a move gets: its notation and the opening name of the position after it.
std::string Named(const std::vector<MoveCode> &path) {
    // Only the last move's notation is kept: each pass overwrites text, formatted from the board
    // before that move is made.
    CPosition position;
    std::string text;
    for (MoveCode move : path) {
        text = FormatMove(NotationOptions(), position.board[MoveFrom(move)], move, 0);
        position.MakeMove(move);
    }
    // When the position after the whole path has an opening name, it is added in brackets.
    if (const char *name = GetOpeningName(position.positionKey)) text += std::string(" (") + name + ")";
    return text;
}

// Searches a node's children for the one reached by move, and gives -1 when none is.
int ChildByMove(const CBookTreeModel &model, int parent, MoveCode move) {
    for (int child : model.Node(parent).children)
        if (model.Node(child).move == move) return child;
    return -1;
}

// Each test gets its own folder in the temporary directory, named after the test. It holds the
// book saved from BOOK_LINES and the path for its tree cache.
class BookTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kes-booktree-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Anything an earlier run left behind is removed first, so no old cache is read.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        bookPath = folder / "Opening.dat";
        cachePath = folder / "Opening.tmp";
        SaveBook(BOOK_LINES);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Rebuilds the book from lines and saves it over bookPath, so trees made afterwards read the
    // new file.
    void SaveBook(const std::vector<std::vector<MoveCode>> &lines) {
        book = MakeBook(lines);
        std::string error;
        ASSERT_TRUE(book.Save(bookPath, error)) << error;
    }
    CBookTree Tree() { return CBookTree(book, bookPath, cachePath); }

    // Overwrites a word of the cache's header.
    void PatchCache(std::size_t offset, uint32_t value) {
        // The file is opened for reading and writing so only the four bytes are replaced. It has
        // to exist already, because this mode does not create it.
        std::fstream file(cachePath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        // Words are stored little-endian, lowest byte first.
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        file.write(reinterpret_cast<const char *>(bytes), 4);
    }
    uint32_t CacheWord(std::size_t offset) {
        std::ifstream file(cachePath, std::ios::binary);
        // Reads four little-endian bytes at offset; any byte not read stays 0.
        file.seekg(static_cast<std::streamoff>(offset));
        uint8_t bytes[4] = {};
        file.read(reinterpret_cast<char *>(bytes), 4);
        // The top byte is widened to uint32_t before the shift by 24, since a shifted int would
        // overflow for bytes of 128 and above.
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
    }
    void WriteCache(const std::vector<uint8_t> &bytes) {
        std::ofstream file(cachePath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Builds a cache header of five 32-bit words at offsets 0, 4, 8, 12 and 16: magic, the book's
    // time and size as GetBookFileStatus reports them, the depth mode and the node count. It
    // matches the current book, so only what follows it can be wrong.
    std::vector<uint8_t> CacheHeader(uint32_t count, uint32_t mode = BOOK_DEPTH_DEFAULT) {
        uint32_t time = 0, size = 0;
        GetBookFileStatus(bookPath, time, size);
        kes::BinaryWriter writer;
        writer.WriteU32(BOOK_CACHE_MAGIC);
        writer.WriteU32(time);
        writer.WriteU32(size);
        writer.WriteU32(mode);
        writer.WriteU32(count);
        return writer.Take();
    }

    std::filesystem::path folder;
    std::filesystem::path bookPath;
    std::filesystem::path cachePath;
    COpeningBook book;
};

// Compares two subtrees node by node, children in order. A failed ASSERT_EQ on the child count
// returns from this helper only, so the calling test goes on.
void ExpectSameTree(const CBookTreeModel &a, int nodeA, const CBookTreeModel &b, int nodeB) {
    const BookTreeNode &x = a.Node(nodeA);
    const BookTreeNode &y = b.Node(nodeB);
    EXPECT_EQ(x.move, y.move);
    EXPECT_EQ(x.level, y.level);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.linesBefore, y.linesBefore);
    EXPECT_EQ(x.lineCount, y.lineCount);
    ASSERT_EQ(x.children.size(), y.children.size());
    for (size_t i = 0; i < x.children.size(); ++i)
        ExpectSameTree(a, x.children[i], b, y.children[i]);
}

} // namespace

TEST_F(BookTreeTest, WalkNamesCountsAndTotals) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    // The root carries a fixed caption and has the book's two first moves as children.
    EXPECT_EQ(model.Node(0).text, "Opening Book");
    EXPECT_EQ(model.Node(0).children.size(), 2u);

    const int cannon = ChildByMove(model, 0, M(70, 67));
    const int pawn = ChildByMove(model, 0, M(56, 47));
    ASSERT_GE(cannon, 0);
    ASSERT_GE(pawn, 0);
    const int horse = ChildByMove(model, cannon, M(1, 20));
    const int otherHorse = ChildByMove(model, cannon, M(7, 24));
    ASSERT_GE(horse, 0);
    ASSERT_GE(otherHorse, 0);
    const int deep = ChildByMove(model, horse, M(82, 65));
    ASSERT_GE(deep, 0);

    // An item at level 1 or 2 states how many lines pass through it: two for the cannon, one for
    // the pawn and one for the horse.
    EXPECT_EQ(model.Node(cannon).text, Named({M(70, 67)}) + " - 2 variations");
    EXPECT_EQ(model.Node(pawn).text, Named({M(56, 47)}) + " - 1 variation");
    EXPECT_EQ(model.Node(horse).text, Named({M(70, 67), M(1, 20)}) + " - 1 variation");
    EXPECT_EQ(model.Node(deep).text, Named({M(70, 67), M(1, 20), M(82, 65)})) << "level 3 has no count";
    EXPECT_EQ(model.Node(deep).level, 3);
    EXPECT_NE(model.Node(cannon).text.find(" ("), std::string::npos) << "the central cannon has an opening name";

    const BookTreeTotals &totals = tree.Totals();
    // There are five items below the root: the cannon, two horses, the deep move and the pawn. The
    // three lines end at the deep move, the second horse and the pawn.
    EXPECT_EQ(totals.nodes, 5u);
    EXPECT_EQ(totals.lines, 3u);
    EXPECT_EQ(totals.longest, 2) << "the deepest level that has children";
    // The pawn line ends at level 1, which makes it the shortest.
    EXPECT_EQ(totals.shortest, 1);
    // Lines are numbered in walk order: each item's variant is the lines ended before it.
    EXPECT_EQ(model.Node(deep).linesBefore + model.Node(otherHorse).linesBefore + model.Node(pawn).linesBefore, 0u + 1 + 2);
}

TEST_F(BookTreeTest, SingleLineReportsLongestAndShortestAsTheWalkDoes) {
    // A single line of four moves that reaches level 4.
    SaveBook({{M(70, 67), M(1, 20), M(82, 65), M(0, 1)}});
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    // The line ends at level 4; the deepest level with children is 3, and shortest is reported as min(4, 3).
    EXPECT_EQ(tree.Totals().longest, 3);
    EXPECT_EQ(tree.Totals().shortest, 3);
}

TEST_F(BookTreeTest, EmptyBookGivesTheRootAndOneLine) {
    // An empty book gives the root alone, with no items, and the root still counts as one line.
    SaveBook({});
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    EXPECT_EQ(model.Size(), 1);
    EXPECT_EQ(tree.Totals().nodes, 0u);
    EXPECT_EQ(tree.Totals().lines, 1u);
}

TEST_F(BookTreeTest, DepthOneMakesEveryFirstMoveALine) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    // At depth 1 the walk stops at the first moves. Each is then a line of its own, and the cannon
    // shows one variation rather than two.
    ASSERT_TRUE(tree.FillTree(model, false, 1));
    ASSERT_EQ(model.Node(0).children.size(), 2u);
    for (int child : model.Node(0).children) {
        EXPECT_TRUE(model.Node(child).text.ends_with(" - 1 variation")) << model.Node(child).text;
        EXPECT_TRUE(model.Node(child).children.empty());
    }
    EXPECT_EQ(tree.Totals().lines, 2u);
}

TEST(BookTreeText, VariationSuffixByLevel) {
    const struct {
        int level;
        uint64_t lines;
        const char *suffix;
    } cases[] = {
        {1, 1, " - 1 variation"}, {1, 3, " - 3 variations"}, {2, 1, " - 1 variation"},
        {2, 4, " - 4 variations"}, {3, 5, ""}, {1, 300000, " - 300000 variations"},
    };
    // Levels 1 and 2 get a count, singular for one line and plural otherwise, with no grouping of
    // large numbers. Level 3 gets none.
    for (const auto &c : cases)
        EXPECT_EQ(VariationSuffix(c.level, c.lines), c.suffix) << c.level << " " << c.lines;
    // ClampBookDepth keeps a depth within 1 to 100: 0 and -5 become 1, and 101 becomes 100.
    EXPECT_EQ(ClampBookDepth(0), 1);
    EXPECT_EQ(ClampBookDepth(-5), 1);
    EXPECT_EQ(ClampBookDepth(34), 34);
    EXPECT_EQ(ClampBookDepth(101), 100);
}

TEST_F(BookTreeTest, StoppedBuildEndsFalse) {
    CBookTree tree = Tree();
    // The progress callback receives the node count so far, and setting stop at the second node
    // ends the walk early.
    tree.SetProgress([&](uint64_t nodes, int, int) {
        if (nodes == 2) tree.stop = true;
    });
    CBookTreeModel model;
    EXPECT_FALSE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    EXPECT_EQ(model.Size(), 3) << "the items inserted so far stay";
}

TEST_F(BookTreeTest, CacheRoundTripGivesTheSameTreeAndTotals) {
    CBookTree walker = Tree();
    CBookTreeModel walked;
    ASSERT_TRUE(walker.FillTree(walked, false, BOOK_DEPTH_DEFAULT));
    ASSERT_TRUE(walker.SaveCache(walked, BOOK_DEPTH_DEFAULT));
    EXPECT_TRUE(walker.IsCacheValid(BOOK_DEPTH_DEFAULT));
    // Offset 16 is the header's node count: the five items below the root.
    EXPECT_EQ(CacheWord(16), 5u);

    // A fresh tree loads the cache, so its tree and totals come from the file alone.
    CBookTree reader = Tree();
    CBookTreeModel loaded;
    ASSERT_TRUE(reader.LoadCache(loaded, BOOK_DEPTH_DEFAULT));
    ExpectSameTree(walked, 0, loaded, 0);
    EXPECT_EQ(reader.Totals().nodes, walker.Totals().nodes);
    EXPECT_EQ(reader.Totals().lines, walker.Totals().lines);
    EXPECT_EQ(reader.Totals().longest, walker.Totals().longest);
    EXPECT_EQ(reader.Totals().shortest, walker.Totals().shortest);
}

TEST_F(BookTreeTest, CacheValidityTable) {
    // The book's own time and size, which the cases copy or change.
    uint32_t time = 0, size = 0;
    ASSERT_TRUE(GetBookFileStatus(bookPath, time, size));
    const struct {
        const char *name;
        uint32_t magic, time, size, mode;
        bool valid;  // IsCacheValid for limit 34
        bool loaded; // LoadCache for limit 34
    } cases[] = {
        {"all equal", BOOK_CACHE_MAGIC, time, size, 34, true, true},
        {"marks changed: new time, same size", BOOK_CACHE_MAGIC, time - 60, size, 34, false, true},
        {"same time, other size", BOOK_CACHE_MAGIC, time, size + 10, 34, false, true},
        {"another book", BOOK_CACHE_MAGIC, time - 60, size + 10, 34, false, false},
        {"built for limit 20", BOOK_CACHE_MAGIC, time, size, 20, false, false},
        {"foreign magic", 0x12345678, time, size, 34, false, false},
    };
    CBookTree tree = Tree();
    CBookTreeModel model;
    // The walked tree that every case must give back.
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written cache and then has all four header words
        // patched.
        std::filesystem::remove(cachePath);
        ASSERT_TRUE(tree.SaveCache(model, BOOK_DEPTH_DEFAULT));
        PatchCache(0, c.magic);
        PatchCache(4, c.time);
        PatchCache(8, c.size);
        PatchCache(12, c.mode);
        // Validity needs every word equal. Loading, per the table, still takes a cache whose time
        // alone or size alone differs, but not one where both differ, nor another mode or magic.
        EXPECT_EQ(tree.IsCacheValid(34), c.valid);
        CBookTreeModel loaded;
        CBookTree reader = Tree();
        EXPECT_EQ(reader.LoadCache(loaded, 34), c.loaded);
        // FillTree gives the same tree either way: from the cache or by walking the book.
        CBookTreeModel filled;
        // With the cache allowed, FillTree gives the walked tree both when the cache loads and
        // when it is refused.
        ASSERT_TRUE(reader.FillTree(filled, true, 34));
        ExpectSameTree(model, 0, filled, 0);
    }
    // A cache of limit 34 is not used for 20; the next save rewrites it for 20.
    CBookTree reader = Tree();
    CBookTreeModel loaded;
    EXPECT_FALSE(reader.LoadCache(loaded, 20));
}

TEST_F(BookTreeTest, MalformedCachesAreRefusedAndTheBookWalked) {
    // Writes one cache node: a 32-bit word with the move in the low 16 bits and the level above
    // them, then its text as an archive string.
    auto node = [](kes::BinaryWriter &w, MoveCode move, int level, const std::string &text = "x") {
        w.WriteU32(move | static_cast<uint32_t>(level) << 16);
        w.WriteArchiveString(text);
    };
    // Puts a well-formed header with the given count before the nodes that body writes, so only
    // the nodes or the count can be wrong.
    auto withNodes = [&](uint32_t count, const std::function<void(kes::BinaryWriter &)> &body) {
        std::vector<uint8_t> bytes = CacheHeader(count);
        kes::BinaryWriter w;
        body(w);
        bytes.insert(bytes.end(), w.Data().begin(), w.Data().end());
        return bytes;
    };
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"short header", [&] {
             auto header = CacheHeader(0);
             // Cut to 12 bytes, three of the five header words.
             header.resize(12);
             return header;
         }()},
        {"level jump", withNodes(2, [&](auto &w) { node(w, M(70, 67), 1);
             // The second node jumps from level 1 to level 3.
             node(w, M(1, 20), 3); })},
        {"first node below level 1", withNodes(1, [&](auto &w) { node(w, M(70, 67), 2); })},
        {"level 0", withNodes(1, [&](auto &w) { node(w, M(70, 67), 0); })},
        {"level 101", withNodes(1, [&](auto &w) { node(w, M(70, 67), 101); })},
        {"length 0xFFFFFFFF", withNodes(1, [&](auto &w) {
             // The text's length is written by hand, ending in the 32-bit 0xFFFFFFFF the case name
             // gives.
             w.WriteU32(M(70, 67) | 1u << 16);
             w.WriteU8(255);
             w.WriteU16(65535);
             w.WriteU32(0xFFFFFFFF);
         })},
        {"text too long", withNodes(1, [&](auto &w) { node(w, M(70, 67), 1, std::string(5000, 'a')); })},
        {"truncated node", withNodes(2, [&](auto &w) { node(w, M(70, 67), 1);
             // The second node stops after two bytes.
             w.WriteU16(7); })},
        {"count past the data", withNodes(0x7FFFFFFF, [&](auto &w) { node(w, M(70, 67), 1); })},
        {"not a move of the side to move", withNodes(1, [&](auto &w) { node(w, M(1, 20), 1); })},
        {"square off the board", withNodes(1, [&](auto &w) { node(w, M(95, 3), 1); })},
    };
    // The reference tree, walked without a cache. In the table, M(1, 20) is black's horse move
    // offered as the first node while red is to move, and square 95 lies past the board's last
    // square.
    CBookTree walker = Tree();
    CBookTreeModel walked;
    ASSERT_TRUE(walker.FillTree(walked, false, BOOK_DEPTH_DEFAULT));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteCache(c.bytes);
        CBookTree reader = Tree();
        CBookTreeModel loaded;
        // Each refused cache leaves the model with its root alone.
        EXPECT_FALSE(reader.LoadCache(loaded, BOOK_DEPTH_DEFAULT));
        EXPECT_EQ(loaded.Size(), 1);
        CBookTreeModel filled;
        // FillTree then walks the book instead: the same tree and three lines.
        ASSERT_TRUE(reader.FillTree(filled, true, BOOK_DEPTH_DEFAULT));
        ExpectSameTree(walked, 0, filled, 0);
        EXPECT_EQ(reader.Totals().lines, 3u);
    }
}

TEST_F(BookTreeTest, SaveWithoutTheBookKeepsTheOldCache) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    ASSERT_TRUE(tree.SaveCache(model, BOOK_DEPTH_DEFAULT));
    const auto before = std::filesystem::file_size(cachePath);
    std::filesystem::remove(bookPath);
    // With the book gone, its status cannot be read, so the save fails and the file on disk keeps
    // its size.
    EXPECT_FALSE(tree.SaveCache(model, 20));
    EXPECT_EQ(std::filesystem::file_size(cachePath), before);
    // The cache is used while the book's status cannot be read.
    CBookTreeModel loaded;
    EXPECT_TRUE(tree.LoadCache(loaded, BOOK_DEPTH_DEFAULT));
}

TEST_F(BookTreeTest, ChangedBookIsWalkedAgainAndTheCacheRewritten) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    ASSERT_TRUE(tree.SaveCache(model, BOOK_DEPTH_DEFAULT));
    // One line replaces the book, which changes its size.
    SaveBook({{M(70, 67)}});
    // The time is moved an hour on, so both time and size differ. The validity table shows that
    // such a cache is refused even for loading.
    std::filesystem::last_write_time(bookPath, std::filesystem::last_write_time(bookPath) + std::chrono::hours(1));
    CBookTreeModel again;
    // The stale cache is refused and the book is walked again, giving the single first move.
    ASSERT_TRUE(tree.FillTree(again, true, BOOK_DEPTH_DEFAULT));
    EXPECT_EQ(again.Node(0).children.size(), 1u);
    EXPECT_FALSE(tree.IsCacheValid(BOOK_DEPTH_DEFAULT));
    // Saving writes the new book's time, size and node count, which is 1.
    ASSERT_TRUE(tree.SaveCache(again, BOOK_DEPTH_DEFAULT));
    EXPECT_TRUE(tree.IsCacheValid(BOOK_DEPTH_DEFAULT));
    EXPECT_EQ(CacheWord(16), 1u);
}

TEST_F(BookTreeTest, BuildBranchGrowsBeyondTheLimit) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    // At depth 1 the cannon has no children yet.
    ASSERT_TRUE(tree.FillTree(model, false, 1));
    const int cannon = ChildByMove(model, 0, M(70, 67));
    ASSERT_TRUE(model.Node(cannon).children.empty());
    CBookTree builder = Tree();
    CBookTreeModel branch;
    // BuildBranch is given the cannon's path, its level and its linesBefore. Graft then hangs the
    // result under the cannon.
    ASSERT_TRUE(builder.BuildBranch(model.PathTo(cannon), 1, model.Node(cannon).linesBefore, branch));
    model.Graft(cannon, branch);
    ASSERT_EQ(model.Node(cannon).children.size(), 2u);
    const int horse = ChildByMove(model, cannon, M(1, 20));
    ASSERT_GE(horse, 0);
    // The grafted items continue the cannon's levels and go past the depth of 1, down to the deep
    // move.
    EXPECT_EQ(model.Node(horse).level, 2);
    EXPECT_EQ(model.Node(horse).text, Named({M(70, 67), M(1, 20)}) + " - 1 variation");
    // PathTo gives the moves from the root to an item.
    EXPECT_EQ(model.PathTo(ChildByMove(model, horse, M(82, 65))),
              (std::vector<MoveCode>{M(70, 67), M(1, 20), M(82, 65)}));
}

TEST_F(BookTreeTest, MatchCurrentGameTable) {
    CBookTree tree = Tree();
    CBookTreeModel model;
    ASSERT_TRUE(tree.FillTree(model, false, BOOK_DEPTH_DEFAULT));
    const int cannon = ChildByMove(model, 0, M(70, 67));
    const int horse = ChildByMove(model, cannon, M(1, 20));
    const int deep = ChildByMove(model, horse, M(82, 65));
    // The match is the deepest item the game's moves reach. It is -1 when the first move is off
    // the book, when there are no moves, or when the game did not start from the standard
    // position. In the mirrored case column c becomes 8 - c: 64 = Sq(7, 1) becomes 70 = Sq(7, 7),
    // 7 becomes 1, and 24 = Sq(2, 6) becomes 20 = Sq(2, 2), the right-wing line's horse.
    const struct {
        const char *name;
        std::vector<MoveCode> moves;
        bool standard;
        int expected;
    } cases[] = {
        {"whole line", {M(70, 67), M(1, 20), M(82, 65)}, true, deep},
        {"past the book", {M(70, 67), M(1, 20), M(82, 65), M(0, 1), M(88, 71)}, true, deep},
        {"left cannon mirrored", {M(64, 67), M(7, 24)}, true, ChildByMove(model, cannon, M(1, 20))},
        {"second move off the book", {M(70, 67), M(19, 22)}, true, cannon},
        {"first move off the book", {M(54, 45)}, true, -1},
        {"no moves", {}, true, -1},
        {"set-up start", {M(70, 67)}, false, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchCurrentGame(model, c.moves, c.standard), c.expected) << c.name;

    // A book that has the left-wing line itself follows it as it is.
    SaveBook({{M(70, 67), M(1, 20)}, {M(64, 67), M(7, 24)}});
    CBookTree both = Tree();
    CBookTreeModel bothModel;
    ASSERT_TRUE(both.FillTree(bothModel, false, BOOK_DEPTH_DEFAULT));
    // With both wings in the book, the left-wing moves are found as they are, not mirrored.
    const int left = ChildByMove(bothModel, 0, M(64, 67));
    EXPECT_EQ(MatchCurrentGame(bothModel, std::vector<MoveCode>{M(64, 67), M(7, 24)}, true),
              ChildByMove(bothModel, left, M(7, 24)));
}

TEST_F(BookTreeTest, SetPathTextsShownMoveAndFlags) {
    CBookTree tree = Tree();
    // An empty path gives no text and no shown move.
    EXPECT_EQ(tree.SetPath({}), "");
    EXPECT_EQ(tree.GetShownMove(), NO_MOVE);
    const std::vector<MoveCode> line = {M(70, 67), M(1, 20)};
    CPosition position;
    const std::string first = FormatMove(NotationOptions(), position.board[70], M(70, 67), 0);
    const std::string second = FormatMove(NotationOptions(), position.board[1], M(1, 20), 0);
    // Each move's notation is followed by a space, and the shown move is the path's last one.
    EXPECT_EQ(tree.SetPath(line), first + " " + second + " ");
    EXPECT_EQ(tree.GetShownMove(), M(1, 20));
    // The position after black's reply is flagged for black.
    EXPECT_EQ(tree.GetBookFlags() & BOOK_FOR_BLACK, BOOK_FOR_BLACK);
    tree.SetPath(std::vector<MoveCode>{M(54, 45)});
    // A path off the book, M(54, 45), gives flags of -1.
    EXPECT_EQ(tree.GetBookFlags(), -1);
}
