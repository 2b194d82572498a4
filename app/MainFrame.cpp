#include "app/MainFrame.h"

#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/GameTextPrintout.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/Settings.h"
#include "draw/BoardDrawer.h"
#include "platform/Profile.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// The show states of a saved placement.
constexpr int SHOW_NORMAL = 1;
constexpr int SHOW_MAXIMISED = 3;

const char *const FRAME_SECTION = "Frame";

bool IsOnSomeDisplay(const wxRect &rect) {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(rect)) return true;
    return false;
}

void ShowAboutBox(wxWindow *parent) {
    wxDialog dialog(parent, wxID_ANY, "About Kesto");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *title = new wxStaticText(&dialog, wxID_ANY, wxString::Format("%s", "Kesto"));
    title->SetFont(wxFont(wxFontInfo(15).Bold()));
    sizer->Add(title, 0, wxALL, 10);
    auto *warning = new wxStaticText(&dialog, wxID_ANY,
                                     "Warning: this program is protected by copyright law. Copying or handing it "
                                     "on in whole or in part without the maker's permission is not allowed.",
                                     wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    warning->SetFont(wxFont(wxFontInfo(9)));
    warning->Wrap(320);
    sizer->Add(warning, 0, wxALL | wxEXPAND, 10);
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL | wxALIGN_CENTER, 10);
    dialog.SetSizerAndFit(sizer);
    dialog.ShowModal();
}

} // namespace

FramePlacement ComputeFramePlacement(int status, int top, int left, int bottom, int right, const wxRect &workArea,
                                     bool (*onSomeDisplay)(const wxRect &rect)) {
    FramePlacement placement;
    if (status == -1 || top == -1 || left == -1 || bottom == -1 || right == -1) return placement;
    if (right <= left || bottom <= top) return placement;
    const int iconWidth = 32;
    const int iconHeight = 32;
    int x = left + workArea.x;
    int y = top + workArea.y;
    x = std::min(x, workArea.GetRight() + 1 - iconWidth);
    y = std::min(y, workArea.GetBottom() + 1 - iconHeight);
    const wxRect rect(x, y, right - left, bottom - top);
    // A placement that no display shows (another screen, since removed) is not used.
    if (onSomeDisplay && !onSomeDisplay(rect)) return placement;
    placement.rect = rect;
    placement.maximised = status == SHOW_MAXIMISED;
    return placement;
}

CMainFrame::CMainFrame(CKesDoc *document, kes::IProfile &userProfile, wxFileHistory *history)
    : wxFrame(nullptr, wxID_ANY, "Kesto", wxDefaultPosition, wxSize(900, 700)), doc(document), profile(userProfile),
      fileHistory(history) {
    doc->SetFrame(this);
    doc->SetFileHistory(history);
    CreateMenus();
    CreateToolBarButtons();
    CreateStatusBar(1);
    SetStatusText("Ready");

    aui.SetManagedWindow(this);
    view = new CKesView(this, doc);
    clockBar = new CClockBar(this);
    aui.AddPane(view, wxAuiPaneInfo().Name("board").CenterPane());
    aui.AddPane(clockBar, wxAuiPaneInfo().Name("clock").Caption("Clock").Right().BestSize(330, 80).MinSize(120, 40));
    aui.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    DragAcceptFiles(true);
    RestorePlacement();
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    if (fileHistory && GetMenuBar()) fileHistory->RemoveMenu(GetMenuBar()->GetMenu(0));
    aui.UnInit();
    // The view reports to the document until it is gone.
    DestroyChildren();
    delete doc;
}

void CMainFrame::CreateMenus() {
    auto *file = new wxMenu;
    file->Append(ID_FILE_NEW, "&New\tCtrl+N");
    file->Append(ID_FILE_OPEN, "&Open...\tCtrl+O");
    file->Append(ID_FILE_SAVE, "&Save\tCtrl+S");
    file->Append(ID_FILE_SAVE_AS, "Save &As...");
    file->AppendSeparator();
    file->Append(ID_FILE_PRINT, "&Print...\tCtrl+P");
    file->Append(ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    file->Append(ID_FILE_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    if (fileHistory) {
        fileHistory->UseMenu(file);
        fileHistory->AddFilesToMenu(file);
        file->AppendSeparator();
    }
    file->Append(ID_APP_EXIT, "E&xit");

    auto *edit = new wxMenu;
    edit->Append(ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    edit->Append(ID_EDIT_REDO, "&Redo\tCtrl+Y");
    edit->Append(ID_GO_FIRST, "Go to first move");
    edit->Append(ID_GO_LAST, "Go to last move");
    edit->AppendSeparator();
    edit->Append(ID_EDIT_COPY, "&Copy\tCtrl+C");
    edit->Append(ID_EDIT_PASTE, "&Paste\tCtrl+V");

    auto *action = new wxMenu;
    action->AppendCheckItem(ID_COMPUTE_NORMAL, "&Normal computing");
    action->AppendCheckItem(ID_COMPUTE_ON_FLY, "Analysis on &fly");
    action->AppendCheckItem(ID_COMPUTE_SOLUTION, "Find &Solution");
    action->AppendSeparator();
    action->Append(ID_MOVE_NOW, "Move now", "Force computer to stop computing and move immediately");
    action->Append(ID_FORCE_OTHER, "Force other move", "Force computer to undo current move and make other move");
    action->AppendCheckItem(ID_PAUSE_GAME, "Pause game");
    action->AppendSeparator();
    action->Append(ID_OFFER_DRAW, "Offer draw");
    action->Append(ID_RESIGN, "Resign");
    action->AppendSeparator();
    action->Append(ID_DISPLAY_HINT, "Display hint\tCtrl+H");

    auto *viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(ID_VIEW_TOOLBAR, "&Standard Bar");
    viewMenu->AppendCheckItem(ID_VIEW_CLOCK, "&Clock pane");
    viewMenu->AppendSeparator();
    viewMenu->AppendCheckItem(ID_FLIP_BOARD, "Flip board");
    viewMenu->AppendCheckItem(ID_ROTATE_BOARD, "Rotate board");
    viewMenu->AppendCheckItem(ID_MOVE_GUIDE, "&Move guide");
    viewMenu->AppendCheckItem(ID_ATTACKED_PIECES, "A&ttacked pieces");
    viewMenu->AppendCheckItem(ID_SPY, "Sp&y Computing");

    auto *help = new wxMenu;
    help->Append(ID_APP_ABOUT, "&About Kesto...");

    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(action, "&Action");
    bar->Append(viewMenu, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void CMainFrame::CreateToolBarButtons() {
    wxToolBar *bar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL, ID_STANDARD_TOOLBAR);
    const wxSize size(16, 16);
    auto art = [&](const wxArtID &id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
    bar->AddTool(ID_FILE_NEW, "New", art(wxART_NEW), "New");
    bar->AddTool(ID_FILE_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
    bar->AddTool(ID_FILE_SAVE, "Save", art(wxART_FILE_SAVE), "Save");
    bar->AddSeparator();
    bar->AddTool(ID_GO_FIRST, "Goto first", art(wxART_GOTO_FIRST), "Goto first");
    bar->AddTool(ID_EDIT_UNDO, "Undo", art(wxART_GO_BACK), "Undo");
    bar->AddTool(ID_EDIT_REDO, "Redo", art(wxART_GO_FORWARD), "Redo");
    bar->AddTool(ID_GO_LAST, "Goto last", art(wxART_GOTO_LAST), "Goto last");
    bar->AddSeparator();
    bar->AddTool(ID_FLIP_BOARD, "Flip board", art(wxART_REDO), "Flip board", wxITEM_CHECK);
    bar->AddTool(ID_ROTATE_BOARD, "Rotate", art(wxART_REFRESH), "Rotate", wxITEM_CHECK);
    bar->AddTool(ID_PAUSE_GAME, "Pause", art(wxART_STOP), "Pause", wxITEM_CHECK);
    bar->Realize();
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

void CMainFrame::RestorePlacement() {
    const int status = profile.GetInt(FRAME_SECTION, "Status", -1);
    const int top = profile.GetInt(FRAME_SECTION, "Top", -1);
    const int left = profile.GetInt(FRAME_SECTION, "Left", -1);
    const int bottom = profile.GetInt(FRAME_SECTION, "Bottom", -1);
    const int right = profile.GetInt(FRAME_SECTION, "Right", -1);
    const FramePlacement placement =
        ComputeFramePlacement(status, top, left, bottom, right, wxDisplay(0u).GetClientArea(), IsOnSomeDisplay);
    if (!placement.rect.IsEmpty()) {
        SetSize(placement.rect);
        normalRect = placement.rect;
    } else {
        normalRect = GetRect();
    }
    if (placement.maximised) Maximize(true);
}

void CMainFrame::SavePlacement() {
    const wxRect work = wxDisplay(0u).GetClientArea();
    const wxRect rect = normalRect.IsEmpty() ? GetRect() : normalRect;
    profile.WriteInt(FRAME_SECTION, "Status", IsMaximized() ? SHOW_MAXIMISED : SHOW_NORMAL);
    profile.WriteInt(FRAME_SECTION, "Top", rect.y - work.y);
    profile.WriteInt(FRAME_SECTION, "Left", rect.x - work.x);
    profile.WriteInt(FRAME_SECTION, "Bottom", rect.GetBottom() + 1 - work.y);
    profile.WriteInt(FRAME_SECTION, "Right", rect.GetRight() + 1 - work.x);
}

void CMainFrame::OnMoveOrSize(wxEvent &event) {
    if (!IsMaximized() && !IsIconized() && IsShown()) normalRect = GetRect();
    event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent &event) {
    if (event.CanVeto() && !doc->SaveModified()) {
        event.Veto();
        return;
    }
    doc->CloseAtExit();
    SavePlacement();
    Destroy();
}

void CMainFrame::UpdateTitle() {
    SetTitle(doc->GetTitleName() + " - Kesto");
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

bool CMainFrame::RunCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

bool CMainFrame::IsCommandEnabled(int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

bool CMainFrame::IsCommandChecked(int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    return event.GetSetChecked() && event.GetChecked();
}

void CMainFrame::OnRecentFile(wxCommandEvent &event) {
    if (!fileHistory) return;
    const size_t index = static_cast<size_t>(event.GetId() - ID_FILE_MRU_FIRST);
    if (index >= fileHistory->GetCount()) return;
    const wxString path = fileHistory->GetHistoryFile(index);
    if (!doc->FileOpen(path) && !wxFileExists(path)) fileHistory->RemoveFileFromHistory(index);
    UpdateTitle();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent &event) {
    if (event.GetNumberOfFiles() > 0) doc->FileOpen(event.GetFiles()[0]);
    UpdateTitle();
}

void CMainFrame::OnCommand(wxCommandEvent &event) {
    CGameFlow &flow = doc->Flow();
    CGame &game = flow.Game();
    const int id = event.GetId();
    switch (id) {
    case ID_FILE_NEW:
        doc->FileNew();
        break;
    case ID_FILE_OPEN: {
        wxFileDialog dialog(this, "Open", wxEmptyString, wxEmptyString,
                            "Chinese Chess Format (*.ccf)|*.ccf|Halvard (*.hlv)|*.hlv|WXF file (*.wxf)|*.wxf|All "
                            "Files (*.*)|*.*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) doc->FileOpen(dialog.GetPath());
        break;
    }
    case ID_FILE_SAVE:
        doc->Save();
        break;
    case ID_FILE_SAVE_AS:
        doc->SaveAs();
        break;
    case ID_FILE_PRINT: {
        wxPrinter printer;
        CGameTextPrintout printout(game.GetGameText());
        printer.Print(this, &printout, true);
        break;
    }
    case ID_FILE_PRINT_PREVIEW: {
        const std::string text = game.GetGameText();
        auto *preview = new wxPrintPreview(new CGameTextPrintout(text), new CGameTextPrintout(text));
        if (!preview->IsOk()) {
            delete preview;
            break;
        }
        auto *frame = new wxPreviewFrame(preview, this, "Print Preview");
        frame->Initialize();
        frame->Show();
        break;
    }
    case ID_FILE_PRINT_SETUP: {
        wxPageSetupDialog dialog(this);
        dialog.ShowModal();
        break;
    }
    case ID_APP_EXIT:
        Close();
        break;
    case ID_APP_ABOUT:
        ShowAboutBox(this);
        break;
    case ID_EDIT_COPY:
        doc->CopyGame();
        break;
    case ID_EDIT_PASTE:
        doc->PasteGame();
        break;
    case ID_EDIT_UNDO:
        if (flow.CanUndo()) flow.Undo();
        break;
    case ID_EDIT_REDO:
        if (flow.CanRedo()) flow.Redo();
        break;
    case ID_GO_FIRST:
        if (flow.CanUndo()) flow.GoToPly(0);
        break;
    case ID_GO_LAST:
        if (flow.CanRedo()) flow.GoToPly(game.lastEntry);
        break;
    case ID_COMPUTE_NORMAL:
    case ID_COMPUTE_ON_FLY:
    case ID_COMPUTE_SOLUTION:
        flow.SetComputingMode(id - ID_COMPUTE_NORMAL);
        break;
    case ID_MOVE_NOW:
        if (flow.CanMoveNow()) flow.MoveNow();
        break;
    case ID_FORCE_OTHER:
        if (flow.CanForceOtherMove()) flow.ForceOtherMove();
        break;
    case ID_PAUSE_GAME:
        if (flow.CanPause()) flow.PauseGame();
        break;
    case ID_OFFER_DRAW:
        if (flow.CanOfferDraw() && !flow.OfferDraw())
            KesMessageBox("Sorry, no draw", "Kesto", wxOK | wxICON_INFORMATION, this);
        break;
    case ID_RESIGN:
        if (flow.CanResign()) flow.Resign();
        break;
    case ID_DISPLAY_HINT:
        if (flow.CanShowHint()) {
            const MoveCode hint = flow.TakeHint();
            if (hint != NO_MOVE) view->ShowHint(hint);
        }
        break;
    case ID_FLIP_BOARD:
        g_pBoardDrawer->mirrored ^= 1;
        view->Refresh(false);
        break;
    case ID_ROTATE_BOARD:
        g_pBoardDrawer->rotated ^= 1;
        view->Refresh(false);
        break;
    case ID_MOVE_GUIDE:
        if (g_pSettings) g_pSettings->m_nMGui = !g_pSettings->m_nMGui;
        break;
    case ID_ATTACKED_PIECES:
        if (g_pSettings) g_pSettings->m_nMGCa = !g_pSettings->m_nMGCa;
        view->Refresh(false);
        break;
    case ID_SPY:
        if (g_pSettings) g_pSettings->m_nSpy = !g_pSettings->m_nSpy;
        break;
    case ID_VIEW_TOOLBAR:
        if (wxToolBar *bar = GetToolBar()) {
            bar->Show(!bar->IsShown());
            SendSizeEvent();
        }
        break;
    case ID_VIEW_CLOCK: {
        wxAuiPaneInfo &pane = aui.GetPane(clockBar);
        pane.Show(!pane.IsShown());
        aui.Update();
        break;
    }
    case ID_GAME_CHANGED:
        doc->OnGameChanged();
        break;
    case ID_GAME_OVER:
        doc->OnGameOverCommand();
        break;
    default:
        event.Skip();
        return;
    }
    UpdateTitle();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent &event) {
    CGameFlow &flow = doc->Flow();
    const CGame &game = flow.Game();
    const CSettings &settings = CurrentGameSettings();
    const int id = event.GetId();
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_GO_FIRST:
        event.Enable(flow.CanUndo());
        break;
    case ID_EDIT_REDO:
    case ID_GO_LAST:
        event.Enable(flow.CanRedo());
        break;
    case ID_EDIT_PASTE:
        // Asking the clipboard on every idle pass is costly on some systems; the command itself checks.
        event.Enable(true);
        break;
    case ID_COMPUTE_NORMAL:
    case ID_COMPUTE_ON_FLY:
    case ID_COMPUTE_SOLUTION:
        event.Check(game.computingMode == id - ID_COMPUTE_NORMAL);
        break;
    case ID_MOVE_NOW:
        event.Enable(flow.CanMoveNow());
        break;
    case ID_FORCE_OTHER:
        event.Enable(flow.CanForceOtherMove());
        break;
    case ID_PAUSE_GAME:
        event.Enable(flow.CanPause());
        event.Check(game.gameState == GAME_STOPPED);
        break;
    case ID_OFFER_DRAW:
        event.Enable(flow.CanOfferDraw());
        break;
    case ID_RESIGN:
        event.Enable(flow.CanResign());
        break;
    case ID_DISPLAY_HINT:
        event.Enable(flow.CanShowHint());
        break;
    case ID_FLIP_BOARD:
        event.Check(g_pBoardDrawer->mirrored != 0);
        break;
    case ID_ROTATE_BOARD:
        event.Check(g_pBoardDrawer->rotated != 0);
        break;
    case ID_MOVE_GUIDE:
        event.Check(settings.m_nMGui != 0);
        break;
    case ID_ATTACKED_PIECES:
        event.Check(settings.m_nMGCa != 0);
        break;
    case ID_SPY:
        event.Check(settings.m_nSpy != 0);
        break;
    case ID_VIEW_TOOLBAR:
        event.Check(GetToolBar() && GetToolBar()->IsShown());
        break;
    case ID_VIEW_CLOCK:
        event.Check(aui.GetPane(clockBar).IsShown());
        break;
    default:
        event.Skip();
        break;
    }
}
