#pragma once

// The toolkit's own calls that wxWidgets does not wrap, on GTK. The programs link the toolkit only through
// wxWidgets and do not use its headers: each call is looked up by name once, at its first use, and typed here
// once. A call the running toolkit lacks is null; a user checks the calls it needs before it makes any.
#ifdef __WXGTK__

#include <cstddef>

namespace kes::gtk {

// A type number of the toolkit's object system (GType).
using Type = std::size_t;

// A node of the toolkit's lists (GList).
struct ListNode {
    void *data;
    ListNode *next;
    ListNode *prev;
};

// A window's size hints (GdkGeometry), and the flag of the largest size among them.
struct Geometry {
    int minWidth, minHeight, maxWidth, maxHeight, baseWidth, baseHeight, widthInc, heightInc;
    double minAspect, maxAspect;
    int gravity;
};
constexpr int HINT_MAX_SIZE = 1 << 2;

// The calls, each under the toolkit's name of it without its prefix.
struct Calls {
    // Types, values, signals and lists.
    int (*typeCheckInstanceIsA)(void *instance, Type type) = nullptr;
    unsigned int (*signalLookup)(const char *name, Type type) = nullptr;
    unsigned long (*signalAddEmissionHook)(unsigned int signal, unsigned int detail, void *hook, void *data,
                                           void *destroy) = nullptr;
    unsigned long (*signalConnectData)(void *instance, const char *signal, void *handler, void *data, void *destroy,
                                       int flags) = nullptr;
    void *(*valueGetObject)(const void *value) = nullptr;
    void *(*valueGetBoxed)(const void *value) = nullptr;
    void (*listFree)(ListNode *list) = nullptr;

    // Widgets and menus.
    Type (*widgetGetType)() = nullptr;
    int (*widgetGetVisible)(void *widget) = nullptr;
    void *(*widgetGetWindow)(void *widget) = nullptr;
    void *(*widgetGetToplevel)(void *widget) = nullptr;
    void *(*widgetGetParent)(void *widget) = nullptr;
    void *(*binGetChild)(void *bin) = nullptr;
    Type (*menuGetType)() = nullptr;
    Type (*menuShellGetType)() = nullptr;
    void *(*menuGetAttachWidget)(void *menu) = nullptr;
    void (*menuShellCancel)(void *menuShell) = nullptr;

    // Top-level windows.
    ListNode *(*windowListToplevels)() = nullptr;
    int (*windowGetModal)(void *window) = nullptr;
    void (*windowGetSize)(void *window, int *width, int *height) = nullptr;
    void (*windowGetPosition)(void *window, int *x, int *y) = nullptr;
    void (*windowResize)(void *window, int width, int height) = nullptr;
    void (*windowMove)(void *window, int x, int y) = nullptr;
    void (*windowSetGeometryHints)(void *window, void *widget, Geometry *geometry, int hints) = nullptr;

    // The drawing layer below the widgets: its windows, events and screen.
    void (*gdkWindowRaise)(void *window) = nullptr;
    int (*gdkEventGetKeyval)(const void *event, unsigned int *keyval) = nullptr;
    int (*gdkEventGetState)(const void *event, unsigned int *state) = nullptr;
    void *(*gdkScreenGetDefault)() = nullptr;
    Type (*gdkX11ScreenGetType)() = nullptr;
    int (*gdkX11ScreenSupportsNetWmHint)(void *screen, void *property) = nullptr;
    void *(*gdkAtomInternStaticString)(const char *name) = nullptr;
};

// The calls of the running toolkit, looked up at the first use.
const Calls &Toolkit();

} // namespace kes::gtk

#endif
