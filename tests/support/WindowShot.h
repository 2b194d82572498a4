#pragma once

// A window drawn into a PNG by the toolkit itself (GTK's widget drawing, reached at run time), so windows of
// other tests on the shared display cannot cover it and a window not yet repainted on the screen still shows
// its state; elsewhere the screen under the window.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/window.h>

#include <string>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

inline std::string GuiArtefactPath(const std::string &name) {
    const std::string folder = std::string(KES_PROGRAM_DIR) + "/../gui-artefacts";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder + "/" + name;
}

inline bool SaveWindowShot(wxWindow *window, const std::string &name) {
    const std::string path = GuiArtefactPath(name);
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
    if (surfaceCreate && create && draw && writePng && destroy && surfaceDestroy) {
        const wxSize size = window->GetSize();
        void *surface = surfaceCreate(0 /* ARGB32 */, size.x, size.y);
        void *cr = create(surface);
        draw(window->GetHandle(), cr);
        destroy(cr);
        const bool written = writePng(surface, path.c_str()) == 0;
        surfaceDestroy(surface);
        return written;
    }
#endif
    wxScreenDC screen;
    const wxRect rect = window->GetScreenRect();
    wxBitmap shot(rect.GetSize());
    {
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return shot.SaveFile(path, wxBITMAP_TYPE_PNG);
}
