/*
 * Builds a browsable tree of opening-book lines and keeps a cache file of it. CBookTreeModel
 * stores nodes in one flat vector with the root at index 0, and each node lists its children by
 * index. FillTree tries the cache first and falls back to Walk, which plays each book move on the
 * tree's own board, adds a node and recurses. LoadCacheBytes replays the cached pre-order moves to
 * rebuild the same nodes and counts. Both paths share the board position, the running totals and
 * the stop flag, and both leave the board at the start position. MatchCurrentGame follows a game's
 * moves down the finished model.
 */
#include "game/BookTree.h"

#include "engine/OpeningBook.h"
#include "engine/OpeningNames.h"
#include "engine/Notation.h"
#include "platform/BinaryReader.h"
#include "platform/BinaryWriter.h"
#include "platform/FileIo.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

const char *const ROOT_TEXT = "Opening Book";
// The fixed part of the cache and the least a node takes (its word and a one-byte length).
constexpr std::size_t CACHE_HEADER_SIZE = 20;
constexpr std::size_t CACHE_NODE_MIN_SIZE = 5;
// A cache larger than this is not one the tree wrote.
constexpr std::size_t CACHE_MAX_BYTES = std::size_t(1) << 28;

// The left-hand openings whose line the book keeps as their mirror image.
bool IsMirroredOpening(MoveCode first) {
    const int from = MoveFrom(first);
    return from == 64 || from == 62 || from == 83 || from == 84 || from == 60 || first == MakeMoveCode(82, 65) ||
           first == MakeMoveCode(88, 71);
}

// Reflects both squares across the middle column: row * 9 + c becomes row * 9 + (8 - c). For
// example, square 64 (row 7, column 1) becomes 64 - 2 + 8 = 70 (column 7).
MoveCode MirrorBoardMove(MoveCode move) {
    const int from = MoveFrom(move);
    const int to = MoveTo(move);
    return MakeMoveCode(from - 2 * (from % 9) + 8, to - 2 * (to % 9) + 8);
}

} // namespace

int ClampBookDepth(int depth) {
    return std::clamp(depth, 1, BOOK_DEPTH_MAX);
}

// Only levels 1 and 2 get a count. For example, level 1 with 3 lines gives " - 3 variations".
// Level 1 adds "s" only from 2 lines up, while level 2 uses the plural for every count but 1.
std::string VariationSuffix(int level, uint64_t lines) {
    const std::string count = std::to_string(lines);
    if (level == 1) return " - " + count + " variation" + (lines >= 2 ? "s" : "");
    if (level == 2) return lines == 1 ? std::string(" - 1 variation") : " - " + count + " variations";
    return {};
}

// ---------------------------------------------------------------------------------------------------------------
// The model

CBookTreeModel::CBookTreeModel() {
    Clear();
}

// Leaves the root alone at index 0, so every other index is at least 1.
void CBookTreeModel::Clear() {
    nodes.clear();
    BookTreeNode root;
    root.text = ROOT_TEXT;
    nodes.push_back(std::move(root));
}

// The new index is the size before the push. Copied child indexes are dropped, because they
// belonged to another model.
int CBookTreeModel::Add(int parent, BookTreeNode node) {
    const int index = Size();
    node.parent = parent;
    node.children.clear();
    nodes.push_back(std::move(node));
    nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

// Climbs parent links until the root, which adds no move, then reverses the list so the moves run
// root-first.
std::vector<MoveCode> CBookTreeModel::PathTo(int node) const {
    std::vector<MoveCode> path;
    for (int at = node; at > 0; at = Node(at).parent)
        path.push_back(Node(at).move);
    std::reverse(path.begin(), path.end());
    return path;
}

void CBookTreeModel::AppendSubtree(int node, const CBookTreeModel &branch, int from) {
    BookTreeNode copy = branch.Node(from);
    // Copied before Add, because Add clears the children of the node it stores.
    const std::vector<int> children = copy.children;
    const int index = Add(node, std::move(copy));
    for (int child : children)
        AppendSubtree(index, branch, child);
}

void CBookTreeModel::Graft(int node, const CBookTreeModel &branch) {
    // The old children stay in the vector, unreachable, so that indexes held elsewhere stay valid.
    Node(node).children.clear();
    // Only the branch root's children are attached; the branch root itself stands for the node.
    for (int child : branch.Node(0).children)
        AppendSubtree(node, branch, child);
}

// Children are pushed in reverse so the first child is popped first. For example, root children
// [1, 4] with 1 having [2, 3] give 1, 2, 3, 4. The root itself is left out, and this is the order
// the cache stores.
std::vector<int> CBookTreeModel::PreOrder() const {
    std::vector<int> order;
    order.reserve(nodes.size());
    std::vector<int> stack(Node(0).children.rbegin(), Node(0).children.rend());
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        order.push_back(at);
        const auto &children = Node(at).children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return order;
}

// ---------------------------------------------------------------------------------------------------------------
// The cache file

bool ParseBookCache(std::span<const uint8_t> bytes, int maxLevel, BookCacheImage &image, std::string &error) {
    kes::BinaryReader reader(bytes);
    uint32_t magic = 0;
    uint32_t count = 0;
    // Header: magic, book time, book size, depth mode and node count, 20 bytes in all.
    reader.ReadU32(magic);
    reader.ReadU32(image.bookTime);
    reader.ReadU32(image.bookSize);
    reader.ReadU32(image.mode);
    reader.ReadU32(count);
    if (!reader.Ok()) {
        error = "the cache is shorter than its header";
        return false;
    }
    if (magic != BOOK_CACHE_MAGIC) {
        error = "the cache has a foreign magic word";
        return false;
    }
    // The header read succeeded, so the data holds at least 20 bytes and the subtraction cannot
    // wrap. For example, 120 bytes allow at most 100 / 5 = 20 nodes, which bounds the count before
    // reserve.
    if (count > (bytes.size() - CACHE_HEADER_SIZE) / CACHE_NODE_MIN_SIZE) {
        error = "the cache counts more nodes than it holds";
        return false;
    }
    image.nodes.clear();
    image.nodes.reserve(count);
    int previousLevel = 0;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        // A failed read leaves the reader failed, and the check after the loop reports it.
        if (!reader.ReadU32(word)) break;
        // A length past the data fails the read before anything is allocated.
        const std::size_t at = reader.Position();
        uint8_t shortLength = 0;
        uint16_t middleLength = 0;
        uint32_t longLength = 0;
        std::size_t length = 0;
        // The length prefix is one byte. 255 switches to a 16-bit length, and 65535 then switches
        // to a 32-bit one.
        reader.ReadU8(shortLength);
        length = shortLength;
        if (shortLength == 255) {
            reader.ReadU16(middleLength);
            length = middleLength;
            if (middleLength == 65535) {
                reader.ReadU32(longLength);
                length = longLength;
            }
        }
        if (!reader.Ok()) break;
        if (length > BOOK_CACHE_MAX_TEXT) {
            error = "a cached item text is too long";
            return false;
        }
        // Rewinds to the length prefix, so ReadArchiveString reads the prefix and the text
        // together once the length has passed the check.
        reader.Seek(at);
        if (!reader.ReadArchiveString(text)) break;
        const int level = static_cast<int>(word >> 16);
        // The first node must be level 1. Each later node may go at most one level deeper than the
        // previous one, or any number of levels shallower, which is exactly the shape of a
        // pre-order list.
        if (level < 1 || level > previousLevel + 1 || level > maxLevel) {
            error = "a cached node has an impossible level";
            return false;
        }
        image.nodes.emplace_back(static_cast<MoveCode>(word & MOVE_MASK), level);
        previousLevel = level;
    }
    if (!reader.Ok()) {
        error = "the cache ends early";
        return false;
    }
    return true;
}

bool GetBookFileStatus(const std::filesystem::path &path, uint32_t &time, uint32_t &size) {
    int64_t modified = 0;
    uint64_t bytes = 0;
    if (!kes::FileTimeAndSize(path, modified, bytes)) return false;
    // Both values are cut to 32 bits, the width of the cache header words, so they compare equal
    // to what SaveCache stored.
    time = static_cast<uint32_t>(modified);
    size = static_cast<uint32_t>(bytes);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The tree

CBookTree::CBookTree(const COpeningBook &openingBook, std::filesystem::path openingBookPath,
                     std::filesystem::path cacheFilePath)
    : book(openingBook), bookPath(std::move(openingBookPath)), cachePath(std::move(cacheFilePath)) {
    SetInitialPosition();
}

void CBookTree::MakeTreeMove(MoveCode move) {
    // The sides are swapped after MakeMove, so the next move generation and legality test see the
    // side whose turn it is in the tree.
    MakeMove(move);
    std::swap(sideToMove, otherSide);
}

void CBookTree::TakeBackTreeMove() {
    TakeBackMove();
    std::swap(sideToMove, otherSide);
}

std::string CBookTree::ItemText(MoveCode move, PieceCode piece) const {
    std::string text = FormatMove(notation, piece, move, 0);
    // Callers make the move before calling this, so the opening name belongs to the position after
    // the move. The piece is read beforehand.
    if (const char *name = GetOpeningName(positionKey)) text += std::string(" (") + name + ")";
    return text;
}

bool CBookTree::Walk(CBookTreeModel &model, int parent, int depth, int depthLimit) {
    if (stop) return false;
    // A line that reaches the limit counts as one line and is not expanded. For example, with
    // limit 3, nodes at levels 1 to 3 are created and the walk stops at depth 3.
    if (depth > 0 && depth >= depthLimit) {
        ++totals.lines;
        return true;
    }
    GenerateBookMoves(sideToMove, 1, 0, book);
    std::vector<MoveCode> moves;
    for (int i = listBounds[1]; i < listBounds[2]; ++i)
        moves.push_back(moveList[i] & MOVE_MASK);
    // A position with no book moves ends a line before the limit, so it feeds shortest.
    if (moves.empty()) {
        ++totals.lines;
        totals.shortest = std::min(totals.shortest, depth);
        return true;
    }
    if (depth >= 2) totals.longest = std::max(totals.longest, depth);
    for (MoveCode move : moves) {
        if (stop) return false;
        const PieceCode piece = board[MoveFrom(move)];
        MakeTreeMove(move);
        BookTreeNode node;
        node.move = move;
        node.level = depth + 1;
        // Together with lineCount below: if 10 lines were counted before this node and 14 after
        // its subtree, it holds 4.
        node.linesBefore = totals.lines;
        node.text = ItemText(move, piece);
        const int index = model.Add(parent, std::move(node));
        ++totals.nodes;
        if (progress) progress(totals.nodes, depth + 1, index);
        const bool whole = Walk(model, index, depth + 1, depthLimit);
        // The reference is fetched again, because Add calls in the recursion may have reallocated
        // the node vector.
        BookTreeNode &added = model.Node(index);
        added.lineCount = totals.lines - added.linesBefore;
        added.text += VariationSuffix(added.level, added.lineCount);
        // Taken back even when stopping, so the board unwinds to where the caller left it.
        TakeBackTreeMove();
        if (!whole) return false;
    }
    return true;
}

bool CBookTree::FillTree(CBookTreeModel &model, bool useCache, int depthLimit) {
    depthLimit = ClampBookDepth(depthLimit);
    // A cache that loads replaces the walk entirely; on failure the model and totals are rebuilt
    // from scratch.
    if (useCache && LoadCache(model, depthLimit)) return true;
    if (stop) return false;
    model.Clear();
    totals = {};
    SetInitialPosition();
    if (!Walk(model, 0, 0, depthLimit)) return false;
    // Brings shortest down to longest when it is the larger of the two.
    totals.shortest = std::min(totals.shortest, totals.longest);
    model.Node(0).lineCount = totals.lines;
    return true;
}

// Reads only the 16-byte header start and compares it with the book file's current time and size
// and with the depth limit.
bool CBookTree::IsCacheValid(int depthLimit) const {
    std::array<uint8_t, 16> bytes{};
    std::ifstream in(cachePath, std::ios::binary);
    if (!in.read(reinterpret_cast<char *>(bytes.data()), bytes.size())) return false;
    kes::BinaryReader reader(bytes);
    uint32_t magic = 0, storedTime = 0, storedSize = 0, mode = 0;
    reader.ReadU32(magic);
    reader.ReadU32(storedTime);
    reader.ReadU32(storedSize);
    reader.ReadU32(mode);
    uint32_t time = 0;
    uint32_t size = 0;
    return reader.Ok() && magic == BOOK_CACHE_MAGIC && GetBookFileStatus(bookPath, time, size) &&
           storedTime == time && storedSize == size && mode == static_cast<uint32_t>(depthLimit);
}

bool CBookTree::LoadCache(CBookTreeModel &model, int depthLimit) {
    model.Clear();
    totals = {};
    SetInitialPosition();
    std::vector<uint8_t> bytes;
    std::string error;
    // ReadFileBytes is given the size cap, so oversized files are refused before parsing.
    if (!kes::ReadFileBytes(cachePath, bytes, error, CACHE_MAX_BYTES)) return false;
    return LoadCacheBytes(model, bytes, depthLimit);
}

bool CBookTree::LoadCacheBytes(CBookTreeModel &model, std::span<const uint8_t> bytes, int depthLimit) {
    model.Clear();
    totals = {};
    SetInitialPosition();
    std::string error;
    BookCacheImage image;
    if (!ParseBookCache(bytes, std::min(depthLimit, BOOK_DEPTH_MAX), image, error)) return false;
    if (image.mode != static_cast<uint32_t>(depthLimit)) return false;
    // A book whose marks were changed keeps its size: its cache stays in use.
    uint32_t time = 0;
    uint32_t size = 0;
    if (GetBookFileStatus(bookPath, time, size) && time != image.bookTime && size != image.bookSize) return false;

    // The nodes of the path to the node in hand, by level.
    std::vector<int> path = {0};
    const auto &nodes = image.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (stop) {
            model.Clear();
            return false;
        }
        const auto [move, level] = nodes[i];
        // The parent of a level-L node sits at path[L - 1]. For example, with path [0, a, b], a
        // level-2 node pops b, takes its move back and hangs under a.
        while (static_cast<int>(path.size()) > level) {
            TakeBackTreeMove();
            path.pop_back();
        }
        // One bad move discards everything built so far and resets the position.
        if (!IsBoardMove(move) || !IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) {
            model.Clear();
            totals = {};
            SetInitialPosition();
            return false;
        }
        const PieceCode piece = board[MoveFrom(move)];
        MakeTreeMove(move);
        BookTreeNode node;
        node.move = move;
        node.level = level;
        node.linesBefore = totals.lines;
        node.text = ItemText(move, piece);
        const int index = model.Add(path.back(), std::move(node));
        path.push_back(index);
        ++totals.nodes;
        if (progress) progress(totals.nodes, level, index);

        // A node is a leaf when the next stored node is not deeper.
        const bool hasChildren = i + 1 < nodes.size() && nodes[i + 1].second > level;
        if (hasChildren) {
            if (level >= 2) totals.longest = std::max(totals.longest, level);
        } else {
            ++totals.lines;
            // Leaves at the depth limit are cut-off lines, so only earlier ends count toward
            // shortest.
            if (level < depthLimit) totals.shortest = std::min(totals.shortest, level);
            // Each ancestor except the root gains this line; the root gets the total below.
            for (size_t p = 1; p < path.size(); ++p)
                ++model.Node(path[p]).lineCount;
        }
    }
    // An empty cache stands for a tree with just the root, which Walk counts as one line.
    if (nodes.empty()) totals.lines = 1;
    while (path.size() > 1) {
        TakeBackTreeMove();
        path.pop_back();
    }
    // Suffixes are added after counting, for the first two levels only, matching VariationSuffix.
    for (int index : model.Node(0).children) {
        BookTreeNode &first = model.Node(index);
        first.text += VariationSuffix(1, first.lineCount);
        for (int child : first.children) {
            BookTreeNode &second = model.Node(child);
            second.text += VariationSuffix(2, second.lineCount);
        }
    }
    totals.shortest = std::min(totals.shortest, totals.longest);
    model.Node(0).lineCount = totals.lines;
    return true;
}

bool CBookTree::SaveCache(const CBookTreeModel &model, int depthLimit) {
    // Nothing is written when the existing header already matches the book and the depth.
    if (IsCacheValid(depthLimit)) return true;
    uint32_t time = 0;
    uint32_t size = 0;
    if (!GetBookFileStatus(bookPath, time, size)) return false;
    const std::vector<int> order = model.PreOrder();
    kes::BinaryWriter writer;
    writer.WriteU32(BOOK_CACHE_MAGIC);
    writer.WriteU32(time);
    writer.WriteU32(size);
    writer.WriteU32(static_cast<uint32_t>(depthLimit));
    writer.WriteU32(static_cast<uint32_t>(order.size()));
    for (int index : order) {
        const BookTreeNode &node = model.Node(index);
        // Each node is stored as one word, with the move in the low bits and the level from bit
        // 16, followed by its text.
        writer.WriteU32((node.move & MOVE_MASK) | static_cast<uint32_t>(node.level) << 16);
        writer.WriteArchiveString(node.text);
    }
    std::string error;
    return kes::WriteFileAtomically(cachePath, writer.Data(), error);
}

bool CBookTree::BuildBranch(const std::vector<MoveCode> &path, int level, uint64_t linesBefore,
                            CBookTreeModel &branch) {
    branch.Clear();
    totals = {};
    // Starting from the node's linesBefore lets the branch's linesBefore values continue the whole
    // tree's numbering.
    totals.lines = linesBefore;
    if (!PlayPath(path)) return false;
    const bool whole = Walk(branch, 0, level, BOOK_DEPTH_MAX);
    // The branch's own items keep the levels they have in the whole tree.
    return whole;
}

// Stops with false at the first move that is not pseudo-legal, leaving the board partway along the
// path.
bool CBookTree::PlayPath(std::span<const MoveCode> moves) {
    SetInitialPosition();
    shownMove = NO_MOVE;
    for (MoveCode stored : moves) {
        const MoveCode move = stored & MOVE_MASK;
        if (!IsBoardMove(move) || !IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) return false;
        MakeTreeMove(move);
        shownMove = move;
    }
    return true;
}

// Unlike PlayPath, stops quietly at a bad move and returns the text of the moves that were played.
std::string CBookTree::SetPath(std::span<const MoveCode> moves) {
    SetInitialPosition();
    shownMove = NO_MOVE;
    std::string text;
    for (MoveCode stored : moves) {
        const MoveCode move = stored & MOVE_MASK;
        if (!IsBoardMove(move) || !IsPseudoLegalMove(MoveFrom(move), MoveTo(move), sideToMove)) break;
        text += FormatMove(notation, board[MoveFrom(move)], move, 0) + " ";
        MakeTreeMove(move);
        shownMove = move;
    }
    return text;
}

int CBookTree::GetBookFlags() const {
    // -1 when the book has no entry for the current key with otherSide.
    const int index = book.Find(positionKey, otherSide);
    return index < 0 ? -1 : book.GetFlags(index);
}

namespace {

// The deepest node that follows the moves, and how many moves it follows.
std::pair<int, int> FollowLine(const CBookTreeModel &model, std::span<const MoveCode> gameMoves, bool mirror) {
    int at = 0;
    int matched = 0;
    for (MoveCode stored : gameMoves) {
        MoveCode move = stored & MOVE_MASK;
        // A result marker closes the game, so matching ends there, as it does at the first move
        // with no matching child.
        if (IsResultMarker(move)) break;
        if (mirror) move = MirrorBoardMove(move);
        int next = -1;
        for (int child : model.Node(at).children)
            if (model.Node(child).move == move) {
                next = child;
                break;
            }
        if (next < 0) break;
        at = next;
        ++matched;
    }
    return {at, matched};
}

} // namespace

int MatchCurrentGame(const CBookTreeModel &model, std::span<const MoveCode> gameMoves, bool standardStart) {
    if (!standardStart || gameMoves.empty()) return -1;
    auto [node, matched] = FollowLine(model, gameMoves, false);
    // The book keeps a left-wing opening as its mirror image; a book that has the line itself is followed as it is.
    if (IsMirroredOpening(gameMoves[0] & MOVE_MASK)) {
        const auto [mirroredNode, mirroredMatched] = FollowLine(model, gameMoves, true);
        // The mirrored line wins only when it matches strictly more moves.
        if (mirroredMatched > matched) node = mirroredNode;
    }
    // Node 0 means not even the first move matched.
    return node > 0 ? node : -1;
}
