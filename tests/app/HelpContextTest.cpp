// Help contexts to the help book's topic ids.
#include "app/model/HelpContext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(HelpContext, ContextsGiveTheTopicOfTheirWindowOrPage) {
    struct Case {
        const char *name;
        int context;
        int topic;
    };
    const Case cases[] = {
        // Windows and dialogs are their own topics; the book decides whether it has them.
        {"main window", HelpWindowContext(IDR_MAINFRAME), HelpWindowContext(IDR_MAINFRAME)},
        {"Level page", HelpWindowContext(IDD_OPT_LEVEL), HelpWindowContext(IDD_OPT_LEVEL)},
        {"About box (no page)", HelpWindowContext(IDD_ABOUTBOX), HelpWindowContext(IDD_ABOUTBOX)},
        {"analysis dialog", HelpCommandContext(32911), HelpCommandContext(32911)},
        // Menu commands: the window they open, or the page that tells of them.
        {"Open", HelpCommandContext(57601), HelpWindowContext(IDD_PREVIEW_FILE)},
        {"Save As", HelpCommandContext(57604), HELP_TOPIC_FILES},
        {"Print Preview, the end of its run", HelpCommandContext(57609), HELP_TOPIC_FILES},
        {"first recent file", HelpCommandContext(57616), HELP_TOPIC_FILES},
        {"last recent file", HelpCommandContext(57631), HELP_TOPIC_FILES},
        {"Try", HelpCommandContext(32801), HELP_TOPIC_FILES},
        {"New", HelpCommandContext(57600), HELP_TOPIC_PLAYING},
        {"Redo", HelpCommandContext(57644), HELP_TOPIC_PLAYING},
        {"Pause game", HelpCommandContext(36012), HELP_TOPIC_PLAYING},
        {"Resign", HelpCommandContext(32919), HELP_TOPIC_PLAYING},
        {"Find Solution", HelpCommandContext(32913), HELP_TOPIC_ANALYSIS},
        {"Option", HelpCommandContext(32771), HELP_TOPIC_OPTIONS},
        {"Option Level", HelpCommandContext(32921), HelpWindowContext(IDD_OPT_LEVEL)},
        {"Option View", HelpCommandContext(32920), HelpWindowContext(IDD_OPT_VIEW)},
        {"Option advance", HelpCommandContext(32923), HelpWindowContext(IDD_OPT_ADVANCE)},
        {"Clock pane", HelpCommandContext(32790), HelpWindowContext(IDR_MAINFRAME)},
        {"Symbol User Define", HelpCommandContext(32865), HelpWindowContext(IDR_MAINFRAME)},
        {"Standard Bar", HelpCommandContext(59392), HelpWindowContext(IDR_MAINFRAME)},
        {"Browse", HelpCommandContext(32886), HelpWindowContext(IDD_DB_ALL_GAMES)},
        {"Merge", HelpCommandContext(32907), HelpWindowContext(IDD_DB_MERGE)},
        {"Convert from", HelpCommandContext(32893), HelpWindowContext(IDD_DB_CONVERT_IN)},
        {"Convert to", HelpCommandContext(32905), HelpWindowContext(IDD_DB_CONVERT_OUT)},
        {"Purge", HelpCommandContext(32906), HELP_TOPIC_DATABASE},
        {"Opening Book Tree", HelpCommandContext(32810), HelpWindowContext(IDD_OPENING_BOOK)},
        {"Current User", HelpCommandContext(32856), HelpWindowContext(IDD_USER)},
        // No page tells of these: the default topic.
        {"no context", 0, 0},
        {"Modify board", HelpCommandContext(32770), 0},
        {"Edit Text Game", HelpCommandContext(32845), 0},
        {"Tip of the day", HelpCommandContext(32772), 0},
        {"About", HelpCommandContext(57664), 0},
        {"Exit", HelpCommandContext(57665), 0},
        {"past the recent files", HelpCommandContext(57632), 0},
        {"a palette piece", HelpCommandContext(34000), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelpTopicId(c.context), c.topic) << c.name;
}

// How deep the toolkit's HTML reader goes into a text, which the help book is checked for: a closing tag closes the
// nearest open tag of its name, a tag never closed holds the rest of the element around it unless it holds
// nothing, and a level whose text ends early goes on with what follows it.
TEST(HelpContext, NestingDepthOfAPage) {
    const struct {
        const char *html;
        int depth;
    } cases[] = {
        {"", 0},
        {"text only", 0},
        {"<p>one paragraph</p>", 1},
        {"<ul><li>a</li></ul><ol><li>b</ol>", 2},
        {"<UL><LI>a<Ul><li>b<oL><li>c</OL></uL></ul>", 3},
        {"<ul\n type=disc><ol>", 2},
        // Tags never closed hold the rest of the text, but for those that hold nothing.
        {"<ul><ul><ul>", 3},
        {"</ul></ul><ul>", 1},
        {"<u>underlined</u><ulist><olx><b>", 3},
        {"<p><b>x</p><p><b>y</p>", 3},
        {"<br><br><hr><img src=a.png><li><p><param name=x><meta a=b>", 0},
        {"<FONT/>", 1},
        {"< font>", 0},
        // Closing tags close the nearest open tag of their name, also across others.
        {"<font><font></font></font>", 2},
        {"<b><i></b></i><b></b>", 2},
        {"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>", 6},
        // Comments and the contents of scripts and styles hold no tags; a '<' without a '>' is no tag.
        {"<!-- <font><font> --><font></font>", 1},
        {"<!-- <b> -- ><i>", 1},
        {"<script><b><b><b></script><b></b>", 1},
        {"<style><i><i></ STYLE ><i></i>", 4},
        {"<ul", 1},
        {"<ul><li>a</ul> x < y", 1},
        {"<b>x</", 1},
        {"<b><i <u>", 2},
        // A level whose text ends before its end (here with a closing tag that closes nothing) goes on with the
        // next element after it, one level deeper: the reader's own way, however flat the text looks.
        {"<u></x></u><u></x></u><u></x></u>", 3},
        {"<p><b>x</p><p><b>x</p><p><b>x</p><p><b>x</p>", 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpNestingDepth(c.html), c.depth) << c.html;

    // The books that crashed the viewer: contents 64 lists deep, a page of 10,000 font tags or 20,000 tables.
    auto repeat = [](const std::string &text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    EXPECT_EQ(HelpNestingDepth(repeat("<UL><LI><OBJECT type=\"text/sitemap\"></OBJECT>", 64) + repeat("</UL>", 64)),
              65);
    EXPECT_EQ(HelpNestingDepth(repeat("<font size=+1>", 10000) + "x" + repeat("</font>", 10000)), 10000);
    EXPECT_EQ(HelpNestingDepth(repeat("<font>", 10000)), 10000);
    EXPECT_EQ(HelpNestingDepth(repeat("<table><tr><td>", 20000)), 60000);
    EXPECT_EQ(HelpNestingDepth(repeat("<u></x></u>", 10000)), 10000);
    EXPECT_GT(HelpNestingDepth(repeat("<UL><LI><OBJECT type=\"text/sitemap\"></OBJECT>", MAX_HELP_NESTING)),
              MAX_HELP_NESTING);
    EXPECT_LE(HelpNestingDepth(repeat("<UL><LI><OBJECT type=\"text/sitemap\"></OBJECT>", MAX_HELP_NESTING - 1) +
                               repeat("</UL>", MAX_HELP_NESTING - 1)),
              MAX_HELP_NESTING);
}

} // namespace

// Texts on which the check once found less than the reader nests (each found by the help book's fuzz target): names
// the reader's table compares only up to a zero, script and style elements that the table takes as such while the
// tree does not, a "pre" element whose text the viewer reads again with its line breaks made "<br>" tags (which a
// "</br>" closes), and case and white space as the reader's wide character functions see them.
TEST(HelpContext, NestingDepthAsTheReaderReadsNames) {
    auto repeat = [](const std::string &text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    using namespace std::string_literals;
    const struct {
        std::string html;
        int depth;
    } cases[] = {
        {"<\0></>"s, 1},
        {"<\0x></\0y>"s, 1},
        {"<\0>\0<\0></>\0</>"s, 2},
        {repeat("<\0>"s, 2000) + repeat("</>", 2000), 2000},
        {"<b\0></b\0x>"s, 1},
        {"<script\v>" + repeat("<a>", 5) + "</script>", 6},
        {"<style\f><i><i></style><i></i>", 3},
        {"<script\0x><b><b></script>"s, 1},
        {"<pre>\n\n\n\n\n" + repeat("</br>", 5) + "</pre>", 6},
        {"<pre>\r\n\r" + repeat("</br>", 3) + "</pre>", 3},
        {"<pre>" + repeat("<pre>\n</br>", 3), 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpNestingDepth(c.html), c.depth) << c.html;

    // A "pre" or "title" element whose text begins after its end (a quoted parameter runs over its closing tag)
    // ends the viewer; unclosed "pre" elements that have it read the rest again and again without end.
    for (const std::string &html : {"<pre x='></pre>"s, "<TITLE x='></title>"s, "<b><title x='></title>'>x</b>"s,
                                    "<pre>\n<pre x='\n></pre>"s, repeat("<pre>", 40)})
        EXPECT_EQ(HelpNestingDepth(html), HELP_TEXT_UNREADABLE) << html;
    EXPECT_EQ(HelpNestingDepth("<pre x='>'></pre>"), 1);

    // The text a page's charset decodes, unit by unit: a name of 200 letters is one name, not 400 bytes.
    const std::wstring name(200, L'\u00e9');
    EXPECT_EQ(HelpNestingDepth(std::wstring_view(L"<" + name + L"></" + name + L">")), 1);
    // Unclosed "pre" elements each read the rest again, those in it too: the check still ends at once.
    EXPECT_EQ(HelpNestingDepth(repeat("<pre>", 5000)), HELP_TEXT_UNREADABLE);

    // In a locale that knows every character, as a user's does, the reader takes e and E with an accent for one
    // letter, and the long s for an s.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "C.UTF-8") || std::setlocale(LC_ALL, "en_US.UTF-8")) {
        EXPECT_EQ(HelpNestingDepth("<\xe9></\xc9>"), 1);
        EXPECT_EQ(HelpNestingDepth(std::wstring_view(L"<\u017fcript><a><a><a></script>")), 4);
    }
    std::setlocale(LC_ALL, before.c_str());
}
