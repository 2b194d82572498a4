// The help book's check on arbitrary bytes (a contents file, an index or a page): it ends, and the nesting it
// finds is at least as deep as the toolkit's own HTML parser goes on the same text (read as the viewer first
// reads it, as Latin-1), so that a text the check lets through never takes the reader deeper than the bound.
// The parser's depth is that of its own tag handling, without the viewer's handlers (which also go down into the
// text of some tags never closed: the check counts those too, so it may only be deeper).
#include "app/model/HelpContext.h"

#include <wx/html/htmlpars.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A handler that leaves every tag to the parser's own handling (the parser wants one handler at least).
class PlainHandler : public wxHtmlTagHandler {
public:
    wxString GetSupportedTags() override { return "KES-NO-TAG"; }
    bool HandleTag(const wxHtmlTag &) override { return false; }
};

// The parser with no tag handling of its own, recording how deep it goes.
class DepthParser : public wxHtmlParser {
public:
    DepthParser() { AddTagHandler(new PlainHandler); }
    int deepest = 0;

    wxObject *GetProduct() override { return nullptr; }

protected:
    void AddText(const wxString &) override {}
    // A tag with its closing tag has its text parsed one level down.
    void AddTag(const wxHtmlTag &tag) override {
        const int level = tag.HasEnding() ? 1 : 0;
        depth += level;
        deepest = std::max(deepest, depth);
        wxHtmlParser::AddTag(tag);
        depth -= level;
    }

private:
    int depth = 0;
};

// The parser recurses once a level: it is given only texts the check puts within this depth.
constexpr int PARSED_DEPTH_LIMIT = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static wxInitializer initializer;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int depth = HelpNestingDepth(text);
    if (depth < 0 || static_cast<std::size_t>(depth) > size) std::abort();
    if (depth <= PARSED_DEPTH_LIMIT) {
        DepthParser parser;
        parser.Parse(wxString::From8BitData(text.data(), text.size()));
        if (parser.deepest > depth) std::abort();
    }
    return 0;
}
