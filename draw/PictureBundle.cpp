/*
 * Builds wxBitmapBundles from embedded pictures at each display scale. PictureBundle loads
 * `name`_<pixels> for every scale and, only at the base size, falls back to the plain name.
 * SmallPieceBundles composes piece images with a fresh CBoardDrawer for each character set. It
 * gathers them by image index across sets, giving one bundle per piece image.
 */
#include "draw/PictureBundle.h"

#include "draw/BoardDrawer.h"
#include "draw/ResPicture.h"

#include <string>
#include <vector>

wxBitmapBundle PictureBundle(std::string_view type, std::string_view name, int base) {
    wxVector<wxBitmap> bitmaps;
    for (const int quarters : PICTURE_SCALE_QUARTERS) {
        const int size = ScaledPictureSize(base, quarters);
        CResPicture picture;
        // For base 20 the sizes are 20, 25, 30 and 40, for example (20 * 5 + 2) / 4 = 25.
        const bool loaded = picture.Load(std::string(name) + "_" + std::to_string(size), type) ||
                            (size == base && picture.Load(name, type));
        // A picture of the wrong size counts as missing. A missing base size makes the whole
        // bundle empty, while other sizes are just skipped.
        if (!loaded || picture.Image().GetWidth() != size || picture.Image().GetHeight() != size) {
            if (size == base) return wxBitmapBundle();
            continue;
        }
        bitmaps.push_back(wxBitmap(picture.Image()));
    }
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

wxBitmapBundle ToolPicture(std::string_view name, int base) {
    return PictureBundle("TOOL", name, base);
}

std::vector<wxBitmapBundle> SmallPieceBundles(std::uint32_t redColour, std::uint32_t blackColour,
                                              std::uint32_t shadowColour) {
    // The disc and glyph bitmaps of the character sets nearest above each scale's size.
    struct Set {
        int quarters, disc, glyph;
    };
    constexpr Set SETS[] = {{4, 357, 270}, {5, 333, 162}, {6, 345, 162}, {8, 360, 359}};
    constexpr int BASE = 30;
    std::vector<wxVector<wxBitmap>> sizes(PIECE_IMAGE_COUNT);
    for (const Set &set : SETS) {
        CBoardDrawer drawer;
        drawer.BuildPieceImages(set.disc, set.glyph, redColour, blackColour, shadowColour, 0xFFFFFF, 1);
        // For BASE 30 the sizes are 30, 38, 45 and 60. A set whose images differ from that size is
        // rescaled to it.
        const int size = ScaledPictureSize(BASE, set.quarters);
        for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
            const wxBitmap &piece = drawer.PieceImage(i);
            // An invalid image drops only this scale for that index, so a bundle can hold fewer
            // sizes than the others.
            if (!piece.IsOk()) continue;
            wxImage image = piece.ConvertToImage();
            if (!image.HasAlpha()) image.InitAlpha();
            if (image.GetWidth() != size || image.GetHeight() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
            sizes[static_cast<std::size_t>(i)].push_back(wxBitmap(image));
        }
    }
    std::vector<wxBitmapBundle> bundles;
    for (const wxVector<wxBitmap> &bitmaps : sizes)
        bundles.push_back(wxBitmapBundle::FromBitmaps(bitmaps));
    return bundles;
}
