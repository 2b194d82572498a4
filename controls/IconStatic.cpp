/*
 * A text static that paints through its own handler. It draws a solid colour or texture background
 * with an optional bevel, then either an icon from an "ICON" resource, centred vertically just
 * after the bevel, or the inherited text inside the bevel. Create replaces the inherited paint
 * handler and sets white text without a shadow.
 */
#include "controls/IconStatic.h"

#include "draw/DrawRoutines.h"
#include "draw/PictureBundle.h"
#include "draw/ResPicture.h"

#include <wx/dcbuffer.h>

#include <string>

namespace {

int g_nextStaticId = 123;

} // namespace

bool CIconStatic::Create(wxWindow *parent, int id) {
    // Each id below 1 takes the counter's next value, so such statics get distinct ids.
    if (id < 1) id = g_nextStaticId++;
    if (!CTextStatic::Create(parent, id)) return false;
    shadow = false;
    textColour = 0xFFFFFF;
    // Only OnIconPaint paints, so the inherited handler must not draw first.
    Unbind(wxEVT_PAINT, &CIconStatic::OnPaint, this);
    Bind(wxEVT_PAINT, &CIconStatic::OnIconPaint, this);
    return true;
}

void CIconStatic::SetBackgroundRef(uint32_t colour) {
    backgroundColour = colour;
    Refresh(false);
}

bool CIconStatic::SetIcon(int resourceId) {
    const std::string name = std::to_string(resourceId);
    CResPicture picture;
    if (!picture.Load(name, "ICON")) return false;
    // The icon's other sizes serve the display scales; a picture without them is scaled by the toolkit.
    icon = PictureBundle("ICON", name, picture.Image().GetWidth());
    // Without other sizes, the single loaded image serves every scale.
    if (!icon.IsOk()) icon = wxBitmapBundle(wxBitmap(picture.Image()));
    iconId = resourceId;
    iconShown = icon.IsOk();
    Refresh(false);
    return iconShown;
}

void CIconStatic::PaintBackground(wxDC &dc, const wxRect &rect) {
    if (backgroundKind != 0) {
        // A bevel of 0 still passes 1 to TileTexture.
        TileTexture(dc, rect, bevel > 0 ? bevel : 1, true, backgroundKind);
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColourFromRef(backgroundColour)));
    dc.DrawRectangle(rect);
    if (bevel > 0) DrawBevel(dc, rect, bevel, true);
}

void CIconStatic::OnIconPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    PaintBackground(dc, rect);
    if (iconShown && icon.IsOk()) {
        const wxBitmap bitmap = icon.GetBitmapFor(this);
        const int height = static_cast<int>(bitmap.GetLogicalHeight());
        // Example: a client height of 40 and an icon height of 32 give y = 4. An icon taller than
        // the window starts at 0.
        const int y = rect.height > height ? (rect.height - height) / 2 : 0;
        dc.DrawBitmap(bitmap, bevel + 2, y, true);
        return;
    }
    wxRect inner = rect;
    // Wrapped text gets 2 more pixels of margin on each side.
    inner.Deflate(bevel + (wrap ? 2 : 0));
    PaintText(dc, inner);
}
