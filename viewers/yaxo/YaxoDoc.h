#pragma once

#include "draw/BoardDrawer.h"
#include "viewers/ViewerDocument.h"
#include "viewers/ViewerGame.h"

#include <functional>

class CCriteriaDlg;
class CYaxoView;
class wxWindow;

// The endgame viewer's document: the one viewer game, the board view's drawer and the commands on them.
class CYaxoDoc : public IViewerDocument {
public:
    CYaxoDoc();

    // Runs the criteria dialog instead of showing it modally (tests); answers the dialog's result.
    static std::function<int(CCriteriaDlg &)> criteriaHook;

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
    void Undo() override;
    void Redo() override;
    void ToggleModify();
    void OnCriteria();
    void Flip();
    void SetNotation(int flag);
    bool Copy() override;
    void OnUserMove();

private:
    void ShowStatus();
    void RefreshMoveList(bool relayout);

    CViewerGame game{ViewerProgram::Yaxo};
    CBoardDrawer drawer;
    CYaxoView *view = nullptr;
    wxWindow *window = nullptr;
    bool databaseMessageShown = false;
};
