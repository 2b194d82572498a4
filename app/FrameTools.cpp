/*
 * Docks the Player Bar and the Modify bar in the frame's docking manager, adds their items and
 * Option to the View menu, and runs their commands from one table that OnCommand and OnUpdate look
 * up by id. The editor's state is the game's editMode; OnIdle keeps it and the Modify bar's
 * visibility the same, cancelling the edit when the bar was hidden and hiding the bar when the
 * edit ended elsewhere. Entering sets the edit mode and shows the bar; leaving first checks the
 * board and refuses with WRONG_BOARD_TEXT. Commands that read the moves are blocked and greyed
 * while editing.
 */
#include "app/FrameTools.h"

#include "app/CommandIds.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/MainFrame.h"
#include "app/ModifyBar.h"
#include "app/OptionSheet.h"
#include "app/PlayerBar.h"
#include "app/model/Settings.h"
#include "platform/wx/ScreenFit.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>

// Shown by LeaveEditor when the edited board is not valid.
const char *const CFrameTools::WRONG_BOARD_TEXT =
    "The current board is incorrect because of one or some following reasons:\n  + Lack one or both kings\n  + Two "
    "kings are'staring' each other (not allow kings face to face)\n  + Two pawns are in the same column before "
    "crossing the river\n\nPlease correct the error or press Cancel button to abort the modification!\n(Tip: "
    "Whenever the button OK on the modifybar is activate, the board is\ncorrect)";

namespace {

// The editor's palette, its buttons and the drag from the palette: they do nothing outside the editor.
bool IsEditorCommand(int id) {
    // A range test: every id from ID_PALETTE_FIRST to ID_EDIT_CANCEL counts as an editor command.
    return (id >= ID_PALETTE_FIRST && id <= ID_EDIT_CANCEL) || id == ID_START_DRAG;
}

// The piece of a palette entry: red rook .. red king, then blue rook .. blue king.
PieceCode PaletteEntry(int id) {
    // Indexes 0 to 6 are red, 7 and up blue; for ID_PALETTE_FIRST + 9 the index is 9, blue, and
    // the piece 9 % 7 = 2.
    const int index = id - ID_PALETTE_FIRST;
    return MakePieceCode(index < 7 ? SIDE_RED : SIDE_BLACK, index % 7);
}

// The side of the Red and Blue player commands in the game header (1 red, 0 blue).
int PlayerSide(int id) {
    // Any id but ID_RED_KIND gives 0, so ID_BLUE_KIND picks the blue entry of header.kind.
    return id == ID_RED_KIND ? 1 : 0;
}

// The side to move that a turn button sets.
int TurnSide(int id) {
    // Any id but ID_EDIT_RED_TURN gives the blue side.
    return id == ID_EDIT_RED_TURN ? SIDE_RED : SIDE_BLACK;
}

// Commands that read the game's moves: they wait until the editor is left (New and Open leave it themselves).
bool NeedsTheGame(int id) {
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_APPEND:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_EDIT_COPY:
    case ID_EDIT_TEXT_GAME:
    case ID_DB_SAVE_GAME:
    case ID_COMPUTE_ANALYSIS:
        return true;
    default:
        return false;
    }
}

} // namespace

CFrameTools::CFrameTools(wxFrame *mainFrame, CKesDoc *document, CKesView *boardView, wxAuiManager &manager)
    : frame(mainFrame), doc(document), view(boardView), aui(manager) {
    // The bar edits the game header itself; a changed name retitles the view and marks the
    // document modified.
    playerBar = new CPlayerBar(frame, doc->Game().GetHeader());
    playerBar->onNameChanged = [this] {
        view->RefreshGameTitle();
        doc->Modify(true);
    };
    // At the top, layer 3, row 1; it cannot be docked on the left or right edge.
    aui.AddPane(playerBar, wxAuiPaneInfo()
                               .Name("players")
                               .Caption("Players")
                               .ToolbarPane()
                               .Top()
                               .Layer(3)
                               .Row(1)
                               .LeftDockable(false)
                               .RightDockable(false)
                               .BestSize(playerBar->GetBestSize())
                               .MinSize(playerBar->GetBestSize()));
    // Hidden and without a close button: it is shown by entering the editor and hidden by leaving
    // it.
    modifyBar = new CModifyBar(frame, doc->Drawer().Look());
    aui.AddPane(modifyBar, wxAuiPaneInfo()
                               .Name("modify")
                               .Caption("Modify")
                               .ToolbarPane()
                               .Left()
                               .Layer(2)
                               .CloseButton(false)
                               .BestSize(modifyBar->BarSize())
                               .MinSize(modifyBar->BarSize())
                               .Hide());
    AddMenuItems();

    // These handlers see events only once this object is on the frame's handler chain.
    Bind(wxEVT_MENU, &CFrameTools::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CFrameTools::OnUpdate, this);
    Bind(wxEVT_IDLE, &CFrameTools::OnIdle, this);
}

CFrameTools::~CFrameTools() = default;

void CFrameTools::AddMenuItems() {
    wxMenuBar *bar = frame->GetMenuBar();
    if (!bar) return;
    int viewIndex = bar->FindMenu("View");
    // Without a View menu the items go into the last menu.
    if (viewIndex == wxNOT_FOUND) viewIndex = static_cast<int>(bar->GetMenuCount()) - 1;
    wxMenu *menu = bar->GetMenu(static_cast<size_t>(viewIndex));
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_VIEW_PLAYER_BAR, "&Player Bar");
    menu->AppendCheckItem(ID_MODIFY_BOARD, "&Modify board");
    menu->AppendSeparator();
    menu->Append(ID_OPTIONS, "&Option...\tCtrl+Alt+O");
}

bool CFrameTools::IsEditing() const {
    return doc->Game().editMode != 0;
}

void CFrameTools::ShowModifyBar(bool show) {
    wxAuiPaneInfo &pane = aui.GetPane(modifyBar);
    // No change, so the manager is not updated for nothing.
    if (pane.IsShown() == show) return;
    pane.Show(show);
    aui.Update();
    // After the update the pane's dock direction is current, so the layout can follow it.
    SyncModifyBarLayout();
}

void CFrameTools::SyncModifyBarLayout() {
    wxAuiPaneInfo &pane = aui.GetPane(modifyBar);
    if (!pane.IsOk() || !pane.IsShown()) return;
    // Docked at the top or bottom the bar is one row of all its buttons; floating or on a side it
    // is two columns.
    const bool row = pane.IsDocked() && (pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM);
    const int columns = row ? modifyBar->ButtonCount() : 2;
    // Only a change of columns resizes the pane and updates the manager, which keeps the call from
    // OnIdle cheap.
    if (columns == modifyBar->Columns()) return;
    modifyBar->SetColumns(columns);
    pane.BestSize(modifyBar->BarSize()).MinSize(modifyBar->BarSize());
    // A floating window is made 8 pixels wider and 30 taller than the bar.
    if (pane.IsFloating()) pane.FloatingSize(modifyBar->BarSize() + wxSize(8, 30));
    aui.Update();
}

void CFrameTools::OnIdle(wxIdleEvent &event) {
    // Skip lets the other idle handlers still run.
    event.Skip();
    SyncModifyBarLayout();
    // The editor is on exactly while the Modify bar shows.
    const bool shown = aui.GetPane(modifyBar).IsShown();
    // A hidden bar while editing cancels the edit; a shown bar with no edit on is hidden.
    if (shown != IsEditing()) {
        if (IsEditing())
            doc->Flow().CancelEdit();
        else
            ShowModifyBar(false);
    }
}

void CFrameTools::EnterEditor() {
    doc->Flow().SetEditMode(true);
    // No piece is picked yet, so ID_START_DRAG does nothing until a palette button is chosen.
    palettePiece = EMPTY;
    ShowModifyBar(true);
    view->Refresh(false);
}

void CFrameTools::LeaveEditor() {
    CGame &game = doc->Game();
    // The editor and the bar stay open so the board can be corrected.
    if (!game.IsEditBoardValid()) {
        KesMessageBox(WRONG_BOARD_TEXT, "Wrong Board", wxOK | wxICON_ERROR, frame);
        return;
    }
    ShowModifyBar(false);
    // The bar is hidden before the edit mode is cleared, and the new board counts as a change to
    // the document.
    doc->Flow().SetEditMode(false);
    doc->Modify(true);
    view->Refresh(false);
}

void CFrameTools::AfterEdit() {
    view->Refresh(false);
    modifyBar->UpdateStates();
}

void CFrameTools::OpenOptionSheet(int page) {
    CSettings *settings = &doc->Settings();
    CGameFlow &flow = doc->Flow();
    // The texture before the sheet, to tell afterwards whether it changed.
    const int background = settings->m_nBgBm;
    // The sheet gets a callback that clears the engine's hash tables.
    COptSheet sheet(frame, *settings, doc->Game().GetHeader(), [&flow] { flow.ClearHashTables(); }, page);
    // Players applied inside the sheet retitle the view and refill the bar at once, before OK.
    sheet.Players()->onApplied = [this] {
        view->RefreshGameTitle();
        playerBar->Refill();
    };
    // Cancel leaves the settings and the header as they were.
    if (kes::ShowModalOnScreen(sheet) != wxID_OK) return;
    // The engine reads the settings and the header only while it is halted.
    flow.HaltEngine();
    sheet.ApplyPages();
    doc->HandDownSettings();
    if (sheet.Players()->WasOpened()) doc->Modify(true);
    if (settings->m_nBgBm != background) {
        // Only a CMainFrame repaints its panes for the new texture; another frame skips this.
        if (auto *main = dynamic_cast<CMainFrame *>(frame)) main->RepaintPanes();
    }
    // A new texture or changed view options refit the board.
    if (settings->m_nBgBm != background || sheet.View()->Changed()) view->FitBoard();
    if (sheet.General()->Changed()) {
        // Changed general options make the move texts anew and redraw the move list.
        doc->Game().RefreshMoveTexts();
        view->RefreshMoveList();
    }
    view->Refresh();
    view->ShowLevel();
    view->Notice(NOTICE_STATE_CHANGED);
    flow.SettingsChanged();
}

// The commands of the option sheet, the Player Bar and the board editor, which the frame's own table never sees.
std::span<const kes::Command<CFrameTools>> CFrameTools::Commands() {
    using Tools = CFrameTools;
    using Ids = kes::Command<Tools>::Ids;
    // States shared by several rows.
    const auto always = [](Tools &, int) { return true; };
    const auto editing = [](Tools &t, int) { return t.IsEditing(); };
    // Undo needs a snapshot before the current one; redo one after it, up to editLastSnapshot.
    const auto canUndoEdit = [](Tools &t, int) { return t.IsEditing() && t.doc->Game().editSnapshotIndex > 0; };
    const auto canRedoEdit = [](Tools &t, int) {
        const CGame &game = t.doc->Game();
        return t.IsEditing() && game.editSnapshotIndex < game.editLastSnapshot;
    };
    const auto togglePlayerKind = [](Tools &t, int id) {
        // What the Player Bar holds is committed before the header is changed and the bar
        // refilled.
        if (t.playerBar) t.playerBar->Commit();
        PlayerKind &kind = t.doc->Game().header.kind[PlayerSide(id)];
        // Switches that side between engine and human; the PlayersChanged call below tells the
        // game flow.
        kind = kind == PLAYER_ENGINE ? PLAYER_HUMAN : PLAYER_ENGINE;
        t.doc->Modify(true);
        t.view->RefreshGameTitle();
        t.doc->Flow().PlayersChanged();
        t.playerBar->Refill();
    };
    const auto isEngine = [](Tools &t, int id) { return t.doc->Game().header.kind[PlayerSide(id)] == PLAYER_ENGINE; };

    // Built once, on the first call; each row gives the id or id range, what it runs, when it is
    // enabled and when it is ticked.
    static const kes::Command<Tools> table[] = {
        // The option sheet, at the page shown last or at a page.
        {ID_OPTIONS, [](Tools &t, int) { t.OpenOptionSheet(-1); }, always},
        {ID_OPTION_PLAYERS, [](Tools &t, int) { t.OpenOptionSheet(PAGE_PLAYERS); }, always},
        {ID_OPTION_LEVEL, [](Tools &t, int) { t.OpenOptionSheet(PAGE_LEVEL); }, always},
        {ID_OPTION_GENERAL, [](Tools &t, int) { t.OpenOptionSheet(PAGE_GENERAL); }, always},
        {ID_OPTION_VIEW, [](Tools &t, int) { t.OpenOptionSheet(PAGE_VIEW); }, always},
        {ID_OPTION_ADVANCE, [](Tools &t, int) { t.OpenOptionSheet(PAGE_ADVANCE); }, always},

        // The Player Bar.
        {ID_VIEW_PLAYER_BAR,
         [](Tools &t, int) {
             wxAuiPaneInfo &pane = t.aui.GetPane(t.playerBar);
             pane.Show(!pane.IsShown());
             t.aui.Update();
         },
         nullptr, [](Tools &t, int) { return t.aui.GetPane(t.playerBar).IsShown(); }},
        {ID_RED_KIND, togglePlayerKind, nullptr, isEngine},
        {ID_BLUE_KIND, togglePlayerKind, nullptr, isEngine},
        {ID_REFILL_PLAYERS, [](Tools &t, int) { t.playerBar->Refill(); }},

        // The board editor: in and out, then the Modify bar's palette and buttons (run only while editing).
        {ID_MODIFY_BOARD,
         [](Tools &t, int) {
             // One command enters the editor and leaves it; leaving stays in the editor on a wrong
             // board.
             if (!t.IsEditing())
                 t.EnterEditor();
             else
                 t.LeaveEditor();
         },
         nullptr, [](Tools &t, int) { return t.aui.GetPane(t.modifyBar).IsShown(); }},
        {Ids{ID_PALETTE_FIRST, ID_PALETTE_LAST},
         [](Tools &t, int id) {
             // A piece the game cannot add is not picked, and its button is greyed.
             if (t.doc->Game().CanAddPiece(PaletteEntry(id))) t.palettePiece = PaletteEntry(id);
         },
         [](Tools &t, int id) { return t.IsEditing() && t.doc->Game().CanAddPiece(PaletteEntry(id)); }},
        {ID_START_DRAG,
         [](Tools &t, int) {
             // The drag starts only with a picked piece that the game can still add.
             if (t.palettePiece != EMPTY && t.doc->Game().CanAddPiece(t.palettePiece))
                 t.view->BeginPaletteDrag(t.palettePiece);
         }},
        {ID_EDIT_INITIAL,
         [](Tools &t, int) {
             t.doc->Game().EditInitialPosition();
             t.AfterEdit();
         },
         editing},
        {ID_EDIT_CLEAR,
         [](Tools &t, int) {
             t.doc->Game().EditClearBoard();
             t.AfterEdit();
         },
         editing},
        {ID_EDIT_DELETE, [](Tools &, int) {}, editing},
        {ID_EDIT_UNDO_EDIT,
         [](Tools &t, int) {
             t.doc->Game().EditUndo(1);
             t.AfterEdit();
         },
         canUndoEdit},
        {ID_EDIT_REDO_EDIT,
         [](Tools &t, int) {
             t.doc->Game().EditRedo(1);
             t.AfterEdit();
         },
         canRedoEdit},
        {ID_EDIT_FIRST,
         [](Tools &t, int) {
             CGame &game = t.doc->Game();
             // Undoing editSnapshotIndex steps goes back to snapshot 0; from snapshot 4 it undoes
             // 4.
             game.EditUndo(game.editSnapshotIndex);
             t.AfterEdit();
         },
         canUndoEdit},
        {ID_EDIT_LAST,
         [](Tools &t, int) {
             CGame &game = t.doc->Game();
             game.EditGoTo(game.editLastSnapshot);
             t.AfterEdit();
         },
         canRedoEdit},
        {Ids{ID_EDIT_RED_TURN, ID_EDIT_BLUE_TURN},
         [](Tools &t, int id) {
             CGame &game = t.doc->Game();
             // savedSide is the side the edited position starts with.
             game.savedSide = TurnSide(id);
             // The view shows the side that will move.
             game.sideToMove = game.savedSide;
             game.otherSide = OtherSide(game.savedSide);
             t.AfterEdit();
         },
         editing, [](Tools &t, int id) { return t.doc->Game().savedSide == TurnSide(id); }},
        {ID_EDIT_LEGAL, [](Tools &t, int) { t.LeaveEditor(); },
         [](Tools &t, int) { return t.IsEditing() && t.doc->Game().IsEditBoardValid(); }},
        {ID_EDIT_CANCEL,
         [](Tools &t, int) {
             // The bar is hidden before the edit is cancelled, so OnIdle finds both in step.
             t.ShowModifyBar(false);
             t.doc->Flow().CancelEdit();
             t.view->Refresh(false);
         },
         editing},
    };
    return table;
}

void CFrameTools::OnCommand(wxCommandEvent &event) {
    const int id = event.GetId();
    // Commands that read the game's moves wait until the editor is left; the editor's own do nothing outside it.
    if (NeedsTheGame(id) && IsEditing()) return;
    if (IsEditorCommand(id) && !IsEditing()) return;
    kes::RunCommand(Commands(), *this, event);
}

void CFrameTools::OnUpdate(wxUpdateUIEvent &event) {
    if (NeedsTheGame(event.GetId())) {
        // Greyed in the editor and given back once it is left: the frame's own row may still grey it then.
        event.Enable(!IsEditing());
        // While editing the table is not asked, so no row can enable the command again.
        if (IsEditing()) return;
    }
    kes::UpdateCommand(Commands(), *this, event);
}
