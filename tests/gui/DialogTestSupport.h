#pragma once

// Helpers of the dialog tests: pumping events, pressing buttons and screenshots of windows.

#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/window.h>

#include <string>

namespace dialog_test {

using guitest::ArtefactPath;
using guitest::PumpFor;
using guitest::PumpUntil;

// A click on a button of the window, by id, as the user's click sends it.
inline void Press(wxWindow *window, int id) {
    wxWindow *button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The window as it shows itself, once it shows, saved under build/gui-artefacts/.
inline void Screenshot(wxWindow *window, const std::string &name) {
    guitest::EnsurePngHandler();
    PumpUntil([window] { return window->IsShownOnScreen(); }, 2000);
    EXPECT_TRUE(guitest::SaveScreenshot(window, name)) << name;
}

} // namespace dialog_test
