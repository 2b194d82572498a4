#pragma once

// Kes through its real frame in a GUI test: the settings of a quick engine, a profile in memory, message boxes
// answered without a window (and kept in `messages`), the dialogs that the game and the file commands show on their
// own answered without a window (AnswerDialog), the board the right way round, the frame opened at a size and closed
// after the test with the game left unmodified, the screens' own work area given back and the test's temporary files
// removed.
#include "app/AnalysisDlg.h"
#include "app/GameOverDlg.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/TipDlg.h"
#include "app/UserDlg.h"
#include "app/model/Settings.h"
#include "draw/BoardDrawer.h"
#include "controls/SelectGameDlg.h"
#include "platform/MemoryProfile.h"

#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ToolkitWorkArea.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/filedlg.h>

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
    void SetUp() override { AnswerThroughTheFixture(); }
    void TearDown() override {
        CloseFrame();
        SetToolkitWorkArea(wxRect());
        for (const auto &file : files)
            std::filesystem::remove(file);
    }

    // A question is answered "No" (do not save), any other message "OK".
    virtual int Answer(const wxString &text, const wxString &caption, long style) {
        (void)text;
        (void)caption;
        return (style & wxYES_NO) ? wxNO : wxOK;
    }
    // The dialogs that the game and the file commands show on their own: Select Game opens the first game; Game
    // Over, Analysis, the start-up dialogs (user and tip), Save As and About are cancelled. Any other dialog shows
    // (wxID_NONE), for the test to drive.
    virtual int AnswerDialog(wxDialog &dialog) {
        if (dynamic_cast<CSelectGameDlg *>(&dialog)) return wxID_OK;
        if (dynamic_cast<CGameOverDlg *>(&dialog) || dynamic_cast<CAnalysisDlg *>(&dialog) ||
            dynamic_cast<CUserDlg *>(&dialog) || dynamic_cast<CTipDlg *>(&dialog))
            return wxID_CANCEL;
        if (auto *file = dynamic_cast<wxFileDialog *>(&dialog); file && file->GetMessage() == "Save As")
            return wxID_CANCEL;
        if (dialog.GetTitle() == "About Kesto") return wxID_CANCEL;
        return wxID_NONE;
    }
    // Message boxes kept in `messages` and answered by Answer, dialogs answered by AnswerDialog.
    void AnswerThroughTheFixture() {
        modal.AnswerBoxes([this](const wxString &text, const wxString &caption, long style) {
            messages.push_back(caption + ": " + text);
            return Answer(text, caption, style);
        });
        modal.AnswerDialogs([this](wxDialog &dialog) { return AnswerDialog(dialog); });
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

    ModalAnswers modal;
    QuickSettings settings;
    kes::MemoryProfile profile;
    CMainFrame *frame = nullptr;
    std::vector<wxString> messages;
    std::vector<std::string> files;
};

} // namespace guitest
