// Kes's panes through the real frame under Xvfb: the thinking pane while the engine plays, the move list with
// its highlight, double click, redo tail and remarks, the game note through a save, the score chart, and the
// pane layout kept in the profile.
#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/GameNoteEdit.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/PaneBar.h"
#include "app/ReportBar.h"
#include "app/ScoreChart.h"
#include "app/ScoreChartBar.h"
#include "app/ThinkingBar.h"
#include "app/model/Settings.h"
#include "controls/DataTip.h"
#include "controls/RemarkDlg.h"
#include "draw/BoardDrawer.h"
#include "engine/Engine.h"
#include "platform/MemoryProfile.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

// The display over the frame: floating panes and dialogs included.
wxImage RenderList(CMoveListCtrl &list) {
    wxBitmap bitmap(list.GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        list.Render(dc);
    }
    return bitmap.ConvertToImage();
}

// Every line of the thinking pane shows its whole text (the variation wraps), the nodes and the score always.
void ExpectThinkingTextsFit(CThinkingBar &thinking) {
    const wxSize pane = thinking.GetClientSize();
    for (int i = 0; i < THINKING_STATIC_COUNT; ++i) {
        CIconStatic *item = thinking.Static(i);
        const wxRect rect = item->GetRect();
        if (i == THINKING_ICON_STATIC) {
            EXPECT_GE(rect.width, item->IconSize().x + 6) << pane.x;
            EXPECT_LE(rect.GetRight(), pane.x - 1) << pane.x;
            continue;
        }
        if (i == THINKING_E || i == THINKING_F) {
            EXPECT_GT(rect.width, 0) << pane.x << " " << i;
        }
        if (i == THINKING_D || item->GetText().empty() || rect.width == 0) continue;
        const wxFont font(wxFontInfo(i == THINKING_TITLE_STATIC ? 14 : 10).FaceName("Arial"));
        int width = 0;
        int height = 0;
        item->GetTextExtent(item->GetText(), &width, &height, nullptr, nullptr, &font);
        EXPECT_LE(width + 2, rect.width) << pane.x << " " << i << " " << item->GetText();
        EXPECT_LE(height, rect.height) << pane.x << " " << i;
    }
}

class PanesTest : public guitest::KesFrameFixture {
protected:
    PanesTest() {
        settings.LimitDepth(2);
        settings.m_nPond = 0;
        ApplySettings();
    }
    bool Start() { return OpenFrame(wxSize(1100, 780)); }
    void Close() { CloseFrame(); }
    CMoveListCtrl &List() { return *frame->GetReportBar()->MoveList(); }
    wxAuiPaneInfo &Pane(wxWindow *window) { return frame->Aui().GetPane(window); }

    // The engine plays red; black answers with its first legal move; at `plies` plies both sides are human.
    void EnginePlays(int plies) {
        Game().header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
        Flow().PlayersChanged();
        while (Game().currentEntry < plies) {
            const int made = Game().currentEntry;
            if (Game().sideToMove == SIDE_RED) {
                ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry > made; }, 30000));
                continue;
            }
            if (made == plies - 1) {
                Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
                Flow().PlayersChanged();
            }
            const int end = Game().GenerateLegalMoves(Game().sideToMove, 1, 0);
            ASSERT_GT(end, Game().listBounds[1]);
            Game().chosenMove = Game().moveList[static_cast<std::size_t>(Game().listBounds[1])] & MOVE_MASK;
            Game().choiceKind = ORIGIN_USER;
            Flow().CompleteHumanMove();
            ASSERT_EQ(Game().currentEntry, made + 1);
        }
        PumpFor(50);
    }
    void DoubleClick(CMoveListCtrl &list, const wxPoint &point) {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(point);
        event.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(event);
    }
};

// The first start: clock, move list and thinking docked in one column on the right, the score chart and the
// edit toolbar hidden.
TEST_F(PanesTest, FirstStartShowsTheDefaultLayout) {
    ASSERT_TRUE(Start());
    for (wxWindow *pane :
         {static_cast<wxWindow *>(frame->GetClockBar()), static_cast<wxWindow *>(frame->GetReportBar()),
          static_cast<wxWindow *>(frame->GetThinkingBar())}) {
        EXPECT_TRUE(Pane(pane).IsShown());
        EXPECT_EQ(Pane(pane).dock_direction, wxAUI_DOCK_RIGHT);
        EXPECT_FALSE(Pane(pane).IsFloating());
    }
    EXPECT_FALSE(Pane(frame->GetScoreChartBar()).IsShown());
    EXPECT_FALSE(frame->Aui().GetPane("editgame").IsShown());
    EXPECT_TRUE(frame->Aui().GetPane("standard").IsShown());
    EXPECT_TRUE(frame->Aui().GetPane("gamecontrol").IsShown());
    EXPECT_TRUE(frame->IsCommandChecked(ID_VIEW_REPORT));
    EXPECT_FALSE(frame->IsCommandChecked(ID_VIEW_SCORE));
    EXPECT_FALSE(frame->IsCommandChecked(ID_VIEW_EDIT_BAR));
    // The clock stays low; the move list gets most of the column.
    EXPECT_LT(frame->GetClockBar()->GetSize().y, frame->GetReportBar()->GetSize().y);
    // A toolbar's commands reach the frame also while the toolbar floats.
    wxAuiPaneInfo &gameControl = frame->Aui().GetPane("gamecontrol");
    gameControl.Float();
    frame->Aui().Update();
    wxCommandEvent flip(wxEVT_MENU, ID_FLIP_BOARD);
    gameControl.window->GetEventHandler()->ProcessEvent(flip);
    EXPECT_EQ(Doc().Drawer().mirrored, 1);
    gameControl.window->GetEventHandler()->ProcessEvent(flip);
    EXPECT_EQ(Doc().Drawer().mirrored, 0);
    gameControl.Dock();
    frame->Aui().Update();
    // A docking menu opened from the keyboard opens 5 pixels inside the pane.
    EXPECT_EQ(frame->GetThinkingBar()->DockingMenuPoint(wxDefaultPosition), wxPoint(5, 5));
    // The toggles.
    frame->RunCommand(ID_VIEW_SCORE);
    EXPECT_TRUE(Pane(frame->GetScoreChartBar()).IsShown());
    frame->RunCommand(ID_VIEW_THINKING);
    EXPECT_FALSE(Pane(frame->GetThinkingBar()).IsShown());
    frame->RunCommand(ID_VIEW_THINKING);
    EXPECT_TRUE(frame->IsCommandChecked(ID_VIEW_THINKING));
}

// A first start without a saved placement on three screens, with no window manager to maximise the frame: the
// frame fills the work area, the docked column takes its first width, and the thinking pane shows every line
// of a search whole, with room for two lines of the variation.
TEST_F(PanesTest, FirstStartFillsTheScreenAndTheThinkingPaneIsReadable) {
    for (const wxSize screen : {wxSize(1024, 768), wxSize(1366, 768), wxSize(1600, 1000)}) {
        const std::string name = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        guitest::SetToolkitWorkArea(wxRect(screen));
        profile = kes::MemoryProfile(); // no placement, no layout
        ASSERT_NE(CreateFrame(), nullptr);
        frame->Show();
        PumpFor(150);
        EXPECT_EQ(frame->GetRect(), wxRect(screen)) << name;
        const wxSize border = frame->GetSize() - frame->GetClientSize();
        const int width = FirstPaneWidth(screen.x - border.x - 80);
        CThinkingBar &thinking = *frame->GetThinkingBar();
        EXPECT_NEAR(thinking.GetSize().x, width, 12) << name;
        const int clientRight = frame->ClientToScreen(wxPoint(frame->GetClientSize().x, 0)).x;
        EXPECT_LE(thinking.GetScreenRect().GetRight(), clientRight) << name << ": the column is whole";
        EXPECT_GE(thinking.GetScreenRect().GetRight(), clientRight - 8) << name << ": the column is on the right";
        thinking.SetMode(2);
        const char *const lines[] = {"Depth: 19/39-->20",     "Move 44 of 44: C8+1",
                                     "99... R9+9",            "C8+1 H8+7 R9.8 C2.5 H2+3 R1.2 P7+1 C8.6 E3+5 A4+5",
                                     "Score: +40.10 (-1.20)", "Nodes: 99999k / 9999knps"};
        for (int line = 0; line < 6; ++line)
            thinking.SetLine(line, lines[line]);
        PumpFor(50);
        ExpectThinkingTextsFit(thinking);
        for (int i = THINKING_A; i < THINKING_STATIC_COUNT; ++i)
            EXPECT_GT(thinking.Static(i)->GetSize().x, 0) << name << ": line " << i << " shows";
        int lineWidth = 0;
        int lineHeight = 0;
        const wxFont font(wxFontInfo(10).FaceName("Arial"));
        thinking.Static(THINKING_D)->GetTextExtent("C8+1", &lineWidth, &lineHeight, nullptr, nullptr, &font);
        EXPECT_GE(thinking.Static(THINKING_D)->GetSize().y, 2 * lineHeight) << name << ": the variation";
        guitest::ExpectScreenArea(frame, "first-start-" + name + ".png");
        CloseFrame();
    }
    guitest::SetToolkitWorkArea(wxRect());
}

// With the score chart shown in the column of a 1024 x 768 screen, the thinking pane keeps two lines of the
// variation, and its box shows whole lines only.
TEST_F(PanesTest, TheVariationKeepsTwoWholeLinesBesideTheScoreChart) {
    for (const wxSize screen : {wxSize(1024, 768), wxSize(1600, 1000)}) {
        const std::string name = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        guitest::SetToolkitWorkArea(wxRect(screen));
        profile = kes::MemoryProfile();
        ASSERT_NE(CreateFrame(), nullptr);
        frame->Show();
        PumpFor(150);
        frame->RunCommand(ID_VIEW_SCORE);
        PumpFor(150);
        CThinkingBar &thinking = *frame->GetThinkingBar();
        ASSERT_TRUE(thinking.IsShownOnScreen()) << name;
        const int line = thinking.TextRoom().lineHeight;
        ASSERT_GT(line, 0);
        const int box = thinking.Static(THINKING_D)->GetSize().y - THINKING_VARIATION_PADDING;
        EXPECT_GE(box, 2 * line) << name << ": two lines of the variation";
        EXPECT_EQ(box % line, 0) << name << ": no line cut";
        EXPECT_LE(thinking.Static(THINKING_D)->GetRect().GetBottom(), thinking.GetClientSize().y) << name;
        guitest::ExpectScreenArea(frame, "score-and-thinking-" + name + ".png");
        CloseFrame();
    }
    guitest::SetToolkitWorkArea(wxRect());
}

// The human resigns while the engine thinks on the human's time: the lines of that search go with the game.
TEST_F(PanesTest, ResignClearsThePonderLines) {
    settings.m_nPond = 1;
    settings.LimitDepth(6); // the least depth the engine ponders at
    ApplySettings();
    ASSERT_TRUE(Start());
    Game().header.kind = {PLAYER_HUMAN, PLAYER_ENGINE};
    Flow().PlayersChanged();
    CThinkingBar &thinking = *frame->GetThinkingBar();
    // The engine moved and ponders on the reply it expects, shown in brackets.
    ASSERT_TRUE(PumpUntil([&] { return Game().currentEntry == 1 && thinking.LineText(3).StartsWith("("); }, 30000));
    ASSERT_TRUE(frame->IsCommandEnabled(ID_RESIGN));
    frame->RunCommand(ID_RESIGN);
    // The ponder job's result comes after every line it reported; the game is over, so no job follows it.
    ASSERT_TRUE(PumpUntil([&] { return !Flow().IsJobRunning(); }, 30000));
    EXPECT_FALSE(Flow().IsJobRunning());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(thinking.LineText(i).Strip(wxString::both), "") << "line " << i;
}

// The thinking pane describes a position: Undo, Redo and going to a move leave it, and the pane is cleared.
TEST_F(PanesTest, ThinkingPaneIsClearedWhenItsPositionIsLeft) {
    ASSERT_TRUE(Start());
    EnginePlays(4);
    CThinkingBar &thinking = *frame->GetThinkingBar();
    ASSERT_NE(thinking.LineText(0).Strip(wxString::both), "") << "the engine's search is shown";
    for (const int command : {ID_EDIT_UNDO, ID_GO_FIRST, ID_EDIT_REDO, ID_GO_LAST}) {
        thinking.SetMode(1);
        thinking.SetLine(0, "Depth: 9/19-->10");
        thinking.SetLine(2, "6. C8+1");
        ASSERT_TRUE(frame->IsCommandEnabled(command)) << command;
        frame->RunCommand(command);
        PumpFor(50);
        EXPECT_EQ(thinking.TitleText(), "") << command;
        for (int line = 0; line < 6; ++line)
            EXPECT_EQ(thinking.LineText(line).Strip(wxString::both), "") << command << " line " << line;
    }
}

TEST_F(PanesTest, EngineGameFillsTheThinkingPaneAndTheMoveList) {
    ASSERT_TRUE(Start());
    EnginePlays(10);
    ASSERT_EQ(Game().currentEntry, 10);
    CThinkingBar &thinking = *frame->GetThinkingBar();
    EXPECT_EQ(thinking.TitleText(), "Kesto");
    int filled = 0;
    for (int line = 0; line < 6; ++line)
        filled += !thinking.LineText(line).Strip(wxString::both).empty();
    EXPECT_GE(filled, 3);
    EXPECT_NE(thinking.LineText(0).Strip(wxString::both), ""); // the depth
    // At the first start's width and narrower or wider, no text is cut.
    ExpectThinkingTextsFit(thinking);
    const wxSize docked = thinking.GetSize();
    for (int width : {200, 270, 330, 450}) {
        thinking.SetSize(width, 260);
        ExpectThinkingTextsFit(thinking);
    }
    thinking.SetSize(docked);
    // The move list: 10 plies, the texts of the game, the current one highlighted.
    CMoveListCtrl &list = List();
    ASSERT_EQ(list.Layout().rects.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Texts()[i], Game().GetMoveTextWithRemark(i));
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxImage image = RenderList(list);
    const wxRect current = list.PlyRect(9);
    auto isHighlight = [&](int x, int y) {
        return image.GetRed(x, y) == highlight.Red() && image.GetGreen(x, y) == highlight.Green() &&
               image.GetBlue(x, y) == highlight.Blue();
    };
    EXPECT_TRUE(isHighlight(current.GetRight() - 1, current.y + current.height / 2))
        << current.x << "," << current.y << " " << current.width << "x" << current.height << " "
        << image.GetRed(current.GetRight() - 1, current.y + current.height / 2) << " "
        << image.GetGreen(current.GetRight() - 1, current.y + current.height / 2) << " "
        << image.GetBlue(current.GetRight() - 1, current.y + current.height / 2) << " vs " << highlight.Red() << " "
        << highlight.Green() << " " << highlight.Blue() << " size " << image.GetWidth();
    const wxRect first = list.PlyRect(0);
    EXPECT_FALSE(isHighlight(first.GetRight() - 1, first.y + first.height / 2));
    guitest::ExpectScreenArea(frame, "panes-engine-game.png");

    // A double click on the third ply goes to the position after it.
    const wxRect third = list.PlyRect(2);
    DoubleClick(list, third.GetPosition() + wxSize(third.width / 2, third.height / 2));
    EXPECT_EQ(Game().currentEntry, 3);
    EXPECT_EQ(Game().lastEntry, 10);
    // In a tournament game a double click changes nothing.
    settings.m_nLimM |= LEVEL_TOURNAMENT;
    ApplySettings();
    const wxRect fifth = list.PlyRect(4);
    DoubleClick(list, fifth.GetPosition() + wxSize(fifth.width / 2, fifth.height / 2));
    EXPECT_EQ(Game().currentEntry, 3);
    settings.m_nLimM &= ~LEVEL_TOURNAMENT;
    ApplySettings();
    // Off the plies nothing happens.
    DoubleClick(list, wxPoint(2, list.GetClientSize().y - 3));
    EXPECT_EQ(Game().currentEntry, 3);

    // Back at the end, Undo twice: the last two plies stay, in grey.
    frame->RunCommand(ID_GO_LAST);
    frame->RunCommand(ID_EDIT_UNDO);
    frame->RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Game().currentEntry, 8);
    ASSERT_EQ(list.Layout().rects.size(), 10u);
    image = RenderList(list);
    // The darkest ink of a ply: black for the plies made, the grey-text colour for the redo tail.
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    auto darkest = [&](int ply) {
        const wxRect rect = list.PlyRect(ply);
        int value = 255 * 3;
        for (int y = rect.y; y < rect.GetBottom(); ++y)
            for (int x = rect.x; x < rect.GetRight(); ++x)
                value = std::min(value, image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y));
        return value;
    };
    const int greyValue = grey.Red() + grey.Green() + grey.Blue();
    EXPECT_NEAR(darkest(8), greyValue, 60) << greyValue;
    EXPECT_NEAR(darkest(9), greyValue, 60);
    EXPECT_LT(darkest(0), 100);
    EXPECT_LT(darkest(7), 3 * 255); // the current ply: highlight-text on the highlight
    // A double click on a greyed ply goes forward to it.
    const wxRect tenth = list.PlyRect(9);
    DoubleClick(list, tenth.GetPosition() + wxSize(tenth.width / 2, tenth.height / 2));
    EXPECT_EQ(Game().currentEntry, 10);

    // The remark dialog sets "!?" and a comment on the current move; the list shows it.
    modal.AnswerDialogs(guitest::ModalAnswers::Only<CRemarkDlg>(
        [](CRemarkDlg &dialog) {
            EXPECT_TRUE(dialog.RemarkButton(0)->GetValue());
            dialog.RemarkButton(4)->SetValue(true);
            dialog.CommentEdit()->SetValue("A fine move");
            return wxID_OK;
        },
        [this](wxDialog &dialog) { return AnswerDialog(dialog); }));
    ASSERT_TRUE(frame->IsCommandEnabled(ID_EDIT_REMARK));
    frame->RunCommand(ID_EDIT_REMARK);
    EXPECT_EQ(Game().plyRecords[9].remark, 4);
    EXPECT_EQ(Game().plyRecords[9].comment, "A fine move");
    EXPECT_EQ(list.Texts()[9], Game().plyRecords[9].text + "!?");
    EXPECT_TRUE(Doc().IsModified());
    // Change Remark turns it to the next code.
    frame->RunCommand(ID_CHANGE_REMARK);
    EXPECT_EQ(list.Texts()[9], Game().plyRecords[9].text + "??");
    // A commented move shows its comment in the data tip.
    const wxRect commented = list.PlyRect(9);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(commented.GetPosition() + wxSize(2, 2));
    list.GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(list.DataTip()->Text(), "A fine move");
    guitest::ExpectScreenArea(frame, "panes-remark.png");
}

TEST_F(PanesTest, ColumnStylesAndNotationCommands) {
    ASSERT_TRUE(Start());
    EnginePlays(6);
    CMoveListCtrl &list = List();
    for (int style = 0; style <= 6; ++style) {
        frame->RunCommand(ID_COLUMN_FIRST + style);
        EXPECT_EQ(settings.m_nRSty, style);
        EXPECT_TRUE(frame->IsCommandChecked(ID_COLUMN_FIRST + style));
        ASSERT_EQ(list.Layout().rects.size(), 6u);
    }
    frame->RunCommand(ID_COLUMN_FIRST + 0);
    guitest::ExpectScreenArea(frame, "panes-list-flowing.png");
    frame->RunCommand(ID_COLUMN_FIRST + 3);
    EXPECT_EQ(list.Layout().totalRows, 3);
    const std::string before = list.Texts()[0];
    frame->RunCommand(ID_NOTATION_COMPUTER);
    EXPECT_EQ(settings.m_nNota, 2);
    EXPECT_NE(list.Texts()[0], before);
    EXPECT_TRUE(frame->IsCommandChecked(ID_NOTATION_COMPUTER));
    frame->RunCommand(ID_NOTATION_STANDARD);
    EXPECT_EQ(list.Texts()[0], before);
    frame->RunCommand(ID_SYMBOL_FIRST + 2);
    EXPECT_EQ(settings.m_nNoSy, 2);
    EXPECT_TRUE(frame->IsCommandChecked(ID_SYMBOL_FIRST + 2));
}

TEST_F(PanesTest, GameNoteSurvivesSaveAndReopen) {
    ASSERT_TRUE(Start());
    CReportBar &report = *frame->GetReportBar();
    EXPECT_FALSE(report.IsNoteVisible());
    frame->RunCommand(ID_GAME_NOTE);
    ASSERT_TRUE(report.IsNoteVisible());
    EXPECT_TRUE(report.NoteEdit()->IsShown());
    EXPECT_GT(report.NoteEdit()->GetSize().y, 20);
    report.NoteEdit()->SetValue("Played in the park");
    // Saving takes the note even while the editor keeps the focus.
    const std::string path = TempFile("note.ccf");
    ASSERT_TRUE(Doc().SaveFile(path));
    EXPECT_EQ(Game().GetHeader().comment, "Played in the park");
    guitest::ExpectScreenArea(frame, "panes-note.png");
    // A new game empties the note; opening the file brings it back.
    ASSERT_TRUE(Doc().FileNew());
    EXPECT_EQ(report.NoteEdit()->GetValue(), "");
    ASSERT_TRUE(Doc().FileOpen(path));
    EXPECT_EQ(report.NoteEdit()->GetValue(), "Played in the park");
    EXPECT_FALSE(Doc().IsModified());
    // Unchanged text marks nothing; a change marks the document once.
    EXPECT_FALSE(report.NoteEdit()->FlushNote());
    EXPECT_FALSE(Doc().IsModified());
    report.NoteEdit()->SetValue("Played in the rain");
    EXPECT_TRUE(report.NoteEdit()->FlushNote());
    EXPECT_TRUE(Doc().IsModified());
    frame->RunCommand(ID_GAME_NOTE);
    EXPECT_FALSE(report.NoteEdit()->IsShown());
}

// A pane docked elsewhere and one floated keep their places in a second frame on the same profile; "Reset all
// panes" brings the default back at the next start.
TEST_F(PanesTest, LayoutIsKeptInTheProfile) {
    settings.m_nRePa = 0;
    ApplySettings();
    ASSERT_TRUE(Start());
    CPaneBar *report = frame->GetReportBar();
    CPaneBar *thinking = frame->GetThinkingBar();
    // "Dock Right" twice removes and restores the right side.
    frame->SetContextPane(report);
    EXPECT_TRUE(frame->IsCommandChecked(ID_PANE_DOCK_RIGHT));
    frame->RunCommand(ID_PANE_DOCK_RIGHT);
    EXPECT_FALSE(frame->IsCommandChecked(ID_PANE_DOCK_RIGHT));
    EXPECT_FALSE(Pane(report).IsRightDockable());
    frame->RunCommand(ID_PANE_DOCK_RIGHT);
    EXPECT_TRUE(Pane(report).IsRightDockable());
    // The move list goes to the left (as a drag would put it), the thinking pane floats.
    Pane(report).Left();
    frame->Aui().Update();
    frame->SetContextPane(thinking);
    frame->RunCommand(ID_PANE_FLOAT);
    PumpFor(100);
    EXPECT_TRUE(Pane(thinking).IsFloating());
    EXPECT_TRUE(frame->IsCommandChecked(ID_PANE_FLOAT));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_PANE_FLOAT) && !frame->ContextPane());
    const wxPoint floatingAt = Pane(thinking).floating_pos;
    guitest::ExpectScreenArea(frame, "panes-moved.png");
    Close();
    EXPECT_NE(profile.GetString("WinState", "Layout", ""), "");

    ASSERT_TRUE(Start());
    EXPECT_EQ(Pane(frame->GetReportBar()).dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(Pane(frame->GetThinkingBar()).IsFloating());
    EXPECT_EQ(Pane(frame->GetThinkingBar()).floating_pos, floatingAt);
    // "Dock Any" allows every side again.
    frame->SetContextPane(frame->GetThinkingBar());
    frame->RunCommand(ID_PANE_DOCK_ANY);
    EXPECT_TRUE(frame->IsCommandChecked(ID_PANE_DOCK_ANY));
    frame->RunCommand(ID_RESET_PANES);
    EXPECT_EQ(settings.m_nRePa, 2);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Need restart: You need to restart Kesto");
    Close();

    ASSERT_TRUE(Start());
    EXPECT_EQ(Pane(frame->GetReportBar()).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_FALSE(Pane(frame->GetThinkingBar()).IsFloating());
}

// A floating pane docks again: by a docking command (on the side named, or for "Dock Any" where it was), or by
// a double click on its floating window's gripper, also when it was set to float with no side allowed.
TEST_F(PanesTest, AFloatingPaneDocksAgain) {
    ASSERT_TRUE(Start());
    CPaneBar *clock = frame->GetClockBar();
    const struct {
        const char *how;
        int command; // 0: a double click
        int direction;
    } cases[] = {
        {"Dock Right", ID_PANE_DOCK_RIGHT, wxAUI_DOCK_RIGHT},
        {"Dock Left", ID_PANE_DOCK_LEFT, wxAUI_DOCK_LEFT},
        {"Dock Any", ID_PANE_DOCK_ANY, wxAUI_DOCK_LEFT},
        {"double click on the gripper", 0, wxAUI_DOCK_LEFT},
    };
    for (const auto &c : cases) {
        frame->SetContextPane(clock);
        frame->RunCommand(ID_PANE_FLOAT);
        PumpFor(100);
        ASSERT_TRUE(Pane(clock).IsFloating()) << c.how;
        if (c.command != 0) {
            frame->SetContextPane(clock);
            frame->RunCommand(c.command);
        } else {
            wxWindow *target = Pane(clock).frame;
            ASSERT_NE(target, nullptr) << c.how;
            wxMouseEvent click(wxEVT_LEFT_DCLICK);
            click.SetPosition(wxPoint(20, 5));
            click.SetEventObject(target);
            target->GetEventHandler()->ProcessEvent(click);
        }
        PumpFor(100);
        EXPECT_FALSE(Pane(clock).IsFloating()) << c.how;
        EXPECT_EQ(Pane(clock).dock_direction, c.direction) << c.how;
        EXPECT_TRUE(clock->IsShownOnScreen()) << c.how;
    }
    guitest::ExpectScreenArea(frame, "panes-docked-again.png");
}

// The caption above a floating pane's window is the toolkit's own where no window manager draws one: a double
// click there, with the pointer, docks the pane again too.
TEST_F(PanesTest, ADoubleClickOnAFloatingPanesCaptionDocksIt) {
    ASSERT_TRUE(Start());
    CPaneBar *clock = frame->GetClockBar();
    frame->SetContextPane(clock);
    frame->RunCommand(ID_PANE_FLOAT);
    PumpFor(150);
    ASSERT_TRUE(Pane(clock).IsFloating());
    wxWindow *floating = Pane(clock).frame;
    ASSERT_NE(floating, nullptr);
    floating->Raise();
    PumpFor(100);
    const wxRect outer = floating->GetScreenRect();
    const int clientTop = floating->ClientToScreen(wxPoint(0, 0)).y;
    ASSERT_GT(clientTop, outer.y + 4) << "the toolkit draws a caption above the window";
    wxUIActionSimulator input;
    input.MouseMove(wxPoint(outer.x + outer.width / 3, (outer.y + clientTop) / 2));
    PumpFor(100);
    input.MouseDblClick();
    PumpFor(300);
    EXPECT_FALSE(Pane(clock).IsFloating());
    EXPECT_TRUE(clock->IsShownOnScreen());
}

// A saved layout that names a pane the frame lacks, or misses one, is not used.
TEST_F(PanesTest, DamagedOrForeignLayoutIsIgnored) {
    settings.m_nRePa = 0;
    ApplySettings();
    profile.WriteInt("WinState", "Version", 1);
    for (const std::string &layout :
         {std::string("layout2|name=board|name=clock;dir=4|"), std::string("garbage|||;;"),
          std::string("layout2|name=board|name=clock|name=movelist;dir=4|name=thinking|name=scorechart|"
                      "name=standard|name=gamecontrol|name=editgame|name=nosuchpane|")}) {
        profile.WriteString("WinState", "Layout", layout);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Pane(frame->GetReportBar()).dock_direction, wxAUI_DOCK_RIGHT) << layout;
        EXPECT_TRUE(Pane(frame->GetThinkingBar()).IsShown()) << layout;
        // The frame then saves its own layout at close.
        Close();
        profile.WriteString("WinState", "Layout", "");
    }
}

TEST_F(PanesTest, CaptionTextAndTexture) {
    ASSERT_TRUE(Start());
    frame->RunCommand(ID_VIEW_SCORE);
    EXPECT_FALSE(Pane(frame->GetReportBar()).HasCaption());
    EXPECT_TRUE(Pane(frame->GetReportBar()).HasGripper());
    frame->RunCommand(ID_CAPTION_TEXT);
    EXPECT_TRUE(frame->IsCommandChecked(ID_CAPTION_TEXT));
    EXPECT_TRUE(Pane(frame->GetReportBar()).HasCaption());
    EXPECT_FALSE(Pane(frame->GetReportBar()).HasGripper());
    EnginePlays(4);
    guitest::ExpectScreenArea(frame, "panes-all-four.png");
    settings.m_nBgBm = 3;
    ApplySettings();
    frame->RepaintPanes();
    guitest::ExpectScreenArea(frame, "panes-all-four-textured.png");
    frame->RunCommand(ID_CAPTION_TEXT);
    EXPECT_FALSE(Pane(frame->GetReportBar()).HasCaption());
    guitest::ExpectScreenArea(frame, "panes-textured-grippers.png");
}

// Analysis on the fly judges every move made; the chart shows the guess pies with the scores.
TEST_F(PanesTest, ScoreChartWithGuessPiesAfterAnalysisOnFly) {
    settings.m_nPieM = 1;
    settings.m_nChrtM = 0;
    ApplySettings();
    ASSERT_TRUE(Start());
    frame->RunCommand(ID_VIEW_SCORE);
    Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
    Flow().PlayersChanged();
    frame->RunCommand(ID_COMPUTE_ON_FLY);
    // Red's moves are made after the analysis of their position ended (move now): the analysis's own move, or
    // every other time another legal move. Black's moves are made while the analysis still runs.
    for (int ply = 0; ply < 10; ++ply) {
        ASSERT_TRUE(PumpUntil([&] { return Game().GetEngine().IsSearching(); }, 10000)) << ply;
        PumpFor(80);
        MoveCode move = NO_MOVE;
        if (ply % 2 == 0) {
            Game().GetEngine().RequestMoveNow();
            ASSERT_TRUE(PumpUntil([&] { return !Flow().IsJobRunning() && Flow().IsIdle(); }, 10000)) << ply;
            move = Game().analysisBestMove;
            ASSERT_NE(move, NO_MOVE) << ply;
        }
        const int end = Game().GenerateLegalMoves(Game().sideToMove, 1, 0);
        ASSERT_GT(end, Game().listBounds[1]);
        if (move == NO_MOVE || ply % 4 == 2) {
            const MoveCode best = move;
            for (int i = Game().listBounds[1]; i < end; ++i)
                if ((Game().moveList[static_cast<std::size_t>(i)] & MOVE_MASK) != best) {
                    move = Game().moveList[static_cast<std::size_t>(i)] & MOVE_MASK;
                    break;
                }
        }
        Game().chosenMove = move;
        Game().choiceKind = ORIGIN_USER;
        Flow().CompleteHumanMove();
        ASSERT_EQ(Game().currentEntry, ply + 1);
        if (ply % 2 == 0)
            EXPECT_EQ(Game().plyRecords[static_cast<std::size_t>(ply)].analysisMark, ply % 4 == 2 ? 1 : 2);
        else
            EXPECT_NE(Game().plyRecords[static_cast<std::size_t>(ply)].analysisMark, 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return Game().GetEngine().IsSearching(); }, 10000));
    PumpFor(60);
    Game().GetEngine().RequestMoveNow();
    ASSERT_TRUE(PumpUntil([&] { return Flow().IsIdle(); }, 30000));
    const ChartLayout chart = frame->GetScoreChartBar()->Chart()->CurrentLayout();
    EXPECT_EQ(chart.judged[0], 5);
    EXPECT_EQ(chart.matched[0], 3);
    EXPECT_EQ(chart.judged[1], 5);
    EXPECT_FALSE(chart.pies.empty());
    EXPECT_EQ(Pane(frame->GetScoreChartBar()).IsShown(), true);
    frame->GetScoreChartBar()->SetPaneSize(wxSize(420, 300));
    guitest::ExpectScreenArea(frame, "panes-score-chart.png");
    // The chart commands.
    frame->RunCommand(ID_CHART_NONE);
    EXPECT_EQ(settings.m_nChrtM, 2);
    frame->RunCommand(ID_CHART_TO_CURRENT);
    EXPECT_FALSE(frame->GetScoreChartBar()->Chart()->IsFullRange());
    EXPECT_TRUE(frame->IsCommandChecked(ID_CHART_TO_CURRENT));
    frame->RunCommand(ID_CHART_GRID);
    EXPECT_EQ(settings.m_nChrtG, 0);
}

// Panes read the settings they were handed, not the program's: two sets side by side, each pane follows its
// own, and a change of one set reaches its panes at their next drawing.
TEST(PaneSettings, EachPaneReadsTheSettingsItWasHanded) {
    CSettings plain;
    CSettings tournament;
    tournament.m_nLimM |= LEVEL_TOURNAMENT;
    CGame game;
    auto *frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(600, 400));
    auto *plainThinking = new CThinkingBar(frame, plain);
    auto *tournamentThinking = new CThinkingBar(frame, tournament);
    auto *plainChart = new CScoreChartBar(frame, game, plain);
    auto *tournamentChart = new CScoreChartBar(frame, game, tournament);

    plainThinking->SetMode(0);
    tournamentThinking->SetMode(0);
    EXPECT_EQ(plainThinking->Static(THINKING_TITLE_STATIC)->GetText(), "Kesto");
    EXPECT_EQ(tournamentThinking->Static(THINKING_TITLE_STATIC)->GetText(), "Tournament");
    EXPECT_EQ(&plainThinking->Settings(), &plain);
    EXPECT_EQ(&plainChart->Settings(), &plain);
    EXPECT_EQ(&tournamentChart->Settings(), &tournament);

    // A change of one set reaches its own panes only.
    plain.m_nLimM |= LEVEL_TOURNAMENT;
    tournament.m_nLimM &= ~LEVEL_TOURNAMENT;
    plainThinking->SetMode(0);
    tournamentThinking->SetMode(0);
    EXPECT_EQ(plainThinking->Static(THINKING_TITLE_STATIC)->GetText(), "Tournament");
    EXPECT_EQ(tournamentThinking->Static(THINKING_TITLE_STATIC)->GetText(), "Kesto");
    frame->Destroy();
}

TEST(RemarkDialog, ShowsTheMoveAndGivesTheChoice) {
    CRemarkDlg dialog(nullptr);
    dialog.SetMove("3. C2.5", 4, "Sharp");
    EXPECT_TRUE(dialog.RemarkButton(4)->GetValue());
    EXPECT_EQ(dialog.MoveLabel()->GetLabel(), "Current move: 3. C2.5");
    EXPECT_EQ(dialog.CommentEdit()->GetValue(), "Sharp");
    dialog.Show();
    PumpFor(100);
    guitest::ExpectScreenArea(&dialog, "remark-dialog.png");
    dialog.RemarkButton(0)->SetValue(true);
    RemarkCode remark = -1;
    std::string comment;
    dialog.GetRemark(remark, comment);
    EXPECT_EQ(remark, 0);
    EXPECT_EQ(comment, "Sharp");
    // A damaged code shows as none.
    dialog.SetMove("1. C2.5", 12, "");
    dialog.GetRemark(remark, comment);
    EXPECT_EQ(remark, 0);
    dialog.Hide();
}

TEST(DataTip, PlacementNearTheScreenEdges) {
    const wxRect screen(0, 0, 1000, 800);
    EXPECT_EQ(PlaceDataTip(wxPoint(100, 100), wxSize(80, 20), screen), wxPoint(100, 116));
    // Near the bottom right corner: left of the point and above it.
    EXPECT_EQ(PlaceDataTip(wxPoint(990, 790), wxSize(80, 20), screen), wxPoint(1000 - 5 - 80, 790 - 25));
}

} // namespace
