#pragma once

#include <cstdint>

// What the viewer game needs from the board drawer of its window: hit tests, repainting single cells and
// the drag image of a lifted piece. The window side implements it; the game stays free of window code.
class IViewerBoardDrawer {
public:
    virtual ~IViewerBoardDrawer() = default;

    // The square under a client point, or OFF_BOARD.
    virtual int HitTest(int x, int y) = 0;
    virtual void InvalidateSquare(int square) = 0;
    // Repaints what was invalidated at once.
    virtual void UpdateNow() = 0;
    // `piece` is a viewer cell value (side code | piece type).
    virtual void BeginDrag(uint32_t piece, int x, int y) = 0;
    virtual void DragMove(int x, int y) = 0;
    virtual void EndDrag() = 0;
};
