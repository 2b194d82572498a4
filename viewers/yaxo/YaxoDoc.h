#pragma once

#include "viewers/ViewerGame.h"

#include <functional>

class CCriteriaDlg;
class CYaxoView;
class wxWindow;

// The endgame viewer's document: the one viewer game and the commands on it.
class CYaxoDoc {
public:
    CYaxoDoc();

    // Runs the criteria dialog instead of showing it modally (tests); answers the dialog's result.
    static std::function<int(CCriteriaDlg &)> criteriaHook;

    void SetView(CYaxoView *v) { view = v; }
    void SetWindow(wxWindow *w) { window = w; }
    CViewerGame &Game() { return game; }

    // New: selects the current position again; shows the database's failure once.
    void OnNewDocument();
    // Selects position n of the matching positions; true when one was found.
    bool SelectPosition(int n);
    void GoToPly(int ply);
    void Undo();
    void Redo();
    void ToggleModify();
    void OnCriteria();
    void Flip();
    void SetNotation(int flag);
    bool Copy();
    void OnUserMove();

private:
    void ShowStatus();
    void RefreshMoveList(bool relayout);

    CViewerGame game{ViewerProgram::Yaxo};
    CYaxoView *view = nullptr;
    wxWindow *window = nullptr;
    bool databaseMessageShown = false;
};
