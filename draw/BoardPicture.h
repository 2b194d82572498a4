#pragma once

#include "draw/BoardDrawer.h"

#include <wx/dc.h>

// A position as a plain black-and-white picture of 9 x 10 cells from (0, 0), for rich-text documents.
class CBoardPicture {
public:
    virtual ~CBoardPicture() = default;

    // Builds the images and sets the board.
    void Init();
    // Renders the position (90 piece codes) at (0, 0).
    void Draw(wxDC &dc, const PieceCode *board);
    // The picture's size once Init has run.
    wxSize GetSize() const { return drawer.BoardRect().GetSize(); }

private:
    CBoardDrawer drawer;
};
