#pragma once

#include "draw/BoardDrawer.h"
#include "viewers/ui/ViewerDocumentBase.h"
#include "viewers/ViewerGame.h"

#include <functional>

class CCriteriaDlg;
class CYaxoView;
class wxWindow;

// The endgame viewer's document: the one viewer game, the board view's drawer and the commands on them.
class CYaxoDoc : public viewers::CViewerDocumentBase {
public:
    CYaxoDoc();

    void SetView(CYaxoView *v) { view = v; }
    void SetWindow(wxWindow *w) { window = w; }
    CViewerGame &Game() override { return game; }
    CBoardDrawer &Drawer() { return drawer; }
    const CBoardDrawer &Drawer() const { return drawer; }

    // New: selects the current position again; shows the database's failure once.
    void OnNewDocument() override;
    // Selects position n of the matching positions; true when one was found.
    bool SelectPosition(int n);
    void GoToPly(int ply) override;
    void ToggleModify();
    void OnCriteria();
    void Flip();
    void SetNotation(int flag);
    void OnUserMove();

private:
    void ShowStatus();
    viewers::CViewerView *ShownView() const override;

    CViewerGame game{ViewerProgram::Yaxo};
    CBoardDrawer drawer;
    CYaxoView *view = nullptr;
    wxWindow *window = nullptr;
    bool databaseMessageShown = false;
};
