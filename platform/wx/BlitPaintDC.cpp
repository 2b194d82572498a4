/*
 * Keeps one back buffer for every BlitPaintDC window on Windows.
 */
#include "platform/wx/BlitPaintDC.h"

#include <algorithm>

namespace kes {

#ifdef __WXMSW__
wxBitmap &SharedPaintBuffer(const wxSize &size) {
    static wxBitmap buffer;
    if (!buffer.IsOk() || buffer.GetWidth() < size.x || buffer.GetHeight() < size.y) {
        // The buffer only grows, to the larger of its old and requested size on each axis, and
        // never below 1 by 1.
        const int width = std::max({1, size.x, buffer.IsOk() ? buffer.GetWidth() : 0});
        const int height = std::max({1, size.y, buffer.IsOk() ? buffer.GetHeight() : 0});
        // An explicit depth of 24 makes a device-independent bitmap.
        buffer.Create(width, height, 24);
    }
    return buffer;
}
#endif

} // namespace kes
