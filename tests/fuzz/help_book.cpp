// The help book's check on arbitrary bytes (a contents file, an index or a page): it ends, and the nesting it
// finds is how deep the toolkit's HTML reader goes on the same text, worked out here step by step
// as that reader does (its tag table, its element tree, then its walk over the tree, which goes one level deeper
// for each element whose text it takes), so that a text the check lets through never takes the reader deeper
// than the bound.
#include "app/model/HelpContext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SkipComment(std::string_view s, std::size_t &at) {
    std::size_t p = at;
    if (++p >= s.size() || s[p] != '!') return false;
    if (++p >= s.size() || s[p] != '-') return false;
    if (++p >= s.size() || s[p] != '-') return false;
    at = p;
    int dashes = 0;
    while (++p < s.size()) {
        const char c = s[p];
        if ((c == ' ' || c == '\n' || c == '\r' || c == '\t') && dashes >= 2) continue;
        if (c == '>' && dashes >= 2) {
            at = p;
            break;
        }
        dashes = c == '-' ? dashes + 1 : 0;
    }
    return true;
}

// The reader's table of tags: where each starts, and for an opening tag where its closing tag starts and ends.
struct Entry {
    std::size_t key;
    std::string name;
    enum { NORMAL, NO_END, ENDING } type;
    std::size_t end1 = 0, end2 = 0;
};

std::vector<Entry> TagTable(std::string_view s) {
    std::vector<Entry> cache;
    const std::size_t end = s.size();
    for (std::size_t pos = 0; pos < end; ++pos) {
        if (s[pos] != '<') continue;
        if (SkipComment(s, pos)) continue;
        const std::size_t start = pos++;
        std::string name;
        while (pos < end && name.size() < 255 && s[pos] != '>' && !IsSpace(s[pos]))
            name += Upper(s[pos++]);
        while (pos < end && s[pos] != '>')
            ++pos;
        if (pos == end) {
            --pos;
            continue;
        }
        Entry entry{start, name, Entry::NO_END};
        if (start + 1 < end && s[start + 1] == '/') {
            entry.type = Entry::ENDING;
            for (std::size_t i = cache.size(); i-- > 0;)
                if (cache[i].type == Entry::NO_END && cache[i].name == name.substr(1)) {
                    cache[i].type = Entry::NORMAL;
                    cache[i].end1 = start;
                    cache[i].end2 = pos + 1;
                    break;
                }
        } else if (name == "SCRIPT" || name == "STYLE") {
            const std::size_t old = pos;
            bool found = false;
            while (pos < end) {
                while (pos + 1 < end && (s[pos] != '<' || s[pos + 1] != '/'))
                    ++pos;
                if (s[pos] == '<') ++pos;
                std::size_t match = 0;
                while (pos < end && match < name.size()) {
                    const char c = s[pos];
                    if (c == '>' || c == '<') break;
                    if (Upper(c) == name[match])
                        ++match;
                    else if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                        match = 0;
                    ++pos;
                }
                if (match == name.size()) {
                    pos = pos - name.size() - 3;
                    found = true;
                    break;
                }
                ++pos;
            }
            if (!found) pos = old;
        }
        cache.push_back(entry);
    }
    return cache;
}

// Where a tag's own text ends as the reader's tag object reads it (its parameters, quoted values included).
std::size_t TagEnd(std::string_view s, std::size_t pos, std::size_t end) {
    std::size_t i = pos + 1;
    char c = 0;
    while (i < end && (c = s[i++]) != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '>' && c != '/') {
    }
    if (s[i - 1] == '>') return i;
    enum { BEFORE_NAME, NAME, BEFORE_EQ, BEFORE_VALUE, VALUE } state = BEFORE_NAME;
    char quote = 0;
    const auto white = [](char ch) { return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t'; };
    while (i < end) {
        c = s[i++];
        if (c == '>' && !(state == VALUE && quote != 0)) break;
        switch (state) {
        case BEFORE_NAME:
            if (!white(c)) state = NAME;
            break;
        case NAME:
            if (white(c))
                state = BEFORE_EQ;
            else if (c == '=')
                state = BEFORE_VALUE;
            break;
        case BEFORE_EQ:
            if (c == '=')
                state = BEFORE_VALUE;
            else if (!white(c))
                state = NAME;
            break;
        case BEFORE_VALUE:
            if (!white(c)) {
                quote = c == '"' || c == '\'' ? c : 0;
                state = VALUE;
            }
            break;
        case VALUE:
            if ((quote != 0 && c == quote) || (quote == 0 && white(c))) state = BEFORE_NAME;
            break;
        }
    }
    return i;
}

// The reader's element tree, built as the reader builds it (a stack in place of its recursion): the elements in
// the order it makes them, with where each one's text begins and ends and where the reader goes on after it, and
// the pieces of text between them.
struct Element {
    std::string name;
    std::size_t begin = 0, end1 = 0, end2 = 0;
    bool hasEnding = false;
};
struct Piece {
    std::size_t start, end;
};
struct Tree {
    std::vector<Element> elements;
    std::vector<Piece> pieces;
    int depth = 0;
};

Tree BuildTree(std::string_view s) {
    const std::vector<Entry> cache = TagTable(s);
    Tree tree;
    struct Frame {
        std::size_t i, end, textBegin;
    };
    std::vector<Frame> stack{{0, s.size(), 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.i >= frame.end) {
            if (frame.end > frame.textBegin) tree.pieces.push_back({frame.textBegin, frame.end});
            stack.pop_back();
            continue;
        }
        const std::size_t i = frame.i;
        if (s[i] != '<') {
            ++frame.i;
            continue;
        }
        if (i > frame.textBegin) tree.pieces.push_back({frame.textBegin, i});
        std::size_t skip = i;
        if (SkipComment(s, skip)) {
            frame.i = frame.textBegin = skip + 1;
            continue;
        }
        if (i < frame.end - 1 && s[i + 1] != '/') {
            Element element;
            element.begin = TagEnd(s, i, frame.end);
            const auto found = std::find_if(cache.begin(), cache.end(), [i](const Entry &e) { return e.key == i; });
            element.end1 = element.end2 = s.size();
            element.hasEnding = true;
            if (found != cache.end()) {
                element.name = found->name;
                if (found->type == Entry::NORMAL) {
                    element.end1 = found->end1;
                    element.end2 = found->end2;
                } else {
                    element.hasEnding = false;
                }
            }
            element.end1 = std::min(element.end1, frame.end);
            element.end2 = std::min(element.end2, frame.end);
            tree.elements.push_back(element);
            if (element.hasEnding) {
                frame.i = frame.textBegin = element.end2;
                tree.depth = std::max(tree.depth, static_cast<int>(stack.size()));
                // The text of a script or style element is one piece, not read for tags.
                if (element.name == "SCRIPT" || element.name == "STYLE") {
                    if (element.end1 > element.begin) tree.pieces.push_back({element.begin, element.end1});
                } else {
                    stack.push_back({element.begin, element.end1, element.begin});
                }
            } else {
                frame.i = frame.textBegin = element.begin;
            }
        } else {
            std::size_t j = i;
            while (j < frame.end && s[j] != '>')
                ++j;
            frame.i = frame.textBegin = j < frame.end ? j + 1 : j;
        }
    }
    return tree;
}

// The depth of the reader's walk over the tree, made as the reader makes it: with one cursor over the elements
// and one over the pieces of text shared by all its levels; an element that has its closing tag, or that does not
// but is no tag that holds nothing, has the reader take its text (to the end of the enclosing element) one level
// deeper.
int WalkDepth(const Tree &tree) {
    static const std::vector<std::string> EMPTY = {"AREA", "BASE", "BODY",  "BR",    "COL",   "DD", "DT",
                                                   "HEAD", "HR",   "HTML",  "IMG",   "INPUT", "LI", "LINK",
                                                   "META", "P",    "PARAM", "TITLE", "WBR"};
    const auto holdsNothing = [](const std::string &name) {
        return name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0]))) ||
               std::find(EMPTY.begin(), EMPTY.end(), name) != EMPTY.end();
    };
    struct Frame {
        std::size_t begin, end;
    };
    std::size_t element = 0, piece = 0;
    std::vector<Frame> stack{{0, tree.pieces.empty() && tree.elements.empty() ? 0 : SIZE_MAX}};
    int deepest = 0;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.begin >= frame.end) {
            stack.pop_back();
            continue;
        }
        while (element < tree.elements.size() && tree.elements[element].begin < frame.begin)
            ++element;
        while (piece < tree.pieces.size() && tree.pieces[piece].start < frame.begin)
            ++piece;
        if (piece < tree.pieces.size() &&
            (element == tree.elements.size() || tree.pieces[piece].start < tree.elements[element].begin)) {
            frame.begin = tree.pieces[piece++].end;
        } else if (element < tree.elements.size()) {
            const Element &e = tree.elements[element++];
            frame.begin = e.hasEnding ? e.end2 : e.begin;
            if (e.hasEnding || !holdsNothing(e.name)) {
                stack.push_back({e.begin, e.end1});
                deepest = std::max(deepest, static_cast<int>(stack.size()) - 1);
            }
        } else {
            stack.pop_back();
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int depth = HelpNestingDepth(text);
    if (depth < 0 || static_cast<std::size_t>(depth) > size) std::abort();
    // The tree is worked out with the reader's own searches, which take time by the square of the tags.
    if (size <= 8192) {
        const Tree tree = BuildTree(text);
        if (std::max(tree.depth, WalkDepth(tree)) != depth) std::abort();
    }
    return 0;
}
