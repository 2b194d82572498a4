#pragma once

// The order in which the X server stacks the programs' windows: which of two top-level windows the other
// covers where they overlap. Read from the server, so it holds with a window manager (whose frames are the
// root's children then) and without one.
#include <wx/toplevel.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace guitest {

// The window's X id (GTK's window of its widget); 0 where it cannot be had.
inline unsigned long XWindowOf(wxWindow *window) {
#ifdef __WXGTK__
    using GetWindow = void *(*)(void *);
    using GetXid = unsigned long (*)(void *);
    const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid || !window || !window->GetHandle()) return 0;
    void *gdkWindow = getWindow(window->GetHandle());
    return gdkWindow ? getXid(gdkWindow) : 0;
#else
    (void)window;
    return 0;
#endif
}

// 1 when `upper` is stacked above `lower`, 0 when below, -1 when the server cannot tell.
inline int IsStackedAbove(wxWindow *upper, wxWindow *lower) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const Window root = DefaultRootWindow(display);
    // The root's child that holds the window (a window manager's frame, or the window itself).
    const auto topOf = [&](Window window) -> Window {
        while (window) {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root) return window;
            window = parent;
        }
        return 0;
    };
    int answer = -1;
    const Window a = topOf(XWindowOf(upper));
    const Window b = topOf(XWindowOf(lower));
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (a && b && a != b && XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        // Bottom first.
        const std::vector<Window> order(children, children + count);
        const auto at = [&](Window window) { return std::find(order.begin(), order.end(), window) - order.begin(); };
        answer = at(a) > at(b) ? 1 : 0;
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return answer;
}

} // namespace guitest
