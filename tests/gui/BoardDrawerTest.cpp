// The board drawer: squares and cells in every orientation, hit testing, painting of the initial position into
// memory bitmaps, layouts, arrows, animation paths and repaint areas.
#include "draw/BoardDrawer.h"
#include "draw/BoardPicture.h"
#include "engine/Position.h"

#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RED_GLYPH = 0x00FF00;   // pure green: found in no disc, grid or background
constexpr std::uint32_t BLACK_GLYPH = 0xFF00FF; // pure magenta
constexpr std::uint32_t BACKGROUND = 0xC8C8C8;

struct Orientation {
    int mirrored;
    int rotated;
    const char *name;
};
constexpr Orientation ORIENTATIONS[] = {
    {0, 0, "normal"}, {1, 0, "mirrored"}, {0, 1, "rotated"}, {1, 1, "mirrored-rotated"}};

bool Near(const wxImage &image, int x, int y, std::uint32_t colour, int tolerance) {
    return std::abs(image.GetRed(x, y) - static_cast<int>(colour & 0xFF)) <= tolerance &&
           std::abs(image.GetGreen(x, y) - static_cast<int>((colour >> 8) & 0xFF)) <= tolerance &&
           std::abs(image.GetBlue(x, y) - static_cast<int>((colour >> 16) & 0xFF)) <= tolerance;
}

int CountNear(const wxImage &image, const wxRect &rect, std::uint32_t colour, int tolerance = 24) {
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
                Near(image, x, y, colour, tolerance))
                ++count;
    return count;
}

// Pixels tinted by the red glyph colour (pure green) or the black glyph colour (pure magenta), even where a thin
// glyph's edge blends with the disc.
int CountTinted(const wxImage &image, const wxRect &rect, bool green) {
    int count = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, image.GetHeight()); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, image.GetWidth()); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (green ? g - std::max(r, b) > 50 : std::min(r, b) - g > 50) ++count;
        }
    return count;
}

using guitest::ArtefactPath;
using namespace std::chrono_literals;

// A clock whose time moves only when the slide sleeps or the test advances it (a repaint's cost).
class FakeSlideClock : public ISlideClock {
public:
    TimePoint Now() override { return now; }
    void SleepUntil(TimePoint when) override { now = std::max(now, when); }
    void Advance(std::chrono::microseconds time) { now += time; }
    TimePoint now{};
};

// The look of a fresh profile: the default look with the profile's texture.
BoardLook ProfileLook() {
    BoardLook look;
    look.texture = 9;
    return look;
}

class BoardDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadDrawerIcons();
        CopyInitialBoard(board);
    }

    // Paints the board at the layout for a client area of w x h into a bitmap of that size.
    wxImage Paint(CBoardDrawer &drawer, int w, int h, MoveCode lastMove = NO_MOVE,
                  const std::uint32_t *markers = nullptr) {
        drawer.Layout(0, 0, w, h);
        wxBitmap bitmap(w, h, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            drawer.DrawBoard(dc, board.data(), lastMove, -1, markers);
        }
        return bitmap.ConvertToImage();
    }

    BoardLook boardLook = ProfileLook();
    Board board{};
};

} // namespace

TEST_F(BoardDrawerTest, WritesAPictureOfEachOrientation) {
    for (const Orientation &o : ORIENTATIONS) {
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        drawer.mirrored = o.mirrored;
        drawer.rotated = o.rotated;
        wxImage image = Paint(drawer, 640, 720, MakeMoveCode(64, 67));
        ASSERT_TRUE(image.SaveFile(ArtefactPath(std::string("board-") + o.name + ".png"), wxBITMAP_TYPE_PNG));
    }
}

TEST_F(BoardDrawerTest, EachPieceLandsInItsTransformedCellAtEverySizeAndOrientation) {
    boardLook.texture = 0;
    boardLook.background = BACKGROUND;
    boardLook.coordinates = 0;
    boardLook.redColour = RED_GLYPH;
    boardLook.blackColour = BLACK_GLYPH;
    struct Look {
        int face, material, w, h;
    };
    // Simple and wood discs with characters and figures at large and small rows, and the scaled set.
    const Look looks[] = {{0, 0, 800, 600}, {1, 1, 1000, 1000}, {0, 1, 330, 300}, {1, 0, 240, 260}, {2, 0, 300, 340}};
    for (const Look &look : looks) {
        boardLook.face = look.face;
        boardLook.material = look.material;
        for (const Orientation &o : ORIENTATIONS) {
            SCOPED_TRACE(testing::Message() << "face " << look.face << " material " << look.material << " " << look.w
                                            << "x" << look.h << " " << o.name);
            CBoardDrawer drawer;
            drawer.SetLook(boardLook);
            drawer.mirrored = o.mirrored;
            drawer.rotated = o.rotated;
            const wxImage image = Paint(drawer, look.w, look.h);
            const wxSize cell = drawer.CellSize();
            const wxSize size = drawer.ImageSize();
            for (int s = 0; s < 90; ++s) {
                const wxRect rect = drawer.CellRect(CBoardDrawer::TransformSquare(s, o.mirrored, o.rotated));
                const int redPixels = CountTinted(image, rect, true);
                const int blackPixels = CountTinted(image, rect, false);
                if (board[s] == EMPTY) {
                    EXPECT_EQ(redPixels + blackPixels, 0) << "empty square " << s;
                    continue;
                }
                if (look.face == 2) continue; // the scaled set has no user colours; its pieces are compared below
                const bool red = (board[s] & SIDE_RED) != 0;
                EXPECT_GT(red ? redPixels : blackPixels, 8) << "square " << s;
                EXPECT_EQ(red ? blackPixels : redPixels, 0) << "square " << s;
                // Every opaque pixel of the piece's image is in the cell where the image is centred.
                const wxImage expected = drawer.PieceImage(CBoardDrawer::ImageIndex(board[s])).ConvertToImage();
                const int ix = rect.x + (cell.x - size.x) / 2;
                const int iy = rect.y + (cell.y - size.y) / 2;
                int compared = 0, differing = 0;
                for (int y = 0; y < size.y; y += 2)
                    for (int x = 0; x < size.x; x += 2) {
                        if (!expected.HasAlpha() || expected.GetAlpha(x, y) != 255) continue;
                        ++compared;
                        const std::uint32_t want =
                            expected.GetRed(x, y) | expected.GetGreen(x, y) << 8 | expected.GetBlue(x, y) << 16;
                        if (!Near(image, ix + x, iy + y, want, 2)) ++differing;
                    }
                EXPECT_GT(compared, size.x * size.y / 24) << "square " << s;
                EXPECT_EQ(differing, 0) << "square " << s;
            }
        }
    }
}

TEST_F(BoardDrawerTest, ScaledSetPiecesMatchTheirImagesInEveryOrientation) {
    boardLook.texture = 0;
    boardLook.background = BACKGROUND;
    boardLook.face = 2;
    for (const Orientation &o : ORIENTATIONS) {
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        drawer.mirrored = o.mirrored;
        drawer.rotated = o.rotated;
        const wxImage image = Paint(drawer, 500, 560);
        const int n = drawer.ImageSize().x;
        ASSERT_EQ(n, 50);
        for (int s : {0, 4, 19, 27, 62, 85, 89}) {
            const wxRect rect = drawer.CellRect(drawer.TransformSquare(s));
            const wxImage expected = drawer.PieceImage(CBoardDrawer::ImageIndex(board[s])).ConvertToImage();
            const int cx = n / 2, cy = n / 2 + 10; // on the piece's letter, below the centre
            std::uint32_t want =
                expected.GetRed(cx, cy) | expected.GetGreen(cx, cy) << 8 | expected.GetBlue(cx, cy) << 16;
            EXPECT_TRUE(Near(image, rect.x + cx, rect.y + cy, want, 2)) << o.name << " square " << s;
        }
    }
}

TEST(BoardGeometry, TransformIsItsOwnInverseAndHitTestInvertsIt) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(13, 21, 9 * 40, 10 * 38));
    for (const Orientation &o : ORIENTATIONS) {
        drawer.mirrored = o.mirrored;
        drawer.rotated = o.rotated;
        for (int s = 0; s < 90; ++s) {
            const int t = drawer.TransformSquare(s);
            ASSERT_GE(t, 0);
            ASSERT_LT(t, 90);
            EXPECT_EQ(drawer.TransformSquare(t), s) << o.name;
            const wxRect cell = drawer.CellRect(t);
            EXPECT_EQ(drawer.HitTest(nullptr, cell.x + cell.width / 2, cell.y + cell.height / 2), s) << o.name;
            EXPECT_EQ(drawer.HitTest(nullptr, cell.x, cell.y), s) << o.name << " top-left corner";
            EXPECT_EQ(drawer.HitTest(nullptr, cell.x + cell.width - 1, cell.y + cell.height - 1), s) << o.name;
        }
    }
    drawer.mirrored = drawer.rotated = 0;
    EXPECT_EQ(drawer.TransformSquare(0), 0);
    EXPECT_EQ(CBoardDrawer::TransformSquare(0, 1, 0), 8);
    EXPECT_EQ(CBoardDrawer::TransformSquare(0, 0, 1), 89);
    EXPECT_EQ(CBoardDrawer::TransformSquare(0, 1, 1), 81);
    const wxRect b = drawer.BoardRect();
    EXPECT_EQ(drawer.HitTest(nullptr, b.x + b.width, b.y + 5), OFF_BOARD) << "right edge is outside";
    EXPECT_EQ(drawer.HitTest(nullptr, b.x + 5, b.y + b.height), OFF_BOARD) << "bottom edge is outside";
    EXPECT_EQ(drawer.HitTest(nullptr, b.x - 1, b.y + 5), OFF_BOARD);
    EXPECT_EQ(drawer.HitTest(nullptr, b.x + 5, b.y - 1), OFF_BOARD);
}

TEST(BoardGeometry, BoardThatIsNoMultipleOfTheCellsNeverYieldsABadSquare) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(0, 0, 9 * 20 + 8, 10 * 20 + 9));
    for (const Orientation &o : ORIENTATIONS) {
        drawer.mirrored = o.mirrored;
        drawer.rotated = o.rotated;
        for (int y = 0; y < drawer.BoardRect().height; y += 3)
            for (int x = 0; x < drawer.BoardRect().width; x += 3) {
                const int s = drawer.HitTest(nullptr, x, y);
                ASSERT_TRUE(s >= 0 && s < 90) << o.name << " at " << x << "," << y << " gave " << s;
            }
        EXPECT_EQ(drawer.HitTest(nullptr, 9 * 20 + 7, 10 * 20 + 8), drawer.TransformSquare(89));
    }
}

TEST(BoardGeometry, MirrorMoveMirrorsBothSquares) {
    EXPECT_EQ(MirrorMove(MakeMoveCode(0, 9)), MakeMoveCode(8, 17));
    EXPECT_EQ(MirrorMove(MakeMoveCode(84, 66)), MakeMoveCode(86, 68));
    EXPECT_EQ(MirrorMove(MirrorMove(MakeMoveCode(19, 46))), MakeMoveCode(19, 46));
}

TEST(BoardGeometry, ArrowHeadClasses) {
    struct Case {
        int from, to, head;
    };
    const Case cases[] = {
        {85, 4, 0},   {4, 85, 1},   {48, 45, 2},  {45, 48, 3},  // straight: up, down, left, right
        {40, 30, 4},  {40, 32, 5},  {40, 48, 6},  {40, 50, 7},  // one diagonal step each way
        {42, 22, 4},  {42, 26, 5},  {42, 58, 6},  {42, 62, 7},  // two diagonal steps (elephant)
        {40, 21, 8},  {40, 23, 9},  {40, 29, 10}, {40, 33, 11}, // knight moves upwards
        {40, 47, 12}, {40, 51, 13}, {40, 57, 14}, {40, 59, 15},
        {40, 52, -1}, {0, 89, -1}, // no piece joins these in one move: shaft only
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArrowHeadClass(c.from, c.to), c.head) << c.from << "->" << c.to;
    EXPECT_EQ(ArrowHeadOffsets(0)[3], wxPoint(0, -6));
    EXPECT_EQ(ArrowHeadOffsets(15)[1], wxPoint(2, -13));
}

TEST(BoardGeometry, AnimationStepsAndPauses) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(0, 0, 9 * 30, 10 * 30));
    struct Case {
        wxPoint to;
        wxPoint step;
        int pauseEvery;
        std::size_t steps;
    };
    const Case cases[] = {
        {{30, 0}, {1, 0}, 2, 30},      // one-cell rook move
        {{30, 60}, {1, 2}, 4, 30},     // knight: 1 pixel on the short axis, 2 on the long
        {{-60, -60}, {-1, -1}, 2, 60}, // elephant: equal displacements count as one cell
        {{0, -120}, {0, -1}, 18, 120}, // four cells
    };
    for (const Case &c : cases) {
        const auto path = drawer.AnimationPath(wxPoint(0, 0), c.to);
        ASSERT_EQ(path.size(), c.steps) << c.to.x << "," << c.to.y;
        EXPECT_EQ(path[0].position, c.step);
        EXPECT_EQ(path.back().position, c.to);
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            EXPECT_EQ(path[i].pause, i % static_cast<std::size_t>(c.pauseEvery) == 0) << i;
    }
    EXPECT_TRUE(drawer.AnimationPath(wxPoint(5, 5), wxPoint(5, 5)).empty());
    // The loop is bounded by the board height: a long move on a flat board stops short.
    drawer.SetBoardRect(wxRect(0, 0, 9 * 60, 10 * 10));
    EXPECT_EQ(drawer.AnimationPath(wxPoint(0, 0), wxPoint(480, 0)).size(), 100u);
}

// A slide lasts about as long as the path's pauses made it where a repaint was a cheap blit: a one-cell move is
// quick, a long one takes longer, and none takes more than the longest slide.
TEST(MoveSlide, LengthFollowsThePathAndIsBounded) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(0, 0, 9 * 54, 10 * 54));
    const auto oneCell = SlideDuration(drawer.AnimationPath(wxPoint(0, 0), wxPoint(54, 0)));
    const auto acrossTheBoard = SlideDuration(drawer.AnimationPath(wxPoint(0, 0), wxPoint(0, 9 * 54)));
    EXPECT_GE(oneCell, 100ms);
    EXPECT_LT(oneCell, acrossTheBoard);
    EXPECT_LE(acrossTheBoard, MAX_SLIDE_TIME);
    // The largest cells: so many steps that the slide is squeezed into the longest.
    drawer.SetBoardRect(wxRect(0, 0, 9 * 72, 10 * 72));
    EXPECT_EQ(SlideDuration(drawer.AnimationPath(wxPoint(0, 0), wxPoint(0, 9 * 72))), MAX_SLIDE_TIME);
    EXPECT_EQ(SlideDuration({}), 0us);
}

// The slide's end is set by the clock: however long a repaint takes, the slide ends at its time (the repaint
// under way then may run over), with fewer frames; each frame shows the piece further along its path.
TEST(MoveSlide, ASlowRepaintCostsFramesNotTime) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(0, 0, 9 * 54, 10 * 54));
    const struct {
        wxPoint to;
        const char *name;
    } moves[] = {{{54, 0}, "one cell"}, {{0, 9 * 54}, "across the board"}};
    const std::chrono::microseconds repaints[] = {0us, 2ms, 30ms, 120ms, 1s};
    for (const auto &move : moves) {
        const std::vector<AnimationStep> path = drawer.AnimationPath(wxPoint(0, 0), move.to);
        const std::chrono::microseconds length = SlideDuration(path);
        for (const std::chrono::microseconds repaint : repaints) {
            SCOPED_TRACE(std::string(move.name) + ", repaint of " + std::to_string(repaint.count()) + " us");
            FakeSlideClock clock;
            std::vector<wxPoint> shown;
            const int frames = PlaySlide(wxPoint(0, 0), path, clock, [&](wxPoint position) {
                shown.push_back(position);
                clock.Advance(repaint);
            });
            const auto took = clock.now - ISlideClock::TimePoint{};
            EXPECT_GE(took, length);
            EXPECT_LE(took, length + repaint);
            ASSERT_EQ(frames, static_cast<int>(shown.size()));
            ASSERT_GE(frames, 1);
            EXPECT_LE(frames, length / std::max(repaint, SLIDE_FRAME_TIME) + 1);
            EXPECT_EQ(shown.front(), wxPoint(0, 0));
            for (std::size_t i = 1; i < shown.size(); ++i)
                EXPECT_GT(shown[i].x + shown[i].y, shown[i - 1].x + shown[i - 1].y) << "frame " << i;
            // A cheap repaint draws as many frames as the time holds.
            if (repaint == 0us) {
                EXPECT_GE(frames, length / SLIDE_FRAME_TIME);
            }
        }
    }
}

// The board's slide on a window whose every repaint takes 40 ms: it ends at its time with a handful of repaints,
// where one repaint a pixel took 486 of them (nearly 20 s) across the board.
TEST(MoveSlide, AWindowsSlowRepaintDoesNotLengthenTheSlide) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "Slide", wxDefaultPosition, wxSize(600, 640));
    auto *window = new wxWindow(frame, wxID_ANY);
    CBoardDrawer drawer;
    ASSERT_TRUE(drawer.LoadImageStrip(286, 0, 50));
    drawer.SetBoardRect(wxRect(0, 0, 9 * 54, 10 * 54));
    FakeSlideClock clock;
    drawer.SetSlideClock(&clock);
    int paints = 0;
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent &) {
        wxPaintDC dc(window);
        drawer.DrawMovingPiece(dc);
        ++paints;
        clock.Advance(40ms);
    });
    frame->Show();
    guitest::PumpFor(100);
    paints = 0;
    const ISlideClock::TimePoint start = clock.now;
    drawer.AnimateMove(window, MakePieceCode(SIDE_RED, ROOK), 81, 0);
    const auto length = SlideDuration(drawer.AnimationPath(wxPoint(0, 9 * 54), wxPoint(0, 0)));
    EXPECT_GE(paints, 2);
    EXPECT_LE(paints, length / 40ms + 2);
    EXPECT_LE(clock.now - start, length + 40ms);
    EXPECT_FALSE(drawer.IsMovingPiece());
    frame->Destroy();
    guitest::PumpFor(20);
}

TEST(BoardGeometry, RepaintAreaOfASquareIsWidenedForImagesAndIcons) {
    CBoardDrawer drawer;
    drawer.SetBoardRect(wxRect(0, 0, 9 * 20, 10 * 20));
    // A cell of 20 x 20 with 17 x 17 images: 32 wide, from 12 above the cell to 32 below its top.
    ASSERT_TRUE(drawer.LoadImageStrip(286, 0));
    ASSERT_EQ(drawer.ImageSize(), wxSize(17, 17));
    EXPECT_EQ(drawer.SquareArea(40), wxRect(4 * 20 - 6, 4 * 20 - 12, 32, 44));
    EXPECT_TRUE(drawer.SquareArea(90).IsEmpty());
    // Cells larger than the images and icons stay as they are.
    drawer.SetBoardRect(wxRect(0, 0, 9 * 40, 10 * 40));
    EXPECT_EQ(drawer.SquareArea(0), wxRect(0, 0, 40, 40));
    drawer.rotated = 1;
    EXPECT_EQ(drawer.SquareArea(0), wxRect(8 * 40, 9 * 40, 40, 40));
}

TEST(BoardLayout, ChoosesTheSetRowAndPlacesTheBoard) {
    BoardLook boardLook = ProfileLook();
    struct Case {
        int face, material, w, h;
        wxSize cell;
        wxPoint origin;
    };
    const Case cases[] = {
        {0, 0, 800, 600, {54, 54}, {157, 30}},  {0, 0, 1000, 1000, {76, 74}, {158, 30}},
        {2, 0, 300, 220, {20, 20}, {60, 10}},   {2, 0, 150, 150, {20, 20}, {0, -25}},
        {0, 0, 100, 100, {18, 18}, {0, -40}}, // too small for every row: the smallest row
        {1, 1, 800, 600, {49, 49}, {179, 30}},  {0, 1, 380, 400, {36, 36}, {28, 20}},
        {-4, 0, 800, 600, {54, 54}, {157, 30}}, // a negative face from the profile takes the first set
    };
    for (const Case &c : cases) {
        boardLook.face = c.face;
        boardLook.material = c.material;
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        EXPECT_EQ(drawer.Layout(0, 0, c.w, c.h), 1);
        SCOPED_TRACE(testing::Message() << c.face << "/" << c.material << " " << c.w << "x" << c.h);
        EXPECT_EQ(drawer.CellSize(), c.cell);
        EXPECT_EQ(drawer.BoardRect().GetTopLeft(), c.origin);
        EXPECT_EQ(drawer.BoardRect().GetSize(), wxSize(9 * c.cell.x, 10 * c.cell.y));
        EXPECT_EQ(drawer.OuterRect(), wxRect(c.origin.x - 7, c.origin.y - 7, 9 * c.cell.x + 14, 10 * c.cell.y + 14));
    }
}

TEST(BoardLayout, WithoutAutoResizeAResizeOnlyMovesTheBoard) {
    BoardLook boardLook = ProfileLook();
    boardLook.autoResize = 0;
    boardLook.face = 0;
    boardLook.material = 0;
    CBoardDrawer drawer;
    drawer.SetLook(boardLook);
    EXPECT_EQ(drawer.Layout(0, 0, 800, 600), 1);
    EXPECT_EQ(drawer.Layout(0, 0, 1000, 1000), 0);
    EXPECT_EQ(drawer.CellSize(), wxSize(54, 54));
    EXPECT_EQ(drawer.BoardRect().GetTopLeft(), wxPoint(257, 30));
    boardLook.material = 1;
    drawer.SetLook(boardLook);
    EXPECT_EQ(drawer.Layout(0, 0, 1000, 1000), 1);
    // The scaled set builds again at every layout.
    boardLook.face = 2;
    drawer.SetLook(boardLook);
    EXPECT_EQ(drawer.Layout(0, 0, 300, 220), 1);
    EXPECT_EQ(drawer.Layout(0, 0, 300, 220), 1);
}

TEST_F(BoardDrawerTest, MarkersRingsAndIcons) {
    boardLook.texture = 0;
    boardLook.background = BACKGROUND;
    boardLook.coordinates = 0;
    std::array<std::uint32_t, 90> markers;
    markers.fill(NO_MARKER);
    markers[48] = ROOK;                                  // a legal target: the green dot
    markers[49] = ROOK | MARKER_IN_CHECK;                // target, illegal because of check: red cross over it
    markers[50] = MARKER_RED_ATTACKED | MARKER_IN_CHECK; // only the attacked badge
    markers[40] = ROOK | MARKER_RING;                    // red ring around the cell, and the dot
    CBoardDrawer drawer;
    drawer.SetLook(boardLook);
    const wxImage image = Paint(drawer, 640, 720, NO_MOVE, markers.data());
    auto centre = [&](int s) {
        const wxRect r = drawer.CellRect(s);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    };
    const wxPoint dot = centre(48);
    EXPECT_GT(image.GetGreen(dot.x, dot.y), image.GetRed(dot.x, dot.y) + 60) << "the target dot is green";
    const wxPoint cross = centre(49);
    EXPECT_GT(image.GetRed(cross.x, cross.y), image.GetGreen(cross.x, cross.y) + 60) << "the cross is red";
    const wxPoint badge = centre(50) + wxPoint(3, -3); // inside a target dot, off the grid lines
    EXPECT_TRUE(Near(image, badge.x, badge.y, BACKGROUND, 40)) << "no target dot under an attack badge";
    const wxPoint ringed = centre(40) + wxPoint(3, -3);
    EXPECT_GT(image.GetGreen(ringed.x, ringed.y), image.GetRed(ringed.x, ringed.y) + 60) << "a ring keeps the dot";
    const wxRect cell50 = drawer.CellRect(50);
    EXPECT_GT(
        CountNear(image, wxRect(cell50.x, cell50.y + cell50.height / 2, cell50.width, cell50.height), 0x1E3CE6, 40), 10)
        << "the badge sits on the lower edge";
    const wxRect ring = drawer.CellRect(40);
    EXPECT_TRUE(Near(image, ring.x - 2, ring.y + ring.height / 2, 0x0000FF, 10)) << "the ring reaches past the cell";
}

TEST_F(BoardDrawerTest, SideToMoveFollowsRotation) {
    CBoardDrawer drawer;
    drawer.SetLook(boardLook);
    drawer.SetBoardRect(wxRect(10, 10, 9 * 30, 10 * 30));
    for (int rotated : {0, 1}) {
        drawer.rotated = rotated;
        wxBitmap bitmap(320, 330, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            drawer.DrawSideToMove(dc, SIDE_RED);
        }
        const wxImage image = bitmap.ConvertToImage();
        const int x = 10 + 270 + 7 + 10;
        const int upper = 10 + 2 * 30, lower = 10 + 8 * 30;
        EXPECT_TRUE(Near(image, x, rotated ? upper : lower, 0x0000FF, 0)) << "red triangle on red's side";
        EXPECT_FALSE(Near(image, x, rotated ? lower : upper, 0xFF0000, 0)) << "blue is not to move";
    }
}

TEST_F(BoardDrawerTest, PictureOfTheInitialPosition) {
    CBoardPicture picture;
    picture.Init();
    ASSERT_EQ(picture.GetSize(), wxSize(729, 810));
    wxBitmap bitmap(729, 810, 24);
    {
        wxMemoryDC dc(bitmap);
        picture.Draw(dc, board.data());
    }
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.SaveFile(ArtefactPath("board-picture.png"), wxBITMAP_TYPE_PNG));
    // Black king (square 4): a black disc with a near-white glyph; red king (85): a white disc with a black glyph.
    const wxRect blackKing(4 * 81, 0, 81, 81), redKing(4 * 81, 9 * 81, 81, 81);
    EXPECT_GT(CountNear(image, blackKing, 0xFAFAFA, 6), 100);
    EXPECT_GT(CountNear(image, blackKing, 0x101010, 16), 1500);
    EXPECT_GT(CountNear(image, redKing, 0x000000, 16), 300);
    EXPECT_GT(CountNear(image, redKing, 0xFFFFFF, 4), 1500);
    // The grid is black on white: the centre line of an empty cell in the middle of the board.
    EXPECT_TRUE(Near(image, 4 * 81 + 40, 4 * 81 + 40, 0x000000, 8));
    EXPECT_TRUE(Near(image, 4 * 81 + 20, 4 * 81 + 20, 0xFFFFFF, 0));
}

TEST_F(BoardDrawerTest, WritesAPictureOfEachLook) {
    // Every face and material with a move played, move markers, an arrow and the side to move.
    board[67] = board[64];
    board[64] = EMPTY;
    std::array<std::uint32_t, 90> markers;
    markers.fill(NO_MARKER);
    markers[22] = MARKER_BLACK_ATTACKED | 7;
    markers[48] = KNIGHT;
    markers[47] = KNIGHT | MARKER_BOOK;
    markers[65] = KNIGHT | MARKER_IN_CHECK;
    struct Look {
        int face, material, texture;
        const char *name;
    };
    const Look looks[] = {{0, 0, 1, "characters-simple"}, {0, 1, 2, "characters-wood"}, {1, 0, 4, "graphic-simple"},
                          {1, 1, 5, "graphic-wood"},      {2, 0, 7, "western"},         {0, 0, 0, "solid"}};
    for (const Look &look : looks) {
        boardLook.face = look.face;
        boardLook.material = look.material;
        boardLook.texture = look.texture;
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        drawer.Layout(0, 0, 620, 640);
        wxBitmap bitmap(620, 640, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxLIGHT_GREY_BRUSH);
            dc.Clear();
            drawer.DrawBoard(dc, board.data(), MakeMoveCode(64, 67), 85, markers.data());
            drawer.DrawSideToMove(dc, SIDE_BLACK);
            drawer.DrawArrow(dc, 1, 20, wxColour(40, 200, 40));
        }
        ASSERT_TRUE(bitmap.ConvertToImage().SaveFile(ArtefactPath(std::string("look-") + look.name + ".png"),
                                                     wxBITMAP_TYPE_PNG));
    }
    // A preview board from the small set.
    CBoardDrawer small;
    small.InitSmallBoard();
    wxBitmap bitmap(200, 220, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        small.DrawSmallBoard(dc, wxRect(10, 10, 180, 200), board.data(), MakeMoveCode(64, 67));
    }
    ASSERT_TRUE(bitmap.ConvertToImage().SaveFile(ArtefactPath("look-preview.png"), wxBITMAP_TYPE_PNG));
}

TEST_F(BoardDrawerTest, CoordinatesByNotation) {
    boardLook.texture = 0;
    boardLook.background = BACKGROUND;
    // Standard notation: file numbers above and below, nothing right of the board; the others: ranks on the right.
    for (int notation : {0, 3}) {
        boardLook.notation = notation;
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        drawer.rotated = 1;
        const wxImage image = Paint(drawer, 700, 620);
        const wxRect outer = drawer.OuterRect();
        const wxRect right(outer.x + outer.width + 2, outer.y, 30, outer.height);
        const wxRect above(outer.x, 0, outer.width, outer.y);
        const int inkRight = CountNear(image, right, 0x000000, 100);
        const int inkAbove = CountNear(image, above, 0x000000, 100);
        if (notation == 0) {
            EXPECT_EQ(inkRight, 0);
            EXPECT_GT(inkAbove, 20);
        } else {
            EXPECT_GT(inkRight, 20);
            EXPECT_EQ(inkAbove, 0);
        }
    }
}

TEST_F(BoardDrawerTest, TextureIndexZeroIsPlainAndAboveTenIsTheLastTexture) {
    boardLook.background = BACKGROUND;
    wxPoint origin;
    auto paintWith = [&](int texture) {
        boardLook.texture = texture;
        CBoardDrawer drawer;
        drawer.SetLook(boardLook);
        wxImage image = Paint(drawer, 500, 560);
        origin = drawer.BoardRect().GetTopLeft();
        return image;
    };
    const wxImage plain = paintWith(0);
    EXPECT_TRUE(Near(plain, origin.x + 5, origin.y + 5, BACKGROUND, 0));
    const wxImage ten = paintWith(10);
    const wxImage eleven = paintWith(11);
    const wxImage many = paintWith(99);
    EXPECT_FALSE(Near(ten, origin.x + 5, origin.y + 5, BACKGROUND, 0));
    for (int y : {40, 120, 300})
        for (int x : {20, 33, 250}) {
            EXPECT_EQ(ten.GetRed(x, y), eleven.GetRed(x, y));
            EXPECT_EQ(ten.GetBlue(x, y), many.GetBlue(x, y));
        }
}
