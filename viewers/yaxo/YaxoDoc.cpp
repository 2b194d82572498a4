/*
 * Connects the endgame viewer's game to its board view. Each command changes the game first and
 * then repaints what it touched: board squares, move list, status text or position number. A
 * database failure is reported at most once per document. Every view call is guarded, since the
 * view stays null until the frame calls SetView.
 */
#include "viewers/yaxo/YaxoDoc.h"

#include "controls/MoveListCtrl.h"
#include "platform/wx/ScreenFit.h"
#include "viewers/EndgameDatabase.h"
#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerFrame.h"
#include "viewers/yaxo/CriteriaDlg.h"
#include "viewers/yaxo/YaxoView.h"

// The drawer gets the viewers' shared setup before any view draws with it.
CYaxoDoc::CYaxoDoc() {
    viewers::InitViewerDrawer(drawer);
}

void CYaxoDoc::ShowStatus() {
    if (view) view->SetStatusText(wxString::FromUTF8(game.StatusText()));
}

viewers::CViewerView *CYaxoDoc::ShownView() const {
    return view;
}

bool CYaxoDoc::SelectPosition(int n) {
    const int found = game.SelectPosition(n);
    // The flag stops a lasting database error from opening a box again on every later selection.
    if (!game.DatabaseError().empty() && !databaseMessageShown) {
        databaseMessageShown = true;
        viewers::MessageBox(wxString::FromUTF8(game.DatabaseError()), "Ivu", wxOK | wxCANCEL | wxICON_EXCLAMATION,
                            window);
    }
    if (!found) {
        // No position: the board is empty, and so are the list and the status.
        if (view) {
            view->SetStatusText("");
            RefreshMoveList(true);
            view->Refresh();
        }
        return false;
    }
    RefreshMoveList(true);
    ShowStatus();
    return true;
}

void CYaxoDoc::OnNewDocument() {
    SelectPosition(game.PositionNumber());
    if (view) {
        view->ShowPositionNumber();
        view->Refresh();
    }
}

void CYaxoDoc::GoToPly(int ply) {
    // The line belongs to the board before the edit: replaying it on the edited board would corrupt it.
    if (game.ModifyMode()) return;
    // Only a ply inside 0 to EndPly that differs from the current one moves the board; with EndPly
    // 9, ply 10 or the current ply does nothing.
    if (ply == game.CurrentPly() || ply > game.EndPly() || ply < 0) return;
    // Copying the cells first lets only the squares the jump changed be invalidated.
    const auto before = game.Cells();
    game.GoToPly(ply);
    if (view) {
        for (int s = 0; s < BOARD_SIZE; ++s)
            if (before[s] != game.Cell(s)) drawer.InvalidateSquare(view, s);
        view->Refresh(); // the last move's marks and the side to move
        RefreshMoveList(false);
    }
}

void CYaxoDoc::ToggleModify() {
    game.SetModifyMode(!game.ModifyMode());
    // Leaving modify mode starts a fresh history from the edited board and solves it before the
    // list and status are rebuilt.
    if (!game.ModifyMode()) {
        game.ResetHistory();
        game.Solve();
        RefreshMoveList(true);
        ShowStatus();
    }
    if (view) view->Refresh();
}

void CYaxoDoc::OnCriteria() {
    CCriteriaDlg dialog(window);
    // The game counts plies and the dialog counts moves, so 37 plies show as 18 moves by integer
    // halving.
    dialog.fromMoves = game.FromPlies() / 2;
    dialog.toMoves = game.ToPlies() / 2;
    dialog.maxMoves = game.LargestDistance() / 2;
    dialog.elephants = game.ElephantPoints();
    dialog.advisors = game.AdvisorPoints();
    if (kes::ShowModalOnScreen(dialog) != wxID_OK) return;
    const int found = game.ApplyCriteria(dialog.fromMoves, dialog.toMoves, dialog.elephants, dialog.advisors);
    if (view) {
        view->ShowPositionNumber();
        if (found) {
            ShowStatus();
        } else {
            view->SetStatusText("");
        }
        RefreshMoveList(true);
        view->Refresh();
        view->Update();
    }
}

void CYaxoDoc::Flip() {
    // Toggles the flag; the Flip command is ticked while it is nonzero.
    drawer.rotated ^= 1;
    if (view) {
        view->Refresh();
        view->Update();
    }
}

void CYaxoDoc::SetNotation(int flag) {
    game.SetNotationFlag(flag);
    // Reselecting the current position rebuilds the move list and status text in the new notation.
    SelectPosition(game.PositionNumber());
    if (view) view->Refresh();
}

void CYaxoDoc::OnUserMove() {
    if (game.IsHistoryFull()) return;
    // The move is made, the side swapped and the new position solved, in that order, before status
    // and list read the result.
    game.MakeMoveWithText(game.UserMove());
    game.SwapSide();
    game.Solve();
    ShowStatus();
    RefreshMoveList(true);
    if (view) view->Refresh();
}
