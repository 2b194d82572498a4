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

const char *const CFrameTools::WRONG_BOARD_TEXT =
    "The current board is incorrect because of one or some following reasons:\n  + Lack one or both kings\n  + Two "
    "kings are'staring' each other (not allow kings face to face)\n  + Two pawns are in the same column before "
    "crossing the river\n\nPlease correct the error or press Cancel button to abort the modification!\n(Tip: "
    "Whenever the button OK on the modifybar is activate, the board is\ncorrect)";

namespace {

bool IsEditorCommand(int id) {
    return id >= ID_PALETTE_FIRST && id <= ID_EDIT_CANCEL;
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
    playerBar = new CPlayerBar(frame, g_pGameHeader);
    playerBar->onNameChanged = [this] {
        view->RefreshGameTitle();
        doc->Modify(true);
    };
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
    modifyBar = new CModifyBar(frame);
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

    Bind(wxEVT_MENU, &CFrameTools::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CFrameTools::OnUpdate, this);
    Bind(wxEVT_IDLE, &CFrameTools::OnIdle, this);
}

CFrameTools::~CFrameTools() = default;

void CFrameTools::AddMenuItems() {
    wxMenuBar *bar = frame->GetMenuBar();
    if (!bar) return;
    int viewIndex = bar->FindMenu("View");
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
    if (pane.IsShown() == show) return;
    pane.Show(show);
    aui.Update();
    SyncModifyBarLayout();
}

void CFrameTools::SyncModifyBarLayout() {
    wxAuiPaneInfo &pane = aui.GetPane(modifyBar);
    if (!pane.IsOk() || !pane.IsShown()) return;
    const bool row = pane.IsDocked() && (pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM);
    const int columns = row ? modifyBar->ButtonCount() : 2;
    if (columns == modifyBar->Columns()) return;
    modifyBar->SetColumns(columns);
    pane.BestSize(modifyBar->BarSize()).MinSize(modifyBar->BarSize());
    if (pane.IsFloating()) pane.FloatingSize(modifyBar->BarSize() + wxSize(8, 30));
    aui.Update();
}

void CFrameTools::OnIdle(wxIdleEvent &event) {
    event.Skip();
    SyncModifyBarLayout();
    // The editor is on exactly while the Modify bar shows.
    const bool shown = aui.GetPane(modifyBar).IsShown();
    if (shown != IsEditing()) {
        if (IsEditing())
            doc->Flow().CancelEdit();
        else
            ShowModifyBar(false);
    }
}

void CFrameTools::EnterEditor() {
    doc->Flow().SetEditMode(true);
    palettePiece = EMPTY;
    ShowModifyBar(true);
    view->Refresh(false);
}

void CFrameTools::LeaveEditor() {
    CGame &game = doc->Game();
    if (!game.IsEditBoardValid()) {
        KesMessageBox(WRONG_BOARD_TEXT, "Wrong Board", wxOK | wxICON_ERROR, frame);
        return;
    }
    ShowModifyBar(false);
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
    if (!g_pGameHeader) return;
    CGameFlow &flow = doc->Flow();
    const int background = settings->m_nBgBm;
    COptSheet sheet(frame, *settings, *g_pGameHeader, [&flow] { flow.ClearHashTables(); }, page);
    sheet.Players()->onApplied = [this] {
        view->RefreshGameTitle();
        playerBar->Refill();
    };
    if (kes::ShowModalOnScreen(sheet) != wxID_OK) return;
    // The engine reads the settings and the header only while it is halted.
    flow.HaltEngine();
    sheet.ApplyPages();
    doc->HandDownSettings();
    if (sheet.Players()->WasOpened()) doc->Modify(true);
    if (settings->m_nBgBm != background) {
        if (auto *main = dynamic_cast<CMainFrame *>(frame)) main->RepaintPanes();
    }
    if (settings->m_nBgBm != background || sheet.View()->Changed()) view->FitBoard();
    if (sheet.General()->Changed()) {
        doc->Game().RefreshMoveTexts();
        view->RefreshMoveList();
    }
    view->Refresh();
    view->RefreshClocks();
    view->Notice(NOTICE_STATE_CHANGED);
    flow.SettingsChanged();
}

void CFrameTools::OnCommand(wxCommandEvent &event) {
    CGameFlow &flow = doc->Flow();
    CGame &game = flow.Game();
    const int id = event.GetId();
    switch (id) {
    case ID_OPTIONS:
        OpenOptionSheet(-1);
        return;
    case ID_OPTION_PLAYERS:
        OpenOptionSheet(PAGE_PLAYERS);
        return;
    case ID_OPTION_LEVEL:
        OpenOptionSheet(PAGE_LEVEL);
        return;
    case ID_OPTION_GENERAL:
        OpenOptionSheet(PAGE_GENERAL);
        return;
    case ID_OPTION_VIEW:
        OpenOptionSheet(PAGE_VIEW);
        return;
    case ID_OPTION_ADVANCE:
        OpenOptionSheet(PAGE_ADVANCE);
        return;
    case ID_VIEW_PLAYER_BAR: {
        wxAuiPaneInfo &pane = aui.GetPane(playerBar);
        pane.Show(!pane.IsShown());
        aui.Update();
        return;
    }
    case ID_RED_KIND:
    case ID_BLUE_KIND: {
        if (playerBar) playerBar->Commit();
        const int side = id == ID_RED_KIND ? 1 : 0;
        PlayerKind &kind = game.header.kind[side];
        kind = kind == PLAYER_ENGINE ? PLAYER_HUMAN : PLAYER_ENGINE;
        doc->Modify(true);
        view->RefreshGameTitle();
        flow.PlayersChanged();
        playerBar->Refill();
        return;
    }
    case ID_REFILL_PLAYERS:
        playerBar->Refill();
        return;
    case ID_MODIFY_BOARD:
        if (!IsEditing())
            EnterEditor();
        else
            LeaveEditor();
        return;
    default:
        break;
    }
    if (NeedsTheGame(id) && IsEditing()) return;
    if (!IsEditorCommand(id) && id != ID_START_DRAG) {
        event.Skip();
        return;
    }
    if (!IsEditing()) return;
    if (id >= ID_PALETTE_FIRST && id <= ID_PALETTE_LAST) {
        const int index = id - ID_PALETTE_FIRST;
        const PieceCode piece = MakePieceCode(index < 7 ? SIDE_RED : SIDE_BLACK, index % 7);
        if (game.CanAddPiece(piece)) palettePiece = piece;
        return;
    }
    switch (id) {
    case ID_START_DRAG:
        if (palettePiece != EMPTY && game.CanAddPiece(palettePiece)) view->BeginPaletteDrag(palettePiece);
        return;
    case ID_EDIT_INITIAL:
        game.EditInitialPosition();
        break;
    case ID_EDIT_CLEAR:
        game.EditClearBoard();
        break;
    case ID_EDIT_DELETE:
        return;
    case ID_EDIT_UNDO_EDIT:
        game.EditUndo(1);
        break;
    case ID_EDIT_REDO_EDIT:
        game.EditRedo(1);
        break;
    case ID_EDIT_FIRST:
        game.EditUndo(game.editSnapshotIndex);
        break;
    case ID_EDIT_LAST:
        game.EditGoTo(game.editLastSnapshot);
        break;
    case ID_EDIT_RED_TURN:
    case ID_EDIT_BLUE_TURN:
        game.savedSide = id == ID_EDIT_RED_TURN ? SIDE_RED : SIDE_BLACK;
        // The view shows the side that will move.
        game.sideToMove = game.savedSide;
        game.otherSide = OtherSide(game.savedSide);
        break;
    case ID_EDIT_LEGAL:
        LeaveEditor();
        return;
    case ID_EDIT_CANCEL:
        ShowModifyBar(false);
        flow.CancelEdit();
        view->Refresh(false);
        return;
    default:
        return;
    }
    AfterEdit();
}

void CFrameTools::OnUpdate(wxUpdateUIEvent &event) {
    const CGame &game = doc->Game();
    const int id = event.GetId();
    switch (id) {
    case ID_OPTIONS:
    case ID_OPTION_PLAYERS:
    case ID_OPTION_LEVEL:
    case ID_OPTION_GENERAL:
    case ID_OPTION_VIEW:
    case ID_OPTION_ADVANCE:
        event.Enable(true);
        return;
    case ID_VIEW_PLAYER_BAR:
        event.Check(aui.GetPane(playerBar).IsShown());
        return;
    case ID_MODIFY_BOARD:
        event.Check(aui.GetPane(modifyBar).IsShown());
        return;
    case ID_RED_KIND:
    case ID_BLUE_KIND:
        event.Check(game.header.kind[id == ID_RED_KIND ? 1 : 0] == PLAYER_ENGINE);
        return;
    default:
        break;
    }
    if (NeedsTheGame(id) && IsEditing()) {
        event.Enable(false);
        return;
    }
    if (!IsEditorCommand(id)) {
        event.Skip();
        return;
    }
    const bool editing = IsEditing();
    if (id >= ID_PALETTE_FIRST && id <= ID_PALETTE_LAST) {
        const int index = id - ID_PALETTE_FIRST;
        event.Enable(editing && game.CanAddPiece(MakePieceCode(index < 7 ? SIDE_RED : SIDE_BLACK, index % 7)));
        return;
    }
    switch (id) {
    case ID_EDIT_UNDO_EDIT:
    case ID_EDIT_FIRST:
        event.Enable(editing && game.editSnapshotIndex > 0);
        break;
    case ID_EDIT_REDO_EDIT:
    case ID_EDIT_LAST:
        event.Enable(editing && game.editSnapshotIndex < game.editLastSnapshot);
        break;
    case ID_EDIT_RED_TURN:
        event.Enable(editing);
        event.Check(game.savedSide == SIDE_RED);
        break;
    case ID_EDIT_BLUE_TURN:
        event.Enable(editing);
        event.Check(game.savedSide == SIDE_BLACK);
        break;
    case ID_EDIT_LEGAL:
        event.Enable(editing && game.IsEditBoardValid());
        break;
    default:
        event.Enable(editing);
        break;
    }
}
