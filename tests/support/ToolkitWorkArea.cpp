#include "tests/support/ToolkitWorkArea.h"

#include <dlfcn.h>

namespace {

wxRect shownArea;

struct GdkRectangleFields {
    int x;
    int y;
    int width;
    int height;
};

} // namespace

void guitest::SetToolkitWorkArea(const wxRect &area) {
    shownArea = area;
}

// The toolkit asks GDK for a screen's work area here (wxDisplay::GetClientArea): this definition in the test program
// comes before the library's, which it asks in turn while no area is set.
extern "C" __attribute__((visibility("default"))) void gdk_screen_get_monitor_workarea(void *screen, int monitor,
                                                                                       GdkRectangleFields *dest) {
    if (!shownArea.IsEmpty()) {
        *dest = {shownArea.x, shownArea.y, shownArea.width, shownArea.height};
        return;
    }
    using Call = void (*)(void *, int, GdkRectangleFields *);
    static const auto library = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "gdk_screen_get_monitor_workarea"));
    if (library) library(screen, monitor, dest);
}
