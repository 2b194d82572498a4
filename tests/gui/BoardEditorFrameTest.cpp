// The board editor with the Modify bar, the Player Bar and the option sheet through Kes's real frame under Xvfb.
#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/FrameTools.h"
#include "app/GameTitleStatic.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/ModifyBar.h"
#include "app/OptionSheet.h"
#include "app/PlayerBar.h"
#include "app/ReportBar.h"
#include "app/ScoreChart.h"
#include "app/ScoreChartBar.h"
#include "app/ThinkingBar.h"
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
#include "controls/MaskEdit.h"
#include "draw/BoardDrawer.h"
#include "engine/Engine.h"
#include "engine/Notation.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/Text.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The Modify bar's command of a new piece.
constexpr int Palette(int side, int type) {
    // Red's buttons come first and black's start seven places later, so both sides count their
    // types from the same base. For example, Palette(SIDE_BLACK, KING) is ID_PALETTE_FIRST + 7 +
    // KING.
    return static_cast<int>(ID_PALETTE_FIRST) + (side == SIDE_RED ? 0 : 7) + type;
}

using guitest::PumpFor;
using guitest::PumpUntil;

// What the screen shows of a window, saved as a PNG.
COptSheet *FindOptionSheet() {
    // Scans every top-level window and returns the first option sheet that is shown, or null while
    // none is. A sheet that exists but is hidden is passed over.
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *sheet = dynamic_cast<COptSheet *>(window); sheet && sheet->IsShown()) return sheet;
    return nullptr;
}

// Runs `action` on the option sheet once it shows (inside its modal loop); the action ends it.
void WhenSheetShows(std::function<void(COptSheet &)> action, int triesLeft = 500) {
    // Posted with CallAfter so it runs from the event loop. That loop keeps turning inside the
    // sheet's modal loop, so callers must register this before they run the command that opens the
    // sheet, because that command only returns once the sheet ends.
    wxTheApp->CallAfter([action, triesLeft] {
        COptSheet *sheet = FindOptionSheet();
        // No sheet yet: sleep 5 ms and post again, up to triesLeft times (500 by default). After
        // that the action never runs, and the caller's own wait for a result times out.
        if (!sheet) {
            if (triesLeft <= 0) return;
            wxMilliSleep(5);
            WhenSheetShows(action, triesLeft - 1);
            return;
        }
        // Ten yields let the freshly shown sheet finish its layout and painting before the action
        // reads its page or takes a screenshot of it.
        for (int i = 0; i < 10; ++i)
            wxTheApp->Yield(true);
        // The action must end the modal loop itself; otherwise the command that opened the sheet
        // never returns.
        action(*sheet);
    });
}

class BoardEditorFrameTest : public guitest::KesFrameFixture {
protected:
    // Depth 2 and m_nPond 0 keep the engine's moves quick. They are set in the constructor so that
    // ApplySettings has taken them before SetUp opens the frame.
    BoardEditorFrameTest() {
        settings.LimitDepth(2);
        settings.m_nPond = 0;
        ApplySettings();
    }
    void SetUp() override {
        KesFrameFixture::SetUp();
        // startPage is static, so it is reset here and every test's sheet opens from page 0,
        // whatever an earlier test left behind.
        COptSheet::startPage = 0;
        // A fixed size at the screen's origin keeps mouse targets and the screen areas compared by
        // ExpectScreenArea the same from run to run.
        ASSERT_TRUE(OpenFrame(wxSize(1100, 760), wxString(), wxPoint(0, 0)));
        // Raised and pumped so the frame is on top when the simulated mouse and keys reach the X
        // server.
        frame->Raise();
        PumpFor(150);
    }
    void TearDown() override {
        if (frame) frame->Hide();
        KesFrameFixture::TearDown();
    }

    // The frame's tools own the bar; the reference assumes the tools have created it.
    CModifyBar &Bar() { return *frame->Tools().ModifyBar(); }
    CPlayerBar &Players() { return *frame->Tools().PlayerBar(); }

    // A new piece dragged with the real mouse from its Modify bar button onto a square.
    void PaletteDrag(int command, int square) {
        // The simulator sends real pointer events through the X server, so the bar and the view
        // handle them as they would a user's.
        wxUIActionSimulator mouse;
        const wxRect button = Bar().ButtonRect(command);
        const wxPoint start = Bar().ClientToScreen(button.GetPosition() + wxSize(button.width / 2, button.height / 2));
        mouse.MouseMove(start);
        PumpFor(60);
        // Each step is pumped so the press, the moves and the release are handled in order. The
        // small move with the button held comes before the long one, so the press reaches the bar
        // as a drag rather than as a click.
        mouse.MouseDown();
        PumpFor(60);
        mouse.MouseMove(start + wxPoint(4, 3));
        PumpFor(60);
        const wxPoint target = View().ClientToScreen(CellCentre(square));
        // A stop halfway has the pointer travel across the frame instead of jumping straight onto
        // the view.
        mouse.MouseMove((start + target) / 2);
        PumpFor(40);
        mouse.MouseMove(target);
        PumpFor(60);
        // Released over the target square; the longer pump gives the drop time to be handled
        // before the caller checks the board.
        mouse.MouseUp();
        PumpFor(100);
    }
    // The AUI pane of the bar, used both to check whether it is shown and to dock it elsewhere.
    wxAuiPaneInfo &ModifyPane() { return frame->Aui().GetPane(&Bar()); }
};

} // namespace

TEST_F(BoardEditorFrameTest, SetUpAPositionWithTheModifyBarAndPlayFromIt) {
    // Entering the editor shows the Modify pane and sets editMode to 1, which the next asserts
    // need before anything is edited.
    frame->RunCommand(ID_MODIFY_BOARD);
    ASSERT_TRUE(ModifyPane().IsShown());
    ASSERT_EQ(Game().editMode, 1);
    EXPECT_TRUE(frame->IsCommandChecked(ID_MODIFY_BOARD));
    EXPECT_FALSE(frame->IsCommandEnabled(Palette(SIDE_RED, ROOK))) << "two red rooks stand already";
    EXPECT_FALSE(frame->IsCommandEnabled(ID_FILE_SAVE)) << "the game is saved once the editor is left";
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_UNDO));

    // A red rook off the board; a new one dragged from the bar onto the middle.
    Mouse(wxEVT_LEFT_DOWN, CellCentre(81));
    Mouse(wxEVT_LEFT_UP, wxPoint(2, 2));
    EXPECT_EQ(Game().board[81], EMPTY);
    // With one red rook gone, its palette button comes back on, so a new rook can be dragged in.
    ASSERT_TRUE(frame->IsCommandEnabled(Palette(SIDE_RED, ROOK)));
    PaletteDrag(Palette(SIDE_RED, ROOK), 40);
    // PIECE_LOW_BITS masks the square down to the piece code, so any other bits the board keeps
    // there do not spoil the comparison.
    EXPECT_EQ(Game().board[40] & PIECE_LOW_BITS, MakePieceCode(SIDE_RED, ROOK));
    // A zero dragging value shows the drop finished the drag.
    EXPECT_EQ(Game().dragging, 0);
    EXPECT_FALSE(frame->IsCommandEnabled(Palette(SIDE_RED, ROOK)));
    guitest::ExpectScreenArea(frame, "modify-bar-left.png");

    // The black king off the board: leaving is refused with "Wrong Board".
    Mouse(wxEVT_LEFT_DOWN, CellCentre(4));
    Mouse(wxEVT_LEFT_UP, wxPoint(2, 2));
    // The legal-board command is greyed out, but Modify Board still runs; it refuses to leave and
    // adds exactly one message.
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_LEGAL));
    frame->RunCommand(ID_MODIFY_BOARD);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Wrong Board: The current board is incorrect"));
    EXPECT_TRUE(ModifyPane().IsShown());
    EXPECT_EQ(Game().editMode, 1);

    // Put back from the bar, black to move, leave, and play from the new position.
    PaletteDrag(Palette(SIDE_BLACK, KING), 3);
    EXPECT_EQ(Game().board[3] & PIECE_LOW_BITS, MakePieceCode(SIDE_BLACK, KING));
    // ID_EDIT_BLUE_TURN gives the move to black, as the sideToMove check after leaving shows.
    frame->RunCommand(ID_EDIT_BLUE_TURN);
    EXPECT_TRUE(frame->IsCommandChecked(ID_EDIT_BLUE_TURN));
    ASSERT_TRUE(frame->IsCommandEnabled(ID_EDIT_LEGAL));
    // Both sides are made human so that no engine reply changes the history the test counts.
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    // Leaving with OK starts a new history from the edited board: entry 0, no standard start, the
    // document modified, and saving allowed again.
    frame->RunCommand(ID_EDIT_LEGAL);
    EXPECT_FALSE(ModifyPane().IsShown());
    EXPECT_EQ(Game().editMode, 0);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Game().sideToMove, SIDE_BLACK);
    EXPECT_EQ(Game().currentEntry, 0);
    EXPECT_EQ(Game().standardStart, 0);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_FILE_SAVE));
    DragMove(3, 4); // the black king steps aside
    ASSERT_EQ(Game().currentEntry, 1);
    DragMove(40, 39); // the new rook sideways
    EXPECT_EQ(Game().currentEntry, 2);
    // history[1] holds the second move, the rook's step from 40 to 39.
    EXPECT_EQ(Game().history[1].move, MakeMoveCode(40, 39));
}

TEST_F(BoardEditorFrameTest, CancelAllChangesGivesBackTheGame) {
    // With both players human and the flow told of it, only the test's own drags make moves.
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    DragMove(19, 22);
    DragMove(70, 52);
    ASSERT_EQ(Game().currentEntry, 3);
    // Three moves and one undo leave currentEntry 2 with a third move still there to redo; Cancel
    // must keep it.
    frame->RunCommand(ID_EDIT_UNDO);
    ASSERT_EQ(Game().currentEntry, 2);
    // The document is marked unmodified so it can be shown that Cancel does not set the flag.
    Doc().Modify(false);
    const Board board = Game().board;
    const auto history = Game().history;

    frame->RunCommand(ID_MODIFY_BOARD);
    // Clear empties the board; square 85 is checked as one square that held a piece.
    frame->RunCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(Game().board[85], EMPTY);
    // Undo and redo of edits work inside the editor. Cancel then has to throw away the redone
    // clear as well.
    frame->RunCommand(ID_EDIT_UNDO_EDIT);
    EXPECT_EQ(Game().board, board);
    frame->RunCommand(ID_EDIT_REDO_EDIT);
    // Cancel restores the board and both entries, lastEntry 3 included, which is why the redo
    // afterwards still reaches entry 3.
    frame->RunCommand(ID_EDIT_CANCEL);
    EXPECT_FALSE(ModifyPane().IsShown());
    EXPECT_EQ(Game().editMode, 0);
    EXPECT_EQ(Game().board, board);
    EXPECT_EQ(Game().currentEntry, 2);
    EXPECT_EQ(Game().lastEntry, 3);
    EXPECT_EQ(Game().history[2].move, history[2].move);
    EXPECT_FALSE(Doc().IsModified());
    frame->RunCommand(ID_EDIT_REDO);
    EXPECT_EQ(Game().currentEntry, 3);
}

// The commands that wait for the editor to be left are greyed in the menus while it is open, and are as they
// were once it is left (by Cancel or by OK), not only when the program starts again.
TEST_F(BoardEditorFrameTest, FileCommandsComeBackInTheMenusWhenTheEditorIsLeft) {
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    wxMenuBar *menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    // Save, Save As, Append, Print and Analysis are the commands that must grey out while the
    // editor is open.
    const int ids[] = {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_APPEND, ID_FILE_PRINT, ID_COMPUTE_ANALYSIS};
    // UpdateMenus runs the update-UI handlers, so IsEnabled reports the frame's state at this
    // moment rather than an earlier one.
    menus->UpdateMenus();
    std::vector<bool> before;
    for (int id : ids)
        before.push_back(menus->IsEnabled(id));
    EXPECT_TRUE(before[1]) << "Save As before the editor";
    // The editor is entered once for each way of leaving it, Cancel first and then OK, each time
    // starting from the state the previous pass left.
    for (int leave : {static_cast<int>(ID_EDIT_CANCEL), static_cast<int>(ID_EDIT_LEGAL)}) {
        frame->RunCommand(ID_MODIFY_BOARD);
        menus->UpdateMenus();
        for (int id : ids)
            EXPECT_FALSE(menus->IsEnabled(id)) << id << " in the editor";
        frame->RunCommand(leave);
        ASSERT_EQ(Game().editMode, 0) << leave;
        menus->UpdateMenus();
        // Each command must come back exactly as it was before the editor; enabling more or fewer
        // commands both fail.
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(menus->IsEnabled(ids[i]), before[i]) << ids[i] << " after leaving the editor with " << leave;
    }
}

// Outside the editor the Modify bar's commands are off and, sent anyway (a key, a stray event), are taken and do
// nothing: they never reach the frame's commands of the same game.
TEST_F(BoardEditorFrameTest, ModifyBarCommandsDoNothingOutsideTheEditor) {
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    Doc().Modify(false);
    const Board board = Game().board;
    const int savedSide = Game().savedSide;
    // These ids cover a palette piece and every editing command, sent while the editor is closed.
    for (int id : {Palette(SIDE_RED, ROOK), static_cast<int>(ID_START_DRAG), static_cast<int>(ID_EDIT_INITIAL),
                   static_cast<int>(ID_EDIT_CLEAR), static_cast<int>(ID_EDIT_UNDO_EDIT),
                   static_cast<int>(ID_EDIT_BLUE_TURN), static_cast<int>(ID_EDIT_LEGAL),
                   static_cast<int>(ID_EDIT_CANCEL)}) {
        // ID_START_DRAG is left out of the enabled check and is only sent.
        if (id != ID_START_DRAG) {
            EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
        }
        // RunCommand returning true means the command was handled, so it never goes on to another
        // handler for the same id.
        EXPECT_TRUE(frame->RunCommand(id)) << id;
        EXPECT_EQ(Game().editMode, 0) << id;
        EXPECT_EQ(Game().board, board) << id;
        EXPECT_EQ(Game().savedSide, savedSide) << id;
        // currentEntry stays at 1, the single move made above, after every id.
        EXPECT_EQ(Game().currentEntry, 1) << id;
        EXPECT_FALSE(Doc().IsModified()) << id;
    }
    EXPECT_FALSE(ModifyPane().IsShown());
}

TEST_F(BoardEditorFrameTest, ModifyBarDocksAsOneRowAtTheTop) {
    frame->RunCommand(ID_MODIFY_BOARD);
    PumpFor(50);
    // Docked at its default place on the left, the bar lays its buttons out in two columns.
    EXPECT_EQ(Bar().Columns(), 2);
    // Docked at the top in row 2, the bar is expected to put all its buttons in one row, which
    // makes it more than ten times as wide as it is tall.
    ModifyPane().Top().Row(2);
    frame->Aui().Update();
    PumpFor(100);
    EXPECT_EQ(Bar().Columns(), Bar().ButtonCount());
    EXPECT_GT(Bar().GetSize().x, Bar().GetSize().y * 10);
    guitest::ExpectScreenArea(frame, "modify-bar-top.png");
    ModifyPane().Left();
    frame->Aui().Update();
    PumpFor(100);
    // Docking it on the left again brings back the two columns, so the layout follows every dock
    // change.
    EXPECT_EQ(Bar().Columns(), 2);
    // Cancel leaves the editor so the test ends outside it.
    frame->RunCommand(ID_EDIT_CANCEL);
}

TEST_F(BoardEditorFrameTest, PlayerBarNamesThePlayersAndHandsASideToTheEngine) {
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    PumpFor(50);
    // Combo(1) edits header.name[1]; it must be enabled while that side is human.
    wxComboBox *name = Players().Combo(1);
    ASSERT_TRUE(name->IsEnabled());
    wxUIActionSimulator input;
    input.MouseMove(name->GetScreenRect().GetPosition() + wxPoint(20, name->GetSize().y / 2));
    input.MouseClick();
    PumpFor(100);
    name->SetFocus();
    PumpFor(50);
    // The name is typed into the focused combo, and Tab moves on without writing it into the
    // header.
    input.Text("Ada");
    PumpFor(100);
    input.Char(WXK_TAB);
    PumpFor(100);
    EXPECT_EQ(Game().header.name[1], "") << "Tab moves on without committing";
    // Draws the title strip into a memory bitmap through its own Render. The bitmap is deselected
    // from the DC before it is turned into an image.
    const auto renderTitle = [this] {
        CGameTitleStatic *title = frame->GetReportBar()->TitleStatic();
        wxBitmap bitmap(title->GetClientSize());
        wxMemoryDC dc(bitmap);
        title->Render(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const wxImage titleBefore = renderTitle();
    // A click on the board takes the focus from the combos: the name is committed.
    input.MouseMove(View().ClientToScreen(CellCentre(40)));
    input.MouseClick();
    PumpFor(150);
    EXPECT_EQ(Game().header.name[1], "Ada");
    // The title strip shows the name.
    EXPECT_NE(MakeGameTitleTexts(Game().header).players.find("Ada"), std::string::npos);
    const wxImage titleAfter = renderTitle();
    // Compares the raw RGB bytes (width × height × 3) of the title before and after, so the drawn
    // strip must have changed, not just its text.
    EXPECT_NE(std::string(reinterpret_cast<const char *>(titleBefore.GetData()),
                          static_cast<size_t>(titleBefore.GetWidth() * titleBefore.GetHeight() * 3)),
              std::string(reinterpret_cast<const char *>(titleAfter.GetData()),
                          static_cast<size_t>(titleAfter.GetWidth() * titleAfter.GetHeight() * 3)));
    // Enter in the name takes it into the combo's list.
    name->SetFocus();
    PumpFor(50);
    // Enter puts the name into the combo's list at index 0 and moves the focus to Combo(2).
    input.Char(WXK_RETURN);
    PumpFor(100);
    ASSERT_GE(name->GetCount(), 1u);
    EXPECT_EQ(kes::FromWx(name->GetString(0)), "Ada");
    EXPECT_TRUE(Players().Combo(2)->HasFocus()) << "Enter moves on to the rating";
    guitest::ExpectScreenArea(&Players(), "player-bar.png");

    // The document's refill shows the header's players.
    Game().header.name[0] = "Bo";
    View().RefillPlayers();
    PumpFor(50);
    EXPECT_EQ(Players().Combo(5)->GetValue(), "Bo");

    // Red to the computer: the engine moves at once.
    wxToggleButton *red = Players().KindButton(1);
    input.MouseMove(red->GetScreenRect().GetPosition() + wxPoint(red->GetSize().x / 2, red->GetSize().y / 2));
    input.MouseClick();
    PumpFor(50);
    EXPECT_EQ(Game().header.kind[1], PLAYER_ENGINE);
    EXPECT_FALSE(name->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry >= 1; }, 30000));
    EXPECT_EQ(PieceSideOf(Game().history[0].movingPiece), SIDE_RED);
    EXPECT_TRUE(frame->IsCommandChecked(ID_RED_KIND));
}

TEST_F(BoardEditorFrameTest, EveryWayIntoTheOptionSheetOpensItsPage) {
    struct Way {
        const char *name;
        std::function<void()> open;
        int page;
    };
    // Builds a way to open the sheet that hands a mouse event at (30, 30) straight to the window's
    // handler. ProcessEvent runs synchronously, so the sheet's modal loop runs inside it, and the
    // pump afterwards lets it settle.
    const auto queue = [this](wxWindow *window, wxEventType type) {
        return [this, window, type] {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(30, 30));
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
            PumpFor(50);
        };
    };
    const Way ways[] = {
        {"Option players", [this] { frame->RunCommand(ID_OPTION_PLAYERS); }, PAGE_PLAYERS},
        {"Option Level", [this] { frame->RunCommand(ID_OPTION_LEVEL); }, PAGE_LEVEL},
        {"Option General", [this] { frame->RunCommand(ID_OPTION_GENERAL); }, PAGE_GENERAL},
        {"Option View", [this] { frame->RunCommand(ID_OPTION_VIEW); }, PAGE_VIEW},
        {"Option advance", [this] { frame->RunCommand(ID_OPTION_ADVANCE); }, PAGE_ADVANCE},
        {"Option, the page shown last", [this] { frame->RunCommand(ID_OPTIONS); }, PAGE_ADVANCE},
        {"double click on the board", queue(&View(), wxEVT_LEFT_DCLICK), PAGE_VIEW},
        {"double click on the clock pane", queue(frame->GetClockBar(), wxEVT_LEFT_DCLICK), PAGE_ADVANCE},
        {"double click on the thinking pane", queue(frame->GetThinkingBar(), wxEVT_LEFT_DCLICK), PAGE_LEVEL},
        {"double click on the score chart", queue(frame->GetScoreChartBar()->Chart(), wxEVT_LEFT_DCLICK),
         PAGE_GENERAL},
        {"double click on the game title", queue(frame->GetReportBar()->TitleStatic(), wxEVT_LEFT_DCLICK),
         PAGE_PLAYERS},
    };
    // The shots are indexed by page number, so their order must follow the page constants.
    const char *const shots[] = {"option-players.png", "option-level.png", "option-general.png", "option-view.png",
                                 "option-advance.png"};
    for (const Way &way : ways) {
        int shown = -1;
        // Registered before open() because open() only returns once the sheet has ended.
        WhenSheetShows([&](COptSheet &sheet) {
            shown = sheet.CurrentPage();
            // rfind(..., 0) == 0 is a prefix test. Only the "Option " menu rows take a screenshot
            // of their page, so each page is shot once; the row "Option, the page shown last" has
            // a comma and takes none.
            if (shown >= 0 && shown < OPTION_PAGE_COUNT && way.page == shown && std::string(way.name).rfind("Option ", 0) == 0)
                guitest::ExpectScreenArea(&sheet, shots[shown]);
            sheet.EndModal(wxID_CANCEL);
        });
        way.open();
        // shown stays -1 if the sheet never appears, and the check below then fails instead of
        // hanging.
        PumpUntil([&] { return shown >= 0; }, 30000);
        EXPECT_EQ(shown, way.page) << way.name;
    }
}

TEST_F(BoardEditorFrameTest, CancelChangesNothingAndOkWithBlitzStoresTheLevel) {
    // A copy of the settings, so that after Cancel the limit and hash fields can be compared with
    // what was there before.
    const CSettings before = settings;
    const std::string header = Game().header.GetText();
    // Every page opened and edited, then Cancel.
    WhenSheetShows([](COptSheet &sheet) {
        // Every page is selected so that every page has been shown before Cancel, followed by
        // edits on the Level, Players and Advance pages.
        for (int page = 0; page < OPTION_PAGE_COUNT; ++page)
            sheet.GetBookCtrl()->SetSelection(static_cast<size_t>(page));
        sheet.Level()->SetMode(2);
        sheet.Players()->ExchangePlayers();
        sheet.Advance()->SetDefaults();
        sheet.EndModal(wxID_CANCEL);
    });
    frame->RunCommand(ID_OPTION_PLAYERS);
    PumpFor(50);
    EXPECT_EQ(settings.m_nLimM, before.m_nLimM);
    EXPECT_EQ(settings.m_nHash, before.m_nHash);
    EXPECT_EQ(Game().header.GetText(), header);
    // The kinds are the fixture's engine and human, so the exchange of players was dropped too.
    EXPECT_EQ(Game().header.kind, (std::array<PlayerKind, 2>{PLAYER_ENGINE, PLAYER_HUMAN}));

    // OK with Blitz: "LimM" 41, the limits kept; the pages not opened write nothing.
    settings.m_nLimT = 90;
    settings.m_nLimD = 7;
    settings.m_nHSz = 3;
    ApplySettings();
    WhenSheetShows([](COptSheet &sheet) {
        // Mode 2 is set on the Level page, and the sheet is closed with OK.
        sheet.Level()->SetMode(2);
        sheet.EndModal(wxID_OK);
    });
    frame->RunCommand(ID_OPTION_LEVEL);
    PumpFor(50);
    // The expected result: m_nLimM becomes 41 while the time and depth limits are unchanged.
    EXPECT_EQ(settings.m_nLimM, 41);
    EXPECT_EQ(settings.m_nLimT, 90);
    EXPECT_EQ(settings.m_nLimD, 7);
    // m_nHSz keeps its value because only pages that were opened write their settings back.
    EXPECT_EQ(settings.m_nHSz, 3) << "the Advance page was not opened";
    EXPECT_TRUE(Flow().IsTournamentGame());
}

// A change in the Options dialog reaches the game, the board drawer and, at its next search, the engine, all
// handed down by the document that owns the settings.
TEST_F(BoardEditorFrameTest, OptionsChangeReachesTheGameTheDrawerAndTheEngine) {
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    DragMove(64, 67);
    ASSERT_EQ(Game().currentEntry, 1);
    // The first move is formatted in ICCS, and the assert checks it differs from the current text,
    // so a match afterwards proves the setting changed it.
    NotationOptions iccs;
    iccs.kind = NOTATION_ICCS;
    const std::string iccsText = FormatMove(iccs, Game().history[0].movingPiece, Game().history[0].move);
    ASSERT_NE(Game().GetMoveText(0), iccsText);
    WhenSheetShows([](COptSheet &sheet) {
        sheet.GetBookCtrl()->SetSelection(PAGE_GENERAL);
        // The notation choice is found by window id. If it is not there, nothing is selected, and
        // the assert on m_nNota below fails.
        if (auto *notation = dynamic_cast<wxChoice *>(sheet.FindWindow(1095))) notation->SetSelection(NOTATION_ICCS);
        sheet.EndModal(wxID_OK);
    });
    frame->RunCommand(ID_OPTION_GENERAL);
    PumpFor(50);
    ASSERT_EQ(settings.m_nNota, NOTATION_ICCS);
    EXPECT_EQ(Game().Options().engine.notation.kind, NOTATION_ICCS);
    EXPECT_EQ(Game().GetMoveText(0), iccsText);
    EXPECT_EQ(Doc().Drawer().Look().notation, NOTATION_ICCS) << "the board's coordinates";
    // Red is handed to the engine; waiting for entry 2 makes sure the engine has run a search
    // after the change before its options are read.
    Game().header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    Flow().PlayersChanged();
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 2; }, 30000));
    EXPECT_EQ(Game().GetEngine().Options().notation.kind, NOTATION_ICCS);
}

TEST_F(BoardEditorFrameTest, ClearHashWhileTheEngineSearches) {
    // A depth of 30 keeps the search running long enough that the sheet opens while it is still
    // thinking.
    settings.m_nLimD = 30;
    ApplySettings();
    Game().header.kind = {PLAYER_ENGINE, PLAYER_ENGINE};
    Flow().PlayersChanged();
    ASSERT_TRUE(PumpUntil([&] { return Flow().IsJobRunning(); }, 10000));
    bool cleared = false;
    WhenSheetShows([&](COptSheet &sheet) {
        // The hash is cleared from inside the modal sheet while the engine's job is still running.
        sheet.Advance()->ClearHash();
        cleared = true;
        sheet.EndModal(wxID_CANCEL);
    });
    // RunCommand returns only after the modal loop ends, so cleared is already set when it is
    // checked.
    frame->RunCommand(ID_OPTION_ADVANCE);
    EXPECT_TRUE(cleared);
    // With depth back at 2 and the flow told of the new settings, both engines must go on and add
    // two more moves within 30 s.
    settings.m_nLimD = 2;
    ApplySettings();
    Flow().SettingsChanged();
    const int start = Game().currentEntry;
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry >= start + 2; }, 30000));
}

TEST_F(BoardEditorFrameTest, DateEditTakesKeysInTheMaskShape) {
    wxDialog dialog(frame, wxID_ANY, "Date");
    // The dialog owns the edit as its child, so destroying the dialog frees it too.
    auto *edit = new CDateEdit(&dialog, wxID_ANY, wxSize(140, -1));
    dialog.Show();
    PumpFor(50);
    wxUIActionSimulator input;
    input.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(5, edit->GetSize().y / 2));
    input.MouseClick();
    edit->SetFocus();
    // With the caret at the start, the first key typed goes to the day's first digit.
    edit->SetInsertionPoint(0);
    PumpFor(80);
    // The mask turns down a 9 in that place and the field stays empty.
    input.Text("9");
    PumpFor(50);
    EXPECT_EQ(edit->GetValue(), "") << "no day starts with 9";
    // Only the eight digits are typed; the separators in the expected text come from the mask.
    input.Text("14122026");
    PumpFor(100);
    EXPECT_EQ(edit->GetValue(), "14/12/2026");
    // The dialog was shown modeless, so it is destroyed by hand.
    dialog.Destroy();
}

// The game's date on the Players/Game page takes keys through the toolkit: a set date is overtyped, a selection
// is cleared with Backspace or Delete, and a new date is typed into the empty field; OK stores what it shows.
TEST_F(BoardEditorFrameTest, TheGameDateIsTypedCorrectedAndCleared) {
    const struct {
        const char *name;
        int clearKey; // the key that clears the selected field
        const char *typed;
        const char *shown;
        PackedDate stored;
    } cases[] = {
        {"typed again", WXK_BACK, "01022024", "01/02/2024", PackDate(2024, 2, 1)},
        {"cleared", WXK_DELETE, "", "", 0},
    };
    for (const auto &c : cases) {
        // Every case starts from the same full date, so the first two values recorded are the same
        // in each case.
        Game().header.date = PackDate(2026, 12, 15);
        std::vector<std::string> shown;
        WhenSheetShows([&](COptSheet &sheet) {
            // The date field is found by window id. If it is missing, the sheet is cancelled so
            // the command can return, and the comparison of shown values then fails.
            auto *date = dynamic_cast<CDateEdit *>(sheet.FindWindow(1029));
            if (!date) {
                sheet.EndModal(wxID_CANCEL);
                return;
            }
            wxUIActionSimulator input;
            input.MouseMove(date->GetScreenRect().GetPosition() + wxPoint(5, date->GetSize().y / 2));
            input.MouseClick();
            date->SetFocus();
            PumpFor(80);
            // Places the caret, types the keys, and records what the field shows after them.
            const auto type = [&](long at, const char *keys) {
                date->SetInsertionPoint(at);
                PumpFor(30);
                input.Text(keys);
                PumpFor(100);
                shown.push_back(date->GetValue().utf8_string());
            };
            // Typed at position 0 of a full field, the digit overtypes the day's first digit
            // instead of being inserted.
            type(0, "2");  // over the day of a full field
            type(3, "06"); // the month
            // The whole field is selected and the case's key is pressed, Backspace in one case and
            // Delete in the other; either way the field must end up empty.
            date->SelectAll();
            PumpFor(30);
            input.Char(c.clearKey);
            PumpFor(100);
            shown.push_back(date->GetValue().utf8_string());
            // In the cleared case nothing is typed, so the field stays empty and OK stores 0.
            type(0, c.typed);
            sheet.EndModal(wxID_OK);
        });
        frame->RunCommand(ID_OPTION_PLAYERS);
        PumpFor(50);
        const std::vector<std::string> expected = {"25/12/2026", "25/06/2026", "", c.shown};
        EXPECT_EQ(shown, expected) << c.name;
        EXPECT_EQ(Game().header.date, c.stored) << c.name;
    }
}

// A new piece colour from the View page shows at the next layout, also when the board does not resize.
TEST(BoardLookTest, NewPieceColoursAreDrawnWithoutResizing) {
    BoardLook look;
    // Without auto-resize and at the same layout size both times, only the new colour can make the
    // piece image differ.
    look.autoResize = 0;
    look.face = 0;
    CBoardDrawer drawer;
    drawer.SetLook(look);
    drawer.Layout(0, 0, 600, 660);
    // The king's index into the drawer's piece images, used to pick out the same image before and
    // after the change.
    const int king = CBoardDrawer::ImageIndex(MakePieceCode(SIDE_RED, KING));
    const wxImage before = drawer.PieceImage(king).ConvertToImage();
    look.redColour = 0x00C000;
    drawer.SetLook(look);
    drawer.Layout(0, 0, 600, 660);
    const wxImage after = drawer.PieceImage(king).ConvertToImage();
    ASSERT_EQ(before.GetSize(), after.GetSize());
    // The RGB bytes of the two images, equal in size, must differ somewhere.
    EXPECT_NE(0, std::memcmp(before.GetData(), after.GetData(),
                             static_cast<size_t>(before.GetWidth() * before.GetHeight() * 3)));
}
