// Resources, texture loading and tiling, bevels and point fonts, drawn into memory bitmaps.
#include "draw/DrawRoutines.h"
#include "draw/ResPicture.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <vector>

namespace {

wxColour PixelAt(const wxBitmap &bitmap, int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxBitmap Canvas(int w, int h, const wxColour &fill = *wxWHITE) {
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
    return bitmap;
}

} // namespace

// Resources are read in two calls: a null buffer only reports the size, then a buffer of exactly
// that size receives the bytes. A buffer one byte short is refused rather than filled in part, and
// the same name under another type is not found.
TEST(Resources, SizeQueryThenCopyAndTooSmallBuffer) {
    std::size_t size = 0;
    ASSERT_TRUE(LoadResourceData("360", "BITMAP", nullptr, size));
    ASSERT_GT(size, 8u);
    std::vector<unsigned char> bytes(size);
    std::size_t have = size;
    ASSERT_TRUE(LoadResourceData("360", "BITMAP", bytes.data(), have));
    EXPECT_EQ(bytes[1], 'P'); // PNG signature
    std::size_t small = size - 1;
    EXPECT_FALSE(LoadResourceData("360", "BITMAP", bytes.data(), small));
    EXPECT_FALSE(LoadResourceData("360", "PIC", nullptr, size)) << "the type is part of the key";
    EXPECT_FALSE(LoadResourceData("NO_SUCH", "BITMAP", nullptr, size));
}

// Profile values of 0 or below give no texture. Values from 10 upward all fall back to the last
// name in the table, so 11 and 1000 read the same as 10.
TEST(Textures, IndexTable) {
    EXPECT_EQ(TextureName(0), nullptr);
    EXPECT_EQ(TextureName(-3), nullptr) << "a negative profile value means no texture";
    EXPECT_STREQ(TextureName(1), "JPG_WOOD1");
    EXPECT_STREQ(TextureName(9), "JPG_ROOK4");
    EXPECT_STREQ(TextureName(10), "JPG_ROOK11");
    EXPECT_STREQ(TextureName(11), "JPG_ROOK11");
    EXPECT_STREQ(TextureName(1000), "JPG_ROOK11");
}

// Load answers 1 when the named picture is found. Every listed texture must measure at least 32 by
// 32 pixels on a memory DC.
TEST(Textures, EveryNameLoadsAsAPictureOfNonZeroSize) {
    wxBitmap bitmap = Canvas(4, 4);
    wxMemoryDC dc(bitmap);
    for (const char *name : TEXTURE_NAMES) {
        CResPicture picture;
        EXPECT_EQ(picture.Load(name, "PIC"), 1) << name;
        const wxSize size = picture.GetSize(dc);
        EXPECT_GE(size.x, 32) << name;
        EXPECT_GE(size.y, 32) << name;
    }
}

// A failed Load after a good one leaves the picture empty rather than holding the earlier one: no
// size, and Draw does nothing.
TEST(Textures, MissingPictureAnswersZeroAndHoldsNothing) {
    wxBitmap bitmap = Canvas(4, 4);
    wxMemoryDC dc(bitmap);
    CResPicture picture;
    ASSERT_EQ(picture.Load("JPG_WOOD1", "PIC"), 1);
    EXPECT_EQ(picture.Load("JPG_NOWHERE", "PIC"), 0);
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_EQ(picture.GetSize(dc), wxSize(0, 0));
    EXPECT_FALSE(picture.Draw(dc, 0, 0, 4, 4));
}

// LoadCount rises only when the requested texture differs from the one held. Index 3 costs one
// load and its repeat none. 12 clamps to the same name as 10, so 10 costs nothing after 12. A
// missing name costs one load the first time and none after, giving 3 in all.
TEST(Textures, CacheLoadsOnlyOnAChangeAndSurvivesAMissingTexture) {
    CTextureCache cache;
    EXPECT_EQ(cache.Picture(0), nullptr);
    EXPECT_EQ(cache.LoadCount(), 0);
    ASSERT_NE(cache.Picture(3), nullptr);
    ASSERT_NE(cache.Picture(3), nullptr);
    EXPECT_EQ(cache.LoadCount(), 1);
    ASSERT_NE(cache.Picture(12), nullptr);
    ASSERT_NE(cache.Picture(10), nullptr) << "12 and 10 are the same texture";
    EXPECT_EQ(cache.LoadCount(), 2);
    EXPECT_EQ(cache.PictureNamed("JPG_MISSING"), nullptr);
    EXPECT_EQ(cache.PictureNamed("JPG_MISSING"), nullptr);
    EXPECT_EQ(cache.LoadCount(), 3) << "a failed name is not retried at every paint";
}

TEST(Textures, TilesAreCutNotSqueezed) {
    // A 100-pixel wide rectangle over a 64-pixel texture column shows one whole tile and 36 pixels of the next.
    CResPicture picture;
    ASSERT_EQ(picture.Load("JPG_WOOD4", "PIC"), 1);
    wxBitmap probe = Canvas(8, 8);
    wxSize tile;
    {
        wxMemoryDC dc(probe);
        tile = picture.GetSize(dc);
    }
    ASSERT_GT(tile.x, 40);
    // The loaded picture's own pixels are the reference that the tiled copy is checked against.
    const wxImage source = picture.Image();
    const int width = tile.x + 36;
    wxBitmap bitmap = Canvas(width + 10, tile.y + 20, *wxBLUE);
    {
        wxMemoryDC dc(bitmap);
        TilePicture(dc, wxRect(0, 0, width, tile.y + 20), picture);
    }
    const wxImage out = bitmap.ConvertToImage();
    // For x = 5 the first tile is checked at column 5 and the second at tile.x + 5. For x = tile.x
    // - 1 the second tile is checked at tile.x + (tile.x - 1) % 36, which stays inside the 36
    // columns drawn.
    for (int x : {0, 5, tile.x - 1}) {
        EXPECT_EQ(out.GetRed(x, 3), source.GetRed(x, 3));
        EXPECT_EQ(out.GetRed(tile.x + x % 36, 3), source.GetRed(x % 36, 3)) << "second tile starts again at 0";
    }
    // Tiling downward also restarts the source: output row tile.y + 2 matches source row 2.
    EXPECT_EQ(out.GetRed(tile.x + 5, tile.y + 2), source.GetRed(5, 2)) << "second row";
    // The canvas is 10 pixels wider than the rectangle. Its blue fill at width + 3 shows that the
    // last tile was cut at the edge, not drawn whole.
    EXPECT_EQ(PixelAt(bitmap, width + 3, 3), *wxBLUE) << "nothing drawn past the rectangle";
}

// With texture 0 the area is painted in the button face colour. The sampled edges match the
// width-2 raised row of the bevel cases below: shadow at the far right, highlight one pixel in
// from the left.
TEST(Textures, IndexZeroPaintsButtonFaceWithBevel) {
    wxBitmap bitmap = Canvas(40, 30, *wxBLUE);
    {
        wxMemoryDC dc(bitmap);
        TileTexture(dc, wxRect(0, 0, 40, 30), 2, false, 0);
    }
    EXPECT_EQ(PixelAt(bitmap, 20, 15), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(PixelAt(bitmap, 39, 15), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(PixelAt(bitmap, 1, 15), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
}

// Each case gives the expected colour of the outer ring at the left and bottom, and of the inner
// ring at the left and right. Paper means the ring was left undrawn: width 1 draws only the outer
// ring, and width 0 draws nothing.
TEST(Bevel, RingColoursByWidthAndKind) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const wxColour paper(1, 2, 3);
    struct Case {
        int width;
        bool sunken;
        wxColour outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    const Case cases[] = {
        {1, false, highlight, shadow, paper, paper}, {1, true, shadow, highlight, paper, paper},
        {2, false, face, shadow, highlight, shadow}, {2, true, dark, face, shadow, highlight},
        {0, false, paper, paper, paper, paper},
    };
    for (const Case &c : cases) {
        wxBitmap bitmap = Canvas(20, 20, paper);
        {
            wxMemoryDC dc(bitmap);
            DrawBevel(dc, wxRect(0, 0, 20, 20), c.width, c.sunken);
        }
        SCOPED_TRACE(testing::Message() << "width " << c.width << " sunken " << c.sunken);
        EXPECT_EQ(PixelAt(bitmap, 0, 10), c.outerTopLeft);
        EXPECT_EQ(PixelAt(bitmap, 10, 19), c.outerBottomRight);
        EXPECT_EQ(PixelAt(bitmap, 1, 10), c.innerTopLeft);
        EXPECT_EQ(PixelAt(bitmap, 18, 10), c.innerBottomRight);
    }
}

// SelectPointFont hands back the DC's previous font and reports the text size. The reported height
// is the selected font's character height plus 2. RestorePointFont puts the previous font back and
// leaves the working font no longer valid.
TEST(PointFont, SelectsMeasuresAndRestores) {
    wxBitmap bitmap = Canvas(10, 10);
    wxMemoryDC dc(bitmap);
    const wxFont before = dc.GetFont();
    wxFont font;
    int width = 0, height = 0;
    const wxFont previous = SelectPointFont(dc, font, "Arial", 20, &width, &height);
    ASSERT_TRUE(previous.IsOk());
    EXPECT_GT(width, 3);
    EXPECT_EQ(height, dc.GetCharHeight() + 2);
    EXPECT_EQ(dc.GetFont().GetPointSize(), 20);
    RestorePointFont(dc, font, previous);
    EXPECT_FALSE(font.IsOk());
    EXPECT_NE(dc.GetFont().GetPointSize(), 20);
}
