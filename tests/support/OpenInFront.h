#pragma once

// The database window over the main window on a 1024 x 768 screen, shared by Kes's and Lumo's tests.
#include "tests/support/Screenshot.h"
#include "tests/support/WindowStacking.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>

namespace guitest {

// On a 1024 x 768 screen the database window (1022 x 615) covers most of the main window `frame`: Open brings the
// main window with the opened game in front of it, and Browse brings the database window forward again.
// `browse` runs the Browse command and answers the database window (null when none); `open` opens a game from it;
// the screen is saved as `screenshot` with the game in front.
inline void ExpectOpenShowsTheGameInFrontAt1024x768(wxTopLevelWindow *frame,
                                                     const std::function<wxTopLevelWindow *()> &browse,
                                                     const std::function<void()> &open, const std::string &screenshot) {
    frame->SetSize(wxRect(0, 0, 1024, 768));
    wxTopLevelWindow *window = browse();
    ASSERT_NE(window, nullptr);
    window->SetSize(wxRect(1, 76, 1022, 615));
    PumpFor(100);
    ASSERT_EQ(IsStackedAbove(window, frame), 1) << "the window is in front after Browse";

    open();
    EXPECT_TRUE(PumpUntil([&] { return IsStackedAbove(frame, window) == 1; }, 3000))
        << "the opened game stays behind the database window";
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(SaveScreenArea(frame, screenshot));

    EXPECT_EQ(browse(), window);
    EXPECT_TRUE(PumpUntil([&] { return IsStackedAbove(window, frame) == 1; }, 3000));
}

} // namespace guitest
