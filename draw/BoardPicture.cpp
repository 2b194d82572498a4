/*
 * Renders a position as a fixed-size black-and-white picture through one private board drawer.
 * Init builds the piece images and the board rectangle, and Draw runs Init again before painting,
 * so GetSize reflects that layout only after Init or Draw has run.
 */
#include "draw/BoardPicture.h"

#include <wx/brush.h>
#include <wx/pen.h>

void CBoardPicture::Init() {
    // Red pieces: white discs with black glyphs; black pieces: black discs with near-white glyphs.
    drawer.BuildPieceImages(383, 359, 0x000000, 0xFFFFFF, 0x000000, 0x808000, 0);
    const wxSize image = drawer.ImageSize();
    drawer.borderWidth = 0;
    drawer.SetBoardRect(wxRect(0, 0, 9 * (image.x + 1), 10 * (image.y + 1)));
}

void CBoardPicture::Draw(wxDC &dc, const PieceCode *board) {
    Init();
    const wxRect rect = drawer.BoardRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    DrawBoardGrid(dc, rect, *wxBLACK);
    // The 90 codes are read in index order, and each index is mapped through TransformSquare
    // before its cell is looked up.
    for (int s = 0; s < 90; ++s) {
        const wxRect cell = drawer.CellRect(drawer.TransformSquare(s));
        drawer.DrawCell(dc, board[s], cell.x, cell.y, 0, NO_MARKER);
    }
}
