#include "platform/wx/OpenMenus.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <utility>
#include <vector>

#ifdef __WXGTK__
#include "platform/wx/GtkCalls.h"
#elif defined(__WXMSW__)
#include "platform/WindowsApi.h"
#endif

namespace kes {

#ifdef __WXGTK__
namespace {

bool CanAskMenus(const gtk::Calls &gtk) {
    return gtk.windowListToplevels && gtk.listFree && gtk.widgetGetVisible && gtk.binGetChild && gtk.menuGetType &&
           gtk.menuShellGetType && gtk.typeCheckInstanceIsA && gtk.menuGetAttachWidget && gtk.widgetGetParent &&
           gtk.menuShellCancel;
}

bool IsA(const gtk::Calls &gtk, void *widget, gtk::Type type) {
    return widget && gtk.typeCheckInstanceIsA(widget, type);
}

// The shown menus: each menu, the menu bar's and popup menus alike, shows in a window of its own.
std::vector<void *> ShownMenus(const gtk::Calls &gtk) {
    std::vector<void *> menus;
    gtk::ListNode *windows = gtk.windowListToplevels();
    for (gtk::ListNode *node = windows; node; node = node->next) {
        if (!gtk.widgetGetVisible(node->data)) continue;
        void *child = gtk.binGetChild(node->data);
        if (IsA(gtk, child, gtk.menuGetType()) && gtk.widgetGetVisible(child)) menus.push_back(child);
    }
    gtk.listFree(windows);
    return menus;
}

// The outermost shell of a menu: up through the items that open it, to the menu bar or the popup menu.
void *OutermostShell(const gtk::Calls &gtk, void *menu) {
    void *shell = menu;
    while (IsA(gtk, shell, gtk.menuGetType())) {
        void *item = gtk.menuGetAttachWidget(shell);
        void *up = item ? gtk.widgetGetParent(item) : nullptr;
        if (!IsA(gtk, up, gtk.menuShellGetType())) break;
        shell = up;
    }
    return shell;
}

} // namespace

bool IsMenuOpen() {
    const gtk::Calls &gtk = gtk::Toolkit();
    return CanAskMenus(gtk) && !ShownMenus(gtk).empty();
}

void CloseMenus() {
    const gtk::Calls &gtk = gtk::Toolkit();
    if (!CanAskMenus(gtk)) return;
    // Closing the outermost shell closes the menus it opened; a popup menu over the bar's is another.
    for (int tries = 0; tries < 8; ++tries) {
        const std::vector<void *> menus = ShownMenus(gtk);
        if (menus.empty()) return;
        gtk.menuShellCancel(OutermostShell(gtk, menus.front()));
    }
}

#elif defined(__WXMSW__)

bool IsMenuOpen() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) &&
           (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
}

void CloseMenus() {
    EndMenu();
}

#else

bool IsMenuOpen() {
    return false;
}

void CloseMenus() {}

#endif

namespace {

// Looks until the menus have closed, then shows. A timer, not a posted call: on Windows the menus' loop runs
// below the one that asks and ends only when it runs again, and it handles posted calls itself, so one posted
// again at once would come back before it ends.
class MenuWait : public wxTimer {
public:
    MenuWait(wxWindow &owner, std::function<void()> show) : owner(&owner), show(std::move(show)) {}

    void Notify() override {
        if (owner && IsMenuOpen() && ++ticks < MAX_TICKS) {
            CloseMenus();
            StartOnce(INTERVAL_MS);
            return;
        }
        // Shown after this call: the dialog runs a loop of its own, in which this timer is deleted.
        if (owner) owner->CallAfter(std::move(show));
        wxTheApp->ScheduleForDestruction(this);
    }

    static constexpr int INTERVAL_MS = 10;

private:
    // A menu that does not close within a second does not hold the dialog back longer.
    static constexpr int MAX_TICKS = 100;
    wxWeakRef<wxWindow> owner;
    std::function<void()> show;
    int ticks = 0;
};

} // namespace

void ShowWhenMenusClosed(wxWindow &owner, std::function<void()> show) {
    if (!IsMenuOpen()) {
        show();
        return;
    }
    CloseMenus();
    (new MenuWait(owner, std::move(show)))->StartOnce(MenuWait::INTERVAL_MS);
}

} // namespace kes
