#pragma once

// Kes through its real frame in a GUI test: the settings of a quick engine, a profile in memory, message boxes
// answered without a window (and kept in `messages`), the board the right way round, the frame opened at a size
// and closed after the test with the game left unmodified, the dialog and work area hooks cleared and the
// test's temporary files removed.
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/model/Settings.h"
#include "draw/BoardDrawer.h"
#include "platform/MemoryProfile.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"

#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace guitest {

// A quick engine: no hash table, no search log, no opening book. A fixture sets what else it needs.
struct QuickSettings : CSettings {
    QuickSettings() {
        SetDefaults();
        m_nHash = 0;
        m_nHSz = 1;
        m_nLog = 0;
        m_nOpBk = 0;
    }
    // Every search ends at `depth` plies.
    void LimitDepth(int depth) {
        m_nLimM = LEVEL_DEPTH;
        m_nLimD = depth;
    }
};

class KesFrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_messageBoxHook = [this](const wxString &text, const wxString &caption, long style) {
            messages.push_back(caption + ": " + text);
            return Answer(text, caption, style);
        };
    }
    void TearDown() override {
        CloseFrame();
        g_dialogHook = nullptr;
        g_messageBoxHook = nullptr;
        kes::g_workAreaHook = nullptr;
        for (const auto &file : files)
            std::filesystem::remove(file);
    }

    // A question is answered "No" (do not save), any other message "OK".
    virtual int Answer(const wxString &text, const wxString &caption, long style) {
        (void)text;
        (void)caption;
        return (style & wxYES_NO) ? wxNO : wxOK;
    }

    // Kes's windows with the command line's `file`, placed as the profile says and not yet shown; null when
    // the file cannot be opened.
    CMainFrame *CreateFrame(const wxString &file = wxString()) {
        frame = CreateKesWindows(settings, profile, nullptr, file);
        return frame;
    }
    // Kes's windows with the command line's `file`, the frame shown at `size` (at `position` when given) and
    // its first events handled.
    bool OpenFrame(const wxSize &size, const wxString &file = wxString(), const wxPoint &position = wxDefaultPosition) {
        if (!CreateFrame(file)) return false;
        if (position == wxDefaultPosition) {
            frame->SetSize(size);
        } else {
            frame->SetSize(wxRect(position, size));
        }
        frame->Show();
        PumpFor(100);
        return true;
    }
    void CloseFrame() {
        if (!frame) return;
        frame->GetDocument()->Modify(false);
        frame->Close(true);
        wxTheApp->ProcessIdle();
        frame = nullptr;
    }

    CKesDoc &Doc() { return *frame->GetDocument(); }
    // Hands `settings`, changed by the test while the frame is open, down to the game and the drawer.
    void ApplySettings() {
        if (frame) Doc().HandDownSettings();
    }
    CGameFlow &Flow() { return Doc().Flow(); }
    CGame &Game() { return Doc().Game(); }
    CKesView &View() { return *frame->GetView(); }

    wxPoint CellCentre(int square) const {
        const CBoardDrawer &drawer = frame->GetDocument()->Drawer();
        const wxRect rect = drawer.CellRect(drawer.TransformSquare(square));
        return rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2);
    }
    void Mouse(wxEventType type, const wxPoint &point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(&View());
        View().GetEventHandler()->ProcessEvent(event);
    }
    // A drag from one square to another with the mouse.
    void DragMove(int from, int to) {
        Mouse(wxEVT_LEFT_DOWN, CellCentre(from));
        Mouse(wxEVT_MOTION, CellCentre(to));
        Mouse(wxEVT_LEFT_UP, CellCentre(to));
    }

    // A path in the temporary folder, named by the process, removed before and after the test.
    std::string TempFile(const std::string &name) {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("kes-gui-" + std::to_string(getpid()) + "-" + name)).string();
        std::filesystem::remove(path);
        files.push_back(path);
        return path;
    }

    QuickSettings settings;
    kes::MemoryProfile profile;
    CMainFrame *frame = nullptr;
    std::vector<wxString> messages;
    std::vector<std::string> files;
};

} // namespace guitest
