#pragma once

#include "engine/NotationOptions.h"
#include "engine/Position.h"
#include "engine/Types.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class COpeningBook;

// The magic word of "Opening.tmp".
constexpr uint32_t BOOK_CACHE_MAGIC = 0x006001B3;
// The default and the bounds of the whole-book build's depth limit ("OpDepth").
constexpr int BOOK_DEPTH_DEFAULT = 34;
constexpr int BOOK_DEPTH_MAX = 100;
// A cached item text longer than this is not one the tree wrote.
constexpr std::size_t BOOK_CACHE_MAX_TEXT = 4096;
// The progress scale of a build, in nodes.
constexpr uint64_t BOOK_PROGRESS_SCALE = 2400000;

// "OpDepth" brought into 1..100.
int ClampBookDepth(int depth);

// One item of the book tree: node 0 is the root "Opening Book", level 0; its children are level 1.
struct BookTreeNode {
    MoveCode move = NO_MOVE;
    int level = 0;
    // Lines ended before the node was inserted; the dialog's variant number is this + 1.
    uint64_t linesBefore = 0;
    // Lines ended in the node's subtree.
    uint64_t lineCount = 0;
    std::string text;
    int parent = -1;
    std::vector<int> children;
};

// The totals of a whole-book build.
struct BookTreeTotals {
    uint64_t nodes = 0;
    uint64_t lines = 0;
    int longest = 0;
    int shortest = BOOK_DEPTH_MAX;
};

// The book as a tree of moves. Nodes keep their index for the model's life; a branch grown later replaces a
// node's children list with new nodes at the end.
class CBookTreeModel {
public:
    CBookTreeModel();
    void Clear();
    int Size() const { return static_cast<int>(nodes.size()); }
    const BookTreeNode &Node(int index) const { return nodes[static_cast<size_t>(index)]; }
    BookTreeNode &Node(int index) { return nodes[static_cast<size_t>(index)]; }
    int Add(int parent, BookTreeNode node);
    // The moves from the root down to the node (the root's path is empty).
    std::vector<MoveCode> PathTo(int node) const;
    // Replaces the children of `node` with the root's children of `branch` and their subtrees.
    void Graft(int node, const CBookTreeModel &branch);
    // Appends a subtree of `branch` (its node `from`) as the last child of `node`.
    void AppendSubtree(int node, const CBookTreeModel &branch, int from);
    // The nodes below the root in pre-order.
    std::vector<int> PreOrder() const;

private:
    std::vector<BookTreeNode> nodes;
};

// The item text's count suffix by level: " - %d variation%s" at level 1, " - 1 variation" / " - %d variations" at
// level 2, none deeper.
std::string VariationSuffix(int level, uint64_t lines);

// The cache "Opening.tmp": its parsed form and its image.
struct BookCacheImage {
    uint32_t bookTime = 0;
    uint32_t bookSize = 0;
    uint32_t mode = 0;
    // Each node's move and level in pre-order.
    std::vector<std::pair<MoveCode, int>> nodes;
};
// Parses a cache file's bytes: false with the reason when the magic is wrong, a level is 0, deeper than the
// previous node's level + 1 or above maxLevel, a text is longer than BOOK_CACHE_MAX_TEXT, the file ends early
// or the node count is more than the file can hold.
bool ParseBookCache(std::span<const uint8_t> bytes, int maxLevel, BookCacheImage &image, std::string &error);

// The status of a file that the cache records: modification time in seconds since 1970 and size.
bool GetBookFileStatus(const std::filesystem::path &path, uint32_t &time, uint32_t &size);

// Walks the opening book into a tree (the book browser's logic), reads and writes the cache, and serves as the
// position of a line shown on a preview board.
class CBookTree : public CPosition {
public:
    // Called after each node a build inserts: the node count so far and the new node's level.
    using ProgressFunction = std::function<void(uint64_t nodes, int level, int node)>;

    // `bookPath`: the book's file, whose status the cache records; `cachePath`: the cache.
    CBookTree(const COpeningBook &book, std::filesystem::path bookPath, std::filesystem::path cachePath);

    // Builds the whole-book tree into `model` (cleared first) from the cache when `useCache` and the cache is
    // usable, else by walking the book to `depthLimit`. False when the build was stopped.
    bool FillTree(CBookTreeModel &model, bool useCache, int depthLimit);
    // Writes the model to the cache unless the cache is already valid for the limit. False when the book's
    // status cannot be had or the file cannot be written (the old cache is then left as it was).
    bool SaveCache(const CBookTreeModel &model, int depthLimit);
    bool IsCacheValid(int depthLimit) const;
    // Reads the cache into `model`; false (model emptied) when it is missing, foreign, malformed or outdated.
    bool LoadCache(CBookTreeModel &model, int depthLimit);
    // LoadCache on the cache file's bytes.
    bool LoadCacheBytes(CBookTreeModel &model, std::span<const uint8_t> bytes, int depthLimit);
    // Walks the book below a node's position (its path from the root) with the limit 100: the new subtree is
    // the root's children of `branch`, numbered from the node's linesBefore. False when stopped.
    bool BuildBranch(const std::vector<MoveCode> &path, int level, uint64_t linesBefore, CBookTreeModel &branch);

    // Plays the moves from the initial setup; answers their texts each followed by a blank.
    std::string SetPath(std::span<const MoveCode> moves);
    // The book flags of the position for the side that moved into it; -1 when it is not in the book.
    int GetBookFlags() const;
    MoveCode GetShownMove() const { return shownMove; }

    // The notation of the node and path texts.
    void SetNotation(const NotationOptions &newNotation) { notation = newNotation; }

    const BookTreeTotals &Totals() const { return totals; }
    void SetProgress(ProgressFunction function) { progress = std::move(function); }
    // The build's stop request, polled at every move.
    std::atomic<bool> stop{false};

private:
    bool Walk(CBookTreeModel &model, int parent, int depth, int depthLimit);
    std::string ItemText(MoveCode move, PieceCode piece) const;
    // Replays a path from the initial setup; false when a move is not a move of the side to move.
    bool PlayPath(std::span<const MoveCode> moves);
    void MakeTreeMove(MoveCode move);
    void TakeBackTreeMove();

    const COpeningBook &book;
    std::filesystem::path bookPath;
    std::filesystem::path cachePath;
    BookTreeTotals totals;
    MoveCode shownMove = NO_MOVE;
    ProgressFunction progress;
    NotationOptions notation;
};

// The deepest node that follows the game's moves (mirrored left to right when the game begins on the left
// wing and the mirrored line goes deeper); -1 when no move matches, when there are no moves or when the game does not start from the initial
// setup.
int MatchCurrentGame(const CBookTreeModel &model, std::span<const MoveCode> gameMoves, bool standardStart);
