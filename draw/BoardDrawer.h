#pragma once

#include "draw/BoardLook.h"
#include "engine/Types.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;

// Cell flags of CBoardDrawer::DrawCell.
constexpr int CELL_LEFT = 1;        // the square a piece has just left
constexpr int CELL_REACHED = 2;     // the square a piece has just reached
constexpr int CELL_HIGHLIGHTED = 4; // raised inner edge

// A marker word of 7 shows nothing; the drawer reads bits 24, 25, 27, 28 and 29 of the others.
constexpr std::uint32_t NO_MARKER = 7;
constexpr std::uint32_t MARKER_RING = 1u << 24;
constexpr std::uint32_t MARKER_IN_CHECK = 1u << 25;
constexpr std::uint32_t MARKER_BOOK = 1u << 27;
constexpr std::uint32_t MARKER_RED_ATTACKED = 1u << 28;
constexpr std::uint32_t MARKER_BLACK_ATTACKED = 1u << 29;

// Image indexes of a piece set beyond the 14 pieces.
constexpr int IMAGE_REACHED = 14;
constexpr int IMAGE_LEFT = 15;
constexpr int PIECE_IMAGE_COUNT = 16;

// One step of a move animation: where the piece's top-left corner goes, and whether a pause follows.
struct AnimationStep {
    wxPoint position;
    bool pause = false;
};

// The time source of a move's slide: the system's steady clock, or in a test one whose time moves only when the
// test says.
class ISlideClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~ISlideClock() = default;
    virtual TimePoint Now() = 0;
    // Returns at once when the time has passed.
    virtual void SleepUntil(TimePoint when) = 0;
};
ISlideClock &SystemSlideClock();

// The length of a slide along an animation path: each pixel step and each pause of the path takes its share, as
// the path's pauses paced it where a repaint was a cheap blit; never more than MAX_SLIDE_TIME.
constexpr std::chrono::microseconds SLIDE_STEP_TIME{400};
constexpr std::chrono::microseconds SLIDE_PAUSE_TIME{5000};
constexpr std::chrono::microseconds MAX_SLIDE_TIME{400000};
// At most one frame of a slide in this time.
constexpr std::chrono::microseconds SLIDE_FRAME_TIME{10000};
std::chrono::microseconds SlideDuration(const std::vector<AnimationStep> &path);

// Plays a path that leaves `start` in its SlideDuration by the clock: the first frame shows the start, each later
// one the step due at its time, at most one frame in SLIDE_FRAME_TIME; a slow frame costs the frames after it, not
// time. The slide ends when its time is up (the caller then draws the piece where it arrives). Returns the number
// of frames shown.
int PlaySlide(wxPoint start, const std::vector<AnimationStep> &path, ISlideClock &clock,
              const std::function<void(wxPoint)> &showFrame);

// Paints a 9 x 10 board with its pieces, markers, arrows, the side to move, the dragged piece and move animations
// into any device context, and converts between squares and window points.
class CBoardDrawer {
public:
    CBoardDrawer();
    CBoardDrawer(const CBoardDrawer &) = delete;
    CBoardDrawer &operator=(const CBoardDrawer &) = delete;

    // The look to draw with from now on; a new piece face or colour is taken at the next Layout.
    void SetLook(const BoardLook &newLook) { look = newLook; }
    const BoardLook &Look() const { return look; }

    // Geometry.
    void UpdateCells();
    int HitTest(wxWindow *window, int x, int y) const;
    static int TransformSquare(int square, int mirrored, int rotated);
    int TransformSquare(int square) const { return TransformSquare(square, mirrored, rotated); }
    // The rectangle of a display cell (not widened).
    wxRect CellRect(int displayCell) const;

    // Painting.
    void DrawBoard(wxDC &dc, const PieceCode *board, MoveCode lastMove, int highlighted, const std::uint32_t *markers);
    void DrawCell(wxDC &dc, PieceCode piece, int x, int y, int flags, std::uint32_t marker);
    void DrawSideToMove(wxDC &dc, int side);
    void DrawArrow(wxDC &dc, int from, int to, const wxColour &colour);
    void DrawSmallBoard(wxDC &dc, const wxRect &rect, const PieceCode *board, MoveCode lastMove);

    // The area that a change of the square repaints, widened for piece images and 32-pixel icons.
    wxRect SquareArea(int square) const;
    void InvalidateSquare(wxWindow *window, int square);
    void InvalidatePieces(wxWindow *window, const PieceCode *board);
    void InvalidateMove(wxWindow *window, int from, int to);

    // Dragging and animation. The moving piece is painted by DrawMovingPiece, which the view calls last in its
    // paint handler; these operations only move it and repaint what it covers.
    void BeginDrag(wxWindow *window, PieceCode piece);
    void DragMove(int screenX, int screenY);
    void EndDrag();
    // Slides the piece from one square to the other in a bounded time (PlaySlide), holding the caller meanwhile.
    void AnimateMove(wxWindow *window, PieceCode piece, int from, int to);
    // The clock that paces the slides (the system's when none is given).
    void SetSlideClock(ISlideClock *clock) { slideClock = clock; }
    void DrawMovingPiece(wxDC &dc) const;
    bool IsMovingPiece() const { return movingImage >= 0; }
    // The path of an animation between two cell corners (client pixels).
    std::vector<AnimationStep> AnimationPath(wxPoint from, wxPoint to) const;

    // Piece images.
    int BuildPieceImages(int discBitmap, int glyphBitmap, std::uint32_t redColour, std::uint32_t blackColour,
                         std::uint32_t shadowColour, std::uint32_t maskColour, int shadowFlag);
    int BuildScaledImages(int size);
    // The small preview set (Chinese glyphs), scaled up to `size` pixels when that is larger than the set.
    void InitSmallBoard(int size = 0);
    // Loads a bitmap of 16 images side by side (the viewers' set and the preview set), each scaled to `size`
    // pixels square when that is given.
    bool LoadImageStrip(int bitmap, std::uint32_t maskColour, int size = 0);
    int Layout(int clientLeft, int clientTop, int clientRight, int clientBottom);
    // Image i of the set (an invalid bitmap when the set lacks it).
    const wxBitmap &PieceImage(int index) const;
    static int ImageIndex(PieceCode piece);

    // Board rectangle, set by the layout or by a caller with a fixed board.
    void SetBoardRect(const wxRect &rect) {
        boardRect = rect;
        UpdateCells();
    }
    const wxRect &BoardRect() const { return boardRect; }
    const wxRect &OuterRect() const { return outerRect; }
    wxSize CellSize() const { return wxSize(cellWidth, cellHeight); }
    wxSize ImageSize() const { return wxSize(imageWidth, imageHeight); }

    int mirrored = 0;
    int rotated = 0;
    int borderWidth = 7;
    int frame = 1;

private:
    void DrawCells(wxDC &dc, const PieceCode *board, MoveCode lastMove, int highlighted, const std::uint32_t *markers);
    void AddImage(const wxImage &image);
    void MoveImageTo(wxPoint position);

    BoardLook look;
    std::vector<wxBitmap> images;
    int imageWidth = 0;
    int imageHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    wxRect boardRect;
    wxRect outerRect;
    // Parameters of the last built piece set: disc, glyph, red, black and shadow colour.
    int lastDisc = 0;
    int lastGlyph = 0;
    std::uint32_t lastRed = 0;
    std::uint32_t lastBlack = 0;
    std::uint32_t lastShadow = 0;
    // "APMa" (0 or 1) and "APTy" (at most 2) of the last layout.
    int lastMaterial = 0xFFFFFF;
    int lastFace = 0xFFFFFF;

    // The dragged or animated piece: its image, the window and where its image's top-left corner is.
    wxWindow *movingWindow = nullptr;
    int movingImage = -1;
    wxPoint movingPosition;
    wxPoint hotSpot;
    ISlideClock *slideClock = nullptr;
};

// The arrowhead class of a move between two display cells, or -1 for a shaft without a head.
int ArrowHeadClass(int fromCell, int toCell);
// The four points of an arrowhead class, as offsets from the tip.
const std::array<wxPoint, 4> &ArrowHeadOffsets(int headClass);

int MirrorMove(int move);

void DrawBoardBackground(wxDC &dc, const wxRect &outer, const wxRect &board, int texture, const wxColour &background,
                         const wxColour &grid, const wxColour &gridShadow, int frame);
void DrawBoardGrid(wxDC &dc, const wxRect &rect, const wxColour &colour);
// Numbers the files in the standard notation (kind 0), else letters the files and numbers the ranks.
void DrawBoardCoordinates(wxDC &dc, const wxRect &outer, const wxRect &board, int mirrored, int rotated, int notation);
void DrawPositionMark(wxDC &dc, int x, int y, int dx, int dy, int sides);

// Loads the five marker icons once.
void LoadDrawerIcons();
// A marker icon by its resource id (180, 337, 340, 343, 347), 32 x 32 in the coordinates of a device context
// whose content `scale` is given (its pixels at that scale); an invalid bitmap before LoadDrawerIcons.
wxBitmap DrawerIcon(int id, double scale = 1.0);

// Loads a bitmap resource ("BITMAP", the id as its name) as an image with an alpha channel in which every pixel of
// the mask colour is transparent.
wxImage LoadMaskedBitmap(int id, std::uint32_t maskColour);
