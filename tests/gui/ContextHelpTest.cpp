// Context help (F1 and the help command) and "Try", on the real frame and the shipped help book and sample game.
#include "app/CommandIds.h"
#include "app/ContextHelp.h"
#include "app/GameOverDlg.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/OptionSheet.h"
#include "app/UserDlg.h"
#include "app/model/HelpContext.h"
#include "database/GameDatabase.h"
#include "database/ui/DBMergeDlg.h"
#include "engine/BookMaker.h"
#include "game/Game.h"
#include "game/SampleGame.h"
#include "platform/MemoryProfile.h"
#include "platform/ProgramFolder.h"
#include "platform/wx/MessageBox.h"

#include "tests/gui/DialogTestSupport.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpwnd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace dialog_test {

namespace {

// The page a help request for the context shows: the book's page of its topic, or "" for the default topic.
wxString PageForContext(wxHtmlHelpData &book, int context) {
    // HelpTopicId gives 0 for the default topic, and FindPageById is then not asked at all.
    const int topic = HelpTopicId(context);
    return topic == 0 ? wxString() : book.FindPageById(topic);
}

TEST(ContextHelp, ContextsOpenTheirPagesOfTheShippedBook) {
    // A function-local static registers the archive handler once per process, however often the
    // test runs. It is needed to read the .htb zip.
    static const bool archives = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)archives;
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(kes::DataFilePath("Kesto.htb").string()));
    struct Case {
        const char *name;
        int context;
        const char *page; // "" for the default topic
    };
    const Case cases[] = {
        {"main window", HelpWindowContext(IDR_MAINFRAME), "panes.html"},
        {"Players page", HelpWindowContext(IDD_OPT_PLAYER), "options.html#players"},
        {"Level page", HelpWindowContext(IDD_OPT_LEVEL), "options.html#level"},
        {"General page", HelpWindowContext(IDD_OPT_GENERAL), "options.html#general"},
        {"View page", HelpWindowContext(IDD_OPT_VIEW), "options.html#view"},
        {"Advance page", HelpWindowContext(IDD_OPT_ADVANCE), "options.html#advance"},
        {"Current User", HelpWindowContext(IDD_USER), "playing.html#user"},
        {"Game Over", HelpWindowContext(IDD_GAME_OVER), "playing.html#gameover"},
        {"open dialog", HelpWindowContext(IDD_PREVIEW_FILE), "files.html#open"},
        {"Select Game", HelpWindowContext(IDD_SELECT_GAME), "files.html#select"},
        {"Select database", HelpWindowContext(IDD_DB_SELECT), "database.html#select"},
        {"Convert from", HelpWindowContext(IDD_DB_CONVERT_IN), "database.html#convert"},
        {"Convert to", HelpWindowContext(IDD_DB_CONVERT_OUT), "database.html#convert"},
        {"Merge", HelpWindowContext(IDD_DB_MERGE), "database.html#merge"},
        {"All Games", HelpWindowContext(IDD_DB_ALL_GAMES), "database.html#browse"},
        {"Search", HelpWindowContext(IDD_DB_SEARCH), "database.html#browse"},
        {"Statistic", HelpWindowContext(IDD_DB_STATISTIC), "database.html#browse"},
        {"Database note", HelpWindowContext(IDD_DB_NOTE), "database.html#browse"},
        {"Opening Book", HelpWindowContext(IDD_OPENING_BOOK), "book.html#tree"},
        {"analysis dialog", HelpCommandContext(32911), "analysis.html#run"},
        {"menu: New", HelpContextOfCommand(ID_FILE_NEW), "playing.html"},
        {"menu: Open", HelpContextOfCommand(ID_FILE_OPEN), "files.html#open"},
        {"menu: Try", HelpContextOfCommand(ID_TRY), "files.html"},
        {"menu: a recent file", HelpContextOfCommand(ID_FILE_MRU_FIRST + 3), "files.html"},
        {"menu: Display hint", HelpContextOfCommand(ID_DISPLAY_HINT), "playing.html"},
        {"menu: Analysis on fly", HelpContextOfCommand(ID_COMPUTE_ON_FLY), "analysis.html"},
        {"menu: Option", HelpContextOfCommand(ID_OPTIONS), "options.html"},
        {"menu: Option Level", HelpContextOfCommand(ID_OPTION_LEVEL), "options.html#level"},
        {"menu: Standard Bar", HelpContextOfCommand(ID_VIEW_TOOLBAR), "panes.html"},
        {"menu: Rotate board", HelpContextOfCommand(ID_ROTATE_BOARD), "panes.html"},
        {"menu: Purge", HelpContextOfCommand(ID_DB_PURGE), "database.html"},
        {"menu: Browse", HelpContextOfCommand(ID_DB_BROWSE), "database.html#browse"},
        {"menu: Current User", HelpContextOfCommand(ID_CURRENT_USER), "playing.html#user"},
        // Windows and commands without a page: the default topic.
        {"About box", HelpWindowContext(IDD_ABOUTBOX), ""},
        {"Tip of the Day", HelpWindowContext(IDD_TIP), ""},
        {"remark dialog", HelpWindowContext(IDD_REMARK), ""},
        {"Game Edit", HelpWindowContext(IDD_GAME_EDIT), ""},
        {"menu: Modify board", HelpContextOfCommand(ID_MODIFY_BOARD), ""},
        {"menu: Enter game note", HelpContextOfCommand(ID_GAME_NOTE), ""},
        {"menu: Exit", HelpContextOfCommand(ID_APP_EXIT), ""},
        {"no context", 0, ""},
    };
    // An empty page means the default topic. Otherwise the found location must end with ":" plus
    // the page, so a page whose name merely ends the same way does not pass.
    for (const Case &c : cases) {
        const wxString page = PageForContext(book, c.context);
        if (*c.page == '\0')
            EXPECT_TRUE(page.empty()) << c.name << ": " << page;
        else
            EXPECT_TRUE(page.EndsWith(wxString(":") + c.page)) << c.name << ": " << page;
    }
}

// A damaged help book is refused, with the reason, before the help viewer reads it: contents or an index nested
// deeper than the viewer's contents tree holds, or pages nested so deep that its HTML reader runs out of stack.
TEST(ContextHelp, DamagedBooksAreRefusedBeforeTheViewerReadsThem) {
    wxString error;
    // The shipped book must pass the same check that the damaged books below fail.
    EXPECT_TRUE(CheckHelpBook(kes::DataFilePath("Kesto.htb").string(), error)) << error;

    // The process id keeps this test's folder apart from other runs.
    const std::string folder = (fs::temp_directory_path() / ("kes-help-" + std::to_string(getpid()))).string();
    fs::create_directories(folder);
    // Writes a zip book whose project file names the contents, index and default page.
    auto book = [&folder](const std::string &name, const std::string &contents, const std::string &index = "",
                          const std::string &page = "<html><body>A page.</body></html>") {
        const std::string path = folder + "/" + name;
        wxFFileOutputStream file(path);
        wxZipOutputStream zip(file);
        const auto put = [&zip](const std::string &entry, const std::string &text) {
            zip.PutNextEntry(entry);
            zip.Write(text.data(), text.size());
        };
        put("book.hhp", "[OPTIONS]\nContents file=book.hhc\nIndex file=book.hhk\nDefault topic=page.html\n");
        put("book.hhc", contents);
        put("book.hhk", index);
        put("page.html", page);
        zip.Close();
        return path;
    };
    auto repeat = [](const std::string &text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    // nested(d) puts d lists one inside another and then closes them. The rows below show it
    // reported one level deeper: 64 gives 65 and 40 gives 41.
    auto nested = [&repeat](int depth) {
        return repeat("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"page.html\"></OBJECT>",
                      depth) +
               repeat("</UL>", depth);
    };
    // The deepest book allowed: its lists, with the item in the last one, just at the bound.
    error.clear();
    // MAX_HELP_NESTING - 1 lists reach exactly the bound, which is still accepted for both the
    // contents and the index.
    EXPECT_TRUE(CheckHelpBook(book("sane.htb", nested(MAX_HELP_NESTING - 1), nested(MAX_HELP_NESTING - 1)), error))
        << error;
    const struct {
        const char *name;
        std::string contents, index, page;
        const char *message;
    } damaged[] = {
        {"contents 64 lists deep", nested(64), "", "<p>x</p>",
         "Its page book.hhc nests its elements 65 deep; a help page may nest them 30 deep."},
        {"contents 100,000 lists deep", nested(100000), "", "<p>x</p>",
         "Its page book.hhc nests its elements 100001 deep; a help page may nest them 30 deep."},
        {"an index 40 lists deep", nested(1), nested(40), "<p>x</p>",
         "Its page book.hhk nests its elements 41 deep; a help page may nest them 30 deep."},
        {"10,000 font tags", nested(1), "", repeat("<font size=+1>", 10000) + "x" + repeat("</font>", 10000),
         "Its page page.html nests its elements 10000 deep; a help page may nest them 30 deep."},
        {"20,000 tables", nested(1), "", repeat("<table><tr><td>", 20000),
         "Its page page.html nests its elements 60000 deep; a help page may nest them 30 deep."},
        // Names of 200 letters that UTF-8 writes in 400 bytes: one name each in the text the page's charset
        // decodes, where each closing tag closes its element, but cut short as bytes.
        {"a UTF-8 page 40 deep", nested(1), "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" +
             repeat("<" + repeat("\u00e9", 200) + ">", 40) + repeat("</" + repeat("\u00e9", 200) + ">", 40),
         "Its page page.html nests its elements 40 deep; a help page may nest them 30 deep."},
        {"a name that begins with a zero byte, 200,000 deep", nested(1), "",
         repeat(std::string("<\0>", 3), 200000) + repeat("</>", 200000),
         "Its page page.html nests its elements 200000 deep; a help page may nest them 30 deep."},
        // The viewer would take the text of this "pre" from after its closing tag to before it, and end.
        {"a pre element whose text ends before it begins", nested(1), "", "<pre x='></pre>",
         "Its page page.html cannot be read by the help viewer."},
    };
    // Every damaged book is written to the same file name, overwriting the previous one; the
    // messages must match word for word.
    for (const auto &d : damaged) {
        error.clear();
        EXPECT_FALSE(CheckHelpBook(book("deep.htb", d.contents, d.index, d.page), error)) << d.name;
        EXPECT_EQ(error, d.message) << d.name;
    }
    // A file that is not a zip archive is refused with some message.
    std::ofstream(folder + "/text.htb") << "not a zip archive";
    error.clear();
    EXPECT_FALSE(CheckHelpBook(folder + "/text.htb", error));
    EXPECT_FALSE(error.empty());
    // A FIFO in the book's place is refused without waiting for a writer.
    ASSERT_EQ(::mkfifo((folder + "/fifo.htb").c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(CheckHelpBook(folder + "/fifo.htb", error));
    EXPECT_EQ(error, "It cannot be opened.");
    fs::remove_all(folder);
}

// The viewer reads the copy of the book that was checked: a page as deep as the check allows (ten tables in one
// another) is shown, and a book put in the file's place afterwards is not read until it is checked in its turn.
TEST(ContextHelp, TheViewerShowsTheBookThatWasChecked) {
    const std::string folder = (fs::temp_directory_path() / ("kes-help-view-" + std::to_string(getpid()))).string();
    fs::create_directories(folder);
    const std::string path = folder + "/Kesto.htb";
    auto write = [&path](const std::string &page) {
        wxFFileOutputStream file(path);
        wxZipOutputStream zip(file);
        const auto put = [&zip](const std::string &entry, const std::string &text) {
            zip.PutNextEntry(entry);
            zip.Write(text.data(), text.size());
        };
        put("book.hhp", "[OPTIONS]\nContents file=book.hhc\nDefault topic=page.html\nTitle=Checked\n");
        put("book.hhc", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Page\">"
                        "<param name=\"Local\" value=\"page.html\"></OBJECT></UL>");
        put("page.html", page);
        zip.Close();
    };
    // Each wrap adds three levels (table, tr, td), so MAX_HELP_NESTING / 3 wraps reach exactly the
    // bound, as the assert checks.
    std::string tables = "x";
    for (int i = 0; i < MAX_HELP_NESTING / 3; ++i)
        tables = "<table border=1><tr><td>" + tables + "</td></tr></table>";
    ASSERT_EQ(HelpNestingDepth(tables), MAX_HELP_NESTING);
    write(tables);
    {
        wxHtmlHelpController help(wxHF_DEFAULT_STYLE);
        wxString error;
        // Checks the book and adds it to the controller. The viewer then works from the copy that
        // was checked.
        ASSERT_TRUE(AddCheckedHelpBook(help, path, error)) << error;
        // Replaced by a damaged book while the viewer is open: the viewer keeps the copy it has.
        std::string deep;
        // 20000 unclosed table rows of three levels each give 60000, which is what the next
        // controller's error reports.
        for (int i = 0; i < 20000; ++i)
            deep += "<table><tr><td>";
        write(deep);
        ASSERT_TRUE(help.Display("page.html"));
        guitest::PumpFor(200);
        auto *window = help.GetHelpWindow();
        ASSERT_NE(window, nullptr);
        // The page shown is the checked one with its "x", not the damaged file now on disk.
        EXPECT_NE(window->GetHtmlWindow()->GetOpenedPage().Find("page.html"), wxNOT_FOUND);
        EXPECT_NE(window->GetHtmlWindow()->ToText().Find("x"), wxNOT_FOUND);
        // The frame is closed and pumped away before the controller goes out of scope.
        if (help.GetFrame()) help.GetFrame()->Close(true);
        guitest::PumpFor(50);
    }
    {
        // The next viewer reads the file as it is now, and so refuses it.
        wxHtmlHelpController help(wxHF_DEFAULT_STYLE);
        wxString error;
        // A new controller checks the file as it now is, finds it too deep, and does not add it.
        EXPECT_FALSE(AddCheckedHelpBook(help, path, error));
        EXPECT_NE(error.Find("60000 deep"), wxNOT_FOUND) << error;
    }
    fs::remove_all(folder);
}

TEST(ContextHelp, WindowsAndCommandsHaveTheirContexts) {
    kes::MemoryProfile profile;
    {
        // A control inside the dialog, here its OK button, takes the dialog's context.
        CUserDlg dialog(nullptr, profile);
        EXPECT_EQ(HelpContextOfWindow(&dialog), HelpWindowContext(IDD_USER));
        EXPECT_EQ(HelpContextOfWindow(dialog.FindWindow(wxID_OK)), HelpWindowContext(IDD_USER)) << "a control";
    }
    {
        CGameOverDlg dialog(nullptr, 24, BoardLook{});
        EXPECT_EQ(HelpContextOfWindow(&dialog), HelpWindowContext(IDD_GAME_OVER));
    }
    {
        CGameDatabase database;
        CDBMergeDlg dialog(nullptr, database);
        // The merge dialog's file name field answers with the dialog's context.
        EXPECT_EQ(HelpContextOfWindow(dialog.FileNameEdit()), HelpWindowContext(IDD_DB_MERGE));
    }
    {
        CSettings settings;
        settings.SetDefaults();
        CGameHeader header;
        // The sheet opens on the View page, and after the Level page is selected, that page
        // answers with the Level context.
        COptSheet sheet(
            nullptr, settings, header, [] {}, PAGE_VIEW);
        EXPECT_EQ(HelpContextOfWindow(&sheet), HelpWindowContext(IDD_OPT_VIEW));
        sheet.GetBookCtrl()->SetSelection(PAGE_LEVEL);
        EXPECT_EQ(HelpContextOfWindow(sheet.Page(PAGE_LEVEL)), HelpWindowContext(IDD_OPT_LEVEL));
    }
    {
        wxDialog plain(nullptr, wxID_ANY, "Plain");
        // A dialog with no context of its own, and a null window, both give 0.
        EXPECT_EQ(HelpContextOfWindow(&plain), 0);
    }
    EXPECT_EQ(HelpContextOfWindow(nullptr), 0);

    struct Case {
        int id;
        int command;
    };
    // Each command id must map to the help context of the given command number.
    for (const Case &c : {Case{ID_FILE_OPEN, 57601}, Case{ID_EDIT_REDO, 57644}, Case{ID_FILE_MRU_FIRST + 2, 57618},
                          Case{ID_VIEW_TOOLBAR, 59392}, Case{ID_OPTION_LEVEL, 32921}, Case{ID_PAUSE_GAME, 36012},
                          Case{ID_PALETTE_LAST, 34013}, Case{ID_GAME_NOTE, 116}, Case{ID_TRY, 32801}})
        EXPECT_EQ(HelpContextOfCommand(c.id), HelpCommandContext(c.command)) << c.id;
}

// Settings of a cheap engine, for the frame's game.
class ContextHelpFrameTest : public guitest::KesFrameFixture {
protected:
    ContextHelpFrameTest() {
        settings.LimitDepth(2);
        settings.m_nPond = 0;
        ApplySettings();
    }
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(OpenFrame(wxSize(900, 700)));
    }

    // The page the help frame of the main window shows, once it shows one.
    wxString HelpFramePage() {
        // Returns "" when there is no controller or no frame yet, or when the frame is not shown
        // within 30 s. The anchor is added after "#" only when there is one.
        wxHtmlHelpController *help = frame->HelpController();
        if (!help || !help->GetFrame()) return wxString();
        wxHtmlHelpFrame *window = help->GetFrame();
        if (!PumpUntil([&] { return window->IsShown(); }, 30000)) return wxString();
        wxHtmlWindow *html = window->GetHelpWindow()->GetHtmlWindow();
        return html->GetOpenedAnchor().empty() ? html->GetOpenedPage()
                                               : html->GetOpenedPage() + "#" + html->GetOpenedAnchor();
    }
};

TEST_F(ContextHelpFrameTest, F1InADialogOpensItsPage) {
    // The option sheet runs modally: a timer plays the user. It presses F1 on a control of the Level page, looks
    // at the help that comes over the sheet, closes it and then the sheet.
    enum { WAIT_FOR_SHEET, WAIT_FOR_HELP, CLOSE_SHEET, DONE } step = WAIT_FOR_SHEET;
    wxString page;
    wxString text;
    bool helpWasModal = false;
    int ticks = 0;
    COptSheet *sheet = nullptr;
    wxTimer player;
    // The timer runs as a small state machine, one step per tick, while the modal loops of the
    // sheet and then of the help dialog run.
    player.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        // After 1500 ticks of 20 ms, about 30 s, with a sheet found, it ends any modal help dialog
        // and the sheet, so the command returns and the asserts report what went wrong.
        if (++ticks > 1500 && sheet && step != DONE) {
            // Give up without hanging: close whatever is open.
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *help = wxDynamicCast(window, wxHtmlHelpDialog); help && help->IsModal())
                    help->EndModal(wxID_CANCEL);
            if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
            step = DONE;
            return;
        }
        switch (step) {
        case WAIT_FOR_SHEET: {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<COptSheet *>(window); found && found->IsModal()) sheet = found;
            if (!sheet) return;
            wxWindow *level = sheet->Page(PAGE_LEVEL);
            // F1 goes to the first control of the Level page, or to the page itself if it has no
            // children, so that the help context comes from that page.
            wxWindow *control = level->GetChildren().empty() ? level : level->GetChildren().front();
            control->SetFocus();
            wxUIActionSimulator input;
            input.MouseMove(sheet->GetScreenRect().GetPosition() + wxPoint(40, 60));
            input.Char(WXK_F1);
            step = WAIT_FOR_HELP;
            return;
        }
        case WAIT_FOR_HELP:
            for (wxWindow *window : wxTopLevelWindows) {
                auto *help = wxDynamicCast(window, wxHtmlHelpDialog);
                if (!help || !help->IsShown()) continue;
                wxHtmlWindow *html = help->GetHelpWindow()->GetHtmlWindow();
                // The dialog can show before it has loaded a page, so it is looked at again on a
                // later tick.
                if (html->GetOpenedPage().empty()) return;
                page = html->GetOpenedPage() + "#" + html->GetOpenedAnchor();
                text = html->ToText();
                helpWasModal = help->IsModal();
                Screenshot(help, "help-context-level.png");
                // Only the help dialog is ended here; the sheet is closed on the next tick, after
                // the help's modal loop has returned.
                help->EndModal(wxID_CANCEL);
                step = CLOSE_SHEET;
                return;
            }
            return;
        case CLOSE_SHEET:
            sheet->EndModal(wxID_CANCEL);
            step = DONE;
            return;
        case DONE:
            return;
        }
    });
    // RunCommand blocks in the sheet's modal loop, and the 20 ms timer fires inside that loop.
    player.Start(20);
    frame->RunCommand(ID_OPTION_LEVEL);
    player.Stop();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(step, DONE);
    EXPECT_TRUE(page.EndsWith(":options.html#level")) << page;
    EXPECT_NE(text.Find("tournament mode"), wxNOT_FOUND) << text;
    EXPECT_TRUE(helpWasModal);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages.front());
}

TEST_F(ContextHelpFrameTest, HelpInTheMainWindowOpensItsPageAndHelpTopicsTheContents) {
    // With the focus in the view, the help command takes the main window's context, panes.html.
    frame->GetView()->SetFocus();
    ASSERT_TRUE(frame->RunCommand(ID_HELP));
    wxString page = HelpFramePage();
    EXPECT_TRUE(page.EndsWith(":panes.html")) << page;

    // A command without a page of its own falls back to the default topic.
    ASSERT_TRUE(frame->WinHelp(HelpContextOfCommand(ID_MODIFY_BOARD), frame));
    page = HelpFramePage();
    EXPECT_TRUE(page.EndsWith(":index.html")) << page;

    ASSERT_TRUE(frame->WinHelp(HelpWindowContext(IDD_DB_MERGE), frame));
    page = HelpFramePage();
    EXPECT_TRUE(page.EndsWith(":database.html#merge")) << page;

    // Help Topics opens the contents at index.html, and none of these requests adds a message.
    ASSERT_TRUE(frame->RunCommand(ID_HELP_CONTENTS));
    page = HelpFramePage();
    EXPECT_TRUE(page.EndsWith(":index.html")) << page;
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContextHelpFrameTest, F1OnAMenuItemOpensThePageOfItsCommand) {
    frame->Raise();
    frame->GetView()->SetFocus();
    wxUIActionSimulator input;
    input.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(300, 300));
    PumpFor(100);
    // The File menu opens on "New"; down to "Open...".
    input.Char('f', wxMOD_ALT);
    PumpFor(300);
    input.Char(WXK_DOWN);
    PumpFor(100);
    input.Char(WXK_F1);
    // The help controller is only created by this request, so the test waits for it before reading
    // the page.
    ASSERT_TRUE(PumpUntil([this] { return frame->HelpController() != nullptr; }, 10000));
    const wxString page = HelpFramePage();
    EXPECT_TRUE(page.EndsWith(":files.html#open")) << page;
    EXPECT_TRUE(messages.empty());
}

TEST_F(ContextHelpFrameTest, TryOpensTheShippedSampleGame) {
    std::vector<MasterGame> games;
    std::string error;
    // The sample is read from the corpus file, so the game that Try opens is compared with its
    // source.
    ASSERT_TRUE(ReadMasterGamesFile(fs::path(KES_CORPUS_DIR) / "master-games.pgn", games, error)) << error;
    const MasterGame &sample = games.at(SAMPLE_GAME_CORPUS_INDEX);

    ASSERT_TRUE(frame->IsCommandEnabled(ID_TRY));
    ASSERT_TRUE(frame->RunCommand(ID_TRY));
    PumpFor(50);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages.front());
    CKesDoc *doc = frame->GetDocument();
    EXPECT_EQ(doc->GetTitleName(), SAMPLE_GAME_FILE_NAME);
    EXPECT_TRUE(frame->GetTitle().StartsWith(SAMPLE_GAME_FILE_NAME)) << frame->GetTitle();
    const CGame &game = doc->Game();
    // header.name[1] holds red's name and header.name[0] black's.
    EXPECT_EQ(game.header.name[1], sample.red);
    EXPECT_EQ(game.header.name[0], sample.black);
    EXPECT_EQ(game.header.event, sample.event);
    // All the sample's moves are played into the history, and each must equal the parsed corpus
    // move.
    ASSERT_EQ(game.currentEntry, static_cast<int>(sample.moves.size()));
    for (int i = 0; i < game.currentEntry; ++i)
        EXPECT_EQ(game.history[i].move, ParseCoordinateMove(sample.moves[i])) << "move " << i + 1;
    EXPECT_FALSE(doc->IsModified());
    Screenshot(frame, "try-sample-game.png");

    // Without the file: a clear message, the game stays.
    const fs::path missing = fs::temp_directory_path() / "kes-no-such-folder" / SAMPLE_GAME_FILE_NAME;
    EXPECT_FALSE(doc->FileOpen(missing.string()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(missing.string()), wxNOT_FOUND) << messages[0];
    EXPECT_NE(messages[0].Find("does not exist"), wxNOT_FOUND) << messages[0];
    EXPECT_EQ(doc->GetTitleName(), SAMPLE_GAME_FILE_NAME);
    EXPECT_EQ(game.currentEntry, static_cast<int>(sample.moves.size()));
}

} // namespace

} // namespace dialog_test
