#pragma once

// Helpers of the GUI tests: pumping events while waiting, and screenshots into build/gui-artefacts/.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>

namespace guitest {

// Handles events until `done` holds; false when `timeoutMs` passed first.
inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

inline std::string ArtefactPath(const std::string &name) {
    const std::filesystem::path folder = std::filesystem::path(KES_PROGRAM_DIR).parent_path() / "gui-artefacts";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

inline void EnsurePngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

// The window drawn into a PNG by the toolkit itself (GTK's widget drawing, reached at run time), so windows of
// other tests on the shared display cannot cover it and a window not yet repainted on the screen still shows
// its state. False where that is not available.
inline bool DrawWindowToPng(wxWindow *window, const std::string &path) {
#ifdef __WXGTK3__
    using SurfaceCreate = void *(*)(int, int, int);
    using Create = void *(*)(void *);
    using Draw = void (*)(void *, void *);
    using Allocated = int (*)(void *);
    using WritePng = int (*)(void *, const char *);
    using Destroy = void (*)(void *);
    auto surfaceCreate = reinterpret_cast<SurfaceCreate>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_create"));
    auto draw = reinterpret_cast<Draw>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    auto width = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    auto height = reinterpret_cast<Allocated>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    auto writePng = reinterpret_cast<WritePng>(dlsym(RTLD_DEFAULT, "cairo_surface_write_to_png"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    auto surfaceDestroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    if (!surfaceCreate || !create || !draw || !width || !height || !writePng || !destroy || !surfaceDestroy)
        return false;
    void *widget = window->GetHandle();
    if (!widget) return false;
    const int w = width(widget);
    const int h = height(widget);
    if (w <= 1 || h <= 1) return false;
    void *surface = surfaceCreate(0 /* ARGB32 */, w, h);
    void *cr = create(surface);
    draw(widget, cr);
    destroy(cr);
    const bool written = writePng(surface, path.c_str()) == 0;
    surfaceDestroy(surface);
    return written;
#else
    (void)window;
    (void)path;
    return false;
#endif
}

// What the display shows in `rect` (screen coordinates), with every window over it, read from the X server
// each time (GTK's screen device context can hand back an older picture). False where that is not available.
inline bool ReadScreenToPng(const wxRect &rect, const std::string &path) {
    using RootWindow = void *(*)();
    using FromWindow = void *(*)(void *, int, int, int, int);
    using Save = int (*)(void *, const char *, const char *, void **, ...);
    using Unref = void (*)(void *);
    const auto root = reinterpret_cast<RootWindow>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    const auto fromWindow = reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    const auto save = reinterpret_cast<Save>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_save"));
    const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!root || !fromWindow || !save || !unref) return false;
    void *pixbuf = fromWindow(root(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf) return false;
    const bool written = save(pixbuf, path.c_str(), "png", nullptr, nullptr) != 0;
    unref(pixbuf);
    return written;
}

// The screen under the window through the toolkit's screen device context: the last resort.
inline bool BlitScreenToPng(const wxRect &rect, const std::string &path) {
    EnsurePngHandler();
    wxScreenDC screen;
    wxBitmap shot(rect.GetSize());
    {
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// The window as it shows itself, saved as build/gui-artefacts/<name>: drawn by the toolkit, elsewhere the
// screen under it.
inline bool SaveScreenshot(wxWindow *window, const std::string &name) {
    window->Refresh();
    window->Update();
    PumpFor(300);
    const std::string path = ArtefactPath(name);
    return DrawWindowToPng(window, path) || BlitScreenToPng(window->GetScreenRect(), path);
}

// What the display shows over the window's rectangle, floating panes and dialogs over it included.
inline bool SaveScreenArea(wxWindow *window, const std::string &name) {
    window->Refresh();
    window->Update();
    PumpFor(150);
    wxTheApp->ProcessIdle();
    PumpFor(150);
    const std::string path = ArtefactPath(name);
    const wxRect rect = window->GetScreenRect();
    return ReadScreenToPng(rect, path) || BlitScreenToPng(rect, path);
}

// The two above as checks of the test: a screenshot that could not be saved fails it.
inline void ExpectScreenshot(wxWindow *window, const std::string &name) {
    EXPECT_TRUE(SaveScreenshot(window, name)) << name;
}

inline void ExpectScreenArea(wxWindow *window, const std::string &name) {
    EXPECT_TRUE(SaveScreenArea(window, name)) << name;
}

} // namespace guitest
