// The opening-tree cache reader on arbitrary bytes: it never reads past them, and a tree it accepts holds
// exactly the nodes it counted, each one level below its parent, with totals that agree with the tree.
#include "engine/OpeningBook.h"
#include "game/BookTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const COpeningBook emptyBook;
    CBookTree tree(emptyBook, "/nonexistent/Opening.dat", "/nonexistent/Opening.tmp");
    CBookTreeModel model;
    if (!tree.LoadCacheBytes(model, std::span<const uint8_t>(data, size), BOOK_DEPTH_DEFAULT)) {
        if (model.Size() != 1) std::abort();
        return 0;
    }
    const BookTreeTotals &totals = tree.Totals();
    if (static_cast<uint64_t>(model.Size()) != totals.nodes + 1) std::abort();
    uint64_t leaves = 0;
    for (int index : model.PreOrder()) {
        const BookTreeNode &node = model.Node(index);
        if (node.level != model.Node(node.parent).level + 1 || node.level > BOOK_DEPTH_DEFAULT) std::abort();
        if (node.children.empty()) ++leaves;
        if (node.lineCount == 0) std::abort();
    }
    if (totals.lines != (totals.nodes == 0 ? 1 : leaves)) std::abort();
    return 0;
}
