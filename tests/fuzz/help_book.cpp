// The help book's check on arbitrary bytes (a contents file, an index or a page): it ends, and the nesting it
// finds is at least as deep as the toolkit's own HTML parser goes on the same text, read as the viewer first reads
// it (as Latin-1) and, when the bytes are UTF-8, as it reads a page decoded by its charset. The parser is given
// handlers that go into a tag's text as the viewer's do: always for the tags whose handlers read their text (also
// of a tag never closed), for "pre" a new reading of its text with the line breaks made "<br>" tags, and for
// "title" its text taken as a string (the viewer ends on a text that the check does not refuse). The
// locale is one whose wide character functions know every character, as a user's is.
#include "app/model/HelpContext.h"

#include <wx/arrstr.h>
#include <wx/html/htmlpars.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

class DepthParser;

// Tags whose handlers in the viewer read their text whether closed or not (some only with some parameters).
constexpr const char *INNER_TAGS = "FONT,U,STRIKE,DEL,B,STRONG,I,EM,CITE,ADDRESS,TT,CODE,KBD,SAMP,H1,H2,H3,H4,H5,H6,"
                                   "BIG,SMALL,MAP,CENTER,DIV,BLOCKQUOTE,SUB,SUP,A,OL,UL,DL,SPAN,TABLE,TR,TD,TH,OBJECT";

// The parser with no tag handling of its own but the viewer's descents, recording how deep it goes.
class DepthParser : public wxHtmlParser {
public:
    DepthParser();
    int deepest = 0;
    int depth = 0;
    // Each "pre" reads its text again, and a tag never closed reads what follows it: a text may take the parser
    // through many readings. Past this many, it reads no more (it then finds less, never more).
    int preReadings = 0;

    wxObject *GetProduct() override { return nullptr; }
    void Enter() { deepest = std::max(deepest, ++depth); }
    void Leave() { --depth; }

protected:
    void AddText(const wxString &) override {}
    // A tag with its closing tag and no handler of its own has its text parsed one level down.
    void AddTag(const wxHtmlTag &tag) override {
        const bool handled = handledTags.find(tag.GetName()) != handledTags.end();
        const int level = tag.HasEnding() && !handled ? 1 : 0;
        depth += level;
        deepest = std::max(deepest, depth);
        wxHtmlParser::AddTag(tag);
        depth -= level;
    }

private:
    friend class InnerHandler;
    friend class PreHandler;
    std::set<wxString> handledTags;
};

class InnerHandler : public wxHtmlTagHandler {
public:
    wxString GetSupportedTags() override { return INNER_TAGS; }
    bool HandleTag(const wxHtmlTag &tag) override {
        auto &parser = static_cast<DepthParser &>(*m_Parser);
        parser.Enter();
        ParseInner(tag);
        parser.Leave();
        return true;
    }
};

// The viewer's "title": its text taken as a string (the window's title).
class TitleHandler : public wxHtmlTagHandler {
public:
    wxString GetSupportedTags() override { return "TITLE"; }
    bool HandleTag(const wxHtmlTag &tag) override {
        const wxString title(tag.GetBeginIter(), tag.GetEndIter1());
        (void)title;
        return true;
    }
};

// The viewer's "pre": its text read again as a source of its own, each line break a "<br>", a '<' without a '>'
// closed at the end.
class PreHandler : public wxHtmlTagHandler {
public:
    wxString GetSupportedTags() override { return "PRE"; }
    bool HandleTag(const wxHtmlTag &tag) override {
        auto &parser = static_cast<DepthParser &>(*m_Parser);
        if (++parser.preReadings > 200) return true;
        const wxString text = parser.GetInnerSource(tag);
        wxString source;
        for (auto i = text.begin(); i != text.end(); ++i) {
            if (*i == '<') {
                while (i != text.end() && *i != '>')
                    source << *i++;
                source << '>';
                if (i == text.end()) break;
            } else if (*i == '\r' || *i == '\n') {
                if (*i == '\r' && i + 1 != text.end() && *(i + 1) == '\n') ++i;
                source << "<br>";
            } else {
                source << *i;
            }
        }
        parser.Enter();
        ParseInnerSource(source);
        parser.Leave();
        return true;
    }
};

DepthParser::DepthParser() {
    AddTagHandler(new InnerHandler);
    AddTagHandler(new PreHandler);
    AddTagHandler(new TitleHandler);
    for (const wxString &name : wxSplit(wxString(INNER_TAGS) + ",PRE,TITLE", ','))
        handledTags.insert(name);
}

// The parser recurses once a level: it is given only texts the check puts within this depth.
constexpr int PARSED_DEPTH_LIMIT = 1000;

void Check(const wxString &text, int depth, std::size_t size) {
    // A text the check finds unreadable is refused: the parser is not given it.
    if (depth == HELP_TEXT_UNREADABLE) return;
    if (depth < 0 || static_cast<std::size_t>(depth) > size) std::abort();
    if (depth > PARSED_DEPTH_LIMIT) return;
    DepthParser parser;
    parser.Parse(text);
    if (parser.deepest > depth) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    static wxInitializer initializer;
    (void)locale;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    Check(wxString::From8BitData(bytes.data(), bytes.size()), HelpNestingDepth(bytes), size);
    // A text of ASCII alone reads the same both ways.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    const wxString decoded = ascii ? wxString() : wxString::FromUTF8(bytes.data(), bytes.size());
    if (!decoded.empty()) {
        const std::wstring units = decoded.ToStdWstring();
        Check(decoded, HelpNestingDepth(std::wstring_view(units)), size);
    }
    return 0;
}
