// The endgame viewer through its real frame under Xvfb: the first position and its line, stepping, the position
// buttons and box, the criteria dialog, a move on the board, editing out of the endgame, Copy and printing.
#include "draw/BoardDrawer.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/RichClipboard.h"
#include "platform/MemoryProfile.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/ui/ViewerFrame.h"
#include "viewers/yaxo/CriteriaDlg.h"
#include "viewers/yaxo/YaxoFrame.h"
#include "viewers/yaxo/YaxoView.h"

#include "tests/support/ModalAnswers.h"
#include "tests/support/ModalDialogVisit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ToolkitWorkArea.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <regex>

namespace guitest {

namespace {

// Each test gets a fresh endgame viewer frame whose message boxes are answered by a hook instead
// of shown, plus helpers that send menu commands, ask whether a command is enabled, and drag
// pieces by square number through the view's own event handler.
class YaxoFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message box is answered with OK and its text is kept in messages, so a test can
        // check that none appeared or read the last one shown.
        modal.AnswerBoxes([this](const wxString &text, const wxString &, long) {
            messages.push_back(text.ToStdString());
            return wxOK;
        });
        frame = new CYaxoFrame;
        frame->Show();
        // The document is reset to a new game only after the frame is shown, then pending events
        // are pumped so the first position and its line are in place before any test reads them.
        frame->Doc().OnNewDocument();
        PumpFor(50);
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules its deletion; ProcessIdle runs that pending
        // deletion so the next test never meets the old frame.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CViewerGame &Game() { return frame->Doc().Game(); }
    CYaxoView &View() { return *frame->View(); }
    // The command goes through the frame's handler as a menu choice would, and it is handled
    // before Command returns.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // Runs the frame's update-UI handlers for the id and returns what a menu item or tool button
    // would show as enabled.
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        frame->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }
    // The square is first mapped through the drawer's TransformSquare to the cell it is painted
    // in; e.g. a cell at (100, 50) of 40 x 40 gives the point (120, 70).
    wxPoint CellCentre(int square) {
        const CBoardDrawer &drawer = frame->Doc().Drawer();
        const wxRect cell = drawer.CellRect(drawer.TransformSquare(square));
        return cell.GetPosition() + wxSize(cell.width / 2, cell.height / 2);
    }
    // Events go straight to the view's handler with the view as their object, so no real pointer
    // input is needed under Xvfb.
    void Mouse(wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(&View());
        View().GetEventHandler()->ProcessEvent(event);
    }
    // Press, move and release over two cells take the same path as a move made by hand.
    void Drag(int from, int to) {
        Mouse(wxEVT_LEFT_DOWN, CellCentre(from));
        Mouse(wxEVT_MOTION, CellCentre(to));
        Mouse(wxEVT_LEFT_UP, CellCentre(to));
    }
    // ChangeValue sets the text without sending a text event, so OnPositionEnter is called here to
    // act as pressing Enter.
    void EnterPosition(const char *text) {
        View().PositionBox()->ChangeValue(text);
        View().OnPositionEnter();
    }

    // Lives as long as the fixture, so answers set in SetUp or in a test hold for every box and
    // dialog the test opens.
    ModalAnswers modal;
    CYaxoFrame *frame = nullptr;
    std::vector<std::string> messages;
};

// regex_match needs the whole status text to match, e.g. "Mate in 7 moves (from move 12)" or
// "Convert to win in 1 move (from move 3)".
const std::regex RESULT_TEXT(R"((Mate|Convert to win) in \d+ moves? \(from move \d+\))");

} // namespace

TEST_F(YaxoFrameTest, StartsOnTheFirstPositionWithItsLine) {
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Game().PositionNumber(), 0);
    EXPECT_EQ(View().PositionBox()->GetValue(), "1");
    // More than one matching position is required because the position buttons and box are
    // meaningless with just one.
    ASSERT_GT(Game().MatchingCount(), 1);
    EXPECT_TRUE(std::regex_match(View().StatusText().ToStdString(), RESULT_TEXT)) << View().StatusText();
    EXPECT_EQ(Game().CurrentPly(), 0);
    // A line is required here, since the Redo and Go Last checks below replay it.
    ASSERT_GT(Game().EndPly(), 0);
    EXPECT_EQ(frame->GetTitle(), "Untitled - Ivu");
    // The line is recorded ahead: Redo and Go Last replay it, Undo and Go First come back.
    EXPECT_FALSE(Enabled(wxID_UNDO));
    EXPECT_FALSE(Enabled(viewers::ID_GO_FIRST));
    EXPECT_TRUE(Enabled(wxID_REDO));
    EXPECT_TRUE(Enabled(viewers::ID_GO_LAST));
    // The starting cells are kept so Go First can be shown to restore the position exactly, not
    // just the ply number.
    const auto start = Game().Cells();
    Command(wxID_REDO);
    EXPECT_EQ(Game().CurrentPly(), 1);
    EXPECT_NE(Game().Cells(), start);
    Command(viewers::ID_GO_LAST);
    EXPECT_EQ(Game().CurrentPly(), Game().EndPly());
    // At the line's end there is nothing left to replay, while Undo still steps back one ply.
    EXPECT_FALSE(Enabled(wxID_REDO));
    Command(wxID_UNDO);
    EXPECT_EQ(Game().CurrentPly(), Game().EndPly() - 1);
    Command(viewers::ID_GO_FIRST);
    EXPECT_EQ(Game().CurrentPly(), 0);
    EXPECT_EQ(Game().Cells(), start);
    SaveScreenshot(frame, "yaxo-main.png");
}

// The box is 1-based, so PositionNumber n shows n + 1; the Previous and Next buttons do nothing
// past either end.
TEST_F(YaxoFrameTest, PositionButtonsAndBox) {
    const int count = Game().MatchingCount();
    const auto first = Game().Cells();
    View().OnPositionButton(CYaxoView::ID_PREVIOUS_POSITION); // at the first: nothing
    EXPECT_EQ(Game().PositionNumber(), 0);
    View().OnPositionButton(CYaxoView::ID_NEXT_POSITION);
    EXPECT_EQ(Game().PositionNumber(), 1);
    EXPECT_EQ(View().PositionBox()->GetValue(), "2");
    EXPECT_NE(Game().Cells(), first);
    View().OnPositionButton(CYaxoView::ID_PREVIOUS_POSITION);
    EXPECT_EQ(Game().PositionNumber(), 0);
    EXPECT_EQ(Game().Cells(), first);
    View().OnPositionButton(CYaxoView::ID_LAST_POSITION);
    EXPECT_EQ(Game().PositionNumber(), count - 1);
    View().OnPositionButton(CYaxoView::ID_NEXT_POSITION); // at the last: nothing
    EXPECT_EQ(Game().PositionNumber(), count - 1);
    EXPECT_EQ(View().PositionBox()->GetValue(), wxString::Format("%d", count));
    // From the last position both "0" and "1" select the first, so a number below 1 is raised to 1
    // and the box is rewritten to "1".
    for (const char *text : {"0", "1"}) {
        View().OnPositionButton(CYaxoView::ID_LAST_POSITION);
        EnterPosition(text);
        EXPECT_EQ(Game().PositionNumber(), 0) << text;
        EXPECT_EQ(View().PositionBox()->GetValue(), "1");
    }
    // Leading spaces and a plus sign are accepted (" +5" selects index 4), and a number past the
    // count selects the last position.
    EnterPosition(" +5");
    EXPECT_EQ(Game().PositionNumber(), 4);
    EnterPosition("999999");
    EXPECT_EQ(Game().PositionNumber(), count - 1);
    EXPECT_TRUE(std::regex_match(View().StatusText().ToStdString(), RESULT_TEXT)) << View().StatusText();
}

// The status box's rectangle must stay where it was after five steps, each followed by a repaint
// into an off-screen bitmap; its width above 100 shows it was laid out at all.
TEST_F(YaxoFrameTest, StatusBoxKeepsItsPlaceOverRepaints) {
    const wxRect box = View().StatusBox();
    ASSERT_GT(box.width, 100);
    wxBitmap bitmap(View().GetClientSize());
    wxMemoryDC dc(bitmap);
    for (int i = 0; i < 5; ++i) {
        View().OnPositionButton(CYaxoView::ID_NEXT_POSITION);
        View().Render(dc, View().GetBackgroundColour());
    }
    EXPECT_EQ(View().StatusBox(), box);
}

TEST_F(YaxoFrameTest, CriteriaDialogChangesTheCount) {
    const int before = Game().MatchingCount();
    View().OnPositionButton(CYaxoView::ID_NEXT_POSITION);
    // Only this dialog type is answered; the lambda runs while the dialog is modal and its return
    // value becomes the modal result, so TransferDataToWindow is called first to fill the fields
    // from the current criteria.
    modal.AnswerDialogs(guitest::ModalAnswers::Only<CCriteriaDlg>([](CCriteriaDlg &dialog) {
        dialog.TransferDataToWindow();
        auto *from = static_cast<wxTextCtrl *>(dialog.FindWindow(CCriteriaDlg::ID_FROM));
        auto *to = static_cast<wxTextCtrl *>(dialog.FindWindow(CCriteriaDlg::ID_TO));
        EXPECT_EQ(from->GetValue(), "10");
        EXPECT_EQ(to->GetValue(), "17");
        EXPECT_TRUE(dialog.FindWindow(CCriteriaDlg::ID_MAX)->GetLabel().StartsWith("(max: "));
        // Shown only for the screenshot and hidden again before the answer returns.
        dialog.Show();
        SaveScreenshot(&dialog, "yaxo-criteria.png");
        from->ChangeValue("10");
        to->ChangeValue("5");
        EXPECT_TRUE(dialog.TransferDataFromWindow());
        dialog.Hide();
        return static_cast<int>(wxID_OK);
    }));
    // After OK the game holds the stored limits, its set of matching positions changes, and the
    // selection goes back to the first position.
    Command(viewers::ID_CRITERIA);
    EXPECT_EQ(Game().FromPlies(), 10u);
    EXPECT_EQ(Game().ToPlies(), 20u);
    EXPECT_NE(Game().MatchingCount(), before);
    EXPECT_EQ(Game().PositionNumber(), 0);
    EXPECT_EQ(View().PositionBox()->GetValue(), "1");

    // A non-number is refused with the standard message; Cancel changes nothing.
    modal.AnswerDialogs(guitest::ModalAnswers::Only<CCriteriaDlg>([this](CCriteriaDlg &dialog) {
        // An empty From field fails validation; the validator's message goes through the message
        // box hook and so lands in messages.
        dialog.TransferDataToWindow();
        static_cast<wxTextCtrl *>(dialog.FindWindow(CCriteriaDlg::ID_FROM))->ChangeValue("");
        EXPECT_FALSE(dialog.TransferDataFromWindow());
        EXPECT_EQ(messages.back(), "Please enter a positive integer.");
        return static_cast<int>(wxID_CANCEL);
    }));
    // The cancelled dialog leaves the limits set by the first one.
    Command(viewers::ID_CRITERIA);
    EXPECT_EQ(Game().FromPlies(), 10u);
}

TEST_F(YaxoFrameTest, MoveOnTheBoardIsAnsweredByTheLine) {
    // The line's first move packs its from square above bit 7 and its to square in the low seven
    // bits; e.g. (45 << 7) | 36 = 5796 drags from 45 to 36.
    const MoveCode best = Game().History(0).move;
    Drag(best >> 7, best & 127);
    // The user's move becomes ply 1 and the line continues from it, so the end ply lies beyond it.
    EXPECT_EQ(Game().CurrentPly(), 1);
    EXPECT_GT(Game().EndPly(), 1);
    EXPECT_TRUE(std::regex_match(View().StatusText().ToStdString(), RESULT_TEXT)) << View().StatusText();
    // Switching the notation selects the position again: the user's move is gone.
    Command(viewers::ID_VIETNAMESE);
    EXPECT_EQ(Game().NotationFlag(), 0);
    EXPECT_EQ(Game().CurrentPly(), 0);
    Command(viewers::ID_ENGLISH);
}

TEST_F(YaxoFrameTest, RemovingAnElephantLeavesTheEndgame) {
    // In Modify mode a drag places a piece freely, so the red rook dropped on the elephant's
    // square takes its place.
    Command(viewers::ID_MODIFY);
    ASSERT_TRUE(Game().ModifyMode());
    const int rook = Game().PieceSquare(1, 0);
    const int elephant = Game().PieceSquare(0, 11);
    // The piece must stand on one of the 90 board squares before anything is dragged onto it.
    ASSERT_LT(elephant, 90);
    Drag(rook, elephant);
    EXPECT_EQ(Game().Cell(elephant), uint32_t(SIDE_RED | ROOK));
    // Leaving Modify mode solves the edited board; with the elephant gone the status shows the
    // fixed message and no line is kept.
    Command(viewers::ID_MODIFY);
    EXPECT_FALSE(Game().ModifyMode());
    EXPECT_EQ(View().StatusText(), "Current game is out of my understanding. Good luck!!!");
    EXPECT_EQ(Game().EndPly(), 0);
}

TEST_F(YaxoFrameTest, TheLineIsNotSteppedWhileTheBoardIsEdited) {
    // At the line's end and at its start: in Modify mode no step of the line acts on the edited board.
    for (const int at : {viewers::ID_GO_LAST, viewers::ID_GO_FIRST}) {
        Command(at);
        const int ply = Game().CurrentPly();
        Command(viewers::ID_MODIFY);
        ASSERT_TRUE(Game().ModifyMode());
        for (const int id : {int(wxID_UNDO), int(wxID_REDO), int(viewers::ID_GO_FIRST), int(viewers::ID_GO_LAST)})
            EXPECT_FALSE(Enabled(id)) << id;
        // The red rook moved one row on the edited board.
        const int rook = Game().PieceSquare(1, 0);
        // One row is 9 squares, so a rook on 4 goes to 13 and one on 85 to 76; the target must be
        // empty for the drag to be a plain move.
        const int target = rook >= 9 ? rook - 9 : rook + 9;
        ASSERT_EQ(Game().Cell(target), uint32_t(EMPTY)) << target;
        Drag(rook, target);
        ASSERT_EQ(Game().Cell(target), uint32_t(SIDE_RED | ROOK));
        const auto edited = Game().Cells();
        const int side = Game().SideToMove();
        // Every stepping command and a jump to the other end must leave the edited cells, the side
        // to move and the ply as they were.
        for (const int id : {int(wxID_UNDO), int(wxID_REDO), int(viewers::ID_GO_FIRST), int(viewers::ID_GO_LAST)})
            Command(id);
        frame->Doc().GoToPly(ply == 0 ? 1 : 0); // a double click in the move list
        EXPECT_EQ(Game().Cells(), edited);
        EXPECT_EQ(Game().SideToMove(), side);
        EXPECT_EQ(Game().CurrentPly(), ply);
        // Leaving the mode solves the edited board, whose line can be stepped again.
        Command(viewers::ID_MODIFY);
        EXPECT_FALSE(Game().ModifyMode());
        EXPECT_EQ(Game().Cells(), edited);
        EXPECT_EQ(Game().CurrentPly(), 0);
        EXPECT_EQ(Enabled(wxID_REDO), Game().EndPly() > 0);
        // A new document restores the first position for the second pass of the loop.
        frame->Doc().OnNewDocument();
    }
}

TEST_F(YaxoFrameTest, BothViewersShowPromptsInTheStatusBarAndReadyAfter) {
    kes::MemoryProfile profile;
    // The second viewer is built on an in-memory profile so both frames can be checked through the
    // shared CViewerFrame base.
    auto *lumo = new CLumoFrame(profile, "");
    lumo->Show();
    PumpFor(50);
    for (viewers::CViewerFrame *viewer :
         {static_cast<viewers::CViewerFrame *>(frame), static_cast<viewers::CViewerFrame *>(lumo)}) {
        wxStatusBar *status = viewer->GetStatusBar();
        // The message field and the CAP, NUM and SCRL indicators.
        ASSERT_EQ(status->GetFieldsCount(), 4);
        EXPECT_EQ(status->GetStatusText(0), "Ready");
        wxToolBar *bar = viewer->GetToolBar();
        // Hovering each tool that is not a separator must put its long help, neither empty nor
        // "Ready", in the message field.
        for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
            const wxToolBarToolBase *tool = bar->GetToolByPos(int(i));
            if (tool->IsSeparator()) continue;
            bar->OnMouseEnter(tool->GetId());
            EXPECT_EQ(status->GetStatusText(0), tool->GetLongHelp()) << tool->GetLabel();
            EXPECT_NE(status->GetStatusText(0), "Ready") << tool->GetLabel();
            EXPECT_FALSE(status->GetStatusText(0).empty()) << tool->GetLabel();
        }
        // A hover over no tool gives the message field back to "Ready".
        bar->OnMouseEnter(wxID_ANY);
        EXPECT_EQ(status->GetStatusText(0), "Ready");
        // The mouse leaving the bar from a button.
        bar->OnMouseEnter(wxID_ABOUT);
        // The bar's leave event, sent while a tool's help is shown, must also restore "Ready".
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(leave);
        EXPECT_EQ(status->GetStatusText(0), "Ready");
        // A menu item's prompt comes and goes the same way.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, wxID_UNDO);
        viewer->GetEventHandler()->ProcessEvent(highlight);
        EXPECT_EQ(status->GetStatusText(0), viewers::UNDO_PROMPT);
        wxMenuEvent close(wxEVT_MENU_CLOSE);
        viewer->GetEventHandler()->ProcessEvent(close);
        EXPECT_EQ(status->GetStatusText(0), "Ready");
    }
    SaveScreenshot(frame, "yaxo-status-bar.png");
    // The second frame is destroyed and events pumped so its deletion is done before TearDown
    // removes the first.
    lumo->Destroy();
    PumpFor(20);
}

TEST_F(YaxoFrameTest, CopyGivesRichTextAndText) {
    // Copy writes the line as rich text and as plain text; both must hold the first move numbered
    // "1. ".
    ASSERT_TRUE(frame->Doc().Copy());
    const auto rtf = kes::ReadClipboardRtf();
    ASSERT_TRUE(rtf.has_value());
    EXPECT_NE(rtf->find("1. "), std::string::npos);
    EXPECT_NE(rtf->find(Game().GetPlyText(0)), std::string::npos);
    // The clipboard has to be opened around GetData and closed afterwards.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_TRUE(text.GetText().StartsWith("1. " + Game().GetPlyText(0))) << text.GetText();
}

TEST_F(YaxoFrameTest, PrintoutDrawsTheView) {
    // The printout draws into an 800 x 1000 memory bitmap set up as both page and paper, with the
    // same resolution for screen and printer.
    auto printout = frame->MakePrintout();
    wxBitmap page(800, 1000);
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout->SetDC(&dc);
    printout->SetPageSizePixels(800, 1000);
    printout->SetPaperRectPixels(wxRect(0, 0, 800, 1000));
    printout->SetPPIScreen(96, 96);
    printout->SetPPIPrinter(96, 96);
    EXPECT_TRUE(printout->HasPage(1));
    EXPECT_FALSE(printout->HasPage(2));
    EXPECT_TRUE(printout->OnPrintPage(1));
    // The bitmap is deselected so ConvertToImage reads the finished drawing.
    dc.SelectObject(wxNullBitmap);
    // Something of the board was drawn: the page is no longer all white.
    const wxImage image = page.ConvertToImage();
    int coloured = 0;
    // Every 7th pixel both ways gives 115 x 143 = 16445 samples, of which more than 1000 must be
    // coloured.
    for (int y = 0; y < image.GetHeight(); y += 7)
        for (int x = 0; x < image.GetWidth(); x += 7)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255) ++coloured;
    EXPECT_GT(coloured, 1000);
    // Black on white: where the view has neither board nor text (right of the board, under the status box, where
    // the move list's window stands) the page is white, not the window's grey; the labels under the board are dark,
    // not red.
    const double scale = double(image.GetWidth()) / View().GetClientSize().x;
    const wxRect board = frame->Doc().Drawer().BoardRect();
    int notWhite = 0, dark = 0, red = 0;
    // Board rows from 40 view pixels right of the board to the page edge must be all white.
    for (int y = int(board.y * scale); y < int(board.GetBottom() * scale); ++y)
        for (int x = int((board.GetRight() + 40) * scale); x < image.GetWidth(); ++x)
            notWhite += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
    // "Position:" lies left of the board's bottom edge, scaled like the view.
    const wxRect label(0, int((board.GetBottom() + 30) * scale), int(60 * scale), int(23 * scale));
    // The row loop also stops at the image height, since the scaled box could reach past the page.
    for (int y = label.y; y < label.GetBottom() && y < image.GetHeight(); ++y)
        for (int x = label.x; x < label.GetRight(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            dark += r < 100 && g < 100 && b < 100;
            red += r > 150 && g < 100 && b < 100;
        }
    EXPECT_EQ(notWhite, 0);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(red, 0);
}

// Yaxo's dialogs take the one path of the programs' modal dialogs: on a 1024 x 768 screen they lie within it.
TEST_F(YaxoFrameTest, CriteriaAndAboutLieOnASmallScreen) {
    // A small work area is set and dialogs are shown for real; each command must open exactly one
    // dialog lying within it, and wxRect() clears the work area afterwards.
    guitest::SetToolkitWorkArea(dialogvisit::SMALL_SCREEN);
    modal.AnswerDialogs(ModalAnswers::Show);
    for (const int id : {static_cast<int>(viewers::ID_CRITERIA), static_cast<int>(wxID_ABOUT)})
        dialogvisit::ExpectOnTheSmallScreen("command " + std::to_string(id),
                                            dialogvisit::VisitDialogs([&] { Command(id); }), 1);
    guitest::SetToolkitWorkArea(wxRect());
}

} // namespace guitest
