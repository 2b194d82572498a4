// The piece images of a board drawer: sets composed from disc and glyph bitmaps in the user's colours, the scalable
// set, the fixed sets of the previews and the viewers, and the choice of set and cell size for a window.
#include "draw/BoardDrawer.h"

#include "draw/ResPicture.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

struct PieceSetSize {
    int cellWidth;
    int cellHeight;
    int disc;
    int glyph;
};

// By set: "APTy" 0 and 1 with simple pieces, then with wood pieces; largest first, a row of zeros ends a set.
constexpr std::array<std::array<PieceSetSize, 7>, 4> PIECE_SET_SIZES = {{
    {{{72, 70, 360, 359},
      {54, 54, 355, 274},
      {46, 46, 345, 162},
      {43, 42, 333, 162},
      {30, 30, 357, 270},
      {18, 18, 353, 352},
      {0, 0, 0, 0}}},
    {{{72, 70, 360, 368},
      {54, 54, 355, 368},
      {46, 45, 345, 169},
      {43, 42, 333, 169},
      {30, 30, 357, 362},
      {24, 24, 364, 363},
      {0, 0, 0, 0}}},
    {{{72, 72, 372, 274}, {45, 45, 168, 162}, {35, 35, 369, 270}, {25, 24, 370, 352}, {0, 0, 0, 0}}},
    {{{72, 72, 372, 368}, {45, 45, 168, 169}, {35, 35, 369, 362}, {25, 24, 370, 363}, {0, 0, 0, 0}}},
}};

constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t PURE_RED = 0x0000FF;
constexpr std::uint32_t BLACK = 0x000000;

unsigned char R(std::uint32_t c) {
    return c & 0xFF;
}
unsigned char G(std::uint32_t c) {
    return (c >> 8) & 0xFF;
}
unsigned char B(std::uint32_t c) {
    return (c >> 16) & 0xFF;
}

// Makes every pixel of the mask colour transparent (adding an alpha channel when the image has none).
void ApplyMask(wxImage &image, std::uint32_t mask) {
    if (!image.HasAlpha()) image.InitAlpha();
    const int n = image.GetWidth() * image.GetHeight();
    const unsigned char *rgb = image.GetData();
    unsigned char *alpha = image.GetAlpha();
    for (int i = 0; i < n; ++i)
        if (rgb[3 * i] == R(mask) && rgb[3 * i + 1] == G(mask) && rgb[3 * i + 2] == B(mask)) alpha[i] = 0;
}

// Paints the glyph (dark on white) over the image in the colour: the darker a glyph pixel, the more of the colour.
// With a glyph of only black and white this is the mask's AND and OR; grey edges blend.
void StampGlyph(wxImage &target, const wxImage &glyphs, int glyph, int glyphWidth, int ox, int oy,
                std::uint32_t colour) {
    const int k = glyphs.GetHeight();
    for (int gy = 0; gy < k; ++gy) {
        const int y = oy + gy;
        if (y < 0 || y >= target.GetHeight()) continue;
        for (int gx = 0; gx < glyphWidth; ++gx) {
            const int x = ox + gx;
            if (x < 0 || x >= target.GetWidth()) continue;
            const int sx = glyph * glyphWidth + gx;
            const int light = std::min({glyphs.GetRed(sx, gy), glyphs.GetGreen(sx, gy), glyphs.GetBlue(sx, gy)});
            const int cover = 255 - light;
            if (cover == 0) continue;
            auto mix = [cover](int under, int over) { return (under * (255 - cover) + over * cover + 127) / 255; };
            target.SetRGB(x, y, mix(target.GetRed(x, y), R(colour)), mix(target.GetGreen(x, y), G(colour)),
                          mix(target.GetBlue(x, y), B(colour)));
            if (target.HasAlpha()) target.SetAlpha(x, y, std::max<int>(target.GetAlpha(x, y), cover));
        }
    }
}

// Scales with the colours weighted by their alpha, so the transparent surround does not bleed into the edges.
wxImage ScaleImage(const wxImage &source, int width, int height) {
    wxImage image = source.Copy();
    const bool alpha = image.HasAlpha();
    const int n = image.GetWidth() * image.GetHeight();
    if (alpha) {
        unsigned char *rgb = image.GetData();
        const unsigned char *a = image.GetAlpha();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = static_cast<unsigned char>((rgb[3 * i + c] * a[i] + 127) / 255);
    }
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    if (alpha) {
        unsigned char *rgb = image.GetData();
        const unsigned char *a = image.GetAlpha();
        for (int i = 0; i < width * height; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = a[i] ? static_cast<unsigned char>(std::min(255, rgb[3 * i + c] * 255 / a[i])) : 0;
    }
    return image;
}

} // namespace

wxImage LoadMaskedBitmap(int id, std::uint32_t maskColour) {
    CResPicture picture;
    if (!picture.Load(std::to_string(id), "BITMAP")) return wxImage();
    wxImage image = picture.Image();
    ApplyMask(image, maskColour);
    return image;
}

int CBoardDrawer::ImageIndex(PieceCode piece) {
    return static_cast<int>(piece & 7) + ((piece & SIDE_RED) ? 0 : 7);
}

const wxBitmap &CBoardDrawer::PieceImage(int index) const {
    static const wxBitmap none;
    if (index < 0 || index >= static_cast<int>(images.size())) return none;
    return images[static_cast<std::size_t>(index)];
}

void CBoardDrawer::AddImage(const wxImage &image) {
    images.push_back(image.IsOk() ? wxBitmap(image) : wxBitmap());
}

int CBoardDrawer::BuildPieceImages(int discBitmap, int glyphBitmap, std::uint32_t redColour, std::uint32_t blackColour,
                                   std::uint32_t shadowColour, std::uint32_t maskColour, int shadowFlag) {
    if (discBitmap == lastDisc && glyphBitmap == lastGlyph && redColour == lastRed && blackColour == lastBlack &&
        shadowColour == lastShadow)
        return 0;
    lastDisc = discBitmap;
    lastGlyph = glyphBitmap;
    lastRed = redColour;
    lastBlack = blackColour;
    lastShadow = shadowColour;
    // Pure white would vanish under a white mask.
    auto visible = [](std::uint32_t c) { return (c & 0xFFFFFF) == WHITE ? 0xFAFAFA : (c & 0xFFFFFF); };
    redColour = visible(redColour);
    blackColour = visible(blackColour);
    shadowColour = visible(shadowColour);

    images.clear();
    CResPicture discPicture;
    if (!discPicture.Load(std::to_string(discBitmap), "BITMAP")) return 1;
    const wxImage &discs = discPicture.Image();
    const int w = discs.GetWidth() / 4;
    const int h = discs.GetHeight();
    imageWidth = w;
    imageHeight = h;
    SetBoardRect(wxRect(0, 0, 9 * w + 18, 10 * h + 10));

    CResPicture glyphPicture;
    if (w <= 0 || !glyphPicture.Load(std::to_string(glyphBitmap), "BITMAP")) return 1;
    const wxImage &glyphs = glyphPicture.Image();
    const int g = glyphs.GetWidth() / 14;
    const int k = glyphs.GetHeight();
    const int ox = (w - g) / 2;
    const int oy = (h - k) / 2;
    for (int i = 0; i < 14; ++i) {
        wxImage piece = discs.GetSubImage(wxRect(i < 7 ? w : 0, 0, w, h));
        if (!piece.HasAlpha()) piece.InitAlpha();
        ApplyMask(piece, maskColour);
        if (shadowFlag) StampGlyph(piece, glyphs, i, g, ox + 1, oy + 1, shadowColour);
        StampGlyph(piece, glyphs, i, g, ox, oy, i < 7 ? redColour : blackColour);
        AddImage(piece);
    }
    for (int i : {2, 3}) {
        wxImage overlay = discs.GetSubImage(wxRect(i * w, 0, w, h));
        ApplyMask(overlay, WHITE);
        AddImage(overlay);
    }
    return 1;
}

int CBoardDrawer::BuildScaledImages(int size) {
    lastGlyph = 407;
    LoadImageStrip(407, PURE_RED, std::max(size, 1));
    imageWidth = imageHeight = std::max(size, 1);
    SetBoardRect(wxRect(0, 0, 9 * imageWidth, 10 * imageHeight));
    return 1;
}

bool CBoardDrawer::LoadImageStrip(int bitmap, std::uint32_t maskColour, int size) {
    images.clear();
    const wxImage strip = LoadMaskedBitmap(bitmap, maskColour);
    const int w = strip.IsOk() ? strip.GetWidth() / PIECE_IMAGE_COUNT : 0;
    if (w <= 0) return false;
    for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
        const wxImage image = strip.GetSubImage(wxRect(i * w, 0, w, strip.GetHeight()));
        AddImage(size > 0 ? ScaleImage(image, size, size) : image);
    }
    imageWidth = size > 0 ? size : w;
    imageHeight = size > 0 ? size : strip.GetHeight();
    return true;
}

void CBoardDrawer::InitSmallBoard(int size) {
    LoadImageStrip(286, BLACK);
    // Larger cells get the same set scaled up; it is never made smaller than it is drawn.
    if (size > imageWidth) LoadImageStrip(286, BLACK, size);
    SetBoardRect(wxRect(0, 0, 9 * imageWidth, 10 * imageHeight));
}

int CBoardDrawer::Layout(int clientLeft, int clientTop, int clientRight, int clientBottom) {
    const int W = clientRight - clientLeft;
    const int H = clientBottom - clientTop;
    const int A = look.material ? 1 : 0;
    // A face outside 0..2 from the profile takes the nearest set.
    const int T = std::clamp(look.face, 0, 2);
    int built = 0;
    // New piece colours are drawn at once, also without resizing.
    const bool recoloured = T != 2 && (look.redColour != lastRed || look.blackColour != lastBlack ||
                                       look.shadowColour != lastShadow);
    if (look.autoResize || A != lastMaterial || T != lastFace || recoloured) {
        lastMaterial = A;
        lastFace = T;
        built = 1;
        if (T == 2) {
            BuildScaledImages(std::max(std::min(H / 11, W / 10), 20));
            lastMaterial = 0xFFFFFF;
        } else {
            const auto &rows = PIECE_SET_SIZES[static_cast<std::size_t>(T + 2 * A)];
            const PieceSetSize *row = &rows[0];
            for (const PieceSetSize &r : rows) {
                if (r.cellWidth == 0) break;
                row = &r;
                if (r.cellWidth * 10 <= W && r.cellHeight * 11 <= H) break;
            }
            BuildPieceImages(row->disc, row->glyph, look.redColour, look.blackColour, look.shadowColour, WHITE, 1);
            int extra = 0;
            for (int e : {4, 3, 2, 1})
                if ((row->cellWidth + e) * 10 <= W && (row->cellHeight + e) * 11 <= H) {
                    extra = e;
                    break;
                }
            const int cw = row->cellWidth + extra;
            const int ch = row->cellHeight + extra;
            boardRect = wxRect(0, 0, 9 * cw, 10 * ch);
        }
    }
    // Centre the board: never further left than the client's edge, and at most 30 pixels down (a negative room,
    // halved with the sign kept, moves it up).
    const int roomX = W - boardRect.width;
    const int roomY = H - boardRect.height;
    boardRect.x = clientLeft + std::max(roomX / 2, 0);
    boardRect.y = clientTop + std::min(roomY >> 1, 30);
    UpdateCells();
    return built;
}
