#pragma once

#include "app/PaneBar.h"
#include "controls/MoveListCtrl.h"


#include <functional>
#include <memory>

class CGame;
class CGameNoteEdit;
class CGameTitleStatic;
class CKesDoc;
class wxMenu;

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
