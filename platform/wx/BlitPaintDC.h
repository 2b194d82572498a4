#pragma once

#include <wx/dcbuffer.h>

namespace kes {

#ifdef __WXMSW__
// The back buffer of the windows that paint with BlitPaintDC: a device-independent bitmap, shared as the toolkit
// shares its own, grown to the largest window painted.
wxBitmap &SharedPaintBuffer(const wxSize &size);

// The paint DC of a window that blits many masked pictures (a board of pieces). On Windows it draws into a
// device-independent back buffer: blitting a masked picture into the toolkit's device-dependent buffer costs
// milliseconds a picture under Wine, so a whole board took most of a second to paint. Elsewhere it is the
// toolkit's own double-buffered paint DC.
class BlitPaintDC : public wxBufferedPaintDC {
public:
    explicit BlitPaintDC(wxWindow *window) : wxBufferedPaintDC(window, SharedPaintBuffer(window->GetClientSize())) {}
};
#else
using BlitPaintDC = wxAutoBufferedPaintDC;
#endif

} // namespace kes
