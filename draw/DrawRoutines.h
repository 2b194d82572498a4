#pragma once

#include "draw/ResPicture.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The ten board textures, for texture index 1 to 10 (index 0 is no texture; an index above 10 counts as 10).
constexpr std::array<const char *, 10> TEXTURE_NAMES = {
    "JPG_WOOD1", "JPG_WOOD4", "JPG_WOOD11", "JPG_GREEN", "JPG_PAPER",
    "JPG_ROOK1", "JPG_ROOK2", "JPG_ROOK3",  "JPG_ROOK4", "JPG_ROOK11",
};

// Resource type of the board textures.
constexpr const char *TEXTURE_TYPE = "PIC";

// The texture name of an index: none (nullptr) for 0 and below, TEXTURE_NAMES[min(index, 10) - 1] above.
const char *TextureName(int index);

// A colour stored as 0x00BBGGRR.
wxColour ColourFromRef(std::uint32_t colour);

// Creates the font `face` at `points` for the device context into `font` and selects it. When both out values are
// asked for, gives the average character width and the text height + 2. Answers the previous font, or an invalid
// font (selecting nothing) when the font cannot be made.
wxFont SelectPointFont(wxDC &dc, wxFont &font, const wxString &face, int points, int *averageWidth = nullptr,
                       int *lineHeight = nullptr);

// Selects the previous font back (when it is valid) and drops the font made by SelectPointFont.
void RestorePointFont(wxDC &dc, wxFont &font, const wxFont &previous);

// `width` one-pixel rings in the system's 3-D colours, the first on the rectangle, each next one further inside.
void DrawBevel(wxDC &dc, const wxRect &rect, int width, bool sunken);

// Fills the rectangle with the colour, then DrawBevel.
void FillBevel(wxDC &dc, const wxRect &rect, int width, const wxColour &colour, bool sunken);

// Fills the rectangle with the texture of the index, tiled at its natural size from the top-left corner. Index 0
// (or a texture that cannot be loaded) paints the button face with a bevel instead.
void TileTexture(wxDC &dc, const wxRect &rect, int bevelWidth, bool sunken, int textureIndex);

// The bytes of the program's resource `name` of `type`. With no buffer it gives the size in `size`; with a buffer of
// at least that size it copies the bytes. False when there is no such resource or the buffer is too small.
bool LoadResourceData(std::string_view name, std::string_view type, void *buffer, std::size_t &size);

// One cached texture: loads a texture only when asked for another name than the one it holds.
class CTextureCache {
public:
    // The picture of the texture index, or nullptr for index 0 and for a texture that cannot be loaded or is empty.
    const CResPicture *Picture(int textureIndex);

    // The same for a texture by its resource name.
    const CResPicture *PictureNamed(const char *textureName);

    // How many times a texture was loaded (each change of texture loads once).
    int LoadCount() const { return loads; }

private:
    CResPicture picture;
    std::string name;
    bool usable = false;
    int loads = 0;
};

// The cache of the window backgrounds (TileTexture) and the one of the board background.
CTextureCache &WindowTextureCache();
CTextureCache &BoardTextureCache();

// Tiles the picture over the rectangle at its natural size, cutting the last column and row.
void TilePicture(wxDC &dc, const wxRect &rect, const CResPicture &picture);
