#pragma once

#include "controls/MoveListCtrl.h"
#include "draw/BoardDrawer.h"
#include "viewers/ViewerBoardDrawer.h"
#include "viewers/ViewerGame.h"

#include <wx/print.h>

#include <functional>
#include <string>
#include <vector>

class wxDC;
class wxWindow;

namespace viewers {

// Where the viewers' board lies in their views: cells of 32 x 33 pixels from (16, 60).
inline wxRect ViewerBoardRect() {
    return wxRect(16, 60, 9 * 32, 10 * 33);
}
// Readies a viewer document's drawer: the board at ViewerBoardRect, pieces from bitmap 172.
void InitViewerDrawer(CBoardDrawer &drawer);

// The viewer game's mouse input on a window through the document's board drawer.
class CBoardAdapter : public IViewerBoardDrawer {
public:
    CBoardAdapter(wxWindow &window, CBoardDrawer &drawer) : window(window), drawer(drawer) {}
    int HitTest(int x, int y) override;
    void InvalidateSquare(int square) override;
    void UpdateNow() override;
    void BeginDrag(uint32_t piece, int x, int y) override;
    void DragMove(int x, int y) override;
    void EndDrag() override;

private:
    wxWindow &window;
    CBoardDrawer &drawer;
};

// The viewer game as the move list sees it: its plies with their notes; a double click goes through the
// program's own navigation.
class CMoveSource : public IMoveListSource {
public:
    CMoveSource(CViewerGame &game, std::function<void(int)> goToPly) : game(game), goToPly(std::move(goToPly)) {}
    int HistoryPlies() const override { return game.EndPly(); }
    int CurrentPly() const override { return game.CurrentPly(); }
    std::string PlyText(int ply) const override { return game.GetPlyText(ply); }
    void GoToPly(int plies) override { goToPly(plies); }

private:
    CViewerGame &game;
    std::function<void(int)> goToPly;
};

// The viewers' move list: two columns of move pairs in the default font, Copy in its menu.
CMoveListCtrl *MakeMoveList(wxWindow *parent, IMoveListSource &source, wxWindow *commandTarget);

// Brings the move list in step with the game: laid out anew from its top when the plies changed (`relayout`), and
// scrolled so that the current move shows (the top of the list at the start).
void ShowCurrentMove(CMoveListCtrl &list, const CViewerGame &game, bool relayout);

// The board with its pieces, the last move and the side-to-move marker (both sides while editing).
void DrawViewerBoard(wxDC &dc, CBoardDrawer &drawer, const CViewerGame &game);

// The notes of the plies of the line.
std::vector<std::string> PlyNotes(const CViewerGame &game);
// Copies the line as rich text and plain text; false when the clipboard could not be opened.
bool CopyMoveList(const CViewerGame &game);

// Prints what a view draws, on white, scaled to the page.
class CViewPrintout : public wxPrintout {
public:
    CViewPrintout(const wxString &title, wxSize size, std::function<void(wxDC &)> draw)
        : wxPrintout(title), size(size), draw(std::move(draw)) {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int *minPage, int *maxPage, int *from, int *to) override {
        *minPage = *maxPage = *from = *to = 1;
    }
    bool OnPrintPage(int page) override;

private:
    wxSize size;
    std::function<void(wxDC &)> draw;
};

} // namespace viewers
