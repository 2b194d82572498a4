#pragma once

// Helpers of the tests of modal dialogs: the toolkit's windows asked through the toolkit (where they lie, which
// are modal, their order on the screen), and a visit of every dialog that a command shows modally.
#include "platform/wx/ScreenFit.h"

#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dialogvisit {

using guitest::PumpFor;

inline const wxRect SMALL_SCREEN(0, 0, 1024, 768);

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
    unsigned long (*xid)(void *) = reinterpret_cast<unsigned long (*)(void *)>(dlsym(RTLD_DEFAULT,
                                                                                     "gdk_x11_window_get_xid"));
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

inline const Toolkit &Gtk() {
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
inline wxButton *NestedButton(wxWindow &window) {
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

inline void CollectButtonsOff(wxWindow *window, const wxRect &area, std::vector<std::string> &off) {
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
inline wxDialog *ModalDialog() {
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
inline std::vector<Seen> VisitDialogs(const std::function<void()> &open) {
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

inline void ExpectOnTheSmallScreen(const std::string &name, const std::vector<Seen> &seen, size_t dialogs) {
    EXPECT_EQ(seen.size(), dialogs) << name;
    for (const Seen &visit : seen) {
        EXPECT_TRUE(SMALL_SCREEN.Contains(visit.rect))
            << name << ": \"" << visit.name << "\" at " << visit.rect.x << "," << visit.rect.y << " "
            << visit.rect.width << "x" << visit.rect.height;
        for (const std::string &button : visit.buttonsOff)
            ADD_FAILURE() << name << ": \"" << visit.name << "\" has its button \"" << button << "\" off the screen";
    }
}

} // namespace dialogvisit
