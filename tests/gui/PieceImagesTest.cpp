// Piece sets: composition from disc and glyph bitmaps in the user's colours, for every set and size, the scaled
// set, and the fixed sets of the previews and the viewers.
#include "draw/BoardDrawer.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <cstdlib>

namespace {

// One row of ROWS: the bitmap ids of the disc and the glyph, and the width and height in pixels
// that each composed image is expected to have.
struct SetRow {
    int disc, glyph, width, height;
};

// Every row of the four built-in sets, with the size of its disc bitmap's images.
constexpr SetRow ROWS[] = {
    {360, 359, 72, 70}, {355, 274, 56, 56}, {345, 162, 48, 47}, {333, 162, 43, 42}, {357, 270, 30, 30},
    {353, 352, 20, 20}, {360, 368, 72, 70}, {355, 368, 56, 56}, {345, 169, 48, 47}, {333, 169, 43, 42},
    {357, 362, 30, 30}, {364, 363, 24, 24}, {372, 274, 72, 73}, {168, 162, 45, 45}, {369, 270, 36, 36},
    {370, 352, 25, 24}, {372, 368, 72, 73}, {168, 169, 45, 45}, {369, 362, 36, 36}, {370, 363, 25, 24},
};

// Pixels of the image within `tolerance` of the colour (0x00BBGGRR), opaque ones only.
int CountColour(const wxImage &image, std::uint32_t colour, int tolerance) {
    // Checks each channel separately, so a pixel counts only if all three differ by at most
    // `tolerance`. With colour 0xC000C0 and tolerance 40, the targets are red 192, green 0 and
    // blue 192, and a pixel of (200, 30, 180) counts.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if ((!image.HasAlpha() || image.GetAlpha(x, y) == 255) &&
                std::abs(image.GetRed(x, y) - static_cast<int>(colour & 0xFF)) <= tolerance &&
                std::abs(image.GetGreen(x, y) - static_cast<int>((colour >> 8) & 0xFF)) <= tolerance &&
                std::abs(image.GetBlue(x, y) - static_cast<int>((colour >> 16) & 0xFF)) <= tolerance)
                ++count;
    return count;
}

// An image without an alpha channel is never reported transparent, so the mask checks fail unless
// the images carry alpha.
bool Transparent(const wxImage &image, int x, int y) {
    return image.HasAlpha() && image.GetAlpha(x, y) == 0;
}

} // namespace

// Each row gets a fresh drawer, so every BuildPieceImages call sees new parameters and must return
// 1.
TEST(PieceImages, EverySetAndSizeComposesSixteenMaskedImagesInTheUsersColours) {
    const std::uint32_t red = 0x00C000, black = 0xC000C0, shadow = 0x00FFFF;
    for (const SetRow &row : ROWS) {
        SCOPED_TRACE(testing::Message() << "disc " << row.disc << " glyph " << row.glyph);
        CBoardDrawer drawer;
        ASSERT_EQ(drawer.BuildPieceImages(row.disc, row.glyph, red, black, shadow, 0xFFFFFF, 1), 1);
        ASSERT_EQ(drawer.ImageSize(), wxSize(row.width, row.height));
        // The board and cell sizes follow from the image size. For the row {360, 359, 72, 70}, the
        // board is 9·72+18 = 666 by 10·70+10 = 710, and a cell is 74 by 71.
        EXPECT_EQ(drawer.BoardRect(), wxRect(0, 0, 9 * row.width + 18, 10 * row.height + 10));
        EXPECT_EQ(drawer.CellSize(), wxSize(row.width + 2, row.height + 1));
        for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
            const wxBitmap &bitmap = drawer.PieceImage(i);
            ASSERT_TRUE(bitmap.IsOk()) << i;
            const wxImage image = bitmap.ConvertToImage();
            ASSERT_EQ(image.GetSize(), wxSize(row.width, row.height)) << i;
            // This image gets only the centre and near-corner checks; the colour counts below
            // would not apply to it.
            if (i == IMAGE_REACHED) {
                // Brackets in the corners, see-through in the middle.
                EXPECT_TRUE(Transparent(image, row.width / 2, row.height / 2));
                EXPECT_FALSE(Transparent(image, 1, 1));
                continue;
            }
            // The top corners lie outside the round disc, so the mask must have cleared them.
            EXPECT_TRUE(Transparent(image, 0, 0)) << "corner of image " << i;
            EXPECT_TRUE(Transparent(image, row.width - 1, 0)) << "corner of image " << i;
            // For this image only the masked corners are checked.
            if (i == IMAGE_LEFT) continue;
            EXPECT_FALSE(Transparent(image, row.width / 2, row.height / 2)) << "centre of piece " << i;
            // Images 0 to 6 must show only the first glyph colour and the rest only the second. A
            // tolerance of 40 lets antialiased edges count.
            const int own = CountColour(image, i < 7 ? red : black, 40);
            const int other = CountColour(image, i < 7 ? black : red, 40);
            const int shade = CountColour(image, shadow, 40);
            EXPECT_GT(own, 5) << "glyph colour of piece " << i;
            EXPECT_EQ(other, 0) << "other side's colour in piece " << i;
            // The shadow colour must appear somewhere, so the glyph is drawn with its shadow.
            EXPECT_GT(shade, 0) << "glyph shadow of piece " << i;
        }
    }
}

// A second call with the same colours returns 0, which means nothing was rebuilt. The images from
// the first call stay in place.
TEST(PieceImages, UnchangedParametersBuildNothingAndWhiteStaysVisible) {
    CBoardDrawer drawer;
    EXPECT_EQ(drawer.BuildPieceImages(355, 274, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF, 0), 1);
    EXPECT_EQ(drawer.BuildPieceImages(355, 274, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF, 1), 0)
        << "mask and shadow flag are not among the compared parameters";
    const wxImage king = drawer.PieceImage(KING).ConvertToImage();
    // The glyph colour and the 0xFFFFFF passed after it are equal. At tolerance 0, no pixel may be
    // exactly 0xFFFFFF, so the white glyph survives the masking as 0xFAFAFA.
    EXPECT_GT(CountColour(king, 0xFAFAFA, 0), 20) << "white glyphs are painted 0xFAFAFA";
    EXPECT_EQ(CountColour(king, 0xFFFFFF, 0), 0);
    // A change of one unit in one colour is enough to rebuild.
    EXPECT_EQ(drawer.BuildPieceImages(355, 274, 0xFFFFFE, 0x000000, 0x808080, 0xFFFFFF, 0), 1);
}

// A missing bitmap still counts as a build (it returns 1), but it leaves invalid bitmaps instead
// of failing.
TEST(PieceImages, MissingBitmapsLeaveAnEmptySetThatDrawsNothing) {
    CBoardDrawer drawer;
    EXPECT_EQ(drawer.BuildPieceImages(999, 274, 0, 0, 0, 0xFFFFFF, 1), 1);
    EXPECT_FALSE(drawer.PieceImage(0).IsOk());
    EXPECT_EQ(drawer.BuildPieceImages(355, 998, 0, 0, 0, 0xFFFFFF, 1), 1);
    EXPECT_FALSE(drawer.PieceImage(0).IsOk());
    // A disc of 355 still gives 56 by 56, as in its ROWS entry, even though glyph 998 could not be
    // loaded.
    EXPECT_EQ(drawer.ImageSize(), wxSize(56, 56)) << "the disc still sets the size";
    // Indexes outside 0 to 15 give an invalid bitmap rather than an error.
    EXPECT_FALSE(drawer.PieceImage(-1).IsOk());
    EXPECT_FALSE(drawer.PieceImage(16).IsOk());
}

// Unlike the built sets, the scaled set has square images of exactly n pixels, cells of the same
// size and a board with no margin.
TEST(PieceImages, ScaledSetAtAnySize) {
    for (int n : {20, 37, 50, 100, 130}) {
        CBoardDrawer drawer;
        ASSERT_EQ(drawer.BuildScaledImages(n), 1);
        EXPECT_EQ(drawer.ImageSize(), wxSize(n, n));
        EXPECT_EQ(drawer.CellSize(), wxSize(n, n));
        EXPECT_EQ(drawer.BoardRect(), wxRect(0, 0, 9 * n, 10 * n));
        for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
            const wxImage image = drawer.PieceImage(i).ConvertToImage();
            ASSERT_EQ(image.GetSize(), wxSize(n, n)) << i;
            // Image 14 has its brackets in the corners, so its transparency is checked at the
            // centre instead.
            const int corner = i == IMAGE_REACHED ? n / 2 : 0; // image 14 is brackets in the corners
            EXPECT_TRUE(Transparent(image, corner, corner)) << "the red surround is masked, image " << i;
            // Only images 0 to 13 must be opaque at the centre.
            if (i < 14) {
                EXPECT_FALSE(Transparent(image, n / 2, n / 2)) << i;
            }
        }
        // No red fringe from the masked surround: the opaque rim of the red king is not pure red.
        const wxImage king = drawer.PieceImage(KING).ConvertToImage();
        // At tolerance 30, not one opaque pixel may be near 0x0000FF. Edge pixels blended with the
        // masked surround would show up here.
        EXPECT_EQ(CountColour(king, 0x0000FF, 30), 0) << n;
    }
}

// Each case gives a strip bitmap, its mask colour and the square size it must yield: 17 for one
// case, 30 for the other.
TEST(PieceImages, FixedSetsOfThePreviewsAndTheViewers) {
    struct Case {
        int bitmap;
        std::uint32_t mask;
        int size;
    };
    for (const Case &c : {Case{286, 0x000000, 17}, Case{172, 0x808000, 30}}) {
        CBoardDrawer drawer;
        ASSERT_TRUE(drawer.LoadImageStrip(c.bitmap, c.mask)) << c.bitmap;
        EXPECT_EQ(drawer.ImageSize(), wxSize(c.size, c.size));
        for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
            const wxImage image = drawer.PieceImage(i).ConvertToImage();
            const int corner = i == IMAGE_REACHED ? c.size / 2 : 0;
            EXPECT_TRUE(Transparent(image, corner, corner)) << c.bitmap << " image " << i;
            if (i < 14) {
                EXPECT_FALSE(Transparent(image, c.size / 2, c.size / 2)) << c.bitmap << " image " << i;
            }
        }
    }
    CBoardDrawer small;
    small.InitSmallBoard();
    // The small board has no margin: 9·17 = 153 by 10·17 = 170.
    EXPECT_EQ(small.BoardRect(), wxRect(0, 0, 9 * 17, 10 * 17));
}
