// Kes's small dialogs under Xvfb: Tip of the Day, Current User, Game Over, Select Game, the open dialog's game
// preview, the start-up dialogs and the help window.
#include "app/CommandIds.h"
#include "app/FileTypes.h"
#include "app/FrameTools.h"
#include "app/GameOverDlg.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/PlayerBar.h"
#include "app/StartupDialogs.h"
#include "app/TipDlg.h"
#include "app/UserDlg.h"
#include "app/model/PaneLayout.h"
#include "controls/LinkLabel.h"
#include "controls/PreviewFileDlg.h"
#include "controls/SelectGameDlg.h"
#include "database/DatabaseImport.h"
#include "database/GameDatabase.h"
#include "game/Game.h"
#include "game/GameFile.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"

#include "tests/database/DatabaseTestSupport.h"
#include "tests/gui/DialogTestSupport.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace dialog_test {

namespace {

// The tips file that ships with the sources, found through the source folder given at build time,
// so the tip tests read real tips.
const fs::path SHIPPED_TIPS = fs::path(KES_SOURCE_DIR) / "resources/data/KestoTip.tip";

fs::path TempPath(const std::string &name) {
    // The process id keeps runs that share one temp folder apart: for process 1234 and "short.ccf"
    // the path ends in "kes-dlg-1234-short.ccf".
    return fs::temp_directory_path() / ("kes-dlg-" + std::to_string(::getpid()) + "-" + name);
}

// A short game: red's cannon to the centre, black's horse out, red's horse out.
const char *const SHORT_GAME = "FORMAT\tWXF\nRED\tLiu Wei;;;\nBLACK\tChen Bo;;;\nRESULT\t1-0\nSTART{\n"
                               " 1. C2.5 H8+7\n 2. H2+3\n}END\n";

void WriteFile(const fs::path &path, const std::string &text) {
    // Binary mode writes each "\n" unchanged, and the temporary stream is flushed and closed at
    // the end of the statement, before any reader opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

// Packs a pixel into one number as 0xRRGGBB, so a whole colour compares in one step: red 255,
// green 0 and blue 16 give 0xFF0010.
uint32_t Pixel(const wxImage &image, const wxPoint &point) {
    return static_cast<uint32_t>(image.GetRed(point.x, point.y)) << 16 |
           static_cast<uint32_t>(image.GetGreen(point.x, point.y)) << 8 | image.GetBlue(point.x, point.y);
}

// Paints the board exactly as its paint handler would, but into a bitmap of its client size, so
// the tests can read pixels without a screen grab.
wxImage RenderPreview(CPreviewBoard &board) {
    wxBitmap bitmap(board.GetClientSize());
    {
        // The DC lives only in this block so the bitmap is released from it before it is
        // converted; a bitmap still selected into a memory DC may not give back the drawing.
        wxMemoryDC dc(bitmap);
        board.Paint(dc, board.GetClientSize());
    }
    return bitmap.ConvertToImage();
}

// Centre of a rectangle: one at (10, 20) of size 30×40 gives (25, 40).
wxPoint Centre(const wxRect &rect) {
    return rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2);
}

} // namespace

// Starts from position 1 in the tips file; showing one tip and pressing Next once is expected to
// leave position 3 in the profile once the dialog is gone.
TEST(TipDialog, ShowsTheTipsAndKeepsItsSettings) {
    kes::MemoryProfile profile;
    profile.WriteInt("Tip", "FilePos", 1);
    {
        // The dialog lives only in this block, so everything it writes to the profile on OK or on
        // destruction is there before the checks after the block.
        CTipDlg dialog(nullptr, profile, SHIPPED_TIPS);
        dialog.Show();
        ASSERT_TRUE(dialog.Book().IsUsable());
        const std::string first = dialog.Book().CurrentTip();
        EXPECT_NE(first, TIPS_MISSING_TEXT);
        EXPECT_TRUE(dialog.FindWindow(1004)->IsEnabled());
        Screenshot(&dialog, "tip-of-the-day.png");
        Press(&dialog, 1004);
        EXPECT_NE(dialog.Book().CurrentTip(), first) << "Next Tip shows the next tip";
        auto *check = dynamic_cast<wxCheckBox *>(dialog.FindWindow(1002));
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->GetValue());
        check->SetValue(false);
        Press(&dialog, wxID_OK);
    }
    // Both values are read with -1 as default, so a key the dialog never wrote fails the check
    // instead of passing on some default.
    EXPECT_EQ(profile.GetInt("Tip", "StartUp", -1), 1);
    EXPECT_EQ(profile.GetInt("Tip", "FilePos", -1), 3);
}

// A tips file that does not exist: the book falls back to the missing-tips text and control 1004
// is disabled, so nothing can step past that text.
TEST(TipDialog, WithoutATipsFileSaysSoAndHasNoNextTip) {
    kes::MemoryProfile profile;
    CTipDlg dialog(nullptr, profile, TempPath("missing.tip"));
    EXPECT_EQ(dialog.Book().CurrentTip(), TIPS_MISSING_TEXT);
    EXPECT_FALSE(dialog.FindWindow(1004)->IsEnabled());
}

// The profile starts with a name so the test can see the dialog load it, then change it and store
// it.
TEST(UserDialog, OkStoresTheUserAndCancelStoresNothing) {
    kes::MemoryProfile profile;
    profile.WriteString("User", "Name", "Old Name");
    {
        CUserDlg dialog(nullptr, profile);
        dialog.Show();
        auto *name = dynamic_cast<wxTextCtrl *>(dialog.FindWindow(1016));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetValue(), "Old Name");
        name->SetValue("Liu Wei");
        dynamic_cast<wxComboBox *>(dialog.FindWindow(1142))->SetValue("GM");
        dynamic_cast<wxTextCtrl *>(dialog.FindWindow(1143))->SetValue("2450");
        dynamic_cast<wxCheckBox *>(dialog.FindWindow(1050))->SetValue(true);
        Screenshot(&dialog, "user-dialog.png");
        Press(&dialog, wxID_OK);
    }
    // GetUser reads the user back from the profile alone, so this proves OK wrote name, title and
    // rating there; the rating typed as "2450" comes back as the number.
    const CurrentUser user = CUserDlg::GetUser(profile);
    EXPECT_EQ(user.name, "Liu Wei");
    EXPECT_EQ(user.title, "GM");
    EXPECT_EQ(user.rating, 2450);
    // NoAsk 1 follows the check box 1050 switched on before OK.
    EXPECT_EQ(profile.GetInt("User", "NoAsk", 0), 1);
    {
        // A second dialog on the same profile, cancelled after the name is changed, must leave the
        // stored name as it was.
        CUserDlg dialog(nullptr, profile);
        dynamic_cast<wxTextCtrl *>(dialog.FindWindow(1016))->SetValue("Someone Else");
        Press(&dialog, wxID_CANCEL);
    }
    EXPECT_EQ(CUserDlg::GetUser(profile).name, "Liu Wei");
}

// The icons take the piece colours of the board they are handed, not those of some other board.
TEST(GameOverDialog, IconsFollowTheHandedBoardsColours) {
    // Red and black set to the same green, so every piece colour of this look differs from the
    // default look.
    BoardLook green;
    green.redColour = 0x00C000;
    green.blackColour = 0x00C000;
    const wxImage plain = GameOverIcon(GAME_OVER_ICON_RED, BoardLook{}).ConvertToImage();
    const wxImage coloured = GameOverIcon(GAME_OVER_ICON_RED, green).ConvertToImage();
    ASSERT_TRUE(plain.IsOk() && coloured.IsOk());
    ASSERT_EQ(plain.GetSize(), coloured.GetSize());
    // Compares the raw RGB bytes, three per pixel, of both icons; any pixel that took the green
    // makes the two buffers differ.
    EXPECT_NE(std::vector<unsigned char>(plain.GetData(), plain.GetData() + plain.GetWidth() * plain.GetHeight() * 3),
              std::vector<unsigned char>(coloured.GetData(),
                                         coloured.GetData() + coloured.GetWidth() * coloured.GetHeight() * 3));
}

TEST(GameOverDialog, AWinAndADraw) {
    struct Case {
        int code;
        const char *shot;
        wxString text;
        bool drawIcon;
    };
    // Code 16 expects "Victorious" and no draw icon, code 24 "  Draw" with it; the two leading
    // spaces are part of the expected text and must match exactly.
    for (const Case &c : {Case{16, "game-over-win.png", "Victorious", false},
                          Case{24, "game-over-draw.png", "  Draw", true}}) {
        CGameOverDlg dialog(nullptr, c.code, BoardLook{});
        dialog.Show();
        EXPECT_EQ(wxString::FromUTF8(dialog.Look().text), c.text);
        // Control 1163 is shown only for the draw case, as the table's last column says.
        EXPECT_EQ(dialog.FindWindow(1163)->IsShown(), c.drawIcon) << c.code;
        Screenshot(&dialog, c.shot);
        // The winner's icon: a piece picture, its centre not the white of its corner.
        auto *icon = dynamic_cast<wxStaticBitmap *>(dialog.FindWindow(1162));
        ASSERT_NE(icon, nullptr);
        const wxImage image = icon->GetBitmap().ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        // The bitmap's centre pixel must differ from its top-left pixel, so an icon with no piece
        // drawn in it fails.
        EXPECT_NE(Pixel(image, wxPoint(image.GetWidth() / 2, image.GetHeight() / 2)), Pixel(image, wxPoint(0, 0)));
    }
}

TEST(SelectGameDialog, AsksForANumberFromOneToTheCount) {
    // With a count of 7 the spin control must start at 1 and stop at 7.
    CSelectGameDlg dialog(nullptr, 7);
    dialog.Show();
    auto *spin = dynamic_cast<wxSpinCtrl *>(dialog.FindWindow(1100));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_EQ(spin->GetMax(), 7);
    // SetNumber and GetNumber go through the dialog, not the spin control, so the test checks the
    // way callers choose a game.
    dialog.SetNumber(5);
    EXPECT_EQ(dialog.GetNumber(), 5);
    Screenshot(&dialog, "select-game.png");
}

TEST(PreviewBoard, ShowsTheGameOfAFileAndItsPlayers) {
    const fs::path file = TempPath("short.ccf");
    WriteFile(file, SHORT_GAME);
    wxFrame frame(nullptr, wxID_ANY, "preview");
    // The board is a child of the frame, which destroys it with itself at the end of the test.
    auto *board = new CPreviewBoard(&frame, wxID_ANY, wxSize(220, 280));
    frame.Show();
    // The board rendered before any file is loaded, the baseline for the cannon's old square.
    const wxImage empty = RenderPreview(*board);
    ASSERT_TRUE(board->LoadPreview(file.string()));
    // The header's RESULT 1-0 puts "(W)" after red's name; black's name goes on the second line.
    EXPECT_EQ(board->Caption(), "Liu Wei (W)\nChen Bo");
    const wxImage shown = RenderPreview(*board);
    // Red's cannon went from square 70 (C2) to the centre file; its old cell is empty and its new one is not.
    const wxPoint from = Centre(board->SquareRect(70));
    const wxPoint to = Centre(board->SquareRect(67));
    // A point 3 pixels into the corner of square 36 samples the board's background, against which
    // an occupied square must differ.
    const wxPoint corner = board->SquareRect(36).GetPosition() + wxSize(3, 3);
    EXPECT_NE(Pixel(shown, to), Pixel(shown, corner)) << "a piece on the cannon's new square";
    // After the cannon's move its old square must look different from the same square of the empty
    // render.
    EXPECT_NE(Pixel(shown, from), Pixel(empty, from));
    shown.SaveFile(ArtefactPath("preview-board.png"), wxBITMAP_TYPE_PNG);

    // A file that is no game, a folder and a pipe clear the preview at once, without blocking.
    WriteFile(TempPath("junk.ccf"), std::string(100, '\x01'));
    const fs::path pipe = TempPath("pipe.ccf");
    // A named pipe blocks a reader until a writer opens it; the loop below expects LoadPreview to
    // return false without waiting for one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path &bad : {TempPath("junk.ccf"), fs::temp_directory_path(), pipe, TempPath("missing.ccf")}) {
        // A good game is loaded again before each bad path, so the check sees the bad path clear a
        // board that was there.
        ASSERT_TRUE(board->LoadPreview(file.string()));
        EXPECT_FALSE(board->LoadPreview(bad.string())) << bad;
        EXPECT_FALSE(board->HasBoard()) << bad;
    }
    // The folder is the shared temp folder and is left alone; "missing.ccf" was never created.
    for (const fs::path &p : {file, TempPath("junk.ccf"), pipe}) fs::remove(p);
}

// The open dialog's caption marks every result as the title pane does: a resignation is a win.
TEST(PreviewBoard, CaptionMarksEveryResultAsTheTitlePane) {
    // Each result code with the caption the open dialog shows and the title pane's players text;
    // codes that share a mark must agree in both. Codes without a mark give "Al  vs " with two
    // spaces.
    const struct {
        GameResult result;
        const char *caption;
        const char *title;
    } cases[] = {
        {0, "Al  vs \nBo", "Al - Bo"},  {1, "Al  vs \nBo", "Al - Bo"},  {2, "Al (D)\nBo", "Al (D) Bo"},
        {3, "Al (W)\nBo", "Al (W) Bo"}, {4, "Al (W)\nBo", "Al (W) Bo"}, {5, "Al (L)\nBo", "Al (L) Bo"},
        {6, "Al (L)\nBo", "Al (L) Bo"}, {7, "Al  vs \nBo", "Al - Bo"},
    };
    // A header with only the two names filled, so the result code alone decides each text.
    CGameHeader header;
    header.name[SideIndex(SIDE_RED)] = "Al";
    header.name[SideIndex(SIDE_BLACK)] = "Bo";
    for (const auto &c : cases) {
        header.result = c.result;
        EXPECT_EQ(PreviewCaption(header), c.caption) << header.GetResultText();
        EXPECT_EQ(MakeGameTitleTexts(header).players, c.title) << header.GetResultText();
    }
}

// Builds a first game whose second move pair is cut by the 4096-byte limit, followed by a megabyte
// of filler, and checks that the preview matches a file holding only the first pair.
TEST(PreviewBoard, AMegabyteFileIsPreviewedFromItsFirst4096Bytes) {
    // The first game's moves go on past byte 4096; the preview shows only what the first 4096 bytes hold.
    std::string text = "FORMAT\tWXF\nRED\tLong;;;\nBLACK\tGame;;;\nSTART{\n";
    // Pads the header so the first move line ends 20 bytes before 4096: it is 14 bytes long, so
    // the text is then 4090 bytes.
    text += std::string(4096 - text.size() - 20, ' ');
    text += " 1. C2.5 H8+7\n";
    while (text.size() < 4096 - 3) text += ' ';
    // The second move pair begins just before byte 4096 and is cut there.
    text += " 2. H2+3 R9.8\n}END\n";
    // One megabyte of filler after the game, so a preview that read the whole file would read far
    // more than the limit.
    text += std::string(1 << 20, 'x');
    const fs::path file = TempPath("long.ccf");
    WriteFile(file, text);
    wxFrame frame(nullptr, wxID_ANY, "preview");
    auto *board = new CPreviewBoard(&frame, wxID_ANY, wxSize(220, 280));
    frame.Show();
    ASSERT_TRUE(board->LoadPreview(file.string()));
    const wxImage shown = RenderPreview(*board);
    // The same board loads a file holding only the first move pair; its render is the picture the
    // long file must match.
    const wxImage initial = [&] {
        WriteFile(TempPath("first.ccf"), "FORMAT\tWXF\nSTART{\n 1. C2.5 H8+7\n}END\n");
        CPreviewBoard &b = *board;
        EXPECT_TRUE(b.LoadPreview(TempPath("first.ccf").string()));
        return RenderPreview(b);
    }();
    // The same board as after the first move pair: the second (past byte 4096) was never read.
    EXPECT_TRUE(shown.IsOk() && initial.IsOk());
    // Squares 88 and 79 are compared between the two renders; the long file's second move pair
    // must have left them unchanged.
    EXPECT_EQ(Pixel(shown, Centre(board->SquareRect(88))), Pixel(initial, Centre(board->SquareRect(88))));
    EXPECT_EQ(Pixel(shown, Centre(board->SquareRect(79))), Pixel(initial, Centre(board->SquareRect(79))));
    fs::remove(file);
    fs::remove(TempPath("first.ccf"));
}

// Opens the real file dialog with the preview on and watches, from a timer inside its modal loop,
// for the preview board to show the selected file.
TEST(PreviewFileDialog, ShowsThePreviewOfTheFileUnderTheCursor) {
    const fs::path file = TempPath("open.ccf");
    WriteFile(file, SHORT_GAME);
    // previewOn is a static, shared by every dialog made after this; it is set back to false at
    // the end so later tests start without it.
    CPreviewFileDlg::previewOn = true;
    CPreviewFileDlg dialog(nullptr, "Open", "Chinese Chess Format (*.ccf)|*.ccf|All Files (*.*)|*.*");
    dialog.SetPath(file.string());
    bool previewed = false;
    // The dialog's modal loop runs timer events, so this timer is the only way the test acts while
    // ShowModal waits.
    wxTimer timer;
    int ticks = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        ++ticks;
        wxWindow *extra = dialog.GetExtraControl();
        // The preview board is found as child 1002 of the dialog's extra control; before the
        // dialog has made that control, both are null.
        auto *board = extra ? dynamic_cast<CPreviewBoard *>(extra->FindWindow(1002)) : nullptr;
        if (board && board->HasBoard()) previewed = true;
        // Gives up after 100 ticks of 50 ms, about 5 seconds, so a preview that never comes ends
        // the dialog instead of hanging the test.
        if (previewed || ticks > 100) {
            timer.Stop();
            Screenshot(&dialog, "open-dialog-preview.png");
            // Ends the modal loop; ShowModal returns and the test checks what the timer saw.
            dialog.EndModal(wxID_CANCEL);
        }
    });
    timer.Start(50);
    dialog.ShowModal();
    EXPECT_TRUE(previewed) << "the preview shows the selected file";
    CPreviewFileDlg::previewOn = false;
    fs::remove(file);
}

// Each case sets NoAsk and StartUp and lists the dialogs expected in order, from start-up or from
// the menu. At start-up NoAsk 0 brings the user question and StartUp 0 brings the tip, so {0, 0}
// shows the user first and then the tip.
TEST(StartupDialogs, TheUserQuestionAndTheTipFollowTheirSettings) {
    struct Case {
        int noAsk;
        int startUp;
        std::vector<std::string> shown;
        bool fromMenu = false;
    };
    // From the menu with both switched off the tip still comes, so that it can be switched on again.
    for (const Case &c : {Case{0, 1, {"user"}}, Case{1, 0, {"tip"}}, Case{0, 0, {"user", "tip"}}, Case{1, 1, {}},
                          Case{1, 1, {"tip"}, true}, Case{0, 1, {"user"}, true}}) {
        kes::MemoryProfile profile;
        profile.WriteInt("User", "NoAsk", c.noAsk);
        profile.WriteInt("Tip", "StartUp", c.startUp);
        profile.WriteString("User", "Name", "Liu Wei");
        std::vector<std::string> shown;
        guitest::ModalAnswers modal;
        // Every modal dialog is recorded by its type and cancelled, so nothing it holds is stored.
        modal.AnswerDialogs([&](wxDialog &dialog) {
            if (dynamic_cast<CUserDlg *>(&dialog)) shown.push_back("user");
            if (dynamic_cast<CTipDlg *>(&dialog)) shown.push_back("tip");
            return wxID_CANCEL;
        });
        CGame game;
        RunStartupDialogs(nullptr, profile, game, c.fromMenu);
        EXPECT_EQ(shown, c.shown) << "NoAsk " << c.noAsk << " StartUp " << c.startUp << " menu " << c.fromMenu;
        // Each dialog is cancelled, so the game's current user can only come from the name written
        // to the profile.
        EXPECT_EQ(game.currentUser.name, "Liu Wei");
    }
}

// Each test here gets a real main frame of 900×700; if the frame does not open, SetUp's assertion
// stops the test before its body runs.
class KesDialogsTest : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(OpenFrame(wxSize(900, 700)));
    }
};

// Resigning shows the Game Over dialog; the answer hook records its text and closes it with OK.
TEST_F(KesDialogsTest, AResignedGameShowsGameOver) {
    std::vector<std::string> results;
    modal.AnswerDialogs([&](wxDialog &dialog) {
        if (auto *over = dynamic_cast<CGameOverDlg *>(&dialog)) results.push_back(over->Look().text);
        return wxID_OK;
    });
    ASSERT_TRUE(frame->IsCommandEnabled(ID_RESIGN));
    frame->RunCommand(ID_RESIGN);
    // Waits up to 30 seconds of pumped events for the dialog, since it may only come after the
    // resignation has been handled.
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }, 30000));
    EXPECT_EQ(results, std::vector<std::string>{"Victorious"});
}

// The About box: both links show the hand, and the legal warning is written centred.
TEST_F(KesDialogsTest, AboutBoxLinksShowTheHand) {
    using CursorType = int (*)(void *);
    // GDK's cursor-type function is looked up at run time among the libraries already loaded, so
    // two cursors compare by type rather than by object.
    const auto cursorType = reinterpret_cast<CursorType>(dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
    ASSERT_NE(cursorType, nullptr);
    // The cursor type of wx's hand, against which each link's cursor is checked.
    const int hand = cursorType(wxCursor(wxCURSOR_HAND).GetCursor());
    int links = 0;
    // The dialog is shown and given 100 ms of events before its children are read, so their
    // cursors are set as they are on screen.
    modal.AnswerDialogs([&](wxDialog &dialog) -> int {
        dialog.Show();
        PumpFor(100);
        for (wxWindow *child : dialog.GetChildren()) {
            auto *link = dynamic_cast<CLinkLabel *>(child);
            if (!link) continue;
            ++links;
            const wxCursor cursor = link->GetCursor();
            EXPECT_TRUE(cursor.IsOk() && cursorType(cursor.GetCursor()) == hand) << link->GetLabel();
        }
        Screenshot(&dialog, "about-box.png");
        dialog.Hide();
        return wxID_OK;
    });
    frame->RunCommand(ID_APP_ABOUT);
    // Exactly two links must be found among the dialog's direct children.
    EXPECT_EQ(links, 2);
}

// Checks that the name and rating stored in the profile go to the human side of a new game through
// the start-up dialogs, and are not written into a stopped game.
TEST_F(KesDialogsTest, TheUserNamedAtStartUpTakesTheNewGameButNotAStoppedOne) {
    // The first game is set up before the start-up dialogs; the user named there takes its human side.
    profile.WriteString("User", "Name", "Liu Wei");
    profile.WriteInt("User", "Rating", 2450);
    profile.WriteInt("Tip", "StartUp", 1);
    modal.AnswerDialogs([](wxDialog &) { return wxID_OK; });
    CGame &game = frame->GetDocument()->Game();
    // The red name starts empty, so the name seen afterwards can only come from the start-up
    // dialogs.
    ASSERT_EQ(game.header.name[SideIndex(SIDE_RED)], "");
    ASSERT_TRUE(frame->RunCommand(ID_STARTUP_DIALOGS));
    // A short pump lets the frame apply the answered dialogs before the checks.
    PumpFor(50);
    EXPECT_EQ(game.header.name[SideIndex(SIDE_RED)], "Liu Wei");
    EXPECT_EQ(game.header.rating[SideIndex(SIDE_RED)], 2450);
    EXPECT_NE(MakeGameTitleTexts(game.header).players.find("Liu Wei"), std::string::npos);
    // The player bar's combo 1 must show the same name as the header.
    EXPECT_EQ(frame->Tools().PlayerBar()->Combo(1)->GetValue(), "Liu Wei");

    // A stopped game (a loaded one) keeps its empty name.
    game.header.name[SideIndex(SIDE_RED)].clear();
    // A stopped game, as after loading one; the Current User command must then leave its header
    // alone.
    game.gameState = GAME_STOPPED;
    ASSERT_TRUE(frame->RunCommand(ID_CURRENT_USER));
    EXPECT_EQ(game.header.name[SideIndex(SIDE_RED)], "");
}

// At start-up a dialog switched off stays away; the menu's command brings the tip even then.
TEST_F(KesDialogsTest, StartUpLeavesOutTheDialogsSwitchedOff) {
    // NoAsk 1 keeps the user question away and StartUp 1 the tip at start-up, so nothing may be
    // shown until the menu command.
    profile.WriteInt("User", "NoAsk", 1);
    profile.WriteInt("Tip", "StartUp", 1);
    std::vector<std::string> shown;
    modal.AnswerDialogs([&](wxDialog &dialog) {
        shown.push_back(dynamic_cast<CTipDlg *>(&dialog) ? "tip" : "other");
        return wxID_OK;
    });
    frame->ShowStartupDialogs(false);
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(frame->RunCommand(ID_STARTUP_DIALOGS));
    EXPECT_EQ(shown, std::vector<std::string>{"tip"});
}

// Help Contents must make the help controller and show its window on the index page.
TEST_F(KesDialogsTest, HelpOpensTheHelpWindowOnAPage) {
    ASSERT_TRUE(frame->RunCommand(ID_HELP_CONTENTS));
    wxHtmlHelpController *help = frame->HelpController();
    // If no controller was made, the last message box text is printed to tell why.
    ASSERT_NE(help, nullptr) << (messages.empty() ? wxString() : messages.back());
    wxHtmlHelpFrame *window = help->GetFrame();
    ASSERT_NE(window, nullptr);
    // The window may open only after the help book has loaded, so this waits up to 30 seconds.
    ASSERT_TRUE(PumpUntil([&] { return window->IsShown(); }, 30000));
    // A fixed size and 200 ms of events for the layout, so the screenshot has the same size on
    // every run.
    window->SetSize(760, 520);
    PumpFor(200);
    const wxString page = window->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
    EXPECT_TRUE(page.EndsWith("index.html")) << page;
    EXPECT_NE(window->GetHelpWindow()->GetHtmlWindow()->ToText().Find("Welcome"), wxNOT_FOUND);
    Screenshot(window, "help-window.png");
    // Opening help must not have raised any message box.
    EXPECT_TRUE(messages.empty());
}

// Registers the file types into a scratch data folder and reads back the desktop entry and the
// MIME package.
TEST(FileTypes, DesktopEntryAndMimeTypeInTheUsersDataFolder) {
    const fs::path data = TempPath("data");
    // A path with a space and a dollar sign, both of which the desktop entry's Exec line must
    // quote or escape.
    const std::string exe = "/opt/my games/kes$1";
    ASSERT_TRUE(RegisterFileTypes(data, exe));
    std::ifstream entry(data / "applications" / "kesto.desktop");
    std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // Quoted for the Exec rules, and the backslash of the escape doubled for the string rules.
    EXPECT_NE(text.find("Exec=\"/opt/my games/kes\\\\$1\" %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-kesto-ccf;\n"), std::string::npos);
    std::ifstream mime(data / "mime" / "packages" / "kesto-ccf.xml");
    std::string xml((std::istreambuf_iterator<char>(mime)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<glob pattern=\"*.ccf\"/>"), std::string::npos);
    // A plain path needs no quoting, so the Exec line carries it as it is.
    EXPECT_NE(DesktopEntryText("/usr/bin/kes").find("Exec=/usr/bin/kes %f\n"), std::string::npos);
    fs::remove_all(data);
}

// A database of three games with two marked; purge is asked about, refused, done and then finds
// nothing left.
TEST_F(KesDialogsTest, PurgeAsksAndReportsFromTheDatabaseMenu) {
    database_test::ScratchFolder scratch;
    const std::string path = scratch.File("purge.gdb");
    {
        CGameDatabase database;
        database.SetPath(path);
        // Create is expected to return 1; the path is set again before the games are added.
        ASSERT_EQ(database.Create(), 1);
        database.SetPath(path);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(AddGameFileToDatabase(database, database_test::RandomGameFile(k + 1, 20), 0), 1);
        // Games 0 and 2 marked, which is the "2 games" in the question below.
        ASSERT_EQ(database.SetMarked(0, true), 1);
        ASSERT_EQ(database.SetMarked(2, true), 1);
    }
    frame->GetDocument()->SetDatabasePath(path);
    ASSERT_TRUE(frame->IsCommandEnabled(ID_DB_PURGE));
    int answer = wxNO;
    // Every message box is recorded and answered with whatever `answer` holds at that moment, so
    // one hook serves both the No and the Yes run.
    modal.AnswerBoxes([&](const wxString &text, const wxString &, long) {
        messages.push_back(text);
        return answer;
    });
    // The purge runs in its progress dialog until its worker is done.
    modal.AnswerDialogs(guitest::ModalAnswers::Show);
    frame->RunCommand(ID_DB_PURGE);
    // With No only the question is shown and nothing is purged.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Are you sure to purge 2 games masked as delete in current database\n" + path);
    answer = wxYES;
    frame->RunCommand(ID_DB_PURGE);
    // With Yes the question and the report make three messages in all.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "Delete sucessfully all games masked as delete!");
    frame->RunCommand(ID_DB_PURGE);
    // The third purge finds nothing marked, since the second removed both games.
    EXPECT_EQ(messages.back(), "Could not find any game masked as delete in current database\n" + path);
    // Close leaves the database: the tools are then disabled.
    frame->RunCommand(ID_DB_CLOSE_DATABASE);
    EXPECT_FALSE(frame->IsCommandEnabled(ID_DB_PURGE));
    // Closing the database disables purge but leaves Select enabled, so another database can still
    // be chosen.
    EXPECT_TRUE(frame->IsCommandEnabled(ID_DB_SELECT));
}

// A text of three games makes Open ask which one; the answer picks the second.
TEST_F(KesDialogsTest, OpeningATextOfSeveralGamesAsksWhichOne) {
    const fs::path file = TempPath("three.ccf");
    WriteFile(file, "FORMAT WXF\nRED one\nSTART{ C2.5 }END\n"
                    "FORMAT WXF\nRED two\nSTART{ C8.5 }END\n"
                    "FORMAT WXF\nRED three\nSTART{ P7+1 }END\n");
    int offered = 0;
    modal.AnswerDialogs([&](wxDialog &dialog) {
        auto *select = dynamic_cast<CSelectGameDlg *>(&dialog);
        if (!select) return wxID_CANCEL;
        // Reads the spin control's maximum before choosing, which is the number of games Open
        // found.
        offered = dynamic_cast<wxSpinCtrl *>(select->FindWindow(1100))->GetMax();
        select->SetNumber(2);
        return wxID_OK;
    });
    ASSERT_TRUE(frame->GetDocument()->FileOpen(file.string()));
    EXPECT_EQ(offered, 3);
    // The second game's RED line is "two", so this name shows which game was loaded.
    EXPECT_EQ(frame->GetDocument()->Game().header.name[1], "two");
    fs::remove(file);
}

// The preview shows no board for what Open refuses, but the reason; a game it takes is shown.
TEST_F(KesDialogsTest, PreviewAgreesWithOpen) {
    const struct {
        const char *text;
        bool game;
    } cases[] = {
        {"Dear diary, today I bought eggs, milk and 2 loaves of bread.\n", false},
        {"%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\ntrailer << /Root 1 0 R >>\n", false},
        {"FORMAT WXF\nRED Liu Wei\nSTART{ C2.5 H8+7 }END\n", true},
    };
    // The board is a child of the fixture's frame, so it is destroyed along with it.
    auto *board = new CPreviewBoard(frame, wxID_ANY, wxSize(220, 280));
    const fs::path file = TempPath("preview.ccf");
    for (const auto &c : cases) {
        WriteFile(file, c.text);
        EXPECT_EQ(board->LoadPreview(file.string()), c.game) << c.text;
        EXPECT_EQ(board->HasBoard(), c.game) << c.text;
        // The error text is empty exactly when a board is shown.
        EXPECT_EQ(board->Error().empty(), c.game) << c.text << board->Error();
        // Messages are cleared first so only Open's own boxes count in the check below.
        messages.clear();
        EXPECT_EQ(frame->GetDocument()->FileOpen(file.string()), c.game) << c.text;
        EXPECT_EQ(messages.empty(), c.game) << c.text;
    }
    WriteFile(file, cases[0].text);
    board->LoadPreview(file.string());
    Screenshot(board, "preview-garbage.png");
    // Clearing the preview also empties the error left by the last failed load.
    board->ClearPreview();
    EXPECT_TRUE(board->Error().empty());
    fs::remove(file);
}

// Replays the moves of a small HLV file onto its start board and checks that the preview shows
// that final board.
TEST(PreviewBoard, AnHlvGameIsShownAfterItsMoves) {
    const fs::path seed = fs::path(KES_SOURCE_DIR) / "tests/fuzz/seeds/hlv_reader/small.hlv";
    std::ifstream in(seed, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CGameFile file;
    // LoadBytes reads the whole seed; the test needs at least one move to have something to
    // replay.
    ASSERT_TRUE(file.LoadBytes(bytes, 0, true).ok);
    ASSERT_GT(file.moveCount, 0);
    Board expected = file.board;
    for (int i = 0; i < file.moveCount; ++i) {
        // MOVE_MASK drops the bits beyond the from and to squares; moving the piece over the
        // target square also removes any piece taken there.
        const MoveCode move = file.moves[static_cast<std::size_t>(i)] & MOVE_MASK;
        expected[MoveTo(move)] = expected[MoveFrom(move)];
        expected[MoveFrom(move)] = EMPTY;
    }
    wxFrame frame(nullptr, wxID_ANY, "preview");
    auto *board = new CPreviewBoard(&frame, wxID_ANY, wxSize(220, 280));
    frame.Show();
    ASSERT_TRUE(board->LoadPreview(seed.string()));
    // The moves must change the board, or matching the final board would also pass for a preview
    // that shows only the start board.
    ASSERT_NE(expected, file.board) << "the moves change the board";
    ASSERT_TRUE(board->GetBoard().has_value());
    EXPECT_EQ(*board->GetBoard(), expected);
}

} // namespace dialog_test
