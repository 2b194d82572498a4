// Help contexts to the help book's topic ids.
#include "app/HelpContext.h"

#include <gtest/gtest.h>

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

TEST(HelpContext, ListDepthOfAPage) {
    const struct {
        const char *html;
        int depth;
    } cases[] = {
        {"", 0},
        {"<p>no lists</p>", 0},
        {"<ul><li>a</li></ul><ol><li>b</ol>", 1},
        {"<UL><LI>a<Ul><li>b<oL><li>c</OL></uL></ul>", 3},
        {"<ul><ul><ul>", 3},
        {"</ul></ul><ul>", 1},
        {"<u>underlined</u><ulist><olx><b>", 0},
        {"<ul\n type=disc><ol>", 2},
        {"<ul", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpListDepth(c.html), c.depth) << c.html;
}

} // namespace
