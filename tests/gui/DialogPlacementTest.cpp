// Modal dialogs on a small screen and where no window manager keeps them in front: every dialog Kes shows
// modally lies within the work area of a 1024 x 768 screen with its buttons, the toolkit's own choosers
// included; a question asked over the Game Edit dialog leaves that dialog in front of the main window, and its
// command chosen again brings the open one to the front.
#include "app/CommandIds.h"
#include "app/GameEditDlg.h"
#include "database/GameDatabase.h"
#include "platform/wx/MessageBox.h"
#include "platform/wx/ScreenFit.h"
#include "platform/MemoryProfile.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/ui/ViewerCommands.h"
#include "viewers/ui/ViewerFrame.h"
#include "viewers/yaxo/YaxoFrame.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using guitest::PumpFor;
using guitest::PumpUntil;

const wxRect SMALL_SCREEN(0, 0, 1024, 768);

// The toolkit's windows, asked through the toolkit: its own dialogs have no window of the program.
struct Toolkit {
    using Get = void (*)(void *, int *, int *);
    Get getSize = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    Get getPosition = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_window_get_position"));
    void *(*listToplevels)() = reinterpret_cast<void *(*)()>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    void (*freeList)(void *) = reinterpret_cast<void (*)(void *)>(dlsym(RTLD_DEFAULT, "g_list_free"));
    int (*isVisible)(void *) = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    int (*isModal)(void *) = reinterpret_cast<int (*)(void *)>(dlsym(RTLD_DEFAULT, "gtk_window_get_modal"));
    void (*respond)(void *, int) = reinterpret_cast<void (*)(void *, int)>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    void *(*gdkWindow)(void *) = reinterpret_cast<void *(*)(void *)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    unsigned long (*xid)(void *) =
        reinterpret_cast<unsigned long (*)(void *)>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void *(*xdisplay)() = reinterpret_cast<void *(*)()>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));

    bool Ok() const {
        return getSize && getPosition && listToplevels && freeList && isVisible && isModal && respond && gdkWindow &&
               xid && xdisplay;
    }
    wxRect Rect(void *handle) const {
        wxRect rect;
        getPosition(handle, &rect.x, &rect.y);
        getSize(handle, &rect.width, &rect.height);
        return rect;
    }
    std::vector<void *> ShownModalWindows() const {
        struct Node {
            void *data;
            Node *next;
            Node *prev;
        };
        std::vector<void *> windows;
        void *list = listToplevels();
        for (auto *node = static_cast<Node *>(list); node; node = node->next)
            if (isVisible(node->data) && isModal(node->data)) windows.push_back(node->data);
        freeList(list);
        return windows;
    }
    // The X window of a toplevel; 0 when it has none yet.
    unsigned long XWindow(void *handle) const {
        void *window = handle ? gdkWindow(handle) : nullptr;
        return window ? xid(window) : 0;
    }
    // The place of the window in the stacking order of the screen, bottom 0; -1 when it is not there.
    int StackingIndex(void *handle) const {
        const unsigned long wanted = XWindow(handle);
        auto *display = static_cast<Display *>(xdisplay());
        if (!wanted || !display) return -1;
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return -1;
        int index = -1;
        for (unsigned int i = 0; i < count; ++i)
            if (children[i] == wanted) index = static_cast<int>(i);
        if (children) XFree(children);
        return index;
    }
};

const Toolkit &Gtk() {
    static const Toolkit toolkit;
    return toolkit;
}

// What a visit saw of one dialog.
struct Seen {
    std::string name;
    wxRect rect;
    std::vector<std::string> buttonsOff;
};

// A dialog inside a dialog: the button that opens it (a chooser of a file or folder, of a colour).
wxButton *NestedButton(wxWindow &window) {
    for (wxWindow *child : window.GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto *button = dynamic_cast<wxButton *>(child)) {
            const wxString label = button->GetLabel();
            if (label == "Browse" || label == "Browse..." || label == "Light Color") return button;
        }
        if (wxButton *inner = NestedButton(*child)) return inner;
    }
    return nullptr;
}

void CollectButtonsOff(wxWindow *window, const wxRect &area, std::vector<std::string> &off) {
    for (wxWindow *child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        if (auto *button = dynamic_cast<wxButton *>(child); button && button->IsShownOnScreen()) {
            const wxRect rect = button->GetScreenRect();
            if (!area.Contains(rect)) off.push_back(button->GetLabel().utf8_string());
        }
        CollectButtonsOff(child, area, off);
    }
}

// The program's innermost modal dialog: the one open through the one path, else any that runs modally.
wxDialog *ModalDialog() {
    if (wxDialog *dialog = kes::InnermostModalDialog()) return dialog;
    wxDialog *found = nullptr;
    for (wxWindow *window : wxTopLevelWindows)
        if (auto *dialog = dynamic_cast<wxDialog *>(window); dialog && dialog->IsModal() && dialog->IsShown())
            found = dialog;
    return found;
}

// Runs `open`, which shows dialogs modally, and looks at each dialog that shows while it runs: where it lies
// (asked of the toolkit), and its buttons; a dialog that opens another one inside it has it opened once.
// Every dialog is cancelled after it was seen.
std::vector<Seen> VisitDialogs(const std::function<void()> &open) {
    std::vector<Seen> seen;
    std::set<void *> looked;
    std::set<wxDialog *> nestedOpened;
    void *current = nullptr;
    int ticks = 0;
    int total = 0;
    bool pressPending = false;
    wxTimer player;
    player.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (++total > 1200) {
            // Give up without hanging: the test fails on the dialogs it missed.
            if (wxDialog *open = ModalDialog(); open && open->IsModal()) open->EndModal(wxID_CANCEL);
            return;
        }
        // The innermost window: one of the toolkit alone, else the program's innermost dialog.
        wxDialog *dialog = ModalDialog();
        void *handle = dialog && dialog->IsShown() ? dialog->GetHandle() : nullptr;
        for (void *window : Gtk().ShownModalWindows()) {
            bool program = false;
            for (wxWindow *top : wxTopLevelWindows)
                program = program || top->GetHandle() == window;
            if (!program) {
                handle = window;
                dialog = nullptr;
            }
        }
        if (!handle || pressPending) return;
        if (handle != current) {
            current = handle;
            ticks = 0;
        }
        // The fitting runs once the dialog shows.
        if (++ticks < 8) return;
        if (!looked.count(handle)) {
            looked.insert(handle);
            Seen visit;
            visit.name = dialog ? dialog->GetTitle().utf8_string() : "the toolkit's dialog";
            visit.rect = Gtk().Rect(handle);
            if (dialog) CollectButtonsOff(dialog, SMALL_SCREEN, visit.buttonsOff);
            seen.push_back(visit);
        }
        if (dialog && !nestedOpened.count(dialog)) {
            nestedOpened.insert(dialog);
            if (wxButton *button = NestedButton(*dialog)) {
                // Pressed after this tick: the dialog it opens runs a loop of its own.
                pressPending = true;
                button->CallAfter([button, &pressPending] {
                    pressPending = false;
                    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
                    event.SetEventObject(button);
                    button->GetEventHandler()->ProcessEvent(event);
                });
                return;
            }
        }
        if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
        else
            Gtk().respond(handle, -6); // cancel
        current = nullptr;
    });
    player.Start(25);
    open();
    player.Stop();
    PumpFor(50);
    return seen;
}

void ExpectOnTheSmallScreen(const std::string &name, const std::vector<Seen> &seen, size_t dialogs) {
    EXPECT_EQ(seen.size(), dialogs) << name;
    for (const Seen &visit : seen) {
        EXPECT_TRUE(SMALL_SCREEN.Contains(visit.rect))
            << name << ": \"" << visit.name << "\" at " << visit.rect.x << "," << visit.rect.y << " "
            << visit.rect.width << "x" << visit.rect.height;
        for (const std::string &button : visit.buttonsOff)
            ADD_FAILURE() << name << ": \"" << visit.name << "\" has its button \"" << button << "\" off the screen";
    }
}

class DialogPlacementTest : public guitest::KesFrameFixture {
protected:
    void SetUp() override {
        KesFrameFixture::SetUp();
        ASSERT_TRUE(Gtk().Ok());
        // The program's own dialogs show for real, through the one path.
        g_dialogHook = [](wxDialog &dialog) { return kes::ShowModalOnScreen(dialog); };
    }
    void TearDown() override {
        kes::g_workAreaHook = nullptr;
        KesFrameFixture::TearDown();
        for (const char *ext : {"1.gid", "2.gid", "3.gid"})
            if (!databaseStem.empty()) std::filesystem::remove(databaseStem + ext);
    }
    // An empty database, which the database commands work on.
    void MakeDatabase() {
        const std::string path = TempFile("fit.gdb");
        databaseStem = path.substr(0, path.size() - 4);
        CGameDatabase database;
        database.SetPath(path);
        database.Create();
        database.Close();
        Doc().SetDatabasePath(path);
    }

    std::string databaseStem;
};

TEST_F(DialogPlacementTest, EveryModalDialogLiesOnASmallScreenWithItsButtons) {
    kes::g_workAreaHook = [] { return SMALL_SCREEN; };
    ASSERT_TRUE(OpenFrame(SMALL_SCREEN.GetSize(), wxString(), SMALL_SCREEN.GetPosition()));
    MakeDatabase();
    const struct {
        const char *name;
        int command;
        size_t dialogs; // the dialog and those opened inside it
    } cases[] = {
        {"Open", ID_FILE_OPEN, 1},
        {"Save As", ID_FILE_SAVE_AS, 1},
        {"Append", ID_FILE_APPEND, 1},
        {"Page Setup", ID_FILE_PRINT_SETUP, 1},
        {"Option, with its colour chooser", ID_OPTIONS, 2},
        {"Analysis, with its file chooser", ID_COMPUTE_ANALYSIS, 2},
        {"Edit Text Game", ID_EDIT_TEXT_GAME, 1},
        {"About", ID_APP_ABOUT, 1},
        {"Database Select/New, with its chooser", ID_DB_SELECT, 2},
        {"Convert from, with the folder browser", ID_DB_CONVERT_FROM, 2},
        {"Convert to, with its file chooser", ID_DB_CONVERT_TO, 2},
        {"Merge, with its chooser", ID_DB_MERGE, 2},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(frame->IsCommandEnabled(c.command)) << c.name;
        ExpectOnTheSmallScreen(c.name, VisitDialogs([&] { frame->RunCommand(c.command); }), c.dialogs);
    }
}

// The viewers' dialogs take the same path: Lumo's choice of a database with its chooser, Yaxo's criteria and
// their About boxes.
TEST_F(DialogPlacementTest, TheViewersDialogsLieOnASmallScreen) {
    kes::g_workAreaHook = [] { return SMALL_SCREEN; };
    viewers::g_messageBoxHook = [](const wxString &, const wxString &, long) { return wxOK; };
    kes::MemoryProfile lumoProfile;
    auto *lumo = new CLumoFrame(lumoProfile, "");
    auto *yaxo = new CYaxoFrame;
    for (wxFrame *viewer : {static_cast<wxFrame *>(lumo), static_cast<wxFrame *>(yaxo)}) {
        viewer->SetSize(SMALL_SCREEN);
        viewer->Show();
    }
    lumo->Doc().OnNewDocument();
    yaxo->Doc().OnNewDocument();
    PumpFor(100);
    const auto command = [](wxFrame *viewer, int id) {
        return [viewer, id] {
            wxCommandEvent event(wxEVT_MENU, id);
            viewer->GetEventHandler()->ProcessEvent(event);
        };
    };
    const struct {
        const char *name;
        std::function<void()> open;
        size_t dialogs;
    } cases[] = {
        {"Lumo: Select database, with its chooser", command(lumo, viewers::ID_SELECT_DATABASE), 2},
        {"Lumo: About", command(lumo, wxID_ABOUT), 1},
        {"Yaxo: Criteria", command(yaxo, viewers::ID_CRITERIA), 1},
        {"Yaxo: About", command(yaxo, wxID_ABOUT), 1},
    };
    for (const auto &c : cases)
        ExpectOnTheSmallScreen(c.name, VisitDialogs(c.open), c.dialogs);
    lumo->Close(true);
    yaxo->Destroy();
    wxTheApp->ProcessIdle();
    PumpFor(50);
    viewers::g_messageBoxHook = nullptr;
}

// Without a window manager, nothing but the program changes the order of its windows.
TEST_F(DialogPlacementTest, AQuestionOverGameEditLeavesItInFrontAndItsCommandBringsItBack) {
    ASSERT_TRUE(OpenFrame(wxSize(900, 700), wxString(), wxPoint(0, 0)));
    bool driven = false;
    bool secondOpened = false;
    int frameAfterQuestion = -1;
    int dialogAfterQuestion = -1;
    int frameAfterCommand = -1;
    int dialogAfterCommand = -1;
    wxTheApp->CallAfter([&] {
        CGameEditDlg *dialog = nullptr;
        PumpUntil([&] {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CGameEditDlg *>(window); found && found->IsShown()) dialog = found;
            return dialog != nullptr;
        }, 5000);
        if (!dialog) return;
        PumpFor(100);
        // A text with an illegal move: the real question box asks whether to go on, and is answered OK.
        dialog->SetGameText("FORMAT\tWXF\nSTART{\n1. C2.5 P1+5\n}END\n");
        const auto previousHook = g_messageBoxHook;
        g_messageBoxHook = nullptr;
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            for (void *window : Gtk().ShownModalWindows())
                if (window != dialog->GetHandle()) Gtk().respond(window, -5); // OK
        });
        answer.Start(50);
        wxCommandEvent update(wxEVT_BUTTON, CGameEditDlg::IDC_UPDATE_GAME);
        update.SetEventObject(dialog->FindWindow(CGameEditDlg::IDC_UPDATE_GAME));
        dialog->GetEventHandler()->ProcessEvent(update);
        answer.Stop();
        g_messageBoxHook = previousHook;
        PumpFor(100);
        frameAfterQuestion = Gtk().StackingIndex(frame->GetHandle());
        dialogAfterQuestion = Gtk().StackingIndex(dialog->GetHandle());
        // The main window comes over the dialog; its command again brings the open dialog back, and opens no
        // second one (one that opens is closed at once).
        frame->Raise();
        PumpFor(50);
        wxTimer second;
        second.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            for (wxWindow *window : wxTopLevelWindows)
                if (auto *found = dynamic_cast<CGameEditDlg *>(window); found && found != dialog && found->IsModal()) {
                    secondOpened = true;
                    found->EndModal(wxID_CANCEL);
                }
        });
        second.Start(50);
        frame->RunCommand(ID_EDIT_TEXT_GAME);
        second.Stop();
        PumpFor(100);
        frameAfterCommand = Gtk().StackingIndex(frame->GetHandle());
        dialogAfterCommand = Gtk().StackingIndex(dialog->GetHandle());
        driven = true;
        dialog->EndModal(wxID_CANCEL);
    });
    frame->RunCommand(ID_EDIT_TEXT_GAME);
    ASSERT_TRUE(driven);
    ASSERT_GE(frameAfterQuestion, 0);
    EXPECT_GT(dialogAfterQuestion, frameAfterQuestion) << "the question left Game Edit behind the main window";
    EXPECT_GT(dialogAfterCommand, frameAfterCommand) << "Edit Text Game did not bring the open dialog back";
    EXPECT_FALSE(secondOpened) << "a second Game Edit opened";
}

} // namespace
