#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <string_view>

// A picture read from the program's resources (JPEG, GIF, BMP or PNG), shown at its natural size.
class CResPicture {
public:
    virtual ~CResPicture() = default;

    // Loads the resource `name` of `type`; 1 when a picture was loaded, else 0 (and no picture is held).
    int Load(std::string_view name, std::string_view type);

    // Width and height in the device context's pixels; 0 x 0 without a picture.
    wxSize GetSize(const wxDC &dc) const;

    // Renders the top-left width x height part of the picture, at its natural size, at (x, y).
    bool Draw(wxDC &dc, int x, int y, int width, int height) const;

    void Release();

    bool IsLoaded() const { return image.IsOk(); }
    const wxImage &Image() const { return image; }

private:
    const wxBitmap &BitmapFor(const wxDC &dc) const;

    wxImage image;
    mutable wxBitmap bitmap; // the image at the size of the last device context drawn on
};
