#pragma once

// Helpers of the dialog tests: pumping events, pressing buttons and screenshots of windows.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

namespace dialog_test {

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// A click on a button of the window, by id, as the user's click sends it.
inline void Press(wxWindow *window, int id) {
    wxWindow *button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline std::string ArtefactPath(const std::string &name) {
    const std::string folder = std::string(KES_PROGRAM_DIR) + "/../gui-artefacts";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder + "/" + name;
}

// The window as the screen shows it, saved under build/gui-artefacts/.
inline wxImage Screenshot(wxWindow *window, const std::string &name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    window->Raise();
    PumpUntil([window] { return window->IsShownOnScreen(); }, 2000);
    window->Refresh();
    window->Update();
    PumpFor(300);
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        wxWindowDC source(window);
        wxMemoryDC dc(bitmap);
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    image.SaveFile(ArtefactPath(name), wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace dialog_test

namespace dialog_test {

// The whole screen (for the system's own dialogs, whose size wx does not know), saved under build/gui-artefacts/.
inline void ScreenShot(const std::string &name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    PumpFor(300);
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC dc(bitmap);
        dc.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    bitmap.ConvertToImage().SaveFile(ArtefactPath(name), wxBITMAP_TYPE_PNG);
}

} // namespace dialog_test
