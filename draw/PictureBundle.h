#pragma once

#include <wx/bmpbndl.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The display scales a small picture is made for, in quarters: 1, 1.25, 1.5 and 2.
constexpr std::array<int, 4> PICTURE_SCALE_QUARTERS = {4, 5, 6, 8};

// The pixel size of a picture of `base` pixels at `quarters` / 4 of its base, rounded half up (as
// tools/make_pictures.py makes them).
constexpr int ScaledPictureSize(int base, int quarters) {
    return (base * quarters + 2) / 4;
}

// A picture of the program's resources at its base size and at each display scale, for the toolkit to pick the
// one of a window's scale: `name`_<pixels> of `type` ("TOOL", "open_20"); at the base size `name` alone serves
// too ("ICON", "176"). An empty bundle when the base size is missing; a missing larger size is scaled from the
// others by the toolkit.
wxBitmapBundle PictureBundle(std::string_view type, std::string_view name, int base);

// A toolbar or button picture ("TOOL") of `base` pixels.
wxBitmapBundle ToolPicture(std::string_view name, int base);

// The sixteen images of the 30-pixel character set in the given colours (0x00BBGGRR), each at the display
// scales: the larger sizes come from the larger character sets, scaled to the exact size.
std::vector<wxBitmapBundle> SmallPieceBundles(std::uint32_t redColour, std::uint32_t blackColour,
                                              std::uint32_t shadowColour);
