#include "platform/wx/ScreenFit.h"

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace kes {

void FitShownWindowToScreen(wxWindow &window) {
#ifdef __WXGTK__
    // Asked and moved through the toolkit, which alone knows the size it gave the window.
    using Get = void (*)(void *, int *, int *);
    using Set = void (*)(void *, int, int);
    static const auto getSize = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_window_get_size"));
    static const auto getPosition = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "gtk_window_get_position"));
    static const auto resize = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "gtk_window_resize"));
    static const auto move = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
    void *handle = window.GetHandle();
    if (!handle || !getSize || !getPosition || !resize || !move) return;
    const int display = wxDisplay::GetFromWindow(&window);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxRect rect;
    getPosition(handle, &rect.x, &rect.y);
    getSize(handle, &rect.width, &rect.height);
    if (area.Contains(rect)) return;
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    resize(handle, rect.width, rect.height);
    move(handle, std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width),
         std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height));
#else
    (void)window;
#endif
}

} // namespace kes
