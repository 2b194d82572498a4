/*
 * Drawing helpers over a wxDC: solid fills, bevels in system colours, tiled textures, point fonts,
 * colour conversion and lookup of embedded resource bytes. A texture index goes through
 * TextureName to a CTextureCache, which loads a CResPicture only when the wanted name changes.
 * TileTexture uses the window cache and falls back to a bevelled button face. LoadResourceData is
 * meant to be called twice: first without a buffer to learn the size, then with a buffer of that
 * size.
 */
#include "draw/DrawRoutines.h"

#include "draw/EmbeddedResources.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

namespace {

void FillSolid(wxDC &dc, int x, int y, int w, int h, const wxColour &colour) {
    // Empty or negative sizes draw nothing, so the rings of a very thin rectangle never paint
    // inverted areas.
    if (w <= 0 || h <= 0) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

// One ring on the rectangle: top and left sides in one colour, bottom and right in the other.
void DrawRing(wxDC &dc, const wxRect &r, const wxColour &topLeft, const wxColour &bottomRight) {
    // The top and left strips stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corners. For a 4 x 3 ring the top strip covers x 0..2 and the right strip
    // covers x 3, y 0..2.
    FillSolid(dc, r.x, r.y, r.width - 1, 1, topLeft);
    FillSolid(dc, r.x, r.y, 1, r.height - 1, topLeft);
    FillSolid(dc, r.x + r.width - 1, r.y, 1, r.height, bottomRight);
    FillSolid(dc, r.x, r.y + r.height - 1, r.width, 1, bottomRight);
}

} // namespace

const char *TextureName(int index) {
    if (index <= 0) return nullptr;
    // For example, index 3 gives TEXTURE_NAMES[2], and index 25 gives min(25, 10) - 1 = 9, the
    // last name.
    return TEXTURE_NAMES[std::min<std::size_t>(static_cast<std::size_t>(index), TEXTURE_NAMES.size()) - 1];
}

wxColour ColourFromRef(std::uint32_t colour) {
    // The low byte is red, for example 0x789535 gives red 0x35, green 0x95 and blue 0x78.
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

wxFont SelectPointFont(wxDC &dc, wxFont &font, const wxString &face, int points, int *averageWidth, int *lineHeight) {
    font = wxFont(wxFontInfo(points).FaceName(face));
    if (!font.IsOk()) return wxNullFont;
    const wxFont previous = dc.GetFont();
    dc.SetFont(font);
    // Both pointers must be given; with only one, neither is written.
    if (averageWidth && lineHeight) {
        *averageWidth = dc.GetCharWidth();
        *lineHeight = dc.GetCharHeight() + 2;
    }
    // A DC with no valid font yields the normal GUI font, which RestorePointFont then selects.
    return previous.IsOk() ? previous : *wxNORMAL_FONT;
}

void RestorePointFont(wxDC &dc, wxFont &font, const wxFont &previous) {
    if (previous.IsOk()) dc.SetFont(previous);
    font = wxNullFont;
}

void DrawBevel(wxDC &dc, const wxRect &rect, int width, bool sunken) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    wxRect ring = rect;
    for (int i = 0; i < width && ring.width > 0 && ring.height > 0; ++i) {
        // The outer colours (dark shadow or face) are used only for the first ring of a bevel at
        // least two rings wide. A one-ring bevel uses shadow and highlight. Each pass deflates by
        // one pixel on every side and stops when the rectangle is used up.
        const bool outer = i == 0 && width >= 2;
        if (sunken)
            DrawRing(dc, ring, outer ? dark : shadow, outer ? face : highlight);
        else
            DrawRing(dc, ring, outer ? face : highlight, shadow);
        ring.Deflate(1);
    }
}

void FillBevel(wxDC &dc, const wxRect &rect, int width, const wxColour &colour, bool sunken) {
    FillSolid(dc, rect.x, rect.y, rect.width, rect.height, colour);
    DrawBevel(dc, rect, width, sunken);
}

void TilePicture(wxDC &dc, const wxRect &rect, const CResPicture &picture) {
    const wxSize tile = picture.GetSize(dc);
    if (tile.x <= 0 || tile.y <= 0) return;
    // The ends are exclusive, and min clips the last column and row. With a width of 100 and a
    // 64-pixel tile, tiles are drawn at x 0 (64 wide) and x 64 (36 wide).
    const int right = rect.GetRight() + 1;
    const int bottom = rect.GetBottom() + 1;
    for (int y = rect.y; y < bottom; y += tile.y)
        for (int x = rect.x; x < right; x += tile.x)
            picture.Draw(dc, x, y, std::min(tile.x, right - x), std::min(tile.y, bottom - y));
}

void TileTexture(wxDC &dc, const wxRect &rect, int bevelWidth, bool sunken, int textureIndex) {
    const CResPicture *picture = WindowTextureCache().Picture(textureIndex);
    if (!picture) {
        FillBevel(dc, rect, bevelWidth, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), sunken);
        return;
    }
    TilePicture(dc, rect, *picture);
}

bool LoadResourceData(std::string_view name, std::string_view type, void *buffer, std::size_t &size) {
    for (std::size_t i = 0; i < kes::EMBEDDED_RESOURCE_COUNT; ++i) {
        const kes::EmbeddedResource &res = kes::EMBEDDED_RESOURCES[i];
        if (name != res.name || type != res.type) continue;
        if (!buffer) {
            size = res.size;
            return true;
        }
        // The first entry that matches decides. A buffer that is too small leaves size unchanged
        // and answers false.
        if (size < res.size) return false;
        std::memcpy(buffer, res.data, res.size);
        size = res.size;
        return true;
    }
    return false;
}

const CResPicture *CTextureCache::Picture(int textureIndex) {
    const char *wanted = TextureName(textureIndex);
    return wanted ? PictureNamed(wanted) : nullptr;
}

const CResPicture *CTextureCache::PictureNamed(const char *wanted) {
    if (name != wanted) {
        // A texture that cannot be loaded keeps its name too, so it is not tried again at every paint.
        name = wanted;
        // Each attempt is counted, including one whose load fails.
        ++loads;
        usable = picture.Load(name, TEXTURE_TYPE) == 1;
    }
    return usable ? &picture : nullptr;
}

CTextureCache &WindowTextureCache() {
    // A function-local static is built on first use. Each function keeps its own cache, so window
    // and board textures do not replace each other.
    static CTextureCache cache;
    return cache;
}

CTextureCache &BoardTextureCache() {
    static CTextureCache cache;
    return cache;
}
