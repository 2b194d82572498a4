/*
 * Paints a 9 x 10 board into wxWidgets device contexts and maps between board squares (0 to 89,
 * nine per rank) and display cells, which differ by the mirrored and rotated flags through
 * TransformSquare. UpdateCells derives the cell size and the outer rectangle from the board
 * rectangle. CellRect, HitTest, painting and invalidation all read those values, so the board
 * rectangle must be set before they give useful results. The dragged or animated piece lives in
 * the moving fields: BeginDrag, DragMove, EndDrag and AnimateMove only change them and refresh
 * window areas, while the view's paint handler draws the piece through DrawMovingPiece.
 * AnimateMove builds a pixel path with AnimationPath and plays it synchronously through PlaySlide,
 * paced by a replaceable ISlideClock.
 */
#include "draw/BoardDrawer.h"

#include "draw/DrawRoutines.h"
#include "draw/PictureBundle.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Resource ids of the marker icons; icons holds their loaded bundles at the same index, so
// DrawerIcon finds a bundle by searching this array for the id.
constexpr std::array<int, 5> ICON_IDS = {180, 337, 340, 343, 347};
std::array<wxBitmapBundle *, 5> icons = {};
constexpr int ICON_SIZE = 32;

// Arrowhead points (x, y) by class, as offsets from the tip.
const std::array<std::array<wxPoint, 4>, 16> ARROW_HEADS = {{
    {{{-8, 10}, {0, 8}, {8, 10}, {0, -6}}},    // 0 up
    {{{-8, -10}, {0, -8}, {8, -10}, {0, 6}}},  // 1 down
    {{{10, -8}, {8, 0}, {10, 8}, {-6, 0}}},    // 2 left
    {{{-10, -8}, {-8, 0}, {-10, 8}, {6, 0}}},  // 3 right
    {{{-5, -5}, {1, 12}, {4, 4}, {12, -1}}},   // 4 up-left diagonal
    {{{5, -5}, {-1, 12}, {-4, 4}, {-12, -1}}}, // 5 up-right diagonal
    {{{-5, 5}, {1, -12}, {4, -4}, {12, 1}}},   // 6 down-left diagonal
    {{{5, 5}, {-1, -12}, {-4, -4}, {-12, 1}}}, // 7 down-right diagonal
    {{{-3, -5}, {-2, 13}, {4, 7}, {12, 6}}},   // 8 difference -19
    {{{3, -5}, {2, 13}, {-4, 7}, {-12, 6}}},   // 9 difference -17
    {{{-5, -3}, {12, -1}, {6, 4}, {6, 12}}},   // 10 difference -11
    {{{5, -3}, {-12, -1}, {-6, 4}, {-6, 12}}}, // 11 difference -7
    {{{-5, 3}, {12, 1}, {6, -4}, {6, -12}}},   // 12 difference 7
    {{{5, 3}, {-12, 1}, {-6, -4}, {-6, -12}}}, // 13 difference 11
    {{{-3, 5}, {-2, -13}, {4, -6}, {12, -6}}}, // 14 difference 17
    {{{3, 5}, {2, -13}, {-4, -6}, {-12, -6}}}, // 15 difference 19
}};

wxColour SysColour(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

// Adds delta to red, green and blue, clamping each to 0..255, and returns an opaque colour; e.g.
// (250, 10, 128) with +15 gives (255, 25, 143).
wxColour AddToChannels(const wxColour &c, int delta) {
    auto channel = [delta](int v) { return static_cast<unsigned char>(std::clamp(v + delta, 0, 255)); };
    return wxColour(channel(c.Red()), channel(c.Green()), channel(c.Blue()));
}

// Leaves the device context with a transparent pen and this brush selected, so later outline
// drawing must set its own pen.
void FillRect(wxDC &dc, int x, int y, int w, int h, const wxColour &colour) {
    if (w <= 0 || h <= 0) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

void Line(wxDC &dc, int x1, int y1, int x2, int y2) {
    dc.DrawLine(x1, y1, x2, y2);
}

// Union of two rectangles in the window's client area, repainted without erasing.
void Refresh(wxWindow *window, const wxRect &rect) {
    // A null window or an empty rectangle does nothing; false keeps the background from being
    // erased before the repaint.
    if (window && !rect.IsEmpty()) window->RefreshRect(rect, false);
}

class CSystemSlideClock final : public ISlideClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint when) override { std::this_thread::sleep_until(when); }
};

// Each pixel step costs 400 microseconds, and a step followed by a pause costs 5400.
std::chrono::microseconds StepTime(const AnimationStep &step) {
    return step.pause ? SLIDE_STEP_TIME + SLIDE_PAUSE_TIME : SLIDE_STEP_TIME;
}

} // namespace

// With the default empty board rectangle the cells are 0 x 0, so HitTest answers OFF_BOARD and
// AnimationPath returns nothing until a board rectangle is set.
CBoardDrawer::CBoardDrawer() {
    UpdateCells();
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry

void CBoardDrawer::UpdateCells() {
    // Integer division: a 460-pixel-wide board gives 51-pixel cells and leaves a 1-pixel strip on
    // the right.
    cellWidth = boardRect.width / 9;
    cellHeight = boardRect.height / 10;
    outerRect = boardRect;
    // The outer rectangle grows by borderWidth on every side, so the frame and coordinates sit
    // outside the board rectangle.
    outerRect.Inflate(borderWidth);
}

// Rotation turns the board half around (row r, column c goes to row 9 - r, column 8 - c);
// mirroring flips only the column to 8 - c. E.g. square 10 (row 1, column 1) rotated is 79, and
// then mirrored is 79 - 14 + 8 = 73. Both maps undo themselves and commute, so the same call
// converts a display cell back to a square.
int CBoardDrawer::TransformSquare(int square, int mirrored, int rotated) {
    int t = square;
    if (rotated) t = 89 - t;
    if (mirrored) t = t - 2 * (t % 9) + 8;
    return t;
}

int CBoardDrawer::HitTest(wxWindow * /*window*/, int x, int y) const {
    // Client points are in device units, which wx device contexts share with logical ones.
    if (x < boardRect.x || y < boardRect.y || x >= boardRect.x + boardRect.width ||
        y >= boardRect.y + boardRect.height || cellWidth <= 0 || cellHeight <= 0)
        return OFF_BOARD;
    // A board rectangle that is no multiple of the cells leaves a strip on the right and bottom: it belongs to the
    // last column and row, so the answer is always a square.
    const int column = std::min((x - boardRect.x) / cellWidth, 8);
    const int row = std::min((y - boardRect.y) / cellHeight, 9);
    // The display cell goes back to a board square through the same transform, since applying it
    // twice gives the original square.
    return TransformSquare(column + 9 * row);
}

// Display cells count row by row from the top left; no range check is made, so a cell outside
// 0..89 yields a rectangle off the board.
wxRect CBoardDrawer::CellRect(int displayCell) const {
    return wxRect(boardRect.x + (displayCell % 9) * cellWidth, boardRect.y + (displayCell / 9) * cellHeight, cellWidth,
                  cellHeight);
}

// A move keeps its source square above bit 7 and its target in the low seven bits; each square's
// column is mirrored. E.g. from 0 to 9 becomes from 8 to 17, i.e. (8 << 7) | 17 = 1041.
int MirrorMove(int move) {
    const int from = move >> 7;
    const int to = move & 127;
    return ((from - 2 * (from % 9) + 8) << 7) | (to - 2 * (to % 9) + 8);
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

void CBoardDrawer::DrawBoard(wxDC &dc, const PieceCode *board, MoveCode lastMove, int highlighted,
                             const std::uint32_t *markers) {
    // Background and grid come first, so the pieces and markers drawn by DrawCells cover them.
    DrawBoardBackground(dc, outerRect, boardRect, look.texture, ColourFromRef(look.background),
                        ColourFromRef(look.grid), ColourFromRef(look.gridShadow), frame);
    if (look.coordinates) DrawBoardCoordinates(dc, outerRect, boardRect, mirrored, rotated, look.notation);
    DrawCells(dc, board, lastMove, highlighted, markers);
}

// Every cell with its piece, the last move's two squares, the highlighted square (-1: none) and the markers
// (nullptr: none).
void CBoardDrawer::DrawCells(wxDC &dc, const PieceCode *board, MoveCode lastMove, int highlighted,
                             const std::uint32_t *markers) {
    int from = -1, to = -1;
    // A target above 89 in the low seven bits means there is no last move, leaving both squares at
    // -1 so no cell matches.
    if ((lastMove & 127) <= 89) {
        to = static_cast<int>(lastMove & 127);
        from = static_cast<int>(lastMove >> 7);
    }
    // Loops over board squares, not display cells, so board and markers (when given) must each
    // hold 90 entries in board order.
    for (int s = 0; s < 90; ++s) {
        const wxRect cell = CellRect(TransformSquare(s));
        int flags = 0;
        if (s == to) flags |= CELL_REACHED;
        if (s == from) flags |= CELL_LEFT;
        if (s == highlighted) flags |= CELL_HIGHLIGHTED;
        DrawCell(dc, board[s], cell.x, cell.y, flags, markers ? markers[s] : NO_MARKER);
    }
}

void CBoardDrawer::DrawCell(wxDC &dc, PieceCode piece, int x, int y, int flags, std::uint32_t marker) {
    // Centres the piece image in the cell; an image larger than the cell gives a negative offset
    // and overhangs the cell.
    const int ix = x + (cellWidth - imageWidth) / 2;
    const int iy = y + (cellHeight - imageHeight) / 2;
    auto draw = [&](int index, int px, int py) {
        const wxBitmap &image = PieceImage(index);
        if (image.IsOk()) dc.DrawBitmap(image, px, py, true);
    };
    // The reached overlay and the highlight bevel appear only over a piece, and the left overlay
    // only on an empty square.
    if (piece != EMPTY) {
        draw(ImageIndex(piece), ix, iy);
        if (flags & CELL_REACHED) draw(IMAGE_REACHED, ix, iy);
        if (flags & CELL_HIGHLIGHTED) DrawBevel(dc, wxRect(x, y, cellWidth, cellHeight), 1, false);
    } else if (flags & CELL_LEFT) {
        draw(IMAGE_LEFT, ix, iy);
    }
    if (marker == NO_MARKER) return;
    auto icon = [&](int id, int px, int py) {
        // 32 units of the board; where the system scales those (GTK), the icon has the pixels of the display.
        const wxBitmap bitmap = DrawerIcon(id, dc.GetContentScaleFactor());
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, px, py, true);
    };
    if (marker & MARKER_RING) {
        dc.SetPen(wxPen(wxColour(255, 0, 0), 5));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The red ring is drawn 4 pixels outside the cell with a 5-pixel pen, so it reaches into
        // the neighbouring cells.
        dc.DrawEllipse(x - 4, y - 4, cellWidth + 8, cellHeight + 8);
    }
    // The 32 x 32 badge is centred on the image and ends at whichever is higher, the cell bottom
    // or the image bottom; e.g. y 100, cell height 50, iy 105, image height 48 gives min(150, 153)
    // - 32 = 118.
    const int badgeX = ix + imageWidth / 2 - 16;
    const int badgeY = std::min(y + cellHeight, iy + imageHeight) - 32;
    // Attack badges end the marker drawing: red is tested first, so a word with both attack bits
    // shows only the red icon and no other icon.
    if (marker & MARKER_RED_ATTACKED) {
        icon(343, badgeX, badgeY);
        return;
    }
    if (marker & MARKER_BLACK_ATTACKED) {
        icon(340, badgeX, badgeY);
        return;
    }
    // Icon 347 is always drawn centred on the image, and the check or book icon goes over it at
    // the same place, with check taking precedence.
    const int tx = ix + (imageWidth - 31) / 2;
    const int ty = iy + (imageHeight - 32) / 2;
    icon(347, tx, ty);
    if (marker & MARKER_IN_CHECK)
        icon(180, tx, ty);
    else if (marker & MARKER_BOOK)
        icon(337, tx, ty);
}

// Draws two left-pointing triangles 7 pixels right of the board, on the second and eighth rank
// lines; a side's triangle is filled with its colour when its bit is set, else with the button
// face colour.
void CBoardDrawer::DrawSideToMove(wxDC &dc, int side) {
    const int ch = boardRect.height / 10;
    const int x = boardRect.x + boardRect.width + 7;
    const wxColour face = SysColour(wxSYS_COLOUR_BTNFACE);
    const wxBrush red((side & SIDE_RED) ? wxColour(255, 0, 0) : face);
    const wxBrush blue((side & SIDE_BLACK) ? wxColour(0, 0, 255) : face);
    auto triangle = [&](int y, const wxBrush &brush) {
        const wxPoint points[3] = {{x, y}, {x + 14, y - 7}, {x + 14, y + 7}};
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(brush);
        dc.DrawPolygon(3, points, 0, 0, wxWINDING_RULE);
    };
    // Black's triangle is at the top and red's at the bottom, and rotation swaps them to follow
    // the turned board.
    triangle(boardRect.y + 2 * ch, rotated ? red : blue);
    triangle(boardRect.y + 8 * ch, rotated ? blue : red);
}

// Works on display cells so the head points the way the arrow appears. Same column or same row
// gives a straight head. Index distances 8, 10, 16 and 20 are treated as diagonals, and fromRight
// plus moving up (f > t) selects the corner. Any other difference that is a knight's difference
// picks class 8 plus its index, e.g. 40 to 21 is -19, class 8. Everything else gets -1.
int ArrowHeadClass(int f, int t) {
    if (f % 9 == t % 9) return t < f ? 0 : 1;
    if (f / 9 == t / 9) return t < f ? 2 : 3;
    const int distance = std::abs(f - t);
    if (distance == 8 || distance == 10 || distance == 16 || distance == 20) {
        const bool fromRight = f % 9 > t % 9;
        if (f > t) return fromRight ? 4 : 5;
        return fromRight ? 6 : 7;
    }
    constexpr std::array<int, 8> KNIGHT_DIFFERENCES = {-19, -17, -11, -7, 7, 11, 17, 19};
    for (std::size_t i = 0; i < KNIGHT_DIFFERENCES.size(); ++i)
        if (t - f == KNIGHT_DIFFERENCES[i]) return 8 + static_cast<int>(i);
    return -1;
}

const std::array<wxPoint, 4> &ArrowHeadOffsets(int headClass) {
    // Clamping keeps a -1 class in bounds; DrawArrow draws no head for it anyway.
    return ARROW_HEADS[static_cast<std::size_t>(std::clamp(headClass, 0, 15))];
}

void CBoardDrawer::DrawArrow(wxDC &dc, int from, int to, const wxColour &colour) {
    if (from < 0 || from >= 90 || to < 0 || to >= 90) return;
    const int f = TransformSquare(from);
    const int t = TransformSquare(to);
    const wxRect a = CellRect(f);
    const wxRect b = CellRect(t);
    const wxPoint start(a.x + cellWidth / 2, a.y + cellHeight / 2);
    const wxPoint tip(b.x + cellWidth / 2, b.y + cellHeight / 2);
    // The class comes from the display cells because the head offsets are in screen directions.
    const int headClass = ArrowHeadClass(f, t);
    const wxPen previous = dc.GetPen();
    auto head = [&](int inset, const wxColour &fill) {
        if (headClass < 0) return;
        wxPoint points[4];
        const auto &offsets = ArrowHeadOffsets(headClass);
        for (int i = 0; i < 4; ++i) {
            // Pulls each offset one pixel toward the tip for the inner head, e.g. (-8, 10) becomes
            // (-7, 9); a zero offset becomes -inset.
            auto toward = [inset](int v) { return v < 0 ? v + inset : v - inset; };
            points[i] = tip + wxPoint(toward(offsets[i].x), toward(offsets[i].y));
        }
        dc.SetBrush(wxBrush(fill));
        dc.DrawPolygon(4, points, 0, 0, wxODDEVEN_RULE);
    };
    // A 5-pixel black pass and then a 3-pixel coloured pass over it leave a black outline around
    // the coloured shaft and head. The pen is restored afterwards; the brush is not.
    dc.SetPen(wxPen(*wxBLACK, 5));
    dc.DrawLine(start, tip);
    head(0, *wxBLACK);
    dc.SetPen(wxPen(colour, 3));
    dc.DrawLine(start, tip);
    head(1, colour);
    dc.SetPen(previous);
}

// Replaces this drawer's board rectangle for good: it is inset 2 pixels and rounded down to whole
// cells, e.g. a 200 x 220 rectangle gives 22-pixel cells and a 198 x 220 board. No coordinates,
// highlight or markers are drawn.
void CBoardDrawer::DrawSmallBoard(wxDC &dc, const wxRect &rect, const PieceCode *board, MoveCode lastMove) {
    const int cw = rect.width / 9;
    const int ch = rect.height / 10;
    SetBoardRect(wxRect(rect.x + 2, rect.y + 2, 9 * cw, 10 * ch));
    DrawBoardBackground(dc, outerRect, boardRect, look.texture, ColourFromRef(look.background),
                        ColourFromRef(look.grid), ColourFromRef(look.gridShadow), frame);
    DrawCells(dc, board, lastMove, -1, nullptr);
}

// A texture number above 0 is looked up in the texture cache; when none is found the outer
// rectangle is filled with the background colour instead.
void DrawBoardBackground(wxDC &dc, const wxRect &outer, const wxRect &board, int texture, const wxColour &background,
                         const wxColour &grid, const wxColour &gridShadow, int frame) {
    // A texture that cannot be shown leaves the plain colour, as texture 0 does.
    const CResPicture *picture = texture > 0 ? BoardTextureCache().Picture(texture) : nullptr;
    if (picture)
        TilePicture(dc, outer, *picture);
    else
        FillRect(dc, outer.x, outer.y, outer.width, outer.height, background);
    // The frame is four 1-pixel rings inward from the outer edge, highlight on the top and left
    // and shadow on the right and bottom. Each inner ring makes the highlight darker and the
    // shadow lighter by 15 per channel.
    if (frame) {
        wxColour highlight = SysColour(wxSYS_COLOUR_BTNHIGHLIGHT);
        wxColour shadow = SysColour(wxSYS_COLOUR_BTNSHADOW);
        wxRect ring = outer;
        for (int i = 0; i < 4; ++i) {
            FillRect(dc, ring.x, ring.y, ring.width - 1, 1, highlight);
            FillRect(dc, ring.x, ring.y, 1, ring.height - 1, highlight);
            FillRect(dc, ring.x + ring.width - 1, ring.y, 1, ring.height, shadow);
            FillRect(dc, ring.x, ring.y + ring.height - 1, ring.width, 1, shadow);
            highlight = AddToChannels(highlight, -0x0F);
            shadow = AddToChannels(shadow, 0x0F);
            ring.Deflate(1);
        }
    }
    // The shadow grid is drawn one pixel right and down first, so the main grid drawn next sits on
    // top of it.
    DrawBoardGrid(dc, wxRect(board.x + 1, board.y + 1, board.width, board.height), gridShadow);
    DrawBoardGrid(dc, board, grid);
}

// Grid lines run through the cell centres. The double border lies 2 and 3 pixels outside the
// outermost lines. The inner file lines break between rows 4 and 5, the palace diagonals cross
// columns 3 to 5 in rows 0 to 2 and 7 to 9, and position marks go on rows 3 and 6 and at columns 1
// and 7 of rows 2 and 7.
void DrawBoardGrid(wxDC &dc, const wxRect &rect, const wxColour &colour) {
    const int cw = rect.width / 9;
    const int ch = rect.height / 10;
    const int x0 = rect.x + cw / 2;
    const int y0 = rect.y + ch / 2;
    auto X = [&](int k) { return x0 + k * cw; };
    auto Y = [&](int r) { return y0 + r * ch; };
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (int d : {2, 3}) {
        const wxPoint corners[5] = {{X(0) - d, Y(0) - d},
                                    {X(8) + d, Y(0) - d},
                                    {X(8) + d, Y(9) + d},
                                    {X(0) - d, Y(9) + d},
                                    {X(0) - d, Y(0) - d}};
        dc.DrawLines(5, corners);
    }
    // Lines end one pixel past their last point, as the device draws them without it.
    for (int r = 0; r <= 9; ++r)
        Line(dc, X(0), Y(r), X(8) + 1, Y(r));
    Line(dc, X(0), Y(0), X(0), Y(9) + 1);
    Line(dc, X(8), Y(0), X(8), Y(9) + 1);
    for (int k = 1; k <= 7; ++k) {
        Line(dc, X(k), Y(0), X(k), Y(4) + 1);
        Line(dc, X(k), Y(5), X(k), Y(9) + 1);
    }
    Line(dc, X(3), Y(0), X(5), Y(2));
    Line(dc, X(5), Y(0), X(3), Y(2));
    Line(dc, X(3), Y(7), X(5), Y(9));
    Line(dc, X(5), Y(7), X(3), Y(9));
    const int dx = cw / 5;
    const int dy = ch / 5;
    for (int r : {3, 6}) {
        for (int k : {2, 4, 6})
            DrawPositionMark(dc, X(k), Y(r), dx, dy, 3);
        // Edge columns take marks on their inner side only: bit 2 draws right of the point and bit
        // 1 left of it.
        DrawPositionMark(dc, X(0), Y(r), dx, dy, 2);
        DrawPositionMark(dc, X(8), Y(r), dx, dy, 1);
    }
    for (int r : {2, 7})
        for (int k : {1, 7})
            DrawPositionMark(dc, X(k), Y(r), dx, dy, 3);
}

// Each chosen side gets two L shapes, one above and one below the point, 3 pixels from it, with
// arms dx and dy long.
void DrawPositionMark(wxDC &dc, int x, int y, int dx, int dy, int sides) {
    for (int sign : {-1, 1}) {
        if (!(sides & (sign < 0 ? 1 : 2))) continue;
        const int near = x + sign * 3;
        const int far = x + sign * (dx + 3);
        Line(dc, far, y - 3, near, y - 3);
        Line(dc, near, y - dy - 3, near, y - 3);
        Line(dc, far, y + 3, near, y + 3);
        Line(dc, near, y + dy + 3, near, y + 3);
    }
}

void DrawBoardCoordinates(wxDC &dc, const wxRect &outer, const wxRect &board, int mirrored, int rotated, int notation) {
    wxFont font;
    const wxFont previous = SelectPointFont(dc, font, "Arial", 10);
    const int cw = board.width / 9;
    const int ch = board.height / 10;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int outerRight = outer.x + outer.width;
    const int outerBottom = outer.y + outer.height;
    // Notation values outside 1..3 number the files above and below, the bottom row in reverse
    // order; mirroring reverses the numbers.
    if (notation < 1 || notation > 3) {
        for (int k = 0; k <= 8; ++k) {
            const wxString text = wxString::Format("%i ", mirrored ? 9 - k : k + 1);
            const wxSize extent = dc.GetTextExtent(text);
            dc.DrawText(text, outer.x + cw / 2 + k * cw, outer.y - 2 - extent.y);
            dc.DrawText(text, outer.x + cw / 2 + (8 - k) * cw, outerBottom);
        }
    } else {
        // Ranks are numbered 9 at the top down to 0, or 0 down to 9 when rotated.
        for (int k = 0; k <= 9; ++k)
            dc.DrawText(wxString::Format("%d ", rotated ? k : 9 - k), outerRight + 4, outer.y + ch / 2 + k * ch);
        // Letters run from the right only when exactly one of mirroring and rotation is set, since
        // the two together restore the file order.
        const bool reversed = (mirrored != 0) != (rotated != 0);
        for (int c = 0; c <= 8; ++c)
            dc.DrawText(wxString::Format(" %c ", 'a' + (reversed ? 8 - c : c)), outer.x + cw / 2 + c * cw, outerBottom);
    }
    RestorePointFont(dc, font, previous);
}

// ---------------------------------------------------------------------------------------------------------------
// Window updates

wxRect CBoardDrawer::SquareArea(int square) const {
    // Out-of-range squares give an empty rectangle, which Refresh ignores. The cell is widened to
    // the image width, split evenly (e.g. a 40-pixel cell with a 50-pixel image becomes 50 wide, 5
    // pixels left). It is then made at least 32 pixels wide for the icons. Vertically, a cell
    // shorter than 32 grows by the whole shortfall both up and down, e.g. height 20 becomes 44
    // starting 12 higher.
    if (square < 0 || square >= 90) return wxRect();
    wxRect r = CellRect(TransformSquare(square));
    if (r.width < imageWidth) {
        const int e = (imageWidth - r.width + 1) >> 1;
        r.x -= e;
        r.width += 2 * e;
    }
    if (r.width < 32) {
        r.x -= (33 - r.width) >> 1;
        r.width = 32;
    }
    if (r.height < imageHeight) {
        const int e = (imageHeight - r.height + 1) >> 1;
        r.y -= e;
        r.height += 2 * e;
    }
    if (r.height < 32) {
        const int missing = 32 - r.height;
        r.y -= missing;
        r.height += 2 * missing;
    }
    return r;
}

void CBoardDrawer::InvalidateSquare(wxWindow *window, int square) {
    if (square < 0 || square >= 90) return;
    Refresh(window, SquareArea(square));
}

// Only occupied squares are repainted.
void CBoardDrawer::InvalidatePieces(wxWindow *window, const PieceCode *board) {
    for (int s = 0; s < 90; ++s)
        if (board[s] != EMPTY) InvalidateSquare(window, s);
}

void CBoardDrawer::InvalidateMove(wxWindow *window, int from, int to) {
    if (from < 0 || from >= 90 || to < 0 || to >= 90) return;
    // Moves off a single file or rank repaint the bounding rectangle of the two cells, without the
    // widening of SquareArea.
    if (from % 9 != to % 9 && from / 9 != to / 9) {
        Refresh(window, CellRect(TransformSquare(from)).Union(CellRect(TransformSquare(to))));
        return;
    }
    // Straight moves repaint every square whose index lies between the ends; for a file move that
    // includes all squares of the ranks in between.
    for (int s = std::min(from, to); s <= std::max(from, to); ++s)
        InvalidateSquare(window, s);
}

// ---------------------------------------------------------------------------------------------------------------
// Dragging and animation

void CBoardDrawer::MoveImageTo(wxPoint position) {
    // Repainting the union of the old and new image rectangles erases the piece at its old place
    // and draws it at the new one in one paint.
    const wxRect before(movingPosition, wxSize(imageWidth, imageHeight));
    movingPosition = position;
    const wxRect after(movingPosition, wxSize(imageWidth, imageHeight));
    Refresh(movingWindow, before.Union(after));
}

// The hot spot centres the image on the mouse, and capturing the mouse keeps drag events coming
// when the pointer leaves the window.
void CBoardDrawer::BeginDrag(wxWindow *window, PieceCode piece) {
    if (!window || piece == EMPTY) return;
    movingWindow = window;
    movingImage = ImageIndex(piece);
    hotSpot = wxPoint(imageWidth / 2, imageHeight / 2);
    movingPosition = window->ScreenToClient(wxGetMousePosition()) - hotSpot;
    Refresh(window, wxRect(movingPosition, wxSize(imageWidth, imageHeight)));
    if (!window->HasCapture()) window->CaptureMouse();
}

void CBoardDrawer::DragMove(int screenX, int screenY) {
    if (!movingWindow || movingImage < 0) return;
    MoveImageTo(movingWindow->ScreenToClient(wxPoint(screenX, screenY)) - hotSpot);
}

// The last image rectangle is repainted after the moving state is cleared, so that paint no longer
// draws the piece there.
void CBoardDrawer::EndDrag() {
    if (!movingWindow) return;
    Refresh(movingWindow, wxRect(movingPosition, wxSize(imageWidth, imageHeight)));
    if (movingWindow->HasCapture()) movingWindow->ReleaseMouse();
    movingWindow = nullptr;
    movingImage = -1;
}

void CBoardDrawer::DrawMovingPiece(wxDC &dc) const {
    if (movingImage < 0) return;
    const wxBitmap &image = PieceImage(movingImage);
    if (image.IsOk()) dc.DrawBitmap(image, movingPosition, true);
}

// With both offsets nonzero each step moves by their ratio to the smaller one, e.g. dx 100, dy 50
// gives steps of (2, 1). A pause follows every 2nd, 4th or 6th step for a path one, two or three
// cells long and every 18th beyond that. For a three-cell horizontal slide with 50-pixel cells
// that gives 150 steps and 25 pauses, 185 ms.
std::vector<AnimationStep> CBoardDrawer::AnimationPath(wxPoint p1, wxPoint p2) const {
    std::vector<AnimationStep> path;
    const int dx = p2.x - p1.x;
    const int dy = p2.y - p1.y;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if ((ax == 0 && ay == 0) || cellWidth <= 0 || cellHeight <= 0) return path;
    // The path length in cells along the longer axis picks the pause spacing; equal offsets count
    // as one cell.
    const int n = ax > ay ? ax / cellWidth : ay > ax ? ay / cellHeight : 1;
    wxPoint step;
    if (ax && ay) {
        const int minor = std::min(ax, ay);
        step = wxPoint(dx / minor, dy / minor);
    } else if (ax) {
        step = wxPoint(dx / ax, 0);
    } else {
        step = wxPoint(0, dy / ay);
    }
    const int every = n <= 1 ? 2 : n == 2 ? 4 : n == 3 ? 6 : 18;
    auto passed = [](int v, int target, int s) { return (s > 0 && v > target) || (s < 0 && v < target); };
    wxPoint position = p1;
    // Runs at most boardRect.height steps, and ends at the first step that lands on p2 or passes
    // it on either axis; that step never pauses.
    for (int i = 0; i < boardRect.height; ++i) {
        position += step;
        const bool done = position == p2 || passed(position.x, p2.x, step.x) || passed(position.y, p2.y, step.y);
        path.push_back({position, !done && i % every == 0});
        if (done) break;
    }
    return path;
}

void CBoardDrawer::AnimateMove(wxWindow *window, PieceCode piece, int from, int to) {
    // Piece codes whose low three bits exceed 6 are rejected, as are squares outside 0..89.
    if (!window || (piece & 7) > 6 || from < 0 || from >= 90 || to < 0 || to >= 90) return;
    const wxPoint start = CellRect(TransformSquare(from)).GetTopLeft();
    const std::vector<AnimationStep> path = AnimationPath(start, CellRect(TransformSquare(to)).GetTopLeft());
    movingWindow = window;
    movingImage = ImageIndex(piece);
    movingPosition = start;
    // Path points are cell top-left corners, so the hot spot is zero and the image's corner
    // follows them.
    hotSpot = wxPoint(0, 0);
    // Update paints each frame at once, because this call holds the caller until the slide ends
    // and queued paints would otherwise wait.
    PlaySlide(start, path, slideClock ? *slideClock : SystemSlideClock(), [&](wxPoint position) {
        MoveImageTo(position);
        window->Update();
    });
    // Clearing the moving state after this refresh lets the next paint show the board's own piece
    // at the target instead of the sliding one.
    Refresh(window, wxRect(movingPosition, wxSize(imageWidth, imageHeight)));
    movingWindow = nullptr;
    movingImage = -1;
}

// One clock built on first use and shared by every drawer that has no clock set.
ISlideClock &SystemSlideClock() {
    static CSystemSlideClock clock;
    return clock;
}

// Sums each step's time and caps the total at MAX_SLIDE_TIME.
std::chrono::microseconds SlideDuration(const std::vector<AnimationStep> &path) {
    std::chrono::microseconds nominal{0};
    for (const AnimationStep &step : path)
        nominal += StepTime(step);
    return std::min(nominal, MAX_SLIDE_TIME);
}

int PlaySlide(wxPoint start, const std::vector<AnimationStep> &path, ISlideClock &clock,
              const std::function<void(wxPoint)> &showFrame) {
    using std::chrono::microseconds;
    if (path.empty()) return 0;
    // When each step is due, counted from the start; a long path is squeezed into the longest slide.
    std::vector<microseconds> due;
    due.reserve(path.size());
    microseconds nominal{0};
    for (const AnimationStep &step : path) {
        nominal += StepTime(step);
        due.push_back(nominal);
    }
    const microseconds length = SlideDuration(path);
    // Scales every due time in proportion, e.g. an 800 ms path has each time halved so the last is
    // due at 400 ms.
    if (nominal > length)
        for (microseconds &time : due)
            time = time * length.count() / nominal.count();

    const ISlideClock::TimePoint begin = clock.Now();
    const ISlideClock::TimePoint end = begin + length;
    int frames = 0;
    std::size_t shown = 0;
    for (ISlideClock::TimePoint now = begin; now < end; now = clock.Now()) {
        // The number of steps whose due time has passed; a frame jumps straight to the latest of
        // them, so a slow frame skips steps rather than stretching the slide.
        const auto passed =
            static_cast<std::size_t>(std::upper_bound(due.begin(), due.end(), now - begin) - due.begin());
        if (frames == 0 || passed > shown) {
            showFrame(passed > 0 ? path[passed - 1].position : start);
            ++frames;
            shown = passed;
        }
        // Sleeps to the next frame slot but never past the end, so the loop stops once the slide's
        // time is up.
        clock.SleepUntil(std::min(now + SLIDE_FRAME_TIME, end));
    }
    return frames;
}

// ---------------------------------------------------------------------------------------------------------------
// Marker icons

void LoadDrawerIcons() {
    // A non-null first bundle means the icons were already loaded, so repeated calls do nothing.
    if (icons[0]) return;
    for (std::size_t i = 0; i < ICON_IDS.size(); ++i)
        // Kept for the whole run, like the drawer itself.
        icons[i] = new wxBitmapBundle(PictureBundle("ICON", std::to_string(ICON_IDS[i]), ICON_SIZE));
}

// At scale 1 or below the bundle gives a 32-pixel bitmap. A larger scale asks for more pixels and
// marks the bitmap with the scale so it still covers 32 units, e.g. scale 1.5 gives 48 pixels. An
// unknown id or unloaded bundle gives an invalid bitmap, which DrawCell skips.
wxBitmap DrawerIcon(int id, double scale) {
    for (std::size_t i = 0; i < ICON_IDS.size(); ++i) {
        if (ICON_IDS[i] != id || !icons[i] || !icons[i]->IsOk()) continue;
        if (scale <= 1.0) return icons[i]->GetBitmap(wxSize(ICON_SIZE, ICON_SIZE));
        const int pixels = wxRound(ICON_SIZE * scale);
        wxBitmap bitmap = icons[i]->GetBitmap(wxSize(pixels, pixels));
        bitmap.SetScaleFactor(scale);
        return bitmap;
    }
    return wxBitmap();
}
