#pragma once

#include "engine/Types.h"
#include "platform/wx/CommandTable.h"

#include <wx/event.h>

#include <span>

class CKesDoc;
class CKesView;
class CModifyBar;
class CPlayerBar;
class wxAuiManager;
class wxFrame;

// The frame's board editor, Modify bar, Player Bar and option sheet: it docks the two bars, handles their
// commands and the option commands, and keeps the Modify bar's layout in step with where it is docked. It is
// pushed on the frame as its first event handler.
class CFrameTools : public wxEvtHandler {
public:
    CFrameTools(wxFrame *frame, CKesDoc *doc, CKesView *view, wxAuiManager &aui);
    ~CFrameTools() override;

    CModifyBar *ModifyBar() const { return modifyBar; }
    CPlayerBar *PlayerBar() const { return playerBar; }
    // Opens the option sheet at a page (-1 the page shown last) and applies it on OK.
    void OpenOptionSheet(int page);
    // The board editor is on exactly while the Modify bar shows.
    bool IsEditing() const;
    // The palette piece that a drag from the Modify bar puts on the board.
    PieceCode PalettePiece() const { return palettePiece; }
    // Lays the Modify bar out for where it is docked (one row at the top or bottom, two columns elsewhere).
    void SyncModifyBarLayout();

    // What each of these commands does and when it is enabled and ticked.
    static std::span<const kes::Command<CFrameTools>> Commands();

    // The text of the "Wrong Board" message.
    static const char *const WRONG_BOARD_TEXT;

private:
    void AddMenuItems();
    void OnCommand(wxCommandEvent &event);
    void OnUpdate(wxUpdateUIEvent &event);
    void OnIdle(wxIdleEvent &event);
    void EnterEditor();
    // Leaves the editor with the edited board, or says why it cannot.
    void LeaveEditor();
    void ShowModifyBar(bool show);
    void AfterEdit();

    wxFrame *frame;
    CKesDoc *doc;
    CKesView *view;
    wxAuiManager &aui;
    CModifyBar *modifyBar = nullptr;
    CPlayerBar *playerBar = nullptr;
    PieceCode palettePiece = EMPTY;
};
