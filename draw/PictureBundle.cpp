#include "draw/PictureBundle.h"

#include "draw/ResPicture.h"

#include <string>
#include <vector>

wxBitmapBundle PictureBundle(std::string_view type, std::string_view name, int base) {
    wxVector<wxBitmap> bitmaps;
    for (const int quarters : PICTURE_SCALE_QUARTERS) {
        const int size = ScaledPictureSize(base, quarters);
        CResPicture picture;
        const bool loaded = picture.Load(std::string(name) + "_" + std::to_string(size), type) ||
                            (size == base && picture.Load(name, type));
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
