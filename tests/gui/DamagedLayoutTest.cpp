// A damaged pane layout in the settings: Kes starts within seconds with its default layout.
#include "app/MainFrame.h"
#include "app/PaneBar.h"
#include "app/ReportBar.h"
#include "app/ThinkingBar.h"

#include "tests/support/Deadline.h"
#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include <chrono>
#include <regex>
#include <string>

namespace {

// Checks that a damaged saved pane layout makes the frame start quickly with its default layout.
// Start opens the frame at 1100×780 and pumps events briefly, and Pane looks up a window's pane in
// the frame's AUI manager. The test first saves its own layout and proves that a restart restores
// it. It then damages one number of that saved text at a time, restarts, and expects the default
// layout again.
class DamagedLayoutTest : public guitest::KesFrameFixture {
protected:
    bool Start() {
        // A failed open returns false, so callers can stop the test with ASSERT_TRUE.
        if (!OpenFrame(wxSize(1100, 780))) return false;
        guitest::PumpFor(100);
        return true;
    }
    wxAuiPaneInfo &Pane(wxWindow *window) { return frame->Aui().GetPane(window); }
};

} // namespace

TEST_F(DamagedLayoutTest, EachDamagedNumberGivesTheDefaultLayout) {
    settings.m_nRePa = 0;
    ApplySettings();
    // A layout of the frame's own with the move list on the left and the thinking pane floating.
    ASSERT_TRUE(Start());
    Pane(frame->GetReportBar()).Left();
    Pane(frame->GetThinkingBar()).Float().FloatingPosition(100, 100).FloatingSize(300, 200);
    frame->Aui().Update();
    CloseFrame();
    const std::string saved = profile.GetString("WinState", "Layout", "");
    ASSERT_NE(saved.find("name=movelist"), std::string::npos) << saved;
    ASSERT_TRUE(Start());
    // A restart must bring the left dock back; otherwise the default-layout checks below would
    // prove nothing.
    ASSERT_EQ(Pane(frame->GetReportBar()).dock_direction, wxAUI_DOCK_LEFT) << saved;
    CloseFrame();

    // The number that follows the pattern is damaged.
    const struct {
        const char *pattern;
        const char *damage;
    } damages[] = {
        {"name=movelist;[^|]*;row=", "2147483647"},        {"name=movelist;[^|]*;layer=", "2147483647"},
        {"dock_size\\(4,[0-9]+,[0-9]+\\)=", "2147483647"}, {"name=thinking;[^|]*;floatw=", "99999"},
        {"name=thinking;[^|]*;floath=", "99999"},
    };
    for (const auto &d : damages) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(saved, match, std::regex(d.pattern))) << d.pattern;
        // The end of the match, which is where the damaged number begins.
        const std::size_t at = static_cast<std::size_t>(match.position(0) + match.length(0));
        // The old digits and minus signs after the match are replaced; for example, "row=1;"
        // becomes "row=2147483647;".
        const std::string layout =
            saved.substr(0, at) + d.damage + saved.substr(saved.find_first_not_of("-0123456789", at));
        profile.WriteString("WinState", "Layout", layout);
        {
            kes::test::Deadline deadline(std::chrono::seconds(20), std::string("start with ") + d.pattern + d.damage);
            const auto begin = std::chrono::steady_clock::now();
            ASSERT_TRUE(Start());
            EXPECT_TRUE(frame->IsShown());
            // The start is timed with the steady clock and must take less than five seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << layout;
        }
        // The default layout docks the move list on the right.
        EXPECT_EQ(Pane(frame->GetReportBar()).dock_direction, wxAUI_DOCK_RIGHT) << layout;
        EXPECT_FALSE(Pane(frame->GetThinkingBar()).IsFloating()) << layout;
        CloseFrame();
    }
}
