#include "viewers/ui/ViewerBoard.h"

#include "platform/RichText.h"
#include "platform/Rtf.h"
#include "platform/wx/RichClipboard.h"
#include "viewers/ViewerShell.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace viewers {

void InitViewerDrawer(CBoardDrawer &drawer) {
    drawer.LoadImageStrip(172, 0x808000);
    drawer.SetBoardRect(ViewerBoardRect());
}

int CBoardAdapter::HitTest(int x, int y) {
    return drawer.HitTest(&window, x, y);
}

void CBoardAdapter::InvalidateSquare(int square) {
    drawer.InvalidateSquare(&window, square);
}

void CBoardAdapter::UpdateNow() {
    window.Update();
}

void CBoardAdapter::BeginDrag(uint32_t piece, int, int) {
    drawer.BeginDrag(&window, piece);
}

void CBoardAdapter::DragMove(int x, int y) {
    const wxPoint screen = window.ClientToScreen(wxPoint(x, y));
    drawer.DragMove(screen.x, screen.y);
}

void CBoardAdapter::EndDrag() {
    drawer.EndDrag();
}

CMoveListCtrl *MakeMoveList(wxWindow *parent, IMoveListSource &source, wxWindow *commandTarget) {
    auto *list = new CMoveListCtrl(parent, 11, source);
    list->SetName("Report");
    list->SetStyleProvider([] {
        MoveListStyle style;
        style.style = 3;
        return style;
    });
    list->SetContextMenu(
        [] {
            auto menu = std::make_unique<wxMenu>();
            menu->Append(wxID_COPY, "&Copy");
            return menu;
        },
        commandTarget);
    return list;
}

void ShowCurrentMove(CMoveListCtrl &list, const CViewerGame &game, bool relayout) {
    // A new line starts from the top: an offset kept from a longer line would hide this one's first rows.
    if (relayout) {
        list.UpdateList();
        list.ScrollTo(LIST_TOP);
    }
    const int ply = game.CurrentPly();
    if (ply > 0)
        list.EnsurePlyVisible(ply - 1);
    else
        list.ScrollTo(LIST_TOP);
    list.Refresh();
}

void DrawViewerBoard(wxDC &dc, CBoardDrawer &drawer, const CViewerGame &game) {
    const int ply = game.CurrentPly();
    const MoveCode last = ply > 0 ? game.History(ply - 1).move : NO_MOVE;
    drawer.DrawBoard(dc, game.Cells().data(), last, -1, nullptr);
    drawer.DrawSideToMove(dc, game.ModifyMode() ? (SIDE_RED | SIDE_BLACK) : game.SideToMove());
    drawer.DrawMovingPiece(dc);
}

std::vector<std::string> PlyNotes(const CViewerGame &game) {
    std::vector<std::string> notes;
    for (int i = 0; i < game.EndPly(); ++i) notes.push_back(game.GetPlyText(i));
    return notes;
}

bool CopyMoveList(const CViewerGame &game) {
    kes::RichDocument document;
    if (!kes::ReadRtf(MoveListRtf(PlyNotes(game)), document).ok) document = kes::RichDocument::FromPlainText(MoveListText(PlyNotes(game)));
    return kes::CopyRichText(document);
}

bool CViewPrintout::OnPrintPage(int) {
    wxDC *dc = GetDC();
    if (!dc || size.x <= 0 || size.y <= 0) return false;
    // The view is drawn into a picture at twice its size and the picture onto the page: a printer's context keeps
    // colour states of its own, and texts drawn after the pictures of the pieces came out in their colours.
    constexpr int SCALE = 2;
    wxBitmap picture(size * SCALE, 24);
    {
        wxMemoryDC memory(picture);
        memory.SetUserScale(SCALE, SCALE);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        draw(memory);
    }
    FitThisSizeToPage(size * SCALE);
    dc->DrawBitmap(picture, 0, 0);
    return true;
}

} // namespace viewers
