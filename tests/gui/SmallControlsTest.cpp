// The small controls: the icon static's ids, the data tip's delay and hiding, the link label, the Enter edit.
#include "controls/DataTip.h"
#include "controls/EnterEdit.h"
#include "controls/LinkLabel.h"
#include "controls/MoveListCtrl.h"
#include "controls/IconStatic.h"
#include "controls/TextStatic.h"
#include "platform/wx/MessageBox.h"
#include "viewers/ui/ViewerBoard.h"

#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using guitest::PumpUntil;

class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Controls", wxPoint(50, 50), wxSize(400, 300));
        frame->Show();
        PumpUntil([] { return false; }, 50);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame *frame = nullptr;
};

TEST_F(SmallControlsTest, IconStaticIdsAndIcons) {
    auto *first = new CIconStatic;
    first->Create(frame, 0);
    auto *second = new CIconStatic;
    second->Create(frame, -5);
    auto *own = new CIconStatic;
    own->Create(frame, 4007);
    EXPECT_GE(first->GetId(), 123);
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    EXPECT_EQ(own->GetId(), 4007);
    EXPECT_TRUE(own->SetIcon(177));
    EXPECT_TRUE(own->IsIconShown());
    EXPECT_EQ(own->IconId(), 177);
    EXPECT_FALSE(own->SetIcon(99999));
    EXPECT_EQ(own->IconId(), 177);
    EXPECT_EQ(own->IconSize(), wxSize(16, 16));
}

// A text too wide for its box ends in an ellipsis instead of losing both ends; one that fits stays whole.
TEST_F(SmallControlsTest, TextTooWideForItsBoxEndsInAnEllipsis) {
    wxClientDC dc(frame);
    dc.SetFont(wxFont(wxFontInfo(10).FaceName("Arial")));
    const wxString text = "Score: +40.10 (-1.20)";
    const int width = dc.GetTextExtent(text).x;
    EXPECT_EQ(FitTextToWidth(dc, text, width), text);
    for (int box : {width - 1, width / 2, 50}) {
        const wxString fitted = FitTextToWidth(dc, text, box);
        EXPECT_TRUE(fitted.StartsWith("Sc")) << box << " " << fitted;
        EXPECT_TRUE(fitted.EndsWith(wxString::FromUTF8("\u2026")) || fitted.EndsWith("...")) << fitted;
        EXPECT_LE(dc.GetTextExtent(fitted).x, box) << fitted;
    }
    // Each line of two on its own.
    const wxString two = FitTextToWidth(dc, "Short\n" + text, width / 2);
    EXPECT_TRUE(two.StartsWith("Short\nSc")) << two;
}

// The tip shows after the delay while the mouse rests on its point, stays within 2 pixels, and hides on a key
// and when the mouse moves further. The pointer is the test's own: parallel tests share the display's.
TEST_F(SmallControlsTest, DataTipShowsAfterTheDelayAndHidesOnAKey) {
    wxPoint mouse;
    CDataTip tip(frame);
    tip.SetMousePosition([&mouse] { return mouse; });
    tip.SetDelay(100);
    const wxPoint point(60, 60);
    auto moveTo = [&](const wxPoint &client) {
        mouse = frame->ClientToScreen(client);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(client);
        motion.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(motion);
    };
    moveTo(point);
    tip.Set(point, "A comment on the move");
    EXPECT_FALSE(tip.IsShown());
    ASSERT_TRUE(PumpUntil([&] { return tip.IsShown(); }, 30000));
    EXPECT_EQ(CDataTip::Shown(), &tip);
    EXPECT_GE(tip.ScreenRect().y, frame->ClientToScreen(point).y + 16);
    // Within 2 pixels it stays.
    moveTo(point + wxSize(2, 2));
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(tip.IsShown());
    // A key hides it.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    frame->GetEventHandler()->ProcessEvent(key);
    ASSERT_TRUE(PumpUntil([&] { return !tip.IsShown(); }, 30000));
    EXPECT_EQ(CDataTip::Shown(), nullptr);
    // Armed again, 3 pixels away hides it.
    moveTo(point + wxSize(1, 0));
    tip.Set(point + wxSize(1, 0), "Again");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsShown(); }, 30000));
    moveTo(point + wxSize(4, 0));
    ASSERT_TRUE(PumpUntil([&] { return !tip.IsShown(); }, 30000));
    // The mouse gone before the delay: no tip.
    moveTo(point);
    tip.Set(point, "Late");
    mouse += wxSize(10, 10);
    PumpUntil([] { return false; }, 250);
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(SmallControlsTest, LinkLabelOpensItsAddressOnlyThroughTheBrowser) {
    wxString opened;
    const auto launcher = [&opened](const wxString &url) {
        opened = url;
        return true;
    };
    auto *label = new CLinkLabel(frame, wxID_ANY, "https://example.invalid/kes");
    label->SetLauncher(launcher);
    EXPECT_EQ(label->GetLinkURL(), "https://example.invalid/kes");
    EXPECT_FALSE(label->IsFollowed());
    EXPECT_TRUE(label->Follow());
    EXPECT_EQ(opened, "https://example.invalid/kes");
    EXPECT_TRUE(label->IsFollowed());
    EXPECT_EQ(label->GetForegroundColour(), wxColour(0x55, 0x1A, 0x8B));
    auto *named = new CLinkLabel(frame, wxID_ANY, "Home page", "https://example.invalid/");
    EXPECT_EQ(named->GetLabel(), "Home page");
    EXPECT_EQ(named->GetLinkURL(), "https://example.invalid/");
}

// A long comment's tip stays at most 400 pixels wide and a third of the screen high, its text cut short.
TEST_F(SmallControlsTest, ALongTipIsBounded) {
    const wxPoint point(60, 60);
    CDataTip tip(frame);
    tip.SetMousePosition([this, point] { return frame->ClientToScreen(point); });
    tip.SetDelay(10);
    wxString text = "Kesto: -0.50 [";
    for (int i = 0; i < 200; ++i)
        text += "E3+5 H7+6 E5-3 H6-7 ";
    tip.Set(point, text + "+0.20]");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsShown(); }, 30000));
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_LE(tip.ScreenRect().width, 400);
    EXPECT_LE(tip.ScreenRect().height, screen.height / 3);
    EXPECT_GT(tip.ScreenRect().height, 30) << "several lines";
    tip.Hide();
}

// A link that cannot be opened tells the user once: the launcher's own logged error is not shown as a second box.
TEST_F(SmallControlsTest, AFailedLinkShowsOneErrorBox) {
    struct CountingLog : wxLog {
        void DoLogRecord(wxLogLevel, const wxString &, const wxLogRecordInfo &) override { ++records; }
        int records = 0;
    };
    auto *log = new CountingLog;
    wxLog *previous = wxLog::SetActiveTarget(log);
    std::vector<wxString> boxes;
    guitest::ModalAnswers modal;
    modal.AnswerBoxes([&boxes](const wxString &text, const wxString &, long) {
        boxes.push_back(text);
        return wxOK;
    });
    auto *label = new CLinkLabel(frame, wxID_ANY, "Home page", "https://example.invalid/");
    label->SetLauncher([](const wxString &url) {
        wxLogError("Failed to open URL \"%s\" in default browser.", url);
        return false;
    });
    EXPECT_FALSE(label->Follow());
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(log->records, 0);
    delete log;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].StartsWith("Unable to open hyperlink:")) << boxes[0];
    EXPECT_FALSE(label->IsFollowed());
}

// A wrapped text takes its alignment line by line: the ink of each line of a centred text stands as far from
// the left edge as from the right one, and a left-aligned text starts at the left edge.
TEST_F(SmallControlsTest, WrappedTextKeepsItsAlignment) {
    struct Painter : CTextStatic {
        using CTextStatic::CTextStatic;
        using CTextStatic::PaintText;
    };
    auto *label = new Painter(frame, wxID_ANY, "A legal warning long enough to take three or four lines here.");
    label->SetFontFace("Sans", 9);
    label->SetShadow(false);
    const wxSize size(180, 120);
    for (const int align : {wxALIGN_CENTRE_HORIZONTAL, wxALIGN_LEFT}) {
        label->SetTextFormat(align, true);
        wxBitmap bitmap(size);
        int lineHeight = 0;
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            label->PaintText(dc, wxRect(size));
            lineHeight = dc.GetCharHeight();
        }
        ASSERT_GT(lineHeight, 0);
        const wxImage image = bitmap.ConvertToImage();
        int lines = 0;
        for (int top = 0; top + lineHeight <= size.y; top += lineHeight) {
            int left = size.x;
            int right = -1;
            for (int y = top; y < top + lineHeight; ++y)
                for (int x = 0; x < size.x; ++x) {
                    if (image.GetRed(x, y) > 128) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            if (right < 0) continue;
            ++lines;
            if (align == wxALIGN_LEFT)
                EXPECT_LE(left, 2) << "line at " << top;
            else
                EXPECT_NEAR(left, size.x - 1 - right, 4) << "line at " << top;
        }
        EXPECT_GE(lines, 3) << "the text is drawn over several lines";
    }
}

TEST_F(SmallControlsTest, EnterEditSendsItsCommandToTheParent) {
    int received = 0;
    frame->Bind(
        wxEVT_MENU, [&received](wxCommandEvent &event) { received = event.GetId(); }, 1234);
    auto *edit = new CEnterEdit(frame, wxID_ANY);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(received, 0); // no command set
    edit->SetCommandId(1234);
    edit->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(received, 1234);
}

} // namespace

namespace {

// A viewer's game as the move list sees it: plies with notes, no comments, its own navigation.
class FakeViewerSource : public IMoveListSource {
public:
    int HistoryPlies() const override { return static_cast<int>(notes.size()); }
    int CurrentPly() const override { return current; }
    std::string PlyText(int ply) const override { return notes[static_cast<std::size_t>(ply)]; }
    void GoToPly(int plies) override { current = plies; }
    std::vector<std::string> notes = {"R5=4", "K4-5", "R4+2", "A5-4", "R4=6"};
    int current = 5;
};

} // namespace

// The viewers' variant: two plies a row in the default font, no data tip, a double click goes to a ply, the
// menu offers Copy only and sends it to the viewer's window.
TEST_F(SmallControlsTest, MoveListServesAViewerGame) {
    FakeViewerSource source;
    CMoveListCtrl *list = viewers::MakeMoveList(frame, source, frame);
    list->SetSize(10, 10, 300, 200);
    list->UpdateList();
    ASSERT_EQ(list->Layout().rects.size(), 5u);
    EXPECT_EQ(list->Layout().totalRows, 3);
    EXPECT_EQ(list->Layout().rects[1].top, list->Layout().rects[0].top);
    EXPECT_GT(list->Layout().rects[2].top, list->Layout().rects[0].top);
    const wxRect second = list->PlyRect(1);
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(second.GetPosition() + wxSize(second.width / 2, second.height / 2));
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(source.current, 2);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(second.GetPosition() + wxSize(2, 2));
    list->GetEventHandler()->ProcessEvent(move);
    EXPECT_TRUE(list->DataTip()->Text().empty());
}
