// Details a user of Kes sees: the Player Bar after a new game and with a name of two words, the hand over the
// About box's links, a half-typed date on the Players/Game page, the status line's book moves after a change of
// notation, and the focus after the print preview.
#include "app/CommandIds.h"
#include "app/FrameTools.h"
#include "app/OptionSheet.h"
#include "app/PlayerBar.h"
#include "controls/LinkLabel.h"
#include "controls/MaskEdit.h"
#include "controls/PrintRichEdit.h"
#include "game/GameHeader.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/html/helpctrl.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <string>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

class KesDetailsTest : public guitest::KesFrameFixture {
protected:
    CPlayerBar &Players() { return *frame->Tools().PlayerBar(); }
};

// A new game with the sides changed: the engine's side shows the engine's name, not the user's name that its
// combos showed while the user played that side.
TEST_F(KesDetailsTest, AfterNewTheEnginesSideShowsTheEngine) {
    settings.m_nPlBH = 1; // the players of the last game
    settings.m_nFPla = 1; // who begins changes with each game
    ApplySettings();
    ASSERT_TRUE(OpenFrame(wxSize(1024, 740), wxString(), wxPoint(0, 0)));
    CGameHeader &header = Game().header;
    header.kind = {PLAYER_ENGINE, PLAYER_HUMAN};
    header.name[1] = "Wide Tester";
    Players().Refill();
    ASSERT_EQ(Players().Combo(1)->GetValue(), "Wide Tester");
    frame->RunCommand(ID_FILE_NEW);
    PumpFor(150);
    ASSERT_EQ(header.kind[1], PLAYER_ENGINE) << "red is the engine's now";
    EXPECT_EQ(Players().Combo(1)->GetValue(), GetEngineName());
    EXPECT_FALSE(Players().Combo(1)->IsEnabled());
    EXPECT_EQ(Players().Combo(5)->GetValue(), "Wide Tester");
    EXPECT_TRUE(Players().Combo(5)->IsEnabled());
}

// "Exchange names" (the default): the engine plays red in the new game and moves first. The bar shows the new
// sides as the New command ends, with the board and the title, not after the engine's first move.
TEST_F(KesDetailsTest, AfterNewThePlayerBarFollowsAtOnce) {
    ASSERT_EQ(settings.m_nPlBH, 1);
    ASSERT_TRUE(OpenFrame(wxSize(1024, 740), wxString(), wxPoint(0, 0)));
    CGameHeader &header = Game().header;
    ASSERT_EQ(header.kind[1], PLAYER_HUMAN);
    header.name[1] = "Wide Tester";
    Players().Refill();
    frame->RunCommand(ID_FILE_NEW);
    ASSERT_EQ(header.kind[1], PLAYER_ENGINE) << "red is the engine's now";
    EXPECT_TRUE(Players().KindButton(1)->GetValue());
    EXPECT_FALSE(Players().KindButton(0)->GetValue());
    EXPECT_EQ(Players().Combo(1)->GetValue().ToStdString(), GetEngineName());
    EXPECT_EQ(Players().Combo(5)->GetValue().ToStdString(), "Wide Tester");
}

// The book moves in the status line are written in the notation chosen, at once.
TEST_F(KesDetailsTest, TheStatusLineFollowsANotationChange) {
    settings.m_nOpBk = 1;
    ASSERT_TRUE(OpenFrame(wxSize(1024, 740), wxString(), wxPoint(0, 0)));
    wxStatusBar *status = frame->GetStatusBar();
    ASSERT_TRUE(PumpUntil([&] { return status->GetStatusText().Contains("Opening book"); }, 5000))
        << status->GetStatusText();
    ASSERT_TRUE(status->GetStatusText().Contains("C2.5;")) << status->GetStatusText();
    frame->RunCommand(ID_NOTATION_COMPUTER);
    EXPECT_TRUE(status->GetStatusText().Contains("Ch2e2;")) << status->GetStatusText();
    EXPECT_FALSE(status->GetStatusText().Contains("C2.5;")) << status->GetStatusText();
    frame->RunCommand(ID_NOTATION_STANDARD);
    EXPECT_TRUE(status->GetStatusText().Contains("C2.5;")) << status->GetStatusText();
}

// Closing the print preview gives the focus back to the main window: F1 opens the help without a click.
TEST_F(KesDetailsTest, AfterThePrintPreviewF1Works) {
    ASSERT_TRUE(OpenFrame(wxSize(1024, 740), wxString(), wxPoint(0, 0)));
    frame->Raise();
    View().SetFocus();
    PumpFor(200);
    frame->RunCommand(ID_FILE_PRINT_PREVIEW);
    CRichEditPreviewFrame *preview = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CRichEditPreviewFrame *>(window)) preview = found;
            return preview && preview->IsShownOnScreen();
        },
        5000));
    PumpFor(300);
    preview->Close();
    PumpFor(500);
    EXPECT_EQ(wxGetTopLevelParent(wxWindow::FindFocus()), frame);
    wxUIActionSimulator input;
    input.Char(WXK_F1);
    EXPECT_TRUE(PumpUntil([&] { return frame->HelpController() && frame->HelpController()->GetFrame(); }, 10000));
}

// The name boxes hold a name of two words whole, and the bar still fits a screen 1024 pixels wide.
TEST_F(KesDetailsTest, PlayerBarShowsANameOfTwoWordsWhole) {
    ASSERT_TRUE(OpenFrame(wxSize(1024, 740), wxString(), wxPoint(0, 0)));
    for (const int index : {1, 5}) {
        wxComboBox *combo = Players().Combo(index);
        const int needed = combo->GetSizeFromTextSize(combo->GetTextExtent("Wide Tester").x).x;
        EXPECT_GE(combo->GetSize().x, needed) << "combo " << index;
    }
    EXPECT_LE(Players().GetBestSize().x, 1024 - 16);
}

// The pointer over a link of the About box shows the hand, and only there.
TEST_F(KesDetailsTest, AboutBoxLinksShowTheHandUnderThePointer) {
    using Pointer = void *(*)(void *);
    using WindowAt = void *(*)(void *, int *, int *);
    const auto defaultDisplay = reinterpret_cast<void *(*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto defaultSeat = reinterpret_cast<Pointer>(dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    const auto seatPointer = reinterpret_cast<Pointer>(dlsym(RTLD_DEFAULT, "gdk_seat_get_pointer"));
    const auto windowAt = reinterpret_cast<WindowAt>(dlsym(RTLD_DEFAULT, "gdk_device_get_window_at_position"));
    const auto windowCursor = reinterpret_cast<Pointer>(dlsym(RTLD_DEFAULT, "gdk_window_get_cursor"));
    const auto windowParent = reinterpret_cast<Pointer>(dlsym(RTLD_DEFAULT, "gdk_window_get_parent"));
    const auto cursorType = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
    ASSERT_TRUE(defaultDisplay && defaultSeat && seatPointer && windowAt && windowCursor && windowParent && cursorType);
    // The cursor the server shows at the pointer: that of the innermost window under it that sets one.
    const auto cursorUnderPointer = [&]() -> int {
        void *device = seatPointer(defaultSeat(defaultDisplay()));
        int x = 0;
        int y = 0;
        for (void *window = windowAt(device, &x, &y); window; window = windowParent(window))
            if (void *cursor = windowCursor(window)) return cursorType(cursor);
        return -1;
    };
    const int hand = cursorType(wxCursor(wxCURSOR_HAND).GetCursor());
    ASSERT_TRUE(OpenFrame(wxSize(900, 700), wxString(), wxPoint(0, 0)));
    int links = 0;
    modal.AnswerDialogs([&](wxDialog &dialog) -> int {
        dialog.Show();
        dialog.Raise();
        PumpUntil([&] { return dialog.IsShownOnScreen(); }, 2000);
        PumpFor(150);
        wxUIActionSimulator input;
        for (wxWindow *child : dialog.GetChildren()) {
            auto *link = dynamic_cast<CLinkLabel *>(child);
            if (!link) continue;
            ++links;
            const wxRect rect = link->GetScreenRect();
            input.MouseMove(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
            EXPECT_TRUE(PumpUntil([&] { return cursorUnderPointer() == hand; }, 5000)) << link->GetLabel();
        }
        // Beside the links the dialog keeps its arrow: asked once the server has the pointer over OK.
        if (wxWindow *ok = dialog.FindWindow(wxID_OK)) {
            const wxPoint target = ok->GetScreenRect().GetPosition() + wxSize(3, 3);
            input.MouseMove(target);
            EXPECT_TRUE(PumpUntil([&] { return wxGetMousePosition() == target; }, 5000)) << "over OK";
            EXPECT_NE(cursorUnderPointer(), hand) << "over OK";
        }
        dialog.Hide();
        return wxID_OK;
    });
    frame->RunCommand(ID_APP_ABOUT);
    EXPECT_EQ(links, 2);
}

// OK with a half-typed date keeps the sheet open on its page and says why; the game's date is kept.
TEST_F(KesDetailsTest, AHalfTypedDateIsNotDroppedWithoutAWord) {
    ASSERT_TRUE(OpenFrame(wxSize(900, 700), wxString(), wxPoint(0, 0)));
    const PackedDate before = Game().header.date;
    bool stillOpen = false;
    bool driven = false;
    wxTheApp->CallAfter([&] {
        COptSheet *sheet = nullptr;
        PumpUntil(
            [&] {
                for (wxWindow *window : wxTopLevelWindows)
                    if (auto *found = dynamic_cast<COptSheet *>(window); found && found->IsModal()) sheet = found;
                return sheet != nullptr;
            },
            5000);
        if (!sheet) return;
        PumpFor(50);
        auto *date = dynamic_cast<CDateEdit *>(sheet->FindWindow(1029));
        if (!date) {
            sheet->EndModal(wxID_CANCEL);
            return;
        }
        sheet->GetBookCtrl()->SetSelection(PAGE_LEVEL);
        date->ChangeValue("31/0_/____");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(sheet->FindWindow(wxID_OK));
        sheet->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        PumpFor(50);
        stillOpen = sheet->IsModal();
        EXPECT_EQ(sheet->CurrentPage(), PAGE_PLAYERS);
        driven = true;
        if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
    });
    frame->RunCommand(ID_OPTION_PLAYERS);
    ASSERT_TRUE(driven);
    EXPECT_TRUE(stillOpen) << "OK closed the sheet and dropped the date";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().Find("31/0_/____"), wxNOT_FOUND) << messages.back();
    EXPECT_EQ(Game().header.date, before);
}

} // namespace
