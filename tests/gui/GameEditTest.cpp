// The rich-text editors, the Game Edit dialog opened from Kes's menu, Append and printing through rich text.
#include "app/CommandIds.h"
#include "app/GameEditDlg.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "controls/LayoutAnchors.h"
#include "controls/PrintRichEdit.h"
#include "controls/RemarkEdit.h"
#include "controls/TextGameEdit.h"
#include "game/GameFile.h"
#include "platform/MemoryProfile.h"
#include "platform/Rtf.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/Text.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first forty plies of a master game.
const char *const FORTY_PLIES = "FORMAT\tICCS\nSTART{\n"
                                "1. h2e2 h9g7 2. h0g2 i9h9 3. i0h0 b9c7 4. b0a2 g6g5 5. b2c2 b7b5 6. h0h6 g7f5 "
                                "7. a0b0 a9b9 8. b0b4 c9e7 9. h6f6 f5g3 10. b4h4 b9b8 11. h4f4 f9e8 12. f6h6 c6c5 "
                                "13. e2f2 b8d8 14. f0e1 h9h8 15. f4f3 g5g4 16. g0i2 b5b6 17. h6h5 d8d5 "
                                "18. h5d5 c7d5 19. i2g4 h7g7 20. a2c1 d5c3\n}END\n";

using guitest::PumpFor;
using guitest::PumpUntil;

// The styles the control shows agree with a colouring of its whole text.
void ExpectColouredWhole(CTextGameEdit &edit) {
    // Waits up to 30000 for any deferred recolouring to finish, then requires the control's style
    // array to equal a colouring of the whole text done from scratch, so colouring after an edit
    // must reach exactly what a full pass gives; then it checks each character's shown colour and
    // weight against that style, skipping newlines and the \x01 characters.
    ASSERT_TRUE(PumpUntil([&] { return !edit.IsColouringPending(); }, 30000));
    const std::string text = edit.ColouringText();
    std::vector<uint8_t> full;
    ColouriseWholeTextGame(text, full);
    ASSERT_EQ(edit.Styles(), full) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\x01') continue;
        wxRichTextAttr attr;
        ASSERT_TRUE(edit.GetStyle(static_cast<long>(i), attr)) << i;
        const TextStyleLook look = TEXT_STYLE_LOOKS[full[i]];
        const wxColour colour = attr.GetTextColour();
        // Colours are packed with red in the low byte, green in the next and blue in the third, so
        // pure red (255, 0, 0) packs to 0x0000FF.
        EXPECT_EQ(static_cast<uint32_t>(colour.Red() | colour.Green() << 8 | colour.Blue() << 16), look.colour)
            << "at " << i << " in " << text;
        // Bold is read as a font weight of at least wxFONTWEIGHT_BOLD, so a heavier weight also
        // counts as bold.
        EXPECT_EQ(attr.GetFontWeight() >= wxFONTWEIGHT_BOLD, look.bold) << "at " << i;
    }
}

// Fixture for tests that drive the main frame and the Game Edit dialog; the parse-error message
// box is answered by a field that a test can set.
class GameEditTest : public guitest::KesFrameFixture {
protected:
    GameEditTest() {
        // Set in the constructor, so it is in place before Start opens the frame.
        settings.LimitDepth(2);
    }
    // The "Error parsing game" box is answered with parseErrorAnswer without reaching the
    // fixture's own answer; every other caption goes on to the fixture.
    int Answer(const wxString &text, const wxString &caption, long style) override {
        if (caption == "Error parsing game") return parseErrorAnswer;
        return KesFrameFixture::Answer(text, caption, style);
    }
    // Makes both sides human and tells the flow, so no engine side moves while a test edits the
    // game; returns false if the frame cannot be opened.
    bool Start() {
        if (!OpenFrame(wxSize(1000, 760))) return false;
        Game().header.kind = {PLAYER_HUMAN, PLAYER_HUMAN};
        Doc().Flow().PlayersChanged();
        PumpFor(50);
        return true;
    }
    // Runs a command that shows a modal dialog; `drive` works on the dialog while it is up and closes it.
    void WithGameEdit(const std::function<void(CGameEditDlg &)> &drive) {
        // The call is queued before RunCommand and only runs inside the dialog's modal loop, so
        // the dialog is up when it searches the top-level windows; EndModal then lets RunCommand
        // return, which also keeps the captured locals alive for as long as the call can run.
        bool driven = false;
        wxTheApp->CallAfter([&] {
            CGameEditDlg *dialog = nullptr;
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CGameEditDlg *>(window)) dialog = found;
            // Without a dialog, driven stays false and the expectation after RunCommand fails.
            if (!dialog) return;
            PumpFor(50);
            drive(*dialog);
            driven = true;
            dialog->EndModal(wxID_CANCEL);
        });
        frame->RunCommand(ID_EDIT_TEXT_GAME);
        EXPECT_TRUE(driven);
    }
    void Press(wxDialog &dialog, int id) {
        // The event's object is set to the button itself, so handlers that look at the source see
        // the same thing as after a real click; the short pump lets follow-up events run.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(event);
        PumpFor(20);
    }

    // Cancel on the parse error keeps the game as it was.
    int parseErrorAnswer = wxCANCEL;
};

} // namespace

TEST(TextGameEdit, ColouringFollowsEditsAndTheSwitch) {
    wxFrame frame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(600, 400));
    auto *edit = new CTextGameEdit(&frame, wxID_ANY);
    frame.Show();
    // The format is set up before any text is given to the control.
    edit->SetupFormat();
    edit->SetGameText("FORMAT\tWXF\nSTART{\n1. C2.5 c8.5 /* a note */ h2e2\n}END\n");
    ExpectColouredWhole(*edit);

    // Typed "/*" turns what follows green; the closing "*/" ends it again.
    edit->SetInsertionPoint(11);
    edit->WriteText("/*");
    ExpectColouredWhole(*edit);
    EXPECT_EQ(edit->Styles()[20], TEXT_STYLE_COMMENT);
    edit->SetInsertionPoint(20);
    edit->WriteText("*/");
    ExpectColouredWhole(*edit);
    EXPECT_EQ(edit->Styles()[23], TEXT_STYLE_NUMBER);
    // Deleting and replacing a selection.
    edit->Remove(11, 13);
    ExpectColouredWhole(*edit);
    // The replacement is longer than what it replaces (11 characters for 6), so every later style
    // moves by 5.
    edit->Replace(0, 6, "format game");
    ExpectColouredWhole(*edit);

    // Tab inserts a tab instead of moving the focus.
    edit->SetFocus();
    edit->SetInsertionPoint(0);
    // A char event is sent straight to the editor's handler; the editor must insert a tab at 0
    // instead of letting it move the focus.
    wxKeyEvent tab(wxEVT_CHAR);
    tab.m_keyCode = WXK_TAB;
    edit->GetEventHandler()->ProcessEvent(tab);
    EXPECT_EQ(edit->GetText().substr(0, 7), "\tformat");
    ExpectColouredWhole(*edit);

    // Off leaves the text black and not bold; on colours everything again.
    edit->EnableColouring(false);
    PumpFor(20);
    for (long pos : {1L, 20L, 30L}) {
        wxRichTextAttr attr;
        edit->GetStyle(pos, attr);
        EXPECT_EQ(attr.GetTextColour(), *wxBLACK) << pos;
        EXPECT_LT(attr.GetFontWeight(), wxFONTWEIGHT_BOLD) << pos;
    }
    edit->EnableColouring(true);
    ExpectColouredWhole(*edit);

    // A picture takes a place in the text; the colouring skips it.
    wxBitmap picture(20, 20);
    // A null bitmap is refused.
    EXPECT_FALSE(edit->InsertBitmap(wxNullBitmap, 8000, 8000));
    edit->SetInsertionPoint(0);
    ASSERT_TRUE(edit->InsertBitmap(picture, 8000, 8000));
    ExpectColouredWhole(*edit);
    // GetText leaves the picture out: the picture went in at 0, yet the text still begins with the
    // tab.
    EXPECT_EQ(edit->GetText().substr(0, 7), "\tformat");
}

TEST(TextGameEdit, ReplaceSelKeepsTheSelectionAndCopyGivesPlainText) {
    wxFrame frame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(600, 400));
    auto *edit = new CTextGameEdit(&frame, wxID_ANY);
    frame.Show();
    edit->SetupFormat();
    edit->SetGameText("FORMAT\tWXF\nend");
    // With nothing selected, an empty replacement changes nothing.
    edit->ReplaceSel("");
    EXPECT_EQ(edit->GetText(), "FORMAT\tWXF\nend");
    edit->SetSelection(7, 10);
    // "WXF" at 7 to 10 becomes five characters, yet the selection keeps its old range of 7 to 10
    // rather than covering the new text.
    edit->ReplaceSel("ICCS\n");
    EXPECT_EQ(edit->GetText(), "FORMAT\tICCS\n\nend");
    EXPECT_EQ(edit->GetSelectionRange(), wxRichTextRange(7, 10));

    // With nothing selected, Copy puts the whole text on the clipboard, and its RTF must carry no
    // bold and only the automatic colour.
    edit->SelectNone();
    edit->Copy();
    const auto rtf = kes::ReadClipboardRtf();
    // A display without a clipboard gives no RTF; the test is then skipped, not failed.
    if (!rtf) GTEST_SKIP() << "no clipboard on this display";
    kes::RichDocument copied;
    ASSERT_TRUE(kes::ReadRtf(*rtf, copied).ok);
    EXPECT_EQ(copied.PlainText(), "FORMAT\tICCS\n\nend");
    for (const auto &paragraph : copied.paragraphs)
        for (const auto &run : paragraph.runs)
            EXPECT_FALSE(run.format.bold || run.format.colour != kes::RICH_AUTO_COLOUR);
    // A selection keeps its colours.
    ExpectColouredWhole(*edit);
    // With a selection, the copy keeps the syntax colouring, so the header keyword "FORMAT"
    // arrives bold.
    edit->SetSelection(0, 6);
    edit->Copy();
    ASSERT_TRUE(kes::ReadRtf(*kes::ReadClipboardRtf(), copied).ok);
    EXPECT_EQ(copied.PlainText(), "FORMAT");
    ASSERT_FALSE(copied.paragraphs[0].runs.empty());
    EXPECT_TRUE(copied.paragraphs[0].runs[0].format.bold);
}

TEST(RemarkEdit, PastesRichTextOfOtherProgramsWithItsFormats) {
    wxFrame frame(nullptr, wxID_ANY, "notes", wxDefaultPosition, wxSize(600, 400));
    auto *edit = new CRemarkEdit(&frame, wxID_ANY);
    frame.Show();
    // The remark control takes RTF, so it starts with "note: " as plain text.
    edit->SetText("{\\rtf1 note: }");
    edit->SetInsertionPoint(edit->GetLastPosition());
    const std::string foreign = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                "\\f0 plain {\\b\\cf1 bold red}\\par second}";
    {
        // The locker is scoped so that the clipboard is closed again before Paste opens it.
        wxClipboardLocker locker;
        if (!locker) GTEST_SKIP() << "no clipboard on this display";
        auto *data = new wxDataObjectComposite;
        // Plain text is added as the preferred format, yet the paste must still choose the RTF and
        // keep its bold and red run.
        data->Add(new wxTextDataObject("plain bold red\nsecond"), true);
        auto *rich = new wxCustomDataObject(kes::RtfDataFormat());
        rich->SetData(foreign.size(), foreign.data());
        data->Add(rich);
        wxTheClipboard->SetData(data);
    }
    edit->Paste();
    const kes::RichDocument document = edit->GetDocument();
    EXPECT_EQ(document.PlainText(), "note: plain bold red\nsecond");
    bool boldRed = false;
    for (const auto &run : document.paragraphs[0].runs)
        boldRed = boldRed || (run.text == "bold red" && run.format.bold && run.format.colour == 0x0000FFu);
    EXPECT_TRUE(boldRed) << edit->GetRtf();
}

TEST(LayoutAnchors, EditorStretchesAndButtonsStay) {
    wxFrame frame(nullptr, wxID_ANY, "anchors", wxDefaultPosition, wxSize(400, 300));
    auto *panel = new wxWindow(&frame, wxID_ANY);
    frame.Show();
    PumpFor(30);
    // The children are placed only after the panel is 300 by 200, so the anchors record their
    // offsets from that size.
    panel->SetSize(0, 0, 300, 200);
    auto *button = new wxButton(panel, wxID_ANY, "B", wxPoint(10, 10), wxSize(60, 25));
    auto *corner = new wxButton(panel, wxID_ANY, "C", wxPoint(230, 165), wxSize(60, 25));
    auto *editor = new wxWindow(panel, wxID_ANY, wxPoint(10, 40), wxSize(280, 120));
    CLayoutAnchors anchors;
    anchors.AddControl(button, 0);
    anchors.AddControl(editor, 15);
    anchors.AddControl(corner, kes::ANCHOR_RIGHT | kes::ANCHOR_BOTTOM | kes::ANCHOR_HIDE);
    // The panel grows by 60 in each direction: the editor goes from 280 by 120 to 340 by 180, the
    // corner button from (230, 165) to (290, 225), and the unanchored button stays at (10, 10).
    panel->SetSize(0, 0, 360, 260);
    anchors.OnSize(panel);
    EXPECT_EQ(editor->GetRect(), wxRect(10, 40, 340, 180));
    EXPECT_EQ(button->GetRect(), wxRect(10, 10, 60, 25));
    EXPECT_EQ(corner->GetRect(), wxRect(290, 225, 60, 25));
    EXPECT_TRUE(corner->IsShown());
    // At width 50, the right-anchored corner button would start at 230 − 250 = −20; with its hide
    // flag set, it is hidden.
    panel->SetSize(0, 0, 50, 260);
    anchors.OnSize(panel);
    EXPECT_FALSE(corner->IsShown());
    // Back at the size they were added at, the controls get their first rectangles again, so the
    // anchors work from the recorded layout, not from the last one.
    panel->SetSize(0, 0, 300, 200);
    anchors.OnSize(panel);
    EXPECT_TRUE(corner->IsShown());
    EXPECT_EQ(editor->GetRect(), wxRect(10, 40, 280, 120));
}

TEST(GameEditDlg, DiagramNamesTheLastMoveMade) {
    struct Case {
        int plies;
        const char *tail;
    };
    // The move number names the move of the last ply made: after ply 3 (red's h0g2), black is to
    // play and it reads 2; with no ply it still reads 1.
    const std::vector<Case> cases = {
        {0, "NEXTMOVE-RED  MOVE# - 1"},
        {1, "NEXTMOVE-BLACK  MOVE# - 1"},
        {2, "NEXTMOVE-RED  MOVE# - 1"},
        {3, "NEXTMOVE-BLACK  MOVE# - 2"},
    };
    guitest::QuickSettings settings;
    settings.LimitDepth(2);
    for (const Case &c : cases) {
        CGame game(settings.Game());
        std::string error;
        const std::string moves[] = {"h2e2", "h9g7", "h0g2"};
        std::string text = "FORMAT\tICCS\nSTART{\n";
        for (int i = 0; i < c.plies; ++i)
            text += moves[i] + " ";
        text += "\n}END\n";
        // LoadGameText returns the number of games loaded, and loading leaves the game positioned
        // after its last ply.
        ASSERT_EQ(game.LoadGameText(text, 0, error), 1) << error;
        ASSERT_EQ(game.currentEntry, c.plies);
        const std::string diagram = CGameEditDlg::GetDiagramText(game);
        EXPECT_NE(diagram.find("DIAG{"), std::string::npos);
        EXPECT_NE(diagram.find(c.tail), std::string::npos) << c.plies << ":\n" << diagram;
    }
}

TEST_F(GameEditTest, UpdateToGameFromTheEditedText) {
    ASSERT_TRUE(Start());
    // Two plies, with the game positioned after both.
    ASSERT_TRUE(Doc().LoadGameText("FORMAT\tICCS\nSTART{\n1. h2e2 h9g7\n}END\n"));
    ASSERT_EQ(Game().currentEntry, 2);
    const std::string before = Game().GetGameText();
    WithGameEdit([&](CGameEditDlg &dialog) {
        CTextGameEdit &edit = *dialog.Editor();
        const std::string text = edit.GetText();
        EXPECT_EQ(text, before);
        ExpectColouredWhole(edit);
        auto *syntax = dynamic_cast<wxCheckBox *>(dialog.FindWindow(CGameEditDlg::IDC_SYNTAX));
        ASSERT_TRUE(syntax);
        EXPECT_TRUE(syntax->GetValue());

        // An illegal move: "Error parsing game", and Cancel keeps the game.
        const std::size_t at = text.find("}END");
        ASSERT_NE(at, std::string::npos);
        edit.SetInsertionPoint(static_cast<long>(at));
        // " Z9+9 " is six characters, which the later Replace over at to at + 6 swaps out.
        edit.WriteText(" Z9+9 ");
        messages.clear();
        Press(dialog, CGameEditDlg::IDC_UPDATE_GAME);
        // The fixture still records the message text even though Answer returns early for this
        // caption.
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages[0].StartsWith("Error parsing game")) << messages[0];
        EXPECT_EQ(Game().currentEntry, 2);
        EXPECT_EQ(Game().GetGameText(), before);

        // Corrected, the game takes the new move; the button works again and again.
        edit.Replace(static_cast<long>(at), static_cast<long>(at + 6), " H2+3 ");
        messages.clear();
        Press(dialog, CGameEditDlg::IDC_UPDATE_GAME);
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_EQ(Game().currentEntry, 3);
        // Applying the same text again gives the same game and adds no further ply.
        Press(dialog, CGameEditDlg::IDC_UPDATE_GAME);
        EXPECT_EQ(Game().currentEntry, 3);

        // Colouring off, then on again.
        syntax->SetValue(false);
        // The check box is set first and then its event is sent by hand, because SetValue alone
        // sends no event; the colouring switch is shared by all editors, as the static
        // IsColouringOn shows.
        wxCommandEvent toggle(wxEVT_CHECKBOX, CGameEditDlg::IDC_SYNTAX);
        toggle.SetInt(0);
        dialog.GetEventHandler()->ProcessEvent(toggle);
        EXPECT_FALSE(CTextGameEdit::IsColouringOn());
        syntax->SetValue(true);
        toggle.SetInt(1);
        dialog.GetEventHandler()->ProcessEvent(toggle);
        ExpectColouredWhole(edit);
    });
    // Closing the dialog with Cancel does not undo a game already updated.
    EXPECT_EQ(Game().currentEntry, 3);
}

TEST_F(GameEditTest, ResizeInsertAndCopy) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Doc().LoadGameText("FORMAT\tICCS\nSTART{\n1. h2e2 h9g7 2. h0g2\n}END\n"));
    WithGameEdit([&](CGameEditDlg &dialog) {
        CTextGameEdit &edit = *dialog.Editor();
        wxWindow *update = dialog.FindWindow(CGameEditDlg::IDC_UPDATE_GAME);
        wxWindow *close = dialog.FindWindow(wxID_CANCEL);
        const wxRect editorBefore = edit.GetRect();
        const wxRect updateBefore = update->GetRect();
        const wxRect closeBefore = close->GetRect();
        const wxSize client = dialog.GetClientSize();
        // The client area grows by 120 by 90; the wait lets the window manager apply the new size
        // before the rectangles are read.
        dialog.SetClientSize(client + wxSize(120, 90));
        PumpUntil([&] { return dialog.GetClientSize() == client + wxSize(120, 90); }, 10000);
        PumpFor(50);
        // The editor takes the whole growth and keeps its top-left corner, while Update Game and
        // Close keep their exact rectangles.
        EXPECT_EQ(edit.GetRect().GetSize(), editorBefore.GetSize() + wxSize(120, 90));
        EXPECT_EQ(edit.GetRect().GetPosition(), editorBefore.GetPosition());
        EXPECT_EQ(update->GetRect(), updateBefore);
        EXPECT_EQ(close->GetRect(), closeBefore);

        // "Ins. DIAG" at the caret, "Ins. board" puts a picture in the buffer.
        edit.SetInsertionPoint(edit.GetLastPosition());
        Press(dialog, CGameEditDlg::IDC_INSERT_DIAG);
        // After three plies, black is to play and the last move made is number 2, as in the
        // diagram test.
        EXPECT_NE(edit.GetText().find("NEXTMOVE-BLACK  MOVE# - 2"), std::string::npos);
        edit.SetInsertionPoint(edit.GetLastPosition());
        Press(dialog, CGameEditDlg::IDC_INSERT_BOARD);
        int pictures = 0;
        for (const auto &paragraph : edit.GetDocument().paragraphs)
            for (const auto &run : paragraph.runs)
                pictures += run.picture.has_value();
        EXPECT_EQ(pictures, 1);
        ExpectColouredWhole(edit);

        // Copy with nothing selected: the whole text as RTF and as plain text.
        edit.SelectNone();
        Press(dialog, CGameEditDlg::IDC_COPY);
        const auto rtf = kes::ReadClipboardRtf();
        // Without clipboard RTF the drive function returns early; WithGameEdit still marks the
        // dialog driven and closes it.
        if (!rtf) return;
        kes::RichDocument copied;
        EXPECT_TRUE(kes::ReadRtf(*rtf, copied).ok);
        EXPECT_EQ(copied.PlainText(), edit.GetText());
        // The plain-text format on the clipboard must hold the same text as the RTF.
        wxClipboardLocker locker;
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(kes::FromWx(text.GetText()), edit.GetText());
    });
}

// A look at the dialog, shown without its modal loop so that it paints between the steps.
TEST_F(GameEditTest, Screenshots) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Doc().LoadGameText(FORTY_PLIES));
    // Built and shown without ShowModal, so the test keeps control and the dialog paints between
    // the steps.
    CGameEditDlg dialog(&Doc(), frame);
    std::string text = Game().GetGameText();
    // A two-line comment put before "START{" gives the screenshot a comment block in the comment
    // colour.
    text.insert(text.find("START{"), "/* a comment\n   over two lines */\n");
    dialog.SetGameText(text);
    dialog.Show();
    ExpectColouredWhole(*dialog.Editor());
    guitest::ExpectScreenshot(&dialog, "game-edit-coloured.png");
    auto *syntax = dynamic_cast<wxCheckBox *>(dialog.FindWindow(CGameEditDlg::IDC_SYNTAX));
    syntax->SetValue(false);
    wxCommandEvent toggle(wxEVT_CHECKBOX, CGameEditDlg::IDC_SYNTAX);
    dialog.GetEventHandler()->ProcessEvent(toggle);
    guitest::ExpectScreenshot(&dialog, "game-edit-plain.png");
    syntax->SetValue(true);
    dialog.GetEventHandler()->ProcessEvent(toggle);
    CTextGameEdit &edit = *dialog.Editor();
    // The board picture, a newline and the diagram all go in where "START{" was in the text set
    // above.
    edit.SetInsertionPoint(static_cast<long>(text.find("START{")));
    Press(dialog, CGameEditDlg::IDC_INSERT_BOARD);
    edit.WriteText("\n");
    Press(dialog, CGameEditDlg::IDC_INSERT_DIAG);
    ExpectColouredWhole(edit);
    dialog.SetClientSize(dialog.GetClientSize() + wxSize(100, 160));
    // Scrolls the inserted board into view before the shot.
    edit.ShowPosition(static_cast<long>(text.find("START{")));
    guitest::ExpectScreenshot(&dialog, "game-edit-board.png");
}

TEST_F(GameEditTest, AppendTwiceGivesTwoGames) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Doc().LoadGameText("FORMAT\tICCS\nSTART{\n1. h2e2 h9g7\n}END\n"));
    const std::string path = TempFile("append.ccf");
    ASSERT_TRUE(Doc().AppendGameToFile(path));
    ASSERT_TRUE(Doc().AppendGameToFile(path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = Game().GetGameText();
    // The file ends up with a newline before the first game and another between the two copies;
    // both copies are the same game text.
    EXPECT_EQ(all.str(), "\n" + text + "\n" + text);
    CGameFile batch;
    ASSERT_TRUE(batch.OpenBatchText(all.str()));
    int games = 0;
    while (batch.ParseNextGame()) {
        ++games;
        EXPECT_EQ(batch.moveCount, 2);
    }
    EXPECT_EQ(games, 2);
    // A folder cannot take the game: the user is told and nothing changes.
    messages.clear();
    // A folder path cannot be opened for appending: the call returns false and shows exactly one
    // message.
    EXPECT_FALSE(Doc().AppendGameToFile(wxFileName::GetTempDir()));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("Couldn't open the file to append!"));
}

TEST_F(GameEditTest, PrintPreviewShowsTheGameText) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Doc().LoadGameText(FORTY_PLIES));
    // Forty plies, which must fit on one printed page.
    ASSERT_EQ(Game().currentEntry, 40);
    frame->RunCommand(ID_FILE_PRINT_PREVIEW);
    CRichEditPreviewFrame *previewFrame = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CRichEditPreviewFrame *>(window)) previewFrame = found;
            return previewFrame != nullptr;
        },
        2000));
    previewFrame->SetSize(700, 820);
    PumpFor(200);
    wxPrintPreviewBase *preview = previewFrame->GetPreview();
    ASSERT_TRUE(preview && preview->GetCanvas());
    EXPECT_EQ(preview->GetMaxPage(), 1);
    // The page as the preview canvas paints it: within the white paper, dark pixels of text.
    const wxSize size = preview->GetCanvas()->GetClientSize();
    wxBitmap shot(size);
    {
        wxMemoryDC dc(shot);
        // The page is painted onto a grey background, so the only pure white pixels belong to the
        // paper.
        dc.SetBackground(*wxGREY_BRUSH);
        dc.Clear();
        ASSERT_TRUE(preview->PaintPage(preview->GetCanvas(), dc));
    }
    const wxImage image = shot.ConvertToImage();
    wxRect paper;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255)
                paper = paper.IsEmpty() ? wxRect(x, y, 1, 1) : paper.Union(wxRect(x, y, 1, 1));
    ASSERT_GT(paper.width, 100);
    ASSERT_GT(paper.height, 100);
    // Three pixels are cut off each edge, so the paper's border and shadow do not count as text.
    paper.Deflate(3);
    int dark = 0;
    for (int y = paper.GetTop(); y <= paper.GetBottom(); ++y)
        for (int x = paper.GetLeft(); x <= paper.GetRight(); ++x)
            dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 300;
    EXPECT_GT(dark, 300);
    image.SaveFile(guitest::ArtefactPath("print-preview-page.png"), wxBITMAP_TYPE_PNG);
    guitest::ExpectScreenshot(previewFrame, "print-preview.png");
    previewFrame->Close(true);
    PumpFor(50);
}

TEST(PrintRichEdit, PagesAndTheFirstPageOffset) {
    wxFrame frame(nullptr, wxID_ANY, "print");
    auto *edit = new CPrintRichEdit(&frame, wxID_ANY, wxDefaultPosition, wxSize(10, 10), wxRE_MULTILINE, true);
    std::string text = "FORMAT\tWXF\n";
    for (int i = 1; i <= 150; ++i)
        text += "\t" + std::to_string(i) + ". C2.5\tc8.5\n";
    kes::RichDocument document = kes::RichDocument::FromPlainText(text);
    document.SetFont("Courier New", 20);
    edit->SetDocument(document);
    // The control is built with its last argument true, and this background colour is the one it
    // must show.
    EXPECT_EQ(edit->GetBackgroundColour(), wxColour(0, 127, 127));

    // Pages laid out on a memory device of 100 pixels an inch, Letter paper.
    auto pages = [&](int offset, wxBitmap &first) {
        edit->SetFirstPageOffset(offset);
        std::unique_ptr<CRichEditPrintout> printout(edit->CreatePrintout("Kesto"));
        wxBitmap bitmap(850, 1100);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout->SetDC(&dc);
        printout->SetPPIScreen(100, 100);
        printout->SetPPIPrinter(100, 100);
        printout->SetPageSizePixels(850, 1100);
        printout->SetPageSizeMM(216, 279);
        printout->SetPaperRectPixels(wxRect(0, 0, 850, 1100));
        printout->OnPreparePrinting();
        const int count = printout->PageCount();
        printout->OnBeginDocument(1, count);
        // The count is exact: the last page exists and the one after it does not.
        EXPECT_TRUE(printout->HasPage(count));
        EXPECT_FALSE(printout->HasPage(count + 1));
        printout->OnPrintPage(1);
        printout->OnEndDocument();
        // The bitmap is taken out of the DC before it is copied out, so the drawing in it is
        // complete.
        dc.SelectObject(wxNullBitmap);
        printout->SetDC(nullptr);
        first = bitmap;
        return count;
    };
    // The first dark row of the text: after the header's rows and the blank rows below them.
    auto firstTextRow = [](const wxBitmap &bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        auto darkRow = [&](int y) {
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 100) return true;
            return false;
        };
        int y = 0;
        while (y < image.GetHeight() && !darkRow(y))
            ++y;
        while (y < image.GetHeight() && darkRow(y))
            ++y;
        while (y < image.GetHeight() && !darkRow(y))
            ++y;
        return y < image.GetHeight() ? y : -1;
    };
    wxBitmap plain, offset;
    const int count = pages(0, plain);
    // 9 inches of 10-point lines hold about 60 lines: three pages.
    EXPECT_GE(count, 3);
    EXPECT_LE(count, 4);
    // An offset on the first page leaves it less room, so there are at least as many pages as
    // before.
    EXPECT_GE(pages(1440, offset), count);
    const int plainRow = firstTextRow(plain);
    ASSERT_GT(plainRow, 0);
    // 1440 is taken as one inch: at 100 pixels an inch, the first text row must come 100 rows
    // lower, give or take 8.
    EXPECT_NEAR(firstTextRow(offset) - plainRow, 100, 8); // one inch lower
}
