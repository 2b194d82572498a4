#include "platform/wx/CaptionClick.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <map>

#ifdef __WXGTK__
#include "platform/wx/GtkCalls.h"
#elif defined(__WXMSW__)
#include "platform/WindowsApi.h"
#endif

namespace kes {

#ifdef __WXGTK__
namespace {

// The leading fields of the toolkit's button event, as its header lays them out.
struct ButtonEvent {
    int type;
    void *window;
    signed char sendEvent;
    unsigned int time;
    double x;
    double y;
    double *axes;
    unsigned int state;
    unsigned int button;
    void *device;
    double xRoot;
    double yRoot;
};
constexpr int DOUBLE_BUTTON_PRESS = 5;
// The size of the toolkit's generic value (its type and two words of data).
constexpr std::size_t VALUE_SIZE = 24;

bool CanHook(const gtk::Calls &gtk) {
    return gtk.widgetGetType && gtk.signalLookup && gtk.signalAddEmissionHook && gtk.valueGetObject &&
           gtk.valueGetBoxed && gtk.widgetGetToplevel;
}

// The windows that listen, by the toolkit's handle.
std::map<void *, std::pair<wxTopLevelWindow *, std::function<void()>>> &Listeners() {
    static std::map<void *, std::pair<wxTopLevelWindow *, std::function<void()>>> listeners;
    return listeners;
}

// Sees every press of a button before any handler, also before the small frame's own one, which takes every
// press on its caption to start a move and ends the press there.
int OnButtonPress(void *, unsigned int count, const void *values, void *) {
    const gtk::Calls &gtk = gtk::Toolkit();
    if (count < 2) return 1;
    const auto *event =
        static_cast<const ButtonEvent *>(gtk.valueGetBoxed(static_cast<const char *>(values) + VALUE_SIZE));
    if (!event || event->type != DOUBLE_BUTTON_PRESS || event->button != 1) return 1;
    void *widget = gtk.valueGetObject(values);
    const auto found = Listeners().find(widget ? gtk.widgetGetToplevel(widget) : nullptr);
    if (found == Listeners().end()) return 1;
    const auto &[window, action] = found->second;
    if (event->yRoot >= window->ClientToScreen(wxPoint(0, 0)).y) return 1;
    // After the click: the action may destroy the window.
    std::function<void()> later = action;
    wxTheApp->CallAfter([later] { later(); });
    return 1;
}

bool InstallHook() {
    const gtk::Calls &gtk = gtk::Toolkit();
    if (!CanHook(gtk)) return false;
    const unsigned int signal = gtk.signalLookup("button-press-event", gtk.widgetGetType());
    return signal != 0 &&
           gtk.signalAddEmissionHook(signal, 0, reinterpret_cast<void *>(&OnButtonPress), nullptr, nullptr) != 0;
}

} // namespace
#endif

#ifdef __WXMSW__
namespace {

struct CaptionListener {
    wxTopLevelWindow *window;
    std::function<void()> action;
};
constexpr UINT_PTR CAPTION_SUBCLASS = 0x4B45;

LRESULT CALLBACK CaptionProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR data) {
    auto *listener = reinterpret_cast<CaptionListener *>(data);
    if (message == WM_NCLBUTTONDBLCLK && wParam == HTCAPTION) {
        std::function<void()> action = listener->action;
        listener->window->CallAfter([action] { action(); });
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, CaptionProcedure, id);
        delete listener;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace
#endif

void OnCaptionDoubleClick(wxTopLevelWindow &window, std::function<void()> action) {
#ifdef __WXGTK__
    static const bool installed = InstallHook();
    void *handle = window.GetHandle();
    if (!installed || !handle) return;
    Listeners()[handle] = {&window, std::move(action)};
    window.Bind(wxEVT_DESTROY, [handle, &window](wxWindowDestroyEvent &event) {
        event.Skip();
        if (event.GetEventObject() == &window) Listeners().erase(handle);
    });
#elif defined(__WXMSW__)
    // The system draws the caption and sends its double click to the window: a subclass of the window's own
    // procedure takes it (it would otherwise maximise the frame), and the action runs after the click.
    HWND handle = static_cast<HWND>(window.GetHandle());
    if (!handle) return;
    auto *listener = new CaptionListener{&window, std::move(action)};
    if (!SetWindowSubclass(handle, CaptionProcedure, CAPTION_SUBCLASS, reinterpret_cast<DWORD_PTR>(listener)))
        delete listener;
#else
    (void)window;
    (void)action;
#endif
}

} // namespace kes
