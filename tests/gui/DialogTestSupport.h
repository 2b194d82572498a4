#pragma once

// Helpers of the dialog tests: pumping events, pressing buttons and screenshots of windows.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <string>

namespace dialog_test {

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

// A click on a button of the window, by id, as the user's click sends it.
inline void Press(wxWindow *window, int id) {
    wxWindow *button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline std::string ArtefactPath(const std::string &name) {
    const std::string folder = std::string(KES_PROGRAM_DIR) + "/../gui-artefacts";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder + "/" + name;
}

// A window drawn into a PNG by the toolkit itself (GTK's widget drawing, reached at run time), so windows of
// other tests on the shared display cannot cover it. False where that is not available.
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
    const int w = width(widget);
    const int h = height(widget);
    if (!widget || w <= 1 || h <= 1) return false;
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

// The window as it shows itself, saved under build/gui-artefacts/.
inline void Screenshot(wxWindow *window, const std::string &name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    PumpUntil([window] { return window->IsShownOnScreen(); }, 2000);
    window->Refresh();
    window->Update();
    PumpFor(300);
    if (DrawWindowToPng(window, ArtefactPath(name))) return;
    // Elsewhere: the window's own area of the display.
    const wxSize size = window->GetSize();
    wxBitmap bitmap(size);
    {
        wxWindowDC source(window);
        wxMemoryDC dc(bitmap);
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    bitmap.ConvertToImage().SaveFile(ArtefactPath(name), wxBITMAP_TYPE_PNG);
}

} // namespace dialog_test

