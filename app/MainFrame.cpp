/*
 * Builds the program's main window: the menus, three toolbars, the board view and four dockable
 * panes, all managed by a wxAUI manager, and saves and restores the frame's placement and pane
 * layout through the user profile. The constructor sets the order: placement first, then the
 * managed windows, then the tools and context-help handlers pushed onto the frame, then the
 * default layout, and finally a saved one over it. Menu, toolbar and key commands go through the
 * static table from Commands(): OnCommand runs a row and OnUpdateCommand asks it for enabled and
 * checked states. Each pane bar reports its opened docking menu through contextPane, and
 * DockingCommand and DockPane then change that pane's allowed sides and dock direction. The frame
 * owns the document and deletes it last, after its child windows.
 */
#include "app/MainFrame.h"

#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/ContextHelp.h"
#include "app/DockArt.h"
#include "app/FrameTools.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/OpeningBookDlg.h"
#include "app/PaneBar.h"
#include "app/ReportBar.h"
#include "app/ScoreChart.h"
#include "app/ScoreChartBar.h"
#include "app/StartupDialogs.h"
#include "app/ThinkingBar.h"
#include "app/model/HelpContext.h"
#include "app/model/PaneLayout.h"
#include "app/model/Settings.h"
#include "controls/LinkLabel.h"
#include "controls/PreviewFileDlg.h"
#include "controls/TextStatic.h"
#include "draw/BoardDrawer.h"
#include "draw/PictureBundle.h"
#include "game/SampleGame.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemCalls.h"
#include "platform/wx/CaptionClick.h"
#include "platform/wx/ProgramIcons.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/aui/auibar.h>
#include <wx/aui/floatpane.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// The show states of a saved placement.
constexpr int SHOW_NORMAL = 1;
// Only status 3 counts as maximised when a placement is read back; any other saved status,
// SHOW_NORMAL included, restores a normal frame.
constexpr int SHOW_MAXIMISED = 3;

// Profile section of the frame rectangle: Status, Top, Left, Bottom and Right, with the four edges
// relative to the work area's corner.
const char *const FRAME_SECTION = "Frame";
// Profile section of the pane layout: Version and the wxAUI perspective string in Layout.
const char *const LAYOUT_SECTION = "WinState";
// The version of the saved layout's form; a layout of another version is not used.
constexpr int LAYOUT_VERSION = 1;

// The docking sides a pane allows, as the docking commands count them.
int PaneSides(const wxAuiPaneInfo &pane) {
    // Builds a mask from the pane's four dockable flags. For example, a pane dockable only left
    // and right gives DOCK_SIDE_LEFT | DOCK_SIDE_RIGHT. A mask of 0 means the pane may dock
    // nowhere, which the pane menu shows as "Float".
    int sides = 0;
    if (pane.IsTopDockable()) sides |= DOCK_SIDE_TOP;
    if (pane.IsLeftDockable()) sides |= DOCK_SIDE_LEFT;
    if (pane.IsRightDockable()) sides |= DOCK_SIDE_RIGHT;
    if (pane.IsBottomDockable()) sides |= DOCK_SIDE_BOTTOM;
    return sides;
}

void SetPaneSides(wxAuiPaneInfo &pane, int sides) {
    // Inverse of PaneSides: all four flags are written each time, so a mask of 0 forbids docking
    // on every side and DOCK_SIDE_ANY allows all of them.
    pane.TopDockable((sides & DOCK_SIDE_TOP) != 0)
        .LeftDockable((sides & DOCK_SIDE_LEFT) != 0)
        .RightDockable((sides & DOCK_SIDE_RIGHT) != 0)
        .BottomDockable((sides & DOCK_SIDE_BOTTOM) != 0);
}

// The side bit of a docking command; 0 for "&Float", DOCK_SIDE_ANY for "Dock &Any".
int CommandSide(int id) {
    // Indexed by the command's offset from ID_PANE_FLOAT, so the six docking ids must run
    // consecutively from ID_PANE_FLOAT to ID_PANE_DOCK_ANY in this order (float, top, left, right,
    // bottom, any).
    static const int SIDES[] = {0, DOCK_SIDE_TOP, DOCK_SIDE_LEFT, DOCK_SIDE_RIGHT, DOCK_SIDE_BOTTOM, DOCK_SIDE_ANY};
    return SIDES[id - ID_PANE_FLOAT];
}

// Any overlap counts, even a single pixel, so a window mostly off screen still passes. With no
// display reported, the answer is false.
bool IsOnSomeDisplay(const wxRect &rect) {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(rect)) return true;
    return false;
}

void ShowAboutBox(wxWindow *parent) {
    // Built on the stack and shown modally, so every child control is destroyed with the dialog
    // when ShowDialogModal returns.
    wxDialog dialog(parent, wxID_ANY, "About Kesto");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *title = new CTextStatic(&dialog, wxID_ANY, wxString::Format("%s", "Kesto"));
    title->SetFontFace("Times", 15);
    title->SetTextFormat(wxALIGN_LEFT | wxALIGN_TOP, false);
    title->SetMinSize(wxSize(320, 30));
    sizer->Add(title, 0, wxALL | wxEXPAND, 10);
    auto *warning = new CTextStatic(&dialog, wxID_ANY,
                                    "Warning: this program is protected by copyright law. Copying or handing it on in "
                                    "whole or in part without the maker's permission is not allowed.");
    warning->SetFontFace("Sans", 9);
    warning->SetShadow(false);
    warning->SetTextFormat(wxALIGN_CENTRE_HORIZONTAL, true);
    warning->SetMinSize(wxSize(320, 60));
    sizer->Add(warning, 0, wxALL | wxEXPAND, 10);
    // The maker's mail and home page, with the hand over them.
    const wxCursor hand(wxCURSOR_HAND);
    // Two link labels, mail and web, each showing its text and opening its target; the hand cursor
    // object is shared by both.
    for (const auto &[text, url] : {std::pair<const char *, const char *>{"kesto@halvard.example",
                                                                          "mailto:kesto@halvard.example"},
                                    {"https://halvard.example/kesto", "https://halvard.example/kesto"}}) {
        auto *link = new CLinkLabel(&dialog, wxID_ANY, text, url);
        link->SetLinkCursor(hand);
        sizer->Add(link, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL | wxALIGN_CENTER, 10);
    // Fits the dialog to the sizer's minimum sizes, so the 320-pixel minimum widths of the two
    // text controls set the dialog's width.
    dialog.SetSizerAndFit(sizer);
    dialog.CentreOnParent();
    ShowDialogModal(dialog);
}

} // namespace

// Only a pane bar's floating frame docks again on a double-click, whether on the frame or on its
// caption; toolbar panes fail the cast and get the plain floating frame.
wxAuiFloatingFrame *CKesDockManager::CreateFloatingFrame(wxWindow *parent, const wxAuiPaneInfo &pane) {
    wxAuiFloatingFrame *floating = wxAuiManager::CreateFloatingFrame(parent, pane);
    if (auto *bar = dynamic_cast<CPaneBar *>(pane.window)) {
        // After the click: docking destroys the floating window.
        floating->Bind(wxEVT_LEFT_DCLICK, [bar](wxMouseEvent &) { bar->CallAfter([bar] { bar->DockAgain(); }); });
        kes::OnCaptionDoubleClick(*floating, [bar] { bar->DockAgain(); });
    }
    return floating;
}

FramePlacement ComputeFramePlacement(int status, int top, int left, int bottom, int right, const wxRect &workArea,
                                     bool (*onSomeDisplay)(const wxRect &rect), bool windowManagerMaximises) {
    FramePlacement placement;
    placement.shown = workArea;
    // GetInt gives -1 for a missing key (the default RestorePlacement passes), so any missing
    // value means no saved placement, and the frame is shown over the whole work area.
    if (status == -1 || top == -1 || left == -1 || bottom == -1 || right == -1) return placement;
    // Smaller than any frame a user makes: a size the frame had only while it was being shown.
    if (right - left < MIN_PLACED_SIZE.x || bottom - top < MIN_PLACED_SIZE.y) return placement;
    const int iconWidth = 32;
    const int iconHeight = 32;
    // Saved edges are relative to the work area, as SavePlacement writes them. For example, with a
    // work area at (0, 30) of 1920x1050 and Top 10, Left 20, Bottom 710, Right 920, the rectangle
    // is 900x700 at (20, 40).
    int x = left + workArea.x;
    int y = top + workArea.y;
    // Keeps at least a 32x32 corner of the frame inside the work area. In the example above, the
    // largest x is 1919 + 1 - 32 = 1888, so a saved Left of 1900 becomes 1888.
    x = std::min(x, workArea.GetRight() + 1 - iconWidth);
    y = std::min(y, workArea.GetBottom() + 1 - iconHeight);
    const wxRect rect(x, y, right - left, bottom - top);
    // A placement that no display shows (another screen, since removed) is not used.
    if (onSomeDisplay && !onSomeDisplay(rect)) return placement;
    // Saved on a larger screen: within this one, so that the panes and the status line stay in sight.
    placement.rect = kes::SavedRectOnArea(rect, workArea);
    // Only SHOW_MAXIMISED restores as maximised; a saved normal or unknown status gives a normal
    // frame.
    placement.maximised = status == SHOW_MAXIMISED;
    // Where the window manager maximises, the frame is first sized to its normal rectangle and
    // maximised later (MaximiseWhenShown). Otherwise a maximised frame is simply sized to the
    // whole work area, while rect still keeps its normal rectangle.
    if (!placement.maximised || windowManagerMaximises) placement.shown = placement.rect;
    return placement;
}

CMainFrame::CMainFrame(CKesDoc *document, kes::IProfile &userProfile, wxFileHistory *history)
    : wxFrame(nullptr, wxID_ANY, "Kesto", wxDefaultPosition, wxSize(900, 700)), doc(document), profile(userProfile),
      fileHistory(history) {
    // The document is given the frame and the file history before any window that reads the
    // document is created.
    doc->SetFrame(this);
    doc->SetFileHistory(history);
    if (const wxIconBundle icons = kes::ProgramIcons(); !icons.IsEmpty()) SetIcons(icons);
    CreateMenus();
    CreateStatusBar(1);
    SetStatusText("Ready");
    // The first layout is made for the frame's own size.
    RestorePlacement();

    // From here on the AUI manager owns the layout of every child added with AddPane; the board
    // view is its centre pane.
    aui.SetManagedWindow(this);
    // A docked column may take half the frame, as the first layout's pane width asks.
    aui.SetDockSizeConstraint(0.5, 0.5);
    // The dock art reads the document's settings, so the document must outlive the manager; the
    // destructor calls aui.UnInit before deleting it.
    aui.SetArtProvider(new CKesDockArt(doc->Settings()));
    view = new CKesView(this, doc);
    aui.AddPane(view, wxAuiPaneInfo().Name("board").CenterPane());
    CreateToolBars();
    CreatePanes();
    // The Player Bar and the Modify bar, before the saved layout that names them too.
    tools = std::make_unique<CFrameTools>(this, doc, view, aui);
    // Pushed handlers receive events before the frame. Since contextHelp is pushed last, events
    // reach it first, then tools, then the frame's own bound handlers. The destructor pops them in
    // the reverse order.
    PushEventHandler(tools.get());
    contextHelp =
        std::make_unique<CContextHelp>(*this, [this](int context, wxWindow *owner) { return WinHelp(context, owner); });
    PushEventHandler(contextHelp.get());
    // The default layout sets every pane's sides, sizes and proportions. RestoreLayout then
    // replaces it only when a valid saved perspective loads, so a refused or missing layout leaves
    // the default in place.
    DefaultLayout();
    RestoreLayout();
    ApplyCaptionStyle();
    // The placement, the captions and either layout all take effect in this one Update.
    aui.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    // Recent-file entries use the ids from ID_FILE_MRU_FIRST to ID_FILE_MRU_LAST that the file
    // history gives its menu items.
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
    // Text copied in another program shows on the Paste button when the user comes back.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent &event) {
        if (event.GetActive()) AskClipboard();
        event.Skip();
    });
    // Floating panes restored before the frame was shown stay above it.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        if (!event.IsShown()) return;
        CallAfter([this] {
            wxAuiPaneInfoArray &panes = aui.GetAllPanes();
            for (size_t i = 0; i < panes.GetCount(); ++i)
                if (panes[i].IsFloating() && panes[i].frame) panes[i].frame->Raise();
        });
    });
    // Files dropped on the frame arrive as wxEVT_DROP_FILES in OnDropFiles.
    DragAcceptFiles(true);
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    // Menu 0 is the File menu, which CreateMenus gave to the history; it is detached before the
    // menu bar is destroyed.
    if (fileHistory && GetMenuBar()) fileHistory->RemoveMenu(GetMenuBar()->GetMenu(0));
    // Pops contextHelp, the handler pushed last, and only then destroys it. The second pop removes
    // tools, so no event reaches a destroyed handler.
    PopEventHandler();
    contextHelp.reset();
    PopEventHandler();
    tools.reset();
    // The help window goes first, with its controller.
    help.reset();
    aui.UnInit();
    // The view reports to the document until it is gone.
    DestroyChildren();
    // The frame owns the document, deleted only after every window that could report to it is
    // gone.
    delete doc;
}

void CMainFrame::CreateMenus() {
    auto *file = new wxMenu;
    file->Append(ID_FILE_NEW, "&New\tCtrl+N");
    file->Append(ID_FILE_OPEN, "&Open...\tCtrl+O");
    file->Append(ID_TRY, "Try");
    file->Append(ID_FILE_SAVE, "&Save\tCtrl+S");
    file->Append(ID_FILE_SAVE_AS, "Save &As...");
    file->Append(ID_FILE_APPEND, "A&ppend");
    file->AppendSeparator();
    file->Append(ID_FILE_PRINT, "&Print...\tCtrl+P");
    file->Append(ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    file->Append(ID_FILE_PRINT_SETUP, "P&rint Setup...");
    // The history puts a separator before the recent files itself.
    if (fileHistory) {
        // The history adds its own entries to this menu and keeps them there as files are opened.
        fileHistory->UseMenu(file);
        fileHistory->AddFilesToMenu(file);
    }
    file->AppendSeparator();
    file->Append(ID_APP_EXIT, "E&xit");

    auto *edit = new wxMenu;
    edit->Append(ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    edit->Append(ID_EDIT_REDO, "&Redo\tCtrl+Y");
    edit->Append(ID_GO_FIRST, "Go to first move");
    edit->Append(ID_GO_LAST, "Go to last move");
    edit->AppendSeparator();
    edit->Append(ID_EDIT_COPY, "&Copy\tCtrl+C");
    edit->Append(ID_EDIT_PASTE, "&Paste\tCtrl+V");
    edit->AppendSeparator();
    // "&&" shows a literal ampersand in the menu text.
    edit->Append(ID_EDIT_REMARK, "&Edit  Remark && Commentary");
    edit->Append(ID_CHANGE_REMARK, "Change Remark");
    edit->Append(ID_GAME_NOTE, "Enter game note");
    edit->Append(ID_EDIT_TEXT_GAME, "&Edit Text Game");

    auto *action = new wxMenu;
    action->AppendCheckItem(ID_COMPUTE_NORMAL, "&Normal computing");
    action->AppendCheckItem(ID_COMPUTE_ANALYSIS, "&Analysis");
    action->AppendCheckItem(ID_COMPUTE_ON_FLY, "Analysis on &fly");
    action->AppendCheckItem(ID_COMPUTE_SOLUTION, "Find &Solution");
    action->AppendSeparator();
    // The third argument is the help string shown in the status bar while the item is highlighted.
    action->Append(ID_MOVE_NOW, "Move now", "Force computer to stop computing and move immediately");
    action->Append(ID_FORCE_OTHER, "Force other move", "Force computer to undo current move and make other move");
    action->AppendCheckItem(ID_PAUSE_GAME, "Pause game");
    action->AppendSeparator();
    action->Append(ID_OFFER_DRAW, "Offer draw");
    action->Append(ID_RESIGN, "Resign");
    action->AppendSeparator();
    action->Append(ID_DISPLAY_HINT, "Display hint\tCtrl+H");

    auto *viewMenu = new wxMenu;
    auto *toolbars = new wxMenu;
    // Check marks here and on every other check item come from OnUpdateCommand, not from the menu
    // itself.
    toolbars->AppendCheckItem(ID_VIEW_TOOLBAR, "&Standard Bar");
    toolbars->AppendCheckItem(ID_VIEW_MOVE_CONTROL_BAR, "&Move Control Bar");
    toolbars->AppendCheckItem(ID_VIEW_EDIT_BAR, "&Edit Bar");
    viewMenu->AppendSubMenu(toolbars, "Toolbars");
    viewMenu->AppendCheckItem(ID_VIEW_CLOCK, "&Clock pane");
    viewMenu->AppendCheckItem(ID_VIEW_REPORT, "&Report pane");
    viewMenu->AppendCheckItem(ID_VIEW_THINKING, "&Thinking pane");
    viewMenu->AppendCheckItem(ID_VIEW_SCORE, "Score pane");
    auto *chart = new wxMenu;
    chart->AppendCheckItem(ID_CHART_RED, "&Red side chart");
    chart->AppendCheckItem(ID_CHART_BLUE, "&Blue side chart");
    chart->AppendCheckItem(ID_CHART_NONE, "&None");
    chart->AppendSeparator();
    chart->AppendCheckItem(ID_CHART_PIES, "Guess &pies");
    chart->AppendSeparator();
    chart->AppendCheckItem(ID_CHART_ALL_MOVES, "&All moves range");
    chart->AppendCheckItem(ID_CHART_TO_CURRENT, "To &current move");
    chart->AppendSeparator();
    chart->AppendCheckItem(ID_CHART_GRID, "&Grid");
    viewMenu->AppendSubMenu(chart, "Score chart");
    viewMenu->AppendSeparator();
    auto *notation = new wxMenu;
    notation->AppendCheckItem(ID_NOTATION_STANDARD, "Standa&rd Notation");
    notation->AppendCheckItem(ID_NOTATION_SHORT, "&Short Notation");
    notation->AppendCheckItem(ID_NOTATION_COMPUTER, "&Computer Notation");
    notation->AppendCheckItem(ID_NOTATION_SHORT_COMPUTER, "Short C&omputer Notation");
    // The symbol and column submenus use the id ranges ID_SYMBOL_FIRST..ID_SYMBOL_LAST and
    // ID_COLUMN_FIRST..ID_COLUMN_LAST, which the command table maps to setting values by their
    // offset.
    notation->AppendSubMenu(MakeSymbolMenu(), "Notation Symbol");
    viewMenu->AppendSubMenu(notation, "Notation");
    viewMenu->AppendSubMenu(MakeColumnMenu(), "Column");
    viewMenu->AppendCheckItem(ID_CAPTION_TEXT, "Caption text");
    viewMenu->Append(ID_RESET_PANES, "Reset &all panes");
    viewMenu->AppendSeparator();
    viewMenu->AppendCheckItem(ID_FLIP_BOARD, "Flip board");
    viewMenu->AppendCheckItem(ID_ROTATE_BOARD, "Rotate board");
    viewMenu->AppendCheckItem(ID_MOVE_GUIDE, "&Move guide");
    viewMenu->AppendCheckItem(ID_ATTACKED_PIECES, "A&ttacked pieces");
    viewMenu->AppendCheckItem(ID_SPY, "Sp&y Computing");

    auto *database = new wxMenu;
    database->Append(ID_DB_BROWSE, "&Browse\tCtrl+Alt+B");
    database->Append(ID_DB_SAVE_GAME, "&Save current game\tCtrl+Alt+S");
    database->AppendSeparator();
    database->Append(ID_DB_SELECT, "Select/&New\tCtrl+Alt+N");
    database->Append(ID_DB_CLOSE_DATABASE, "&Close");
    database->AppendSeparator();
    database->Append(ID_DB_CONVERT_FROM, "Convert &from");
    database->Append(ID_DB_CONVERT_TO, "Convert &to");
    database->Append(ID_DB_MERGE, "&Merge");
    database->AppendSeparator();
    database->Append(ID_DB_PURGE, "&Purge all deleted games");
    database->AppendSeparator();
    database->Append(ID_OPEN_BOOK_TREE, "Open Opening Book Tree", "Opening Book Tree");

    auto *helpMenu = new wxMenu;
    helpMenu->Append(ID_HELP_CONTENTS, "&Help Topics");
    helpMenu->Append(ID_TIP_OF_THE_DAY, "Tip of the day...");
    helpMenu->Append(ID_CURRENT_USER, "Current User");
    helpMenu->Append(ID_STARTUP_DIALOGS, "Show Tip at start up");
    helpMenu->AppendSeparator();
    helpMenu->Append(ID_APP_ABOUT, "&About Kesto...");

    auto *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(action, "&Action");
    bar->Append(database, "&Database");
    bar->Append(viewMenu, "&View");
    bar->Append(helpMenu, "&Help");
    // The File menu must stay first: the destructor takes menu 0 to detach the file history.
    SetMenuBar(bar);
}

void CMainFrame::CreateToolBars() {
    // The pictures are 16 pixels at the normal scale; the bars take the size of the window's scale.
    auto art = [](const char *name) { return ToolPicture(name, 16); };
    // The gripper gives the user a handle to drag each toolbar to another dock or to float it.
    const long style = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER;
    standardBar = new wxAuiToolBar(this, ID_STANDARD_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    standardBar->AddTool(ID_FILE_NEW, "New", art("new"), "New");
    standardBar->AddTool(ID_FILE_OPEN, "Open", art("open"), "Open");
    standardBar->AddTool(ID_FILE_SAVE, "Save", art("save"), "Save");
    standardBar->AddSeparator();
    standardBar->AddTool(ID_EDIT_COPY, "Copy", art("copy"), "Copy");
    standardBar->AddTool(ID_EDIT_PASTE, "Paste", art("paste"), "Paste");
    standardBar->AddSeparator();
    standardBar->AddTool(ID_FILE_PRINT, "Print", art("print"), "Print");
    standardBar->AddTool(ID_APP_ABOUT, "About", art("about"), "About");
    standardBar->Realize();

    moveControlBar = new wxAuiToolBar(this, ID_MOVE_CONTROL_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    moveControlBar->AddTool(ID_GO_FIRST, "Goto first", art("first"), "Goto first");
    moveControlBar->AddTool(ID_EDIT_UNDO, "Undo", art("back"), "Undo");
    moveControlBar->AddTool(ID_EDIT_REDO, "Redo", art("forward"), "Redo");
    moveControlBar->AddTool(ID_GO_LAST, "Goto last", art("last"), "Goto last");
    moveControlBar->AddSeparator();
    moveControlBar->AddTool(ID_MOVE_NOW, "Move now", art("move_now"), "Move now");
    moveControlBar->AddTool(ID_PAUSE_GAME, "Pause", art("pause"), "Pause", wxITEM_CHECK);
    moveControlBar->AddTool(ID_DISPLAY_HINT, "Hint", art("hint"), "Hint");
    moveControlBar->AddSeparator();
    moveControlBar->AddTool(ID_FLIP_BOARD, "Flip board", art("flip"), "Flip board", wxITEM_CHECK);
    moveControlBar->AddTool(ID_ROTATE_BOARD, "Rotate", art("rotate"), "Rotate", wxITEM_CHECK);
    moveControlBar->Realize();

    editBar = new wxAuiToolBar(this, ID_EDIT_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    editBar->AddTool(ID_EDIT_REMARK, "Remark", art("pencil"), "Edit remark and comment");
    editBar->AddTool(ID_CHANGE_REMARK, "Turn Remark", art("bubble"), "Turn Remark");
    editBar->AddTool(ID_GAME_NOTE, "Game note", art("note"), "Game note");
    editBar->Realize();

    // A floating toolbar's window is a frame of its own, where commands stop: they go to this frame directly.
    for (wxAuiToolBar *bar : {standardBar, moveControlBar, editBar}) {
        // Forwarding goes through the frame's handler chain, so the pushed handlers see toolbar
        // commands just as they see menu commands.
        bar->Bind(wxEVT_MENU, [this](wxCommandEvent &event) { GetEventHandler()->ProcessEvent(event); });
        bar->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { GetEventHandler()->ProcessEvent(event); });
    }
    // These names are the keys of the saved perspective. A renamed pane makes VerifyPaneLayout
    // refuse older saved layouts, and the default layout is used instead.
    aui.AddPane(standardBar, wxAuiPaneInfo().Name("standard").Caption("Standard").ToolbarPane());
    aui.AddPane(moveControlBar, wxAuiPaneInfo().Name("gamecontrol").Caption("Game control").ToolbarPane());
    aui.AddPane(editBar, wxAuiPaneInfo().Name("editgame").Caption("Edit game").ToolbarPane());
}

void CMainFrame::CreatePanes() {
    // Each pane bar is a child of the frame and reads the document's settings; the score bar also
    // reads the game.
    clockBar = new CClockBar(this, doc->Settings());
    reportBar = new CReportBar(this, doc);
    thinkingBar = new CThinkingBar(this, doc->Settings());
    scoreBar = new CScoreChartBar(this, doc->Game(), doc->Settings());
    // The view sends its game display to the move list and chart, and its clocks and engine output
    // to the other two panes.
    view->ShowGameIn(reportBar, scoreBar->Chart());
    view->ShowClocksAndThinkingIn(clockBar, thinkingBar);
    doc->SetNoteEdit(reportBar->NoteEdit());
    for (CPaneBar *bar : std::initializer_list<CPaneBar *>{clockBar, reportBar, thinkingBar, scoreBar})
        bar->SetDockingMenuListener([this](CPaneBar *pane) { contextPane = pane; });
    // Panes are added without sides or sizes; DefaultLayout and RestoreLayout set these.
    aui.AddPane(clockBar, wxAuiPaneInfo().Name("clock").Caption("Clock"));
    aui.AddPane(reportBar, wxAuiPaneInfo().Name("movelist").Caption("Move List"));
    aui.AddPane(thinkingBar, wxAuiPaneInfo().Name("thinking").Caption("Thinking"));
    aui.AddPane(scoreBar, wxAuiPaneInfo().Name("scorechart").Caption("Score Chart & Guess Pies"));
}

// The layout of the first start: the toolbars in one row at the top (the edit toolbar hidden), the clock, move
// list and thinking panes in one column on the right, the score chart hidden between the last two.
void CMainFrame::DefaultLayout() {
    const CSettings &settings = doc->Settings();
    const wxRect area = kes::FirstScreenWorkArea();
    // Border is the frame's decoration size (title bar, menu, status line, edges), taken off the
    // screen size before the panes are measured.
    const wxSize border = GetSize() - GetClientSize();
    // Column width from the work area less the frame border and an 80-pixel margin; the four
    // heights come from the height less the border, in the column's order.
    const int width = FirstPaneWidth(area.width - border.x - 80);
    const std::array<int, 4> heights = FirstPaneHeights(area.height - border.y);
    // "DckV" 0: the side columns (an outer layer) take the full height; otherwise a bottom row takes the width.
    const int sideLayer = settings.m_nDckV == 0 ? 1 : 0;
    int position = 0;
    for (wxAuiToolBar *bar : {standardBar, moveControlBar, editBar}) {
        wxAuiPaneInfo &pane = aui.GetPane(bar);
        // All toolbars in layer 3, outermost, in row 0 at positions 0, 1 and 2. The edit toolbar
        // is hidden; any toolbar may dock on any side.
        pane.ToolbarPane().Top().Layer(3).Row(0).Position(position++).Show(bar != editBar);
        SetPaneSides(pane, DOCK_SIDE_ANY);
    }
    struct Column {
        wxWindow *window;
        int height;
        bool shown;
    };
    // Column order from top to bottom: clock, move list, score chart and thinking. The score chart
    // holds its place and height while hidden, so showing it later puts it between the last two.
    const Column column[] = {{clockBar, heights[0], true},
                             {reportBar, heights[1], true},
                             {scoreBar, heights[2], false},
                             {thinkingBar, heights[3], true}};
    position = 0;
    for (const Column &entry : column) {
        wxAuiPaneInfo &pane = aui.GetPane(entry.window);
        pane.Right()
            .Layer(sideLayer)
            .Row(0)
            .Position(position++)
            .BestSize(width, entry.height)
            .MinSize(60, 30)
            .FloatingSize(width, std::max(entry.height, 120))
            .Show(entry.shown)
            .CloseButton(true)
            .Floatable(true)
            .Movable(true);
        // The thinking pane keeps two lines of the variation when the column is shared by every pane.
        if (entry.window == thinkingBar) pane.MinSize(60, thinkingBar->LeastHeight(width));
        // The column shares its height in the proportion of the panes' heights.
        pane.dock_proportion = std::max(1, entry.height) * 100;
        // Pane bars may always dock left, right or bottom; top only when the DckT setting is
        // nonzero.
        SetPaneSides(pane,
                     DOCK_SIDE_LEFT | DOCK_SIDE_RIGHT | DOCK_SIDE_BOTTOM | (settings.m_nDckT ? DOCK_SIDE_TOP : 0));
    }
}

// Names of every managed pane, including the board and the toolbars, in the manager's order.
// VerifyPaneLayout compares them with the names in the saved layout.
std::vector<std::string> CMainFrame::PaneNames() {
    std::vector<std::string> names;
    wxAuiPaneInfoArray &panes = aui.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        names.push_back(panes[i].name.utf8_string());
    return names;
}

// The saved layout replaces the default one when "RePa" is 0 and the layout names exactly the frame's panes.
bool CMainFrame::RestoreLayout() {
    // Any nonzero RePa keeps the default layout; "Reset all panes" sets it to 2 for the next
    // start.
    if (doc->Settings().m_nRePa != 0) return false;
    if (profile.GetInt(LAYOUT_SECTION, "Version", 0) != LAYOUT_VERSION) return false;
    const std::string layout = profile.GetString(LAYOUT_SECTION, "Layout", "");
    // Sizes and positions within all the screens together.
    wxRect screens;
    // The bounding box of all displays together. VerifyPaneLayout checks the layout's sizes and
    // positions against it.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        screens.Union(wxDisplay(i).GetGeometry());
    if (!VerifyPaneLayout(layout, PaneNames(), {screens.GetWidth(), screens.GetHeight()})) return false;
    // The false argument defers the update; the constructor calls aui.Update once, after the
    // caption style.
    if (!aui.LoadPerspective(wxString::FromUTF8(layout), false)) return false;
    // A floating pane saved on a larger screen or on one since removed comes within this one's work area.
    const wxRect area = kes::FirstScreenWorkArea();
    wxAuiPaneInfoArray &panes = aui.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo &pane = panes[i];
        // Docked panes, and floating panes with no saved position or a non-positive size, are left
        // as loaded.
        if (!pane.IsFloating() || pane.floating_pos == wxDefaultPosition || pane.floating_size.x <= 0 ||
            pane.floating_size.y <= 0)
            continue;
        const wxRect rect(pane.floating_pos, pane.floating_size);
        const wxRect placed =
            IsOnSomeDisplay(rect) ? kes::SavedRectOnArea(rect, area) : kes::RectWithinArea(rect, area);
        pane.FloatingPosition(placed.GetPosition()).FloatingSize(placed.GetSize());
    }
    // A layout saved before the thinking pane kept two lines of the variation.
    wxAuiPaneInfo &thinking = aui.GetPane(thinkingBar);
    // The width used is the pane's best width from the layout, or the default first width when the
    // layout gives none.
    const int width =
        thinking.best_size.x > 0 ? thinking.best_size.x : FirstPaneWidth(kes::FirstScreenWorkArea().width);
    // Only raises the minimum: a larger saved minimum is kept, and the width never goes below 60.
    thinking.MinSize(std::max(60, thinking.min_size.x), std::max(thinking.min_size.y, thinkingBar->LeastHeight(width)));
    return true;
}

void CMainFrame::SaveLayout() {
    // The version is written with the layout, so RestoreLayout refuses a layout of another form
    // rather than misreading it.
    profile.WriteInt(LAYOUT_SECTION, "Version", LAYOUT_VERSION);
    profile.WriteString(LAYOUT_SECTION, "Layout", aui.SavePerspective().utf8_string());
}

void CMainFrame::ApplyCaptionStyle() {
    // Either a caption bar or a top gripper, never both, for the four pane bars; toolbars are
    // untouched. The change shows only after the caller's aui.Update.
    const bool caption = doc->Settings().m_nCaTx != 0;
    for (wxWindow *window : {static_cast<wxWindow *>(clockBar), static_cast<wxWindow *>(reportBar),
                             static_cast<wxWindow *>(thinkingBar), static_cast<wxWindow *>(scoreBar)}) {
        wxAuiPaneInfo &pane = aui.GetPane(window);
        pane.CaptionVisible(caption).Gripper(!caption).GripperTop(true);
    }
}

void CMainFrame::RepaintPanes() {
    for (wxWindow *window : {static_cast<wxWindow *>(clockBar), static_cast<wxWindow *>(reportBar),
                             static_cast<wxWindow *>(thinkingBar), static_cast<wxWindow *>(scoreBar)})
        window->Refresh(true);
    // The move list is refreshed on its own in addition to its pane.
    if (reportBar) reportBar->MoveList()->Refresh(true);
    Refresh(true);
}

void CMainFrame::TogglePane(wxWindow *window) {
    // A window the manager does not hold gives a pane that is not IsOk, and the toggle then does
    // nothing.
    wxAuiPaneInfo &pane = aui.GetPane(window);
    if (!pane.IsOk()) return;
    pane.Show(!pane.IsShown());
    aui.Update();
}

bool CMainFrame::IsPaneShown(wxWindow *window) {
    const wxAuiPaneInfo &pane = aui.GetPane(window);
    return pane.IsOk() && pane.IsShown();
}

// Acts on contextPane, the pane whose menu was opened; nothing happens when no menu has set it or
// the manager no longer holds it.
void CMainFrame::DockingCommand(int id) {
    CPaneBar *bar = contextPane;
    if (!bar) return;
    wxAuiPaneInfo &pane = aui.GetPane(bar);
    if (!pane.IsOk()) return;
    const int old = PaneSides(pane);
    const int side = CommandSide(id);
    // Example: a floating pane allowed only left, given "Dock Right", becomes allowed left and
    // right and docks on the right. "Dock Any" allows every side and docks where the pane was last
    // docked.
    if (pane.IsFloating() && id != ID_PANE_FLOAT) {
        // A floating pane docks again: on the side named, which it may then dock on, or for "Dock Any" where it
        // was docked.
        SetPaneSides(pane, id == ID_PANE_DOCK_ANY ? DOCK_SIDE_ANY : old | side);
        DockPane(pane, id == ID_PANE_DOCK_ANY ? 0 : side);
        aui.Update();
        return;
    }
    // On a docked pane, a side command toggles that side's bit. For example, left and right
    // allowed, given "Dock Right", leaves only left. "Float" clears every bit, and "Dock Any" sets
    // all four.
    const int sides = id == ID_PANE_FLOAT ? 0 : id == ID_PANE_DOCK_ANY ? DOCK_SIDE_ANY : old ^ side;
    // Nothing changes when the mask is the same, except for "Float" on a docked pane that allows
    // no sides, which must still be floated.
    if (sides == old && !(sides == 0 && !pane.IsFloating())) return;
    SetPaneSides(pane, sides);
    if (sides == 0 && !pane.IsFloating()) {
        // The floating frame opens where the pane was docked, 8 pixels wider and 30 taller than
        // the pane, to give room for its frame and caption.
        const wxRect rect = bar->GetScreenRect();
        pane.FloatingPosition(rect.GetPosition()).FloatingSize(rect.GetSize() + wxSize(8, 30)).Float();
    }
    aui.Update();
}

// Picks the direction to dock on. A nonzero side names it directly. A side of 0 keeps the pane's
// last dock direction if that side is still allowed. Failing both, the first allowed side in the
// order right, left, bottom, top is used.
void CMainFrame::DockPane(wxAuiPaneInfo &pane, int side) {
    static const std::pair<int, int> DIRECTIONS[] = {{DOCK_SIDE_RIGHT, wxAUI_DOCK_RIGHT},
                                                     {DOCK_SIDE_LEFT, wxAUI_DOCK_LEFT},
                                                     {DOCK_SIDE_BOTTOM, wxAUI_DOCK_BOTTOM},
                                                     {DOCK_SIDE_TOP, wxAUI_DOCK_TOP}};
    const int sides = PaneSides(pane);
    int direction = 0;
    for (const auto &[bit, dock] : DIRECTIONS) {
        // The loop runs to the end, so a later matching entry wins; with a single side bit only
        // one entry can match.
        if (bit == side || (side == 0 && dock == pane.dock_direction && (sides & bit))) direction = dock;
    }
    // Where it was docked is no longer allowed: the first side that is; with none (a pane set to float), where it
    // was docked becomes allowed again.
    for (const auto &[bit, dock] : DIRECTIONS)
        if (direction == 0 && (sides & bit)) direction = dock;
    if (direction == 0) {
        // No side allowed: the last dock direction is kept (right when it was none or centre), and
        // that side alone becomes allowed.
        direction = pane.dock_direction != wxAUI_DOCK_NONE && pane.dock_direction != wxAUI_DOCK_CENTER
                        ? pane.dock_direction
                        : wxAUI_DOCK_RIGHT;
        for (const auto &[bit, dock] : DIRECTIONS)
            if (dock == direction) SetPaneSides(pane, bit);
    }
    // A pane moved to another side starts at row 0, position 0 there, instead of carrying its row
    // and position over from the old side.
    if (direction != pane.dock_direction) pane.Direction(direction).Row(0).Position(0);
    pane.Dock();
}

// Only the result of the last check is kept, in clipboardHasText. A clipboard that cannot be
// opened counts as holding no text.
void CMainFrame::AskClipboard() {
    wxClipboardLocker locker;
    clipboardHasText =
        !!locker && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT));
}

// Both panes may be absent, so each is checked before it is refreshed.
void CMainFrame::RefreshMoveList() {
    if (reportBar) reportBar->MoveList()->UpdateList();
    if (scoreBar) scoreBar->Chart()->Refresh(false);
}

void CMainFrame::RefreshNotation() {
    // Settings are passed down first, so the move texts rebuilt next use the changed notation.
    doc->HandDownSettings();
    doc->Game().RefreshMoveTexts();
    view->Refresh(false);
    RefreshMoveList();
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

void CMainFrame::RestorePlacement() {
    // Each key missing from the profile reads as -1, which ComputeFramePlacement treats as no
    // saved placement.
    const int status = profile.GetInt(FRAME_SECTION, "Status", -1);
    const int top = profile.GetInt(FRAME_SECTION, "Top", -1);
    const int left = profile.GetInt(FRAME_SECTION, "Left", -1);
    const int bottom = profile.GetInt(FRAME_SECTION, "Bottom", -1);
    const int right = profile.GetInt(FRAME_SECTION, "Right", -1);
    const wxRect area = kes::FirstScreenWorkArea();
    const FramePlacement placement =
        ComputeFramePlacement(status, top, left, bottom, right, area, IsOnSomeDisplay, kes::WindowManagerMaximises());
    // Without a saved placement the frame fills the work area, also where no window manager maximises it. A
    // maximised frame keeps its saved normal rectangle for the next start.
    normalRect = placement.rect.IsEmpty() ? area : placement.rect;
    SetSize(placement.shown);
    if (placement.maximised) MaximiseWhenShown();
}

bool CMainFrame::Show(bool show) {
    if (show) kes::PrepareFirstShow(*this);
    return wxFrame::Show(show);
}

void CMainFrame::MaximiseWhenShown() {
    // Maximises at once when the frame is already shown or the window manager does not maximise.
    // Otherwise the maximise waits for the first show.
    if (IsShown() || !kes::WindowManagerMaximises()) {
        Maximize(true);
        return;
    }
    // A window manager asked before the frame first shows gives back a frame of the menu bar's size when the
    // user restores it: the frame shows at its normal size first.
    Bind(wxEVT_SHOW, [this](wxShowEvent &event) {
        event.Skip();
        // maximisedOnShow makes this happen on the first show only; the bound handler stays bound,
        // but later shows do nothing. CallAfter maximises after the show has been handled.
        if (event.IsShown() && !maximisedOnShow) {
            maximisedOnShow = true;
            CallAfter([this] { Maximize(true); });
        }
    });
}

void CMainFrame::SavePlacement() {
    const wxRect work = kes::FirstScreenWorkArea();
    // The rectangle of the normal state, even when the frame closes maximised. GetRect is used
    // only when no normal rectangle has been recorded.
    const wxRect rect = normalRect.IsEmpty() ? GetRect() : normalRect;
    profile.WriteInt(FRAME_SECTION, "Status", IsMaximized() ? SHOW_MAXIMISED : SHOW_NORMAL);
    // Example: with the work area at (0, 30) and a normal rectangle of 900x700 at (20, 40), this
    // writes Top 10, Left 20, Bottom 710 and Right 920, which ComputeFramePlacement reads back to
    // the same rectangle.
    profile.WriteInt(FRAME_SECTION, "Top", rect.y - work.y);
    profile.WriteInt(FRAME_SECTION, "Left", rect.x - work.x);
    profile.WriteInt(FRAME_SECTION, "Bottom", rect.GetBottom() + 1 - work.y);
    profile.WriteInt(FRAME_SECTION, "Right", rect.GetRight() + 1 - work.x);
}

void CMainFrame::OnMoveOrSize(wxEvent &event) {
    const wxRect rect = GetRect();
    // While the frame is being shown maximised, the system may report a tiny size before the maximised one.
    if (!IsMaximized() && !IsIconized() && IsShown() && rect.width >= MIN_PLACED_SIZE.x &&
        rect.height >= MIN_PLACED_SIZE.y)
        normalRect = rect;
    // Skip lets the frame's default move and size handling continue, including the managed layout.
    event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent &event) {
    // The user may cancel a close that can be vetoed while the game is unsaved. A close that
    // cannot be vetoed goes on without asking.
    if (event.CanVeto() && !doc->SaveModified()) {
        event.Veto();
        return;
    }
    doc->CloseAtExit();
    // Placement and layout are saved before Destroy, while the frame and the manager still hold
    // the panes.
    SavePlacement();
    SaveLayout();
    Destroy();
}

namespace {

// The help viewer of the toolkit, whose result lists start at the size of an empty list, less than their scroll
// bars need, and are laid out in it once before their page is: they are held at a size that holds them.
class CHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame *CreateHelpFrame(wxHtmlHelpData *data) override {
        wxHtmlHelpFrame *frame = wxHtmlHelpController::CreateHelpFrame(data);
        HoldLists(*frame);
        return frame;
    }
    wxHtmlHelpDialog *CreateHelpDialog(wxHtmlHelpData *data) override {
        wxHtmlHelpDialog *dialog = wxHtmlHelpController::CreateHelpDialog(data);
        HoldLists(*dialog);
        return dialog;
    }

private:
    // As wide as the toolkit makes the index list once it is filled, and a few lines high: room for both scroll
    // bars at their least length.
    static void HoldLists(wxWindow &window) {
        for (const int id : {wxID_HTML_TREECTRL, wxID_HTML_INDEXLIST, wxID_HTML_SEARCHLIST})
            if (wxWindow *list = window.FindWindow(id)) {
                // FromDIP scales the 150x100 size to the window's screen resolution.
                list->SetMinSize(list->FromDIP(wxSize(150, 100)));
                list->SetSize(list->GetMinSize());
            }
    }
};

} // namespace

// Loads the help book into a controller; false, after telling the user, when it cannot be read.
static bool AddHelpBook(wxHtmlHelpController &controller, wxWindow *parent) {
    // The help book is read from the program's data folder.
    const wxString book = kes::ToWx(kes::Utf8OfPath(kes::DataFilePath("Kesto.htb")));
    // A damaged book is refused before the viewer reads it, and the viewer reads the copy that was checked.
    wxString damage;
    // AddCheckedHelpBook sets damage to a description of what is wrong, which is added to the
    // message when it is not empty.
    if (AddCheckedHelpBook(controller, book, damage)) return true;
    KesMessageBox("The help file\n" + book + "\ncannot be read." + (damage.empty() ? wxString() : "\n" + damage),
                  "Kesto", wxOK | wxICON_ERROR, parent);
    return false;
}

// The controller is created on first use and kept only when the book loads, so a failed load is
// tried again on the next call.
bool CMainFrame::ShowHelp(const wxString &page) {
    if (!help) {
        auto controller = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, this);
        if (!AddHelpBook(*controller, this)) return false;
        help = std::move(controller);
    }
    // An unknown page shows the book's first page.
    if (page.empty() || !help->Display(page)) help->DisplayContents();
    return true;
}

bool CMainFrame::WinHelp(int context, wxWindow *owner) {
    // A topic of 0 means the context has no help topic; the contents page is shown instead.
    const int topic = HelpTopicId(context);
    auto *dialog = wxDynamicCast(owner, wxDialog);
    if (dialog && dialog->IsModal()) {
        // No other window takes input while a modal dialog runs: the help comes as a modal dialog over it.
        CHelpController modal(wxHF_DEFAULT_STYLE | wxHF_DIALOG | wxHF_MODAL, dialog);
        if (!AddHelpBook(modal, dialog)) return false;
        if (topic == 0 || modal.GetHelpData()->FindPageById(topic).empty())
            modal.DisplayContents();
        else
            modal.Display(topic);
        return true;
    }
    // The empty page opens the contents first, so the frame's viewer always shows something, and
    // then the topic when the book has it.
    if (!ShowHelp(wxString())) return false;
    // A context the book has no topic for keeps the default topic.
    if (topic != 0 && !help->GetHelpData()->FindPageById(topic).empty()) help->Display(topic);
    return true;
}

void CMainFrame::UpdateTitle() {
    // The title always ends with the program's name, after the document's title name.
    SetTitle(doc->GetTitleName() + " - Kesto");
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void CMainFrame::ShowStartupDialogs(bool fromMenu) {
    // The dialogs may change the current user, which the game flow then takes up.
    RunStartupDialogs(this, profile, doc->Flow().Game(), fromMenu);
    doc->Flow().TakeCurrentUser();
}

// Sends a synthetic menu command through the whole handler chain (context help, tools, then the
// frame), the path a real menu command takes. It does not check whether the command is enabled;
// the result is whether a handler took it.
bool CMainFrame::RunCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

bool CMainFrame::IsCommandEnabled(int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    // A command that no handler greys counts as enabled.
    return !event.GetSetEnabled() || event.GetEnabled();
}

bool CMainFrame::IsCommandChecked(int id) {
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    // Checked only when some handler set a check state and that state was checked.
    return event.GetSetChecked() && event.GetChecked();
}

void CMainFrame::OpenOptionSheet(int page) {
    tools->OpenOptionSheet(page);
}

void CMainFrame::OnRecentFile(wxCommandEvent &event) {
    if (!fileHistory) return;
    // The offset of the id from ID_FILE_MRU_FIRST is the history index; an index past the current
    // count does nothing.
    const size_t index = static_cast<size_t>(event.GetId() - ID_FILE_MRU_FIRST);
    if (index >= fileHistory->GetCount()) return;
    const wxString path = fileHistory->GetHistoryFile(index);
    // The entry is removed only when the open fails and the file no longer exists; a file that
    // exists but fails to open stays listed.
    if (!doc->FileOpen(path) && !wxFileExists(path)) fileHistory->RemoveFileFromHistory(index);
    UpdateTitle();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent &event) {
    // Only the first of several dropped files is opened.
    if (event.GetNumberOfFiles() > 0) doc->FileOpen(event.GetFiles()[0]);
    UpdateTitle();
}

// The commands of the frame's menus, toolbars and keys, by menu. The board editor's, the Player Bar's and the
// option sheet's commands are answered first, by CFrameTools; the help command by CContextHelp.
std::span<const kes::Command<CMainFrame>> CMainFrame::Commands() {
    using Frame = CMainFrame;
    // States shared by several rows.
    const auto canUndo = [](Frame &f, int) { return f.doc->Flow().CanUndo(); };
    const auto canRedo = [](Frame &f, int) { return f.doc->Flow().CanRedo(); };
    const auto hasCurrentMove = [](Frame &f, int) { return f.doc->Game().currentEntry > 0; };
    // The mode is the id's offset from ID_COMPUTE_NORMAL: normal 0, analysis 1, and so on in menu
    // order. The four ids must stay consecutive.
    const auto computingMode = [](Frame &f, int id) { return f.doc->Game().computingMode == id - ID_COMPUTE_NORMAL; };
    const auto setComputingMode = [](Frame &f, int id) { f.doc->Flow().SetComputingMode(id - ID_COMPUTE_NORMAL); };
    const auto canUseDatabaseTools = [](Frame &f, int) { return f.doc->CanUseDatabaseTools(); };
    // Commands that read the game's moves: greyed in the board editor (by CFrameTools), and given back here.
    const auto notEditing = [](Frame &f, int) { return f.doc->Game().editMode == 0; };
    const auto chartMode = [](Frame &f, int id) {
        // Red side 0, blue side 1, none 2, as the chart commands below store in ChrtM.
        return f.doc->Settings().m_nChrtM == (id == ID_CHART_NONE ? 2 : id - ID_CHART_RED);
    };
    const auto chartRange = [](Frame &f, int id) {
        // Full range checks "All moves range"; otherwise "To current move" is checked, so exactly
        // one of the two is checked.
        return f.scoreBar->Chart()->IsFullRange() == (id == ID_CHART_ALL_MOVES);
    };
    const auto contextPane = [](Frame &f, int) { return f.contextPane != nullptr; };
    using Ids = kes::Command<Frame>::Ids;

    // Each row holds an id or an Ids range, the action, an optional enabled test and an optional
    // checked test, in that order; a nullptr leaves that state unset. The table is built once, on
    // the first call.
    static const kes::Command<Frame> table[] = {
        // File
        {ID_FILE_NEW, [](Frame &f, int) { f.doc->FileNew(); }},
        {ID_FILE_OPEN,
         [](Frame &f, int) {
             CPreviewFileDlg dialog(&f, "Open",
                                    "Chinese Chess Format (*.ccf)|*.ccf|Halvard (*.hlv)|*.hlv|WXF file (*.wxf)|*.wxf|"
                                    "All Files (*.*)|*.*",
                                    KesBoardLook(f.doc->Settings()));
             if (kes::ShowModalOnScreen(dialog) == wxID_OK) f.doc->FileOpen(dialog.GetPath());
         }},
        {ID_TRY,
         [](Frame &f, int) { f.doc->FileOpen(kes::ToWx(kes::Utf8OfPath(kes::DataFilePath(SAMPLE_GAME_FILE_NAME)))); }},
        {ID_FILE_SAVE, [](Frame &f, int) { f.doc->Save(); }, notEditing},
        {ID_FILE_SAVE_AS, [](Frame &f, int) { f.doc->SaveAs(); }, notEditing},
        {ID_FILE_APPEND, [](Frame &f, int) { f.doc->AppendGame(); }, notEditing},
        {ID_FILE_PRINT, [](Frame &f, int) { f.doc->PrintGame(false); }, notEditing},
        {ID_FILE_PRINT_PREVIEW, [](Frame &f, int) { f.doc->PrintGame(true); }, notEditing},
        {ID_FILE_PRINT_SETUP,
         [](Frame &f, int) {
             wxPageSetupDialog dialog(&f);
             kes::RunToolkitModalOnScreen([&dialog] { return dialog.ShowModal(); });
         }},
        {ID_APP_EXIT, [](Frame &f, int) { f.Close(); }},

        // Edit
        {ID_EDIT_UNDO,
         [](Frame &f, int) {
             // The action checks again, because RunCommand and keys reach it without the enabled
             // test being asked.
             if (f.doc->Flow().CanUndo()) f.doc->Flow().Undo();
         },
         canUndo},
        {ID_EDIT_REDO,
         [](Frame &f, int) {
             if (f.doc->Flow().CanRedo()) f.doc->Flow().Redo();
         },
         canRedo},
        {ID_GO_FIRST,
         [](Frame &f, int) {
             if (f.doc->Flow().CanUndo()) f.doc->Flow().GoToPly(0);
         },
         canUndo},
        {ID_GO_LAST,
         [](Frame &f, int) {
             // lastEntry is the ply of the game's last move, so this goes to the end of the line.
             if (f.doc->Flow().CanRedo()) f.doc->Flow().GoToPly(f.doc->Game().lastEntry);
         },
         canRedo},
        {ID_EDIT_COPY,
         [](Frame &f, int) {
             f.doc->CopyGame();
             // The clipboard is checked right after copying, so Paste is enabled at once without
             // waiting for the next activation.
             f.AskClipboard();
         },
         notEditing},
        {ID_EDIT_PASTE, [](Frame &f, int) { f.doc->PasteGame(); }, [](Frame &f, int) { return f.clipboardHasText; }},
        {ID_EDIT_REMARK,
         [](Frame &f, int) {
             f.doc->FlushNote();
             if (EditCurrentMoveRemark(&f, f.doc->Game())) {
                 // The game is marked changed and the list redrawn only when the dialog reports
                 // that the remark was changed.
                 f.doc->Modify(true);
                 f.RefreshMoveList();
             }
         },
         hasCurrentMove},
        {ID_CHANGE_REMARK,
         [](Frame &f, int) {
             CGame &game = f.doc->Game();
             if (game.currentEntry == 0) return;
             // currentEntry counts plies from 1, so the record of the move just played is at
             // currentEntry - 1; entry 0 is the start with no move.
             PlyRecord &record = game.plyRecords[game.currentEntry - 1];
             // Cycles the remark code and wraps to 0 after the last one: with REMARK_CODE_COUNT
             // codes, code REMARK_CODE_COUNT - 1 becomes 0.
             record.remark = (record.remark + 1) % REMARK_CODE_COUNT;
             f.doc->Modify(true);
             f.RefreshMoveList();
         },
         hasCurrentMove},
        {ID_GAME_NOTE, [](Frame &f, int) { f.reportBar->ToggleNote(); }},
        {ID_EDIT_TEXT_GAME, [](Frame &f, int) { f.doc->EditTextGame(); }, notEditing},

        // Action
        {ID_COMPUTE_NORMAL, setComputingMode, nullptr, computingMode},
        {ID_COMPUTE_ANALYSIS, [](Frame &f, int) { f.doc->AnalysisCommand(); }, nullptr, computingMode},
        {Ids{ID_COMPUTE_ON_FLY, ID_COMPUTE_SOLUTION}, setComputingMode, nullptr, computingMode},
        {ID_MOVE_NOW,
         [](Frame &f, int) {
             if (f.doc->Flow().CanMoveNow()) f.doc->Flow().MoveNow();
         },
         [](Frame &f, int) { return f.doc->Flow().CanMoveNow(); }},
        {ID_FORCE_OTHER,
         [](Frame &f, int) {
             if (f.doc->Flow().CanForceOtherMove()) f.doc->Flow().ForceOtherMove();
         },
         [](Frame &f, int) { return f.doc->Flow().CanForceOtherMove(); }},
        {ID_PAUSE_GAME,
         [](Frame &f, int) {
             if (f.doc->Flow().CanPause()) f.doc->Flow().PauseGame();
         },
         [](Frame &f, int) { return f.doc->Flow().CanPause(); },
         [](Frame &f, int) { return f.doc->Game().gameState == GAME_STOPPED; }},
        {ID_OFFER_DRAW,
         [](Frame &f, int) {
             // The message appears only when a draw could be offered and the offer was refused.
             if (f.doc->Flow().CanOfferDraw() && !f.doc->Flow().OfferDraw())
                 KesMessageBox("Sorry, no draw", "Kesto", wxOK | wxICON_INFORMATION, &f);
         },
         [](Frame &f, int) { return f.doc->Flow().CanOfferDraw(); }},
        {ID_RESIGN,
         [](Frame &f, int) {
             if (f.doc->Flow().CanResign()) f.doc->Flow().Resign();
         },
         [](Frame &f, int) { return f.doc->Flow().CanResign(); }},
        {ID_DISPLAY_HINT,
         [](Frame &f, int) {
             if (!f.doc->Flow().CanShowHint()) return;
             const MoveCode hint = f.doc->Flow().TakeHint();
             // A hint of NO_MOVE shows nothing.
             if (hint != NO_MOVE) f.view->ShowHint(hint);
         },
         [](Frame &f, int) { return f.doc->Flow().CanShowHint(); }},

        // Database
        {ID_DB_BROWSE,
         [](Frame &f, int) {
             if (f.doc->CanBrowseDatabase()) f.doc->BrowseDatabase();
         },
         [](Frame &f, int) { return f.doc->CanBrowseDatabase(); }},
        {ID_DB_SAVE_GAME,
         [](Frame &f, int) {
             if (f.doc->CanSaveGameToDatabase()) f.doc->SaveGameToDatabase();
         },
         [](Frame &f, int) { return f.doc->CanSaveGameToDatabase(); }},
        {ID_DB_SELECT,
         [](Frame &f, int) {
             if (!f.doc->IsDatabaseWindowOpen()) f.doc->DatabaseSelect();
         },
         [](Frame &f, int) { return !f.doc->IsDatabaseWindowOpen(); }},
        {ID_DB_CLOSE_DATABASE,
         [](Frame &f, int) {
             if (f.doc->CanUseDatabaseTools()) f.doc->DatabaseClose();
         },
         canUseDatabaseTools},
        {ID_DB_CONVERT_FROM,
         [](Frame &f, int) {
             if (f.doc->CanUseDatabaseTools()) f.doc->DatabaseConvertFrom();
         },
         canUseDatabaseTools},
        {ID_DB_CONVERT_TO,
         [](Frame &f, int) {
             if (f.doc->CanUseDatabaseTools()) f.doc->DatabaseConvertTo();
         },
         canUseDatabaseTools},
        {ID_DB_MERGE,
         [](Frame &f, int) {
             if (f.doc->CanUseDatabaseTools()) f.doc->DatabaseMerge();
         },
         canUseDatabaseTools},
        {ID_DB_PURGE,
         [](Frame &f, int) {
             if (f.doc->CanUseDatabaseTools()) f.doc->DatabasePurge();
         },
         canUseDatabaseTools},
        {ID_OPEN_BOOK_TREE,
         [](Frame &f, int) {
             // A single non-modal book dialog: a second command raises the open one. The dialog's
             // close callback clears bookDialog so the next command creates a new dialog.
             if (f.bookDialog) {
                 f.bookDialog->Raise();
                 return;
             }
             f.bookDialog = new COpeningBookDlg(
                 &f, f.doc->Flow(), f.doc->Book(), f.doc->Drawer().Look(), f.profile,
                 [&f] { f.RunCommand(ID_FILE_NEW); }, [&f] { f.bookDialog = nullptr; });
             f.bookDialog->Show();
         }},

        // View: toolbars and panes
        {ID_VIEW_TOOLBAR, [](Frame &f, int) { f.TogglePane(f.standardBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.standardBar); }},
        {ID_VIEW_MOVE_CONTROL_BAR, [](Frame &f, int) { f.TogglePane(f.moveControlBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.moveControlBar); }},
        {ID_VIEW_EDIT_BAR, [](Frame &f, int) { f.TogglePane(f.editBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.editBar); }},
        {ID_VIEW_CLOCK, [](Frame &f, int) { f.TogglePane(f.clockBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.clockBar); }},
        {ID_VIEW_REPORT, [](Frame &f, int) { f.TogglePane(f.reportBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.reportBar); }},
        {ID_VIEW_THINKING, [](Frame &f, int) { f.TogglePane(f.thinkingBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.thinkingBar); }},
        {ID_VIEW_SCORE, [](Frame &f, int) { f.TogglePane(f.scoreBar); }, nullptr,
         [](Frame &f, int) { return f.IsPaneShown(f.scoreBar); }},

        // View: score chart
        {Ids{ID_CHART_RED, ID_CHART_BLUE},
         [](Frame &f, int id) {
             // Red 0, blue 1; chartMode reads the same numbers back.
             f.doc->Settings().m_nChrtM = id - ID_CHART_RED;
             f.scoreBar->Chart()->Refresh();
         },
         nullptr, chartMode},
        {ID_CHART_NONE,
         [](Frame &f, int) {
             f.doc->Settings().m_nChrtM = 2;
             f.scoreBar->Chart()->Refresh();
         },
         nullptr, chartMode},
        {ID_CHART_PIES,
         [](Frame &f, int) {
             // Flips the setting between 0 and 1.
             f.doc->Settings().m_nPieM = !f.doc->Settings().m_nPieM;
             f.scoreBar->Chart()->Refresh();
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nPieM != 0; }},
        {Ids{ID_CHART_ALL_MOVES, ID_CHART_TO_CURRENT},
         [](Frame &f, int id) {
             // The range lives in the chart itself, not in the settings.
             f.scoreBar->Chart()->SetFullRange(id == ID_CHART_ALL_MOVES);
         },
         nullptr, chartRange},
        {ID_CHART_GRID,
         [](Frame &f, int) {
             f.doc->Settings().m_nChrtG = !f.doc->Settings().m_nChrtG;
             f.scoreBar->Chart()->Refresh();
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nChrtG != 0; }},

        // View: notation, its symbols and the move list's columns
        {Ids{ID_NOTATION_STANDARD, ID_NOTATION_SHORT_COMPUTER},
         [](Frame &f, int id) {
             // The notation is the id's offset from ID_NOTATION_STANDARD, so the four notation ids
             // must stay consecutive in menu order.
             f.doc->Settings().m_nNota = id - ID_NOTATION_STANDARD;
             f.RefreshNotation();
         },
         nullptr, [](Frame &f, int id) { return f.doc->Settings().m_nNota == id - ID_NOTATION_STANDARD; }},
        {Ids{ID_SYMBOL_FIRST, ID_SYMBOL_LAST},
         [](Frame &f, int id) {
             // Symbols and columns are stored by their offset within their id range, as with the
             // notation.
             f.doc->Settings().m_nNoSy = id - ID_SYMBOL_FIRST;
             f.RefreshNotation();
         },
         nullptr, [](Frame &f, int id) { return f.doc->Settings().m_nNoSy == id - ID_SYMBOL_FIRST; }},
        {Ids{ID_COLUMN_FIRST, ID_COLUMN_LAST},
         [](Frame &f, int id) {
             f.doc->Settings().m_nRSty = id - ID_COLUMN_FIRST;
             f.RefreshMoveList();
         },
         nullptr, [](Frame &f, int id) { return f.doc->Settings().m_nRSty == id - ID_COLUMN_FIRST; }},
        {ID_CAPTION_TEXT,
         [](Frame &f, int) {
             f.doc->Settings().m_nCaTx = !f.doc->Settings().m_nCaTx;
             f.ApplyCaptionStyle();
             // The caption style only takes effect after Update; the panes are then repainted to
             // show their new frames.
             f.aui.Update();
             f.RepaintPanes();
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nCaTx != 0; }},
        {ID_RESET_PANES,
         [](Frame &f, int) {
             // With RePa nonzero, RestoreLayout refuses the saved layout at the next start, so the
             // panes return to the default layout only after a restart.
             f.doc->Settings().m_nRePa = 2;
             KesMessageBox("You need to restart Kesto", "Need restart", wxOK | wxICON_WARNING, f.view);
         }},

        // View: the board
        {ID_FLIP_BOARD,
         [](Frame &f, int) {
             // XOR with 1 flips the flag between 0 and 1; only the view is redrawn.
             f.doc->Drawer().mirrored ^= 1;
             f.view->Refresh(false);
         },
         nullptr, [](Frame &f, int) { return f.doc->Drawer().mirrored != 0; }},
        {ID_ROTATE_BOARD,
         [](Frame &f, int) {
             f.doc->Drawer().rotated ^= 1;
             f.view->Refresh(false);
         },
         nullptr, [](Frame &f, int) { return f.doc->Drawer().rotated != 0; }},
        {ID_MOVE_GUIDE,
         [](Frame &f, int) {
             // The move guide and the spy setting change nothing at once; the readers of the
             // settings see the new values after OnCommand passes the settings down.
             f.doc->Settings().m_nMGui = !f.doc->Settings().m_nMGui;
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nMGui != 0; }},
        {ID_ATTACKED_PIECES,
         [](Frame &f, int) {
             f.doc->Settings().m_nMGCa = !f.doc->Settings().m_nMGCa;
             f.view->Refresh(false);
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nMGCa != 0; }},
        {ID_SPY,
         [](Frame &f, int) {
             f.doc->Settings().m_nSpy = !f.doc->Settings().m_nSpy;
         },
         nullptr, [](Frame &f, int) { return f.doc->Settings().m_nSpy != 0; }},

        // Help
        {ID_HELP_CONTENTS, [](Frame &f, int) { f.ShowHelp(); }},
        {ID_TIP_OF_THE_DAY, [](Frame &f, int) { ShowTipOfTheDay(&f, f.profile); }},
        {ID_CURRENT_USER,
         [](Frame &f, int) {
             ShowCurrentUser(&f, f.profile, f.doc->Game());
             f.doc->Flow().TakeCurrentUser();
         }},
        {ID_STARTUP_DIALOGS, [](Frame &f, int) { f.ShowStartupDialogs(true); }},
        {ID_APP_ABOUT, [](Frame &f, int) { ShowAboutBox(&f); }},

        // A pane's menu: where the pane may dock, or that it floats.
        {Ids{ID_PANE_FLOAT, ID_PANE_DOCK_ANY}, [](Frame &f, int id) { f.DockingCommand(id); }, contextPane,
         [](Frame &f, int id) {
             // Float is checked when the pane allows no sides, Dock Any when it allows all four,
             // and each side command when that side's bit is set.
             CPaneBar *bar = f.contextPane;
             if (!bar) return false;
             const int sides = PaneSides(f.aui.GetPane(bar));
             if (id == ID_PANE_FLOAT) return sides == 0;
             if (id == ID_PANE_DOCK_ANY) return sides == DOCK_SIDE_ANY;
             return (sides & CommandSide(id)) != 0;
         }},
        {ID_PANE_DOCK_AGAIN,
         [](Frame &f, int) {
             CPaneBar *bar = f.contextPane;
             // Docks a floating pane where it was last docked, or on the first side still allowed.
             if (!bar || !f.aui.GetPane(bar).IsFloating()) return;
             f.DockPane(f.aui.GetPane(bar), 0);
             f.aui.Update();
         }},

        // Sent by the view and the database window.
        {ID_DB_BROWSER_CLOSED, [](Frame &f, int) { f.doc->OnDatabaseWindowClosed(); }},
        {ID_GAME_CHANGED, [](Frame &f, int) { f.doc->OnGameChanged(); }},
        {ID_GAME_OVER, [](Frame &f, int) { f.doc->OnGameOverCommand(); }},
    };
    return table;
}

void CMainFrame::OnCommand(wxCommandEvent &event) {
    // Settings are passed down and the title updated only when a table row ran the command.
    if (!kes::RunCommand(Commands(), *this, event)) return;
    // A command may have changed a setting the game, the engine or the drawer reads.
    doc->HandDownSettings();
    UpdateTitle();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent &event) {
    // The clipboard is asked as a menu opens, not on every idle pass (costly on some systems): the toolbar button
    // shows the last answer.
    if (event.GetId() == ID_EDIT_PASTE && wxDynamicCast(event.GetEventObject(), wxMenu)) AskClipboard();
    // The table sets the enabled and checked state only where a row gives a test.
    kes::UpdateCommand(Commands(), *this, event);
}
