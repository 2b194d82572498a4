#include "platform/wx/ScreenFit.h"

#include "platform/wx/GtkCalls.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/timer.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace kes {

namespace {

// Dialogs open through ShowModalOnScreen, the innermost last.
std::vector<wxDialog *> openDialogs;

wxRect WorkAreaAt(const wxPoint &point) {
    const int display = wxDisplay::GetFromPoint(point);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

#ifdef __WXGTK__
// The toolkit's own calls: the windows fitted here are partly the toolkit's alone.
bool CanFit(const gtk::Calls &gtk) {
    return gtk.windowGetSize && gtk.windowGetPosition && gtk.windowResize && gtk.windowMove;
}
bool CanList(const gtk::Calls &gtk) {
    return gtk.windowListToplevels && gtk.listFree && gtk.widgetGetVisible && gtk.windowGetModal &&
           gtk.widgetGetWindow && gtk.gdkWindowRaise;
}

// A window that only the toolkit sizes never grows past the area: the file chooser takes a size of its own as it
// first shows (and again when its style changes), which can be larger than a small screen, and that is then
// held back by the toolkit itself, not left to a later fit that the busy first show can delay.
void CapToolkitWindow(void *handle, const wxSize &area) {
    const gtk::Calls &gtk = gtk::Toolkit();
    if (!handle || !gtk.windowSetGeometryHints) return;
    gtk::Geometry geometry{};
    geometry.maxWidth = area.x;
    geometry.maxHeight = area.y;
    gtk.windowSetGeometryHints(handle, nullptr, &geometry, gtk::HINT_MAX_SIZE);
}

// `cap`: a window of the toolkit alone, also held within the area from now on.
void FitToolkitWindow(void *handle, bool cap = false) {
    const gtk::Calls &gtk = gtk::Toolkit();
    if (!handle || !CanFit(gtk)) return;
    wxRect rect;
    gtk.windowGetPosition(handle, &rect.x, &rect.y);
    gtk.windowGetSize(handle, &rect.width, &rect.height);
    const wxRect area = WorkAreaAt(rect.GetPosition() + rect.GetSize() / 2);
    if (cap) CapToolkitWindow(handle, area.GetSize());
    if (area.Contains(rect)) return;
    rect = RectWithinArea(rect, area);
    gtk.windowResize(handle, rect.width, rect.height);
    gtk.windowMove(handle, rect.x, rect.y);
}

// The shown modal windows of the toolkit.
std::vector<void *> ShownModalToolkitWindows() {
    const gtk::Calls &gtk = gtk::Toolkit();
    std::vector<void *> windows;
    if (!CanList(gtk)) return windows;
    gtk::ListNode *list = gtk.windowListToplevels();
    for (gtk::ListNode *node = list; node; node = node->next)
        if (gtk.widgetGetVisible(node->data) && gtk.windowGetModal(node->data)) windows.push_back(node->data);
    gtk.listFree(list);
    return windows;
}

// Fits and raises the shown modal windows of the toolkit that are not among `before`; answers whether there
// was one.
bool FitNewToolkitModalWindows(const std::vector<void *> &before) {
    const gtk::Calls &gtk = gtk::Toolkit();
    bool found = false;
    for (void *handle : ShownModalToolkitWindows()) {
        if (std::find(before.begin(), before.end(), handle) != before.end()) continue;
        FitToolkitWindow(handle, true);
        if (void *window = gtk.widgetGetWindow(handle)) gtk.gdkWindowRaise(window);
        found = true;
    }
    return found;
}
#endif

} // namespace

wxRect FirstScreenWorkArea() {
    return wxDisplay(0u).GetClientArea();
}

wxRect RectWithinArea(wxRect rect, const wxRect &area) {
    rect.SetSize(SizeWithinArea(rect.GetSize(), area.GetSize()));
    rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
    return rect;
}

wxRect SavedRectOnArea(const wxRect &saved, const wxRect &area) {
    if (saved.width <= area.width && saved.height <= area.height) return saved;
    return RectWithinArea(saved, area);
}

bool WindowManagerMaximises() {
#ifdef __WXGTK__
    // Asked of the toolkit's X11 back end: a window manager that maximises says so on the root window. Any other
    // back end manages every window itself.
    const gtk::Calls &gtk = gtk::Toolkit();
    void *screen = gtk.gdkScreenGetDefault ? gtk.gdkScreenGetDefault() : nullptr;
    const auto supports = gtk.gdkX11ScreenSupportsNetWmHint;
    const auto atom = gtk.gdkAtomInternStaticString;
    if (!screen || !gtk.gdkX11ScreenGetType || !gtk.typeCheckInstanceIsA || !atom || !supports) return true;
    if (!gtk.typeCheckInstanceIsA(screen, gtk.gdkX11ScreenGetType())) return true;
    return supports(screen, atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           supports(screen, atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
#else
    return true;
#endif
}

void FitShownWindowToScreen(wxWindow &window) {
#ifdef __WXGTK__
    // Asked and moved through the toolkit, which alone knows the size it gave the window.
    FitToolkitWindow(window.GetHandle());
#else
    const wxRect area = WorkAreaAt(window.GetScreenRect().GetPosition());
    const wxRect rect = window.GetScreenRect();
    if (!area.Contains(rect)) window.SetSize(RectWithinArea(rect, area));
#endif
}

int ShowModalOnScreen(wxDialog &dialog) {
    // Its command chosen again while it is open (the main window can come over it where no window manager keeps
    // it in front): the open one comes to the front, and no second one opens.
    for (wxDialog *open : openDialogs)
        if (typeid(*open) == typeid(dialog)) {
            RaiseOpenDialogs();
            return wxID_CANCEL;
        }
#ifdef __WXGTK__
    // The toolkit's own dialogs (its file, folder and colour choosers) are no top-level windows of the program,
    // whose size hints it would keep: these are held within the screen before they first show.
    if (!wxTopLevelWindows.Find(&dialog)) {
        const wxWindow *parent = dialog.GetParent();
        const wxRect around = parent ? parent->GetScreenRect() : wxRect();
        CapToolkitWindow(dialog.GetHandle(), WorkAreaAt(around.GetPosition() + around.GetSize() / 2).GetSize());
    }
#endif
    // Within the screen (the toolkit's file chooser can be larger than a small one), and above the main window,
    // also where the window manager put the main window over a dialog shown as the program started.
    dialog.CallAfter([&dialog] {
        FitShownWindowToScreen(dialog);
        dialog.Raise();
    });
    openDialogs.push_back(&dialog);
    const int result = dialog.ShowModal();
    openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), &dialog), openDialogs.end());
    return result;
}

int RunToolkitModalOnScreen(const std::function<int()> &run) {
#ifdef __WXGTK__
    // The toolkit's dialog has no window of the program: it is looked for until it shows.
    const std::vector<void *> before = ShownModalToolkitWindows();
    wxTimer look;
    int tries = 0;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (FitNewToolkitModalWindows(before) || ++tries > 100) look.Stop();
    });
    look.Start(20);
    const int result = run();
    look.Stop();
    return result;
#else
    return run();
#endif
}

wxDialog *InnermostModalDialog() {
    return openDialogs.empty() ? nullptr : openDialogs.back();
}

bool RaiseOpenDialogs() {
    for (wxDialog *dialog : openDialogs)
        dialog->Raise();
    return !openDialogs.empty();
}

} // namespace kes
