#pragma once

// Screenshots of the GUI tests: build/gui-artefacts/<name>, drawn by the toolkit from the window itself (GTK's
// widget drawing), so windows of parallel tests cannot cover them; elsewhere the screen under the window.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>

namespace guitest {

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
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

inline bool DrawWindowToPng(wxWindow *window, const std::string &path) {
#ifdef __WXGTK3__
    using SurfaceCreate = void *(*)(int, int, int);
    using Create = void *(*)(void *);
    using Draw = void (*)(void *, void *);
    using WritePng = int (*)(void *, const char *);
    using Destroy = void (*)(void *);
    auto surfaceCreate = reinterpret_cast<SurfaceCreate>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_create"));
    auto draw = reinterpret_cast<Draw>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    auto writePng = reinterpret_cast<WritePng>(dlsym(RTLD_DEFAULT, "cairo_surface_write_to_png"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    auto surfaceDestroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    if (!surfaceCreate || !create || !draw || !writePng || !destroy || !surfaceDestroy) return false;
    const wxSize size = window->GetSize();
    void *surface = surfaceCreate(0 /* ARGB32 */, size.x, size.y);
    void *cr = create(surface);
    draw(window->GetHandle(), cr);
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

inline void SaveScreenshot(wxWindow *window, const std::string &name) {
    window->Refresh();
    window->Update();
    PumpFor(300);
    const std::string path = ArtefactPath(name);
    if (DrawWindowToPng(window, path)) return;
    const wxRect rect = window->GetScreenRect();
    wxScreenDC screen;
    wxBitmap shot(rect.GetSize());
    wxMemoryDC dc(shot);
    dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    dc.SelectObject(wxNullBitmap);
    shot.SaveFile(path, wxBITMAP_TYPE_PNG);
}

} // namespace guitest
