#pragma once

#include "app/Panes.h"
#include "app/controls/MoveListCtrl.h"

#include <wx/textctrl.h>

#include <functional>
#include <memory>

class CGame;
class CKesDoc;
class wxMenu;

// The title strip over the move list: the players with the result, and the event (or the place and date).
class CGameTitleStatic : public wxWindow {
public:
    CGameTitleStatic(wxWindow *parent, int id);
    ~CGameTitleStatic() override;
    void Render(wxDC &dc);

private:
    void OnPaint(wxPaintEvent &event);
};

// The game note: the game header's comment. The text goes into the header when the editor loses the focus and
// before every save, new game, load and copy (FlushNote); it is reloaded after every change of game.
class CGameNoteEdit : public wxTextCtrl {
public:
    CGameNoteEdit(wxWindow *parent, int id);
    ~CGameNoteEdit() override;
    void LoadNote();
    // Stores a changed text as the header's comment and marks the document modified. True when it changed.
    bool FlushNote();
};

// The move-list pane: the title strip, the note editor (hidden until asked for) and the notation list.
class CReportBar : public CPaneBar {
public:
    CReportBar(wxWindow *parent, CKesDoc *doc);
    ~CReportBar() override;

    void ToggleNote();
    bool IsNoteVisible() const { return noteVisible; }
    CMoveListCtrl *MoveList() const { return moveList; }
    CGameNoteEdit *NoteEdit() const { return noteEdit; }
    CGameTitleStatic *TitleStatic() const { return titleStatic; }

private:
    class Source;
    void Relayout();

    std::unique_ptr<Source> source;
    CGameTitleStatic *titleStatic = nullptr;
    CMoveListCtrl *moveList = nullptr;
    CGameNoteEdit *noteEdit = nullptr;
    bool noteVisible = false;
};

class CRemarkDlg;

// The move list's context menu in Kes: clipboard, remark, notation, symbols and columns.
std::unique_ptr<wxMenu> MakeMoveListMenu();
// The "Notation Symbol" and "Column" submenus.
wxMenu *MakeSymbolMenu();
wxMenu *MakeColumnMenu();
// The remark dialog for the current move: true when the user confirmed (the ply record then holds the result).
bool EditCurrentMoveRemark(wxWindow *parent, CGame &game);
// Tests answer the remark dialog through this hook instead of running it: true for OK.
extern std::function<bool(CRemarkDlg &dialog)> g_remarkDialogHook;

extern CReportBar *g_pReportBar;
extern CGameNoteEdit *g_pNoteEdit;
extern CGameTitleStatic *g_pTitleStatic;
extern CMoveListCtrl *g_pMoveList;
