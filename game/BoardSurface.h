#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>

// A point in the board view's window coordinates.
struct BoardPoint {
    int x = 0;
    int y = 0;
};

// One word per board cell for the board drawer: the move guide's target marks and the attack marks.
using CellMarks = std::array<uint32_t, BOARD_SIZE>;

// Bits of a cell marker word. Bits 0-2 hold MARK_NONE or the moving piece's PieceType (a target of the picked
// piece).
constexpr uint32_t MARK_NONE = 7;
constexpr uint32_t MARK_TYPE_MASK = 7;
constexpr uint32_t MARK_HIGHLIGHT = 1u << 24;      // the target under the dragged piece
constexpr uint32_t MARK_ILLEGAL = 1u << 25;        // reachable by the movement rules, but illegal
constexpr uint32_t MARK_BOOK = 1u << 27;           // the move to this target is in the opening book
constexpr uint32_t MARK_RED_ATTACKED = 1u << 28;   // a red piece attacked by black
constexpr uint32_t MARK_BLACK_ATTACKED = 1u << 29; // a black piece attacked by red

// What the board input asks of the board view: finding the square under a point, redrawing cells and the image
// of the dragged piece. The view implements it; tests use a fake.
class IBoardSurface {
public:
    virtual ~IBoardSurface() = default;
    // The board square under a point of the view; OFF_BOARD off the board.
    virtual int HitTest(BoardPoint point) const = 0;
    virtual void RedrawCell(int square) = 0;
    // Paints the cells redrawn so far at once.
    virtual void UpdateNow() = 0;
    // The square whose piece a drag has lifted: the view draws that cell empty until it is given OFF_BOARD. The
    // game's own board keeps the piece, since the engine thread may copy the board at any time.
    virtual void SetLiftedSquare(int square) = 0;
    // The image of the dragged piece, drawn over the board at the point.
    virtual void BeginDrag(PieceCode piece, BoardPoint point) = 0;
    virtual void MoveDrag(BoardPoint point) = 0;
    virtual void EndDrag() = 0;
};
