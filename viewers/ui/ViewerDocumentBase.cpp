/*
 * Undo and Redo move the game's current ply one step through GoToPly, and only while it stays
 * within 0..EndPly. Copy passes the game to CopyMoveList. RefreshMoveList brings the shown view's
 * move list in step, and does nothing before a view exists.
 */
#include "viewers/ui/ViewerDocumentBase.h"

#include "viewers/ui/ViewerBoard.h"
#include "viewers/ui/ViewerView.h"

namespace viewers {

void CViewerDocumentBase::Undo() {
    if (Game().CurrentPly() > 0) GoToPly(Game().CurrentPly() - 1);
}

void CViewerDocumentBase::Redo() {
    if (Game().CurrentPly() < Game().EndPly()) GoToPly(Game().CurrentPly() + 1);
}

bool CViewerDocumentBase::Copy() {
    return CopyMoveList(Game());
}

void CViewerDocumentBase::RefreshMoveList(bool relayout) {
    if (CViewerView *view = ShownView()) ShowCurrentMove(*view->MoveList(), Game(), relayout);
}

} // namespace viewers
