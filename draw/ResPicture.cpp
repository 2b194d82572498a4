/*
 * Holds a picture decoded from embedded resource bytes, with the wxImage and a bitmap cached at
 * the size for the last DC drawn on. Load reads the size and then the bytes through
 * LoadResourceData, and decodes them with any registered wx handler. GetSize scales the image by
 * the DC's vertical PPI relative to the screen, and Draw blits the top-left part of that scaled
 * bitmap.
 */
#include "draw/ResPicture.h"

#include "draw/DrawRoutines.h"

#include <wx/dcscreen.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <vector>

namespace {

void EnsureImageHandlers() {
    // A registered PNG handler is taken as the sign that all handlers are already registered.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
}

// Device pixels per picture pixel: 1 on the screen and memory bitmaps, more on a printer.
double DeviceScale(const wxDC &dc) {
    const wxSize device = dc.GetPPI();
    const wxSize screen = wxScreenDC().GetPPI();
    // For example, a 600 PPI printer against a 96 PPI screen gives 6.25. The vertical PPI alone
    // sets the scale for both axes.
    if (device.y <= 0 || screen.y <= 0 || device.y == screen.y) return 1.0;
    return static_cast<double>(device.y) / screen.y;
}

} // namespace

int CResPicture::Load(std::string_view name, std::string_view type) {
    // Releasing first means a failed load leaves no picture and no stale bitmap.
    Release();
    std::size_t size = 0;
    if (!LoadResourceData(name, type, nullptr, size) || size == 0) return 0;
    std::vector<unsigned char> bytes(size);
    if (!LoadResourceData(name, type, bytes.data(), size)) return 0;
    EnsureImageHandlers();
    wxLogNull quiet; // a broken picture answers 0 without a message box
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    if (!loaded.LoadFile(stream, wxBITMAP_TYPE_ANY) || loaded.GetWidth() <= 0 || loaded.GetHeight() <= 0) return 0;
    image = loaded;
    return 1;
}

wxSize CResPicture::GetSize(const wxDC &dc) const {
    if (!image.IsOk()) return wxSize(0, 0);
    const double scale = DeviceScale(dc);
    return wxSize(static_cast<int>(image.GetWidth() * scale), static_cast<int>(image.GetHeight() * scale));
}

const wxBitmap &CResPicture::BitmapFor(const wxDC &dc) const {
    const wxSize size = GetSize(dc);
    // The bitmap is rebuilt only when the wanted size changes, so drawing alternately on the
    // screen and a printer rescales every time.
    if (!bitmap.IsOk() || bitmap.GetWidth() != size.x || bitmap.GetHeight() != size.y) {
        if (size.x == image.GetWidth() && size.y == image.GetHeight())
            bitmap = wxBitmap(image);
        else
            bitmap = wxBitmap(image.Scale(std::max(1, size.x), std::max(1, size.y), wxIMAGE_QUALITY_HIGH));
    }
    return bitmap;
}

bool CResPicture::Draw(wxDC &dc, int x, int y, int width, int height) const {
    if (!image.IsOk() || width <= 0 || height <= 0) return false;
    const wxBitmap &full = BitmapFor(dc);
    // The request is clipped to the bitmap, so asking for more than the picture holds draws only
    // what exists.
    const int w = std::min(width, full.GetWidth());
    const int h = std::min(height, full.GetHeight());
    if (w <= 0 || h <= 0) return false;
    if (w == full.GetWidth() && h == full.GetHeight())
        dc.DrawBitmap(full, x, y, false);
    else
        dc.DrawBitmap(full.GetSubBitmap(wxRect(0, 0, w, h)), x, y, false);
    return true;
}

void CResPicture::Release() {
    image = wxImage();
    bitmap = wxBitmap();
}
