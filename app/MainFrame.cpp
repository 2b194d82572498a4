#include "app/MainFrame.h"

#include "app/ClockBar.h"
#include "app/CommandIds.h"
#include "app/ContextHelp.h"
#include "app/DockArt.h"
#include "app/FrameTools.h"
#include "app/HelpContext.h"
#include "app/KesApp.h"
#include "app/KesDoc.h"
#include "app/KesView.h"
#include "app/PaneLayout.h"
#include "app/PaneBar.h"
#include "app/ScoreChart.h"
#include "app/ScoreChartBar.h"
#include "app/ThinkingBar.h"
#include "app/ReportBar.h"
#include "app/OpeningBookDlg.h"
#include "app/Settings.h"
#include "app/StartupDialogs.h"
#include "controls/LinkLabel.h"
#include "controls/TextStatic.h"
#include "controls/PreviewFileDlg.h"
#include "draw/BoardDrawer.h"
#include "game/SampleGame.h"
#include "platform/ProgramFolder.h"
#include "platform/Profile.h"
#include "platform/wx/CaptionClick.h"
#include "platform/wx/ScreenFit.h"
#include "platform/wx/Text.h"

#include <wx/artprov.h>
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
const char *const LAYOUT_SECTION = "WinState";
// The version of the saved layout's form; a layout of another version is not used.
constexpr int LAYOUT_VERSION = 1;

// The docking sides a pane allows, as the docking commands count them.
int PaneSides(const wxAuiPaneInfo &pane) {
    int sides = 0;
    if (pane.IsTopDockable()) sides |= DOCK_SIDE_TOP;
    if (pane.IsLeftDockable()) sides |= DOCK_SIDE_LEFT;
    if (pane.IsRightDockable()) sides |= DOCK_SIDE_RIGHT;
    if (pane.IsBottomDockable()) sides |= DOCK_SIDE_BOTTOM;
    return sides;
}

void SetPaneSides(wxAuiPaneInfo &pane, int sides) {
    pane.TopDockable((sides & DOCK_SIDE_TOP) != 0)
        .LeftDockable((sides & DOCK_SIDE_LEFT) != 0)
        .RightDockable((sides & DOCK_SIDE_RIGHT) != 0)
        .BottomDockable((sides & DOCK_SIDE_BOTTOM) != 0);
}

// The side bit of a docking command; 0 for "&Float", DOCK_SIDE_ANY for "Dock &Any".
int CommandSide(int id) {
    static const int SIDES[] = {0, DOCK_SIDE_TOP, DOCK_SIDE_LEFT, DOCK_SIDE_RIGHT, DOCK_SIDE_BOTTOM, DOCK_SIDE_ANY};
    return SIDES[id - ID_PANE_FLOAT];
}

bool IsOnSomeDisplay(const wxRect &rect) {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(rect)) return true;
    return false;
}

void ShowAboutBox(wxWindow *parent) {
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
    for (const auto &[text, url] : {std::pair<const char *, const char *>{"kesto@halvard.example",
                                                                          "mailto:kesto@halvard.example"},
                                    {"https://halvard.example/kesto", "https://halvard.example/kesto"}}) {
        auto *link = new CLinkLabel(&dialog, wxID_ANY, text, url);
        link->SetLinkCursor(hand);
        sizer->Add(link, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALL | wxALIGN_CENTER, 10);
    dialog.SetSizerAndFit(sizer);
    dialog.CentreOnParent();
    ShowDialogModal(dialog);
}

} // namespace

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
                                     bool (*onSomeDisplay)(const wxRect &rect)) {
    FramePlacement placement;
    if (status == -1 || top == -1 || left == -1 || bottom == -1 || right == -1) return placement;
    // Smaller than any frame a user makes: a size the frame had only while it was being shown.
    if (right - left < MIN_PLACED_SIZE.x || bottom - top < MIN_PLACED_SIZE.y) return placement;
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
    CreateStatusBar(1);
    SetStatusText("Ready");
    // The first layout is made for the frame's own size.
    RestorePlacement();

    aui.SetManagedWindow(this);
    // A docked column may take half the frame, as the first layout's pane width asks.
    aui.SetDockSizeConstraint(0.5, 0.5);
    aui.SetArtProvider(new CKesDockArt);
    view = new CKesView(this, doc);
    aui.AddPane(view, wxAuiPaneInfo().Name("board").CenterPane());
    CreateToolBars();
    CreatePanes();
    // The Player Bar and the Modify bar, before the saved layout that names them too.
    tools = std::make_unique<CFrameTools>(this, doc, view, aui);
    PushEventHandler(tools.get());
    contextHelp = std::make_unique<CContextHelp>(*this);
    PushEventHandler(contextHelp.get());
    DefaultLayout();
    RestoreLayout();
    ApplyCaptionStyle();
    aui.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMoveOrSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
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
    DragAcceptFiles(true);
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    if (fileHistory && GetMenuBar()) fileHistory->RemoveMenu(GetMenuBar()->GetMenu(0));
    PopEventHandler();
    contextHelp.reset();
    PopEventHandler();
    tools.reset();
    // The help window goes first, with its controller.
    help.reset();
    aui.UnInit();
    // The view reports to the document until it is gone.
    DestroyChildren();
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
    SetMenuBar(bar);
}

void CMainFrame::CreateToolBars() {
    const wxSize size(16, 16);
    auto art = [&](const wxArtID &id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
    const long style = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER;
    standardBar = new wxAuiToolBar(this, ID_STANDARD_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    standardBar->AddTool(ID_FILE_NEW, "New", art(wxART_NEW), "New");
    standardBar->AddTool(ID_FILE_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
    standardBar->AddTool(ID_FILE_SAVE, "Save", art(wxART_FILE_SAVE), "Save");
    standardBar->AddSeparator();
    standardBar->AddTool(ID_EDIT_COPY, "Copy", art(wxART_COPY), "Copy");
    standardBar->AddTool(ID_EDIT_PASTE, "Paste", art(wxART_PASTE), "Paste");
    standardBar->AddSeparator();
    standardBar->AddTool(ID_FILE_PRINT, "Print", art(wxART_PRINT), "Print");
    standardBar->AddTool(ID_APP_ABOUT, "About", art(wxART_INFORMATION), "About");
    standardBar->Realize();

    moveControlBar = new wxAuiToolBar(this, ID_MOVE_CONTROL_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    moveControlBar->AddTool(ID_GO_FIRST, "Goto first", art(wxART_GOTO_FIRST), "Goto first");
    moveControlBar->AddTool(ID_EDIT_UNDO, "Undo", art(wxART_GO_BACK), "Undo");
    moveControlBar->AddTool(ID_EDIT_REDO, "Redo", art(wxART_GO_FORWARD), "Redo");
    moveControlBar->AddTool(ID_GO_LAST, "Goto last", art(wxART_GOTO_LAST), "Goto last");
    moveControlBar->AddSeparator();
    moveControlBar->AddTool(ID_MOVE_NOW, "Move now", art(wxART_EXECUTABLE_FILE), "Move now");
    moveControlBar->AddTool(ID_PAUSE_GAME, "Pause", art(wxART_STOP), "Pause", wxITEM_CHECK);
    moveControlBar->AddTool(ID_DISPLAY_HINT, "Hint", art(wxART_QUESTION), "Hint");
    moveControlBar->AddSeparator();
    moveControlBar->AddTool(ID_FLIP_BOARD, "Flip board", art(wxART_REDO), "Flip board", wxITEM_CHECK);
    moveControlBar->AddTool(ID_ROTATE_BOARD, "Rotate", art(wxART_REFRESH), "Rotate", wxITEM_CHECK);
    moveControlBar->Realize();

    editBar = new wxAuiToolBar(this, ID_EDIT_TOOLBAR, wxDefaultPosition, wxDefaultSize, style);
    editBar->AddTool(ID_EDIT_REMARK, "Remark", art(wxART_EDIT), "Edit remark and comment");
    editBar->AddTool(ID_CHANGE_REMARK, "Turn Remark", art(wxART_TIP), "Turn Remark");
    editBar->AddTool(ID_GAME_NOTE, "Game note", art(wxART_HELP_PAGE), "Game note");
    editBar->Realize();

    // A floating toolbar's window is a frame of its own, where commands stop: they go to this frame directly.
    for (wxAuiToolBar *bar : {standardBar, moveControlBar, editBar}) {
        bar->Bind(wxEVT_MENU, [this](wxCommandEvent &event) { GetEventHandler()->ProcessEvent(event); });
        bar->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent &event) { GetEventHandler()->ProcessEvent(event); });
    }
    aui.AddPane(standardBar, wxAuiPaneInfo().Name("standard").Caption("Standard").ToolbarPane());
    aui.AddPane(moveControlBar, wxAuiPaneInfo().Name("gamecontrol").Caption("Game control").ToolbarPane());
    aui.AddPane(editBar, wxAuiPaneInfo().Name("editgame").Caption("Edit game").ToolbarPane());
}

void CMainFrame::CreatePanes() {
    clockBar = new CClockBar(this);
    reportBar = new CReportBar(this, doc);
    thinkingBar = new CThinkingBar(this);
    scoreBar = new CScoreChartBar(this);
    aui.AddPane(clockBar, wxAuiPaneInfo().Name("clock").Caption("Clock"));
    aui.AddPane(reportBar, wxAuiPaneInfo().Name("movelist").Caption("Move List"));
    aui.AddPane(thinkingBar, wxAuiPaneInfo().Name("thinking").Caption("Thinking"));
    aui.AddPane(scoreBar, wxAuiPaneInfo().Name("scorechart").Caption("Score Chart & Guess Pies"));
}

// The layout of the first start: the toolbars in one row at the top (the edit toolbar hidden), the clock, move
// list and thinking panes in one column on the right, the score chart hidden between the last two.
void CMainFrame::DefaultLayout() {
    const CSettings &settings = CurrentSettings();
    const wxRect area = WorkArea();
    const wxSize border = GetSize() - GetClientSize();
    const int width = FirstPaneWidth(area.width - border.x - 80);
    const std::array<int, 4> heights = FirstPaneHeights(area.height - border.y);
    // "DckV" 0: the side columns (an outer layer) take the full height; otherwise a bottom row takes the width.
    const int sideLayer = settings.m_nDckV == 0 ? 1 : 0;
    int position = 0;
    for (wxAuiToolBar *bar : {standardBar, moveControlBar, editBar}) {
        wxAuiPaneInfo &pane = aui.GetPane(bar);
        pane.ToolbarPane().Top().Layer(3).Row(0).Position(position++).Show(bar != editBar);
        SetPaneSides(pane, DOCK_SIDE_ANY);
    }
    struct Column {
        wxWindow *window;
        int height;
        bool shown;
    };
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
        SetPaneSides(pane,
                     DOCK_SIDE_LEFT | DOCK_SIDE_RIGHT | DOCK_SIDE_BOTTOM | (settings.m_nDckT ? DOCK_SIDE_TOP : 0));
    }
}

std::vector<std::string> CMainFrame::PaneNames() {
    std::vector<std::string> names;
    wxAuiPaneInfoArray &panes = aui.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        names.push_back(panes[i].name.utf8_string());
    return names;
}

// The saved layout replaces the default one when "RePa" is 0 and the layout names exactly the frame's panes.
bool CMainFrame::RestoreLayout() {
    if (CurrentSettings().m_nRePa != 0) return false;
    if (profile.GetInt(LAYOUT_SECTION, "Version", 0) != LAYOUT_VERSION) return false;
    const std::string layout = profile.GetString(LAYOUT_SECTION, "Layout", "");
    // Sizes and positions within all the screens together.
    wxRect screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        screens.Union(wxDisplay(i).GetGeometry());
    if (!VerifyPaneLayout(layout, PaneNames(), {screens.GetWidth(), screens.GetHeight()})) return false;
    if (!aui.LoadPerspective(wxString::FromUTF8(layout), false)) return false;
    // A layout saved before the thinking pane kept two lines of the variation.
    wxAuiPaneInfo &thinking = aui.GetPane(thinkingBar);
    const int width = thinking.best_size.x > 0 ? thinking.best_size.x : FirstPaneWidth(WorkArea().width);
    thinking.MinSize(std::max(60, thinking.min_size.x), std::max(thinking.min_size.y, thinkingBar->LeastHeight(width)));
    return true;
}

void CMainFrame::SaveLayout() {
    profile.WriteInt(LAYOUT_SECTION, "Version", LAYOUT_VERSION);
    profile.WriteString(LAYOUT_SECTION, "Layout", aui.SavePerspective().utf8_string());
}

void CMainFrame::ApplyCaptionStyle() {
    const bool caption = CurrentSettings().m_nCaTx != 0;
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
    if (reportBar) reportBar->MoveList()->Refresh(true);
    Refresh(true);
}

void CMainFrame::TogglePane(wxWindow *window) {
    wxAuiPaneInfo &pane = aui.GetPane(window);
    if (!pane.IsOk()) return;
    pane.Show(!pane.IsShown());
    aui.Update();
}

bool CMainFrame::IsPaneShown(wxWindow *window) {
    const wxAuiPaneInfo &pane = aui.GetPane(window);
    return pane.IsOk() && pane.IsShown();
}

void CMainFrame::DockingCommand(int id) {
    CPaneBar *bar = CPaneBar::ContextPane();
    if (!bar) return;
    wxAuiPaneInfo &pane = aui.GetPane(bar);
    if (!pane.IsOk()) return;
    const int old = PaneSides(pane);
    const int side = CommandSide(id);
    if (pane.IsFloating() && id != ID_PANE_FLOAT) {
        // A floating pane docks again: on the side named, which it may then dock on, or for "Dock Any" where it
        // was docked.
        SetPaneSides(pane, id == ID_PANE_DOCK_ANY ? DOCK_SIDE_ANY : old | side);
        DockPane(pane, id == ID_PANE_DOCK_ANY ? 0 : side);
        aui.Update();
        return;
    }
    const int sides = id == ID_PANE_FLOAT ? 0 : id == ID_PANE_DOCK_ANY ? DOCK_SIDE_ANY : old ^ side;
    if (sides == old && !(sides == 0 && !pane.IsFloating())) return;
    SetPaneSides(pane, sides);
    if (sides == 0 && !pane.IsFloating()) {
        const wxRect rect = bar->GetScreenRect();
        pane.FloatingPosition(rect.GetPosition()).FloatingSize(rect.GetSize() + wxSize(8, 30)).Float();
    }
    aui.Update();
}

void CMainFrame::DockPane(wxAuiPaneInfo &pane, int side) {
    static const std::pair<int, int> DIRECTIONS[] = {{DOCK_SIDE_RIGHT, wxAUI_DOCK_RIGHT},
                                                     {DOCK_SIDE_LEFT, wxAUI_DOCK_LEFT},
                                                     {DOCK_SIDE_BOTTOM, wxAUI_DOCK_BOTTOM},
                                                     {DOCK_SIDE_TOP, wxAUI_DOCK_TOP}};
    const int sides = PaneSides(pane);
    int direction = 0;
    for (const auto &[bit, dock] : DIRECTIONS) {
        if (bit == side || (side == 0 && dock == pane.dock_direction && (sides & bit))) direction = dock;
    }
    // Where it was docked is no longer allowed: the first side that is; with none (a pane set to float), where it
    // was docked becomes allowed again.
    for (const auto &[bit, dock] : DIRECTIONS)
        if (direction == 0 && (sides & bit)) direction = dock;
    if (direction == 0) {
        direction = pane.dock_direction != wxAUI_DOCK_NONE && pane.dock_direction != wxAUI_DOCK_CENTER
                        ? pane.dock_direction
                        : wxAUI_DOCK_RIGHT;
        for (const auto &[bit, dock] : DIRECTIONS)
            if (dock == direction) SetPaneSides(pane, bit);
    }
    if (direction != pane.dock_direction) pane.Direction(direction).Row(0).Position(0);
    pane.Dock();
}

void CMainFrame::AskClipboard() {
    wxClipboardLocker locker;
    clipboardHasText =
        !!locker && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT));
}

void CMainFrame::RefreshMoveList() {
    if (reportBar) reportBar->MoveList()->UpdateList();
    if (g_pScoreChart) g_pScoreChart->Refresh(false);
}

void CMainFrame::RefreshNotation() {
    doc->HandDownSettings();
    doc->Game().RefreshMoveTexts();
    view->Refresh(false);
    RefreshMoveList();
}

// ---------------------------------------------------------------------------------------------------------------
// Placement

std::function<wxRect()> CMainFrame::s_workArea;

wxRect CMainFrame::WorkArea() {
    return s_workArea ? s_workArea() : wxDisplay(0u).GetClientArea();
}

void CMainFrame::RestorePlacement() {
    const int status = profile.GetInt(FRAME_SECTION, "Status", -1);
    const int top = profile.GetInt(FRAME_SECTION, "Top", -1);
    const int left = profile.GetInt(FRAME_SECTION, "Left", -1);
    const int bottom = profile.GetInt(FRAME_SECTION, "Bottom", -1);
    const int right = profile.GetInt(FRAME_SECTION, "Right", -1);
    const wxRect area = WorkArea();
    const FramePlacement placement = ComputeFramePlacement(status, top, left, bottom, right, area, IsOnSomeDisplay);
    // Without a saved placement the frame fills the work area, also where no window manager maximises it.
    normalRect = placement.rect.IsEmpty() ? area : placement.rect;
    SetSize(normalRect);
    if (placement.maximised) Maximize(true);
}

void CMainFrame::SavePlacement() {
    const wxRect work = WorkArea();
    const wxRect rect = normalRect.IsEmpty() ? GetRect() : normalRect;
    profile.WriteInt(FRAME_SECTION, "Status", IsMaximized() ? SHOW_MAXIMISED : SHOW_NORMAL);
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
    event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent &event) {
    if (event.CanVeto() && !doc->SaveModified()) {
        event.Veto();
        return;
    }
    doc->CloseAtExit();
    SavePlacement();
    SaveLayout();
    Destroy();
}

// Loads the help book into a controller; false, after telling the user, when it cannot be read.
static bool AddHelpBook(wxHtmlHelpController &controller, wxWindow *parent) {
    const wxString book = kes::ToWx(kes::DataFilePath("Kesto.htb").string());
    // A damaged book is refused before the viewer reads it, and the viewer reads the copy that was checked.
    wxString damage;
    if (AddCheckedHelpBook(controller, book, damage)) return true;
    KesMessageBox("The help file\n" + book + "\ncannot be read." + (damage.empty() ? wxString() : "\n" + damage),
                  "Kesto", wxOK | wxICON_ERROR, parent);
    return false;
}

bool CMainFrame::ShowHelp(const wxString &page) {
    if (!help) {
        auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, this);
        if (!AddHelpBook(*controller, this)) return false;
        help = std::move(controller);
    }
    // An unknown page shows the book's first page.
    if (page.empty() || !help->Display(page)) help->DisplayContents();
    return true;
}

bool CMainFrame::WinHelp(int context, wxWindow *owner) {
    const int topic = HelpTopicId(context);
    auto *dialog = wxDynamicCast(owner, wxDialog);
    if (dialog && dialog->IsModal()) {
        // No other window takes input while a modal dialog runs: the help comes as a modal dialog over it.
        wxHtmlHelpController modal(wxHF_DEFAULT_STYLE | wxHF_DIALOG | wxHF_MODAL, dialog);
        if (!AddHelpBook(modal, dialog)) return false;
        if (topic == 0 || modal.GetHelpData()->FindPageById(topic).empty())
            modal.DisplayContents();
        else
            modal.Display(topic);
        return true;
    }
    if (!ShowHelp(wxString())) return false;
    // A context the book has no topic for keeps the default topic.
    if (topic != 0 && !help->GetHelpData()->FindPageById(topic).empty()) help->Display(topic);
    return true;
}

void CMainFrame::UpdateTitle() {
    SetTitle(doc->GetTitleName() + " - Kesto");
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void CMainFrame::ShowStartupDialogs(bool fromMenu) {
    RunStartupDialogs(this, profile, doc->Flow().Game(), fromMenu);
    doc->Flow().TakeCurrentUser();
}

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

void CMainFrame::OpenOptionSheet(int page) {
    tools->OpenOptionSheet(page);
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
        CPreviewFileDlg dialog(this, "Open",
                               "Chinese Chess Format (*.ccf)|*.ccf|Halvard (*.hlv)|*.hlv|WXF file (*.wxf)|*.wxf|All "
                               "Files (*.*)|*.*",
                               KesBoardLook(doc->Settings()));
        if (kes::ShowModalOnScreen(dialog) == wxID_OK) doc->FileOpen(dialog.GetPath());
        break;
    }
    case ID_FILE_SAVE:
        doc->Save();
        break;
    case ID_FILE_SAVE_AS:
        doc->SaveAs();
        break;
    case ID_FILE_PRINT:
        doc->PrintGame(false);
        break;
    case ID_FILE_PRINT_PREVIEW:
        doc->PrintGame(true);
        break;
    case ID_FILE_APPEND:
        doc->AppendGame();
        break;
    case ID_TRY:
        doc->FileOpen(kes::ToWx(kes::DataFilePath(SAMPLE_GAME_FILE_NAME).string()));
        break;
    case ID_EDIT_TEXT_GAME:
        doc->EditTextGame();
        break;
    case ID_FILE_PRINT_SETUP: {
        wxPageSetupDialog dialog(this);
        kes::RunToolkitModalOnScreen([&dialog] { return dialog.ShowModal(); });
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
        AskClipboard();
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
    case ID_COMPUTE_ANALYSIS:
        doc->AnalysisCommand();
        break;
    case ID_OPEN_BOOK_TREE:
        if (bookDialog) {
            bookDialog->Raise();
        } else {
            bookDialog = new COpeningBookDlg(
                this, flow, profile, [this] { RunCommand(ID_FILE_NEW); }, [this] { bookDialog = nullptr; });
            bookDialog->Show();
        }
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
        TogglePane(standardBar);
        break;
    case ID_VIEW_MOVE_CONTROL_BAR:
        TogglePane(moveControlBar);
        break;
    case ID_VIEW_EDIT_BAR:
        TogglePane(editBar);
        break;
    case ID_VIEW_CLOCK:
        TogglePane(clockBar);
        break;
    case ID_VIEW_REPORT:
        TogglePane(reportBar);
        break;
    case ID_VIEW_THINKING:
        TogglePane(thinkingBar);
        break;
    case ID_VIEW_SCORE:
        TogglePane(scoreBar);
        break;
    case ID_CHART_RED:
    case ID_CHART_BLUE:
        if (g_pSettings) g_pSettings->m_nChrtM = id - ID_CHART_RED;
        if (g_pScoreChart) g_pScoreChart->Refresh();
        break;
    case ID_CHART_NONE:
        if (g_pSettings) g_pSettings->m_nChrtM = 2;
        if (g_pScoreChart) g_pScoreChart->Refresh();
        break;
    case ID_CHART_PIES:
        if (g_pSettings) g_pSettings->m_nPieM = !g_pSettings->m_nPieM;
        if (g_pScoreChart) g_pScoreChart->Refresh();
        break;
    case ID_CHART_GRID:
        if (g_pSettings) g_pSettings->m_nChrtG = !g_pSettings->m_nChrtG;
        if (g_pScoreChart) g_pScoreChart->Refresh();
        break;
    case ID_CHART_ALL_MOVES:
    case ID_CHART_TO_CURRENT:
        if (g_pScoreChart) g_pScoreChart->SetFullRange(id == ID_CHART_ALL_MOVES);
        break;
    case ID_NOTATION_STANDARD:
    case ID_NOTATION_SHORT:
    case ID_NOTATION_COMPUTER:
    case ID_NOTATION_SHORT_COMPUTER:
        if (g_pSettings) g_pSettings->m_nNota = id - ID_NOTATION_STANDARD;
        RefreshNotation();
        break;
    case ID_EDIT_REMARK:
        doc->FlushNote();
        if (EditCurrentMoveRemark(this, game)) {
            doc->Modify(true);
            RefreshMoveList();
        }
        break;
    case ID_CHANGE_REMARK:
        if (game.currentEntry > 0) {
            PlyRecord &record = game.plyRecords[game.currentEntry - 1];
            record.remark = (record.remark + 1) % REMARK_CODE_COUNT;
            doc->Modify(true);
            RefreshMoveList();
        }
        break;
    case ID_GAME_NOTE:
        reportBar->ToggleNote();
        break;
    case ID_RESET_PANES:
        if (g_pSettings) g_pSettings->m_nRePa = 2;
        KesMessageBox("You need to restart Kesto", "Need restart", wxOK | wxICON_WARNING, view);
        break;
    case ID_CAPTION_TEXT:
        if (g_pSettings) g_pSettings->m_nCaTx = !g_pSettings->m_nCaTx;
        ApplyCaptionStyle();
        aui.Update();
        RepaintPanes();
        break;
    case ID_PANE_FLOAT:
    case ID_PANE_DOCK_TOP:
    case ID_PANE_DOCK_LEFT:
    case ID_PANE_DOCK_RIGHT:
    case ID_PANE_DOCK_BOTTOM:
    case ID_PANE_DOCK_ANY:
        DockingCommand(id);
        break;
    case ID_PANE_DOCK_AGAIN:
        if (CPaneBar *bar = CPaneBar::ContextPane(); bar && aui.GetPane(bar).IsFloating()) {
            DockPane(aui.GetPane(bar), 0);
            aui.Update();
        }
        break;
    case ID_DB_BROWSE:
        if (doc->CanBrowseDatabase()) doc->BrowseDatabase();
        break;
    case ID_DB_SAVE_GAME:
        if (doc->CanSaveGameToDatabase()) doc->SaveGameToDatabase();
        break;
    case ID_DB_BROWSER_CLOSED:
        doc->OnDatabaseWindowClosed();
        break;
    case ID_DB_SELECT:
        if (!doc->IsDatabaseWindowOpen()) doc->DatabaseSelect();
        break;
    case ID_DB_CLOSE_DATABASE:
    case ID_DB_CONVERT_FROM:
    case ID_DB_CONVERT_TO:
    case ID_DB_MERGE:
    case ID_DB_PURGE: {
        static const std::pair<int, void (CKesDoc::*)()> tools[] = {{ID_DB_CLOSE_DATABASE, &CKesDoc::DatabaseClose},
                                                                    {ID_DB_CONVERT_FROM, &CKesDoc::DatabaseConvertFrom},
                                                                    {ID_DB_CONVERT_TO, &CKesDoc::DatabaseConvertTo},
                                                                    {ID_DB_MERGE, &CKesDoc::DatabaseMerge},
                                                                    {ID_DB_PURGE, &CKesDoc::DatabasePurge}};
        for (const auto &[tool, run] : tools)
            if (tool == id && doc->CanUseDatabaseTools()) (doc->*run)();
        break;
    }
    case ID_HELP_CONTENTS:
        ShowHelp();
        break;
    case ID_TIP_OF_THE_DAY:
        ShowTipOfTheDay(this, profile);
        break;
    case ID_CURRENT_USER:
        ShowCurrentUser(this, profile, game);
        doc->Flow().TakeCurrentUser();
        break;
    case ID_STARTUP_DIALOGS:
        ShowStartupDialogs(true);
        break;
    case ID_GAME_CHANGED:
        doc->OnGameChanged();
        break;
    case ID_GAME_OVER:
        doc->OnGameOverCommand();
        break;
    default:
        if (id >= ID_SYMBOL_FIRST && id <= ID_SYMBOL_LAST) {
            if (g_pSettings) g_pSettings->m_nNoSy = id - ID_SYMBOL_FIRST;
            RefreshNotation();
            break;
        }
        if (id >= ID_COLUMN_FIRST && id <= ID_COLUMN_LAST) {
            if (g_pSettings) g_pSettings->m_nRSty = id - ID_COLUMN_FIRST;
            RefreshMoveList();
            break;
        }
        event.Skip();
        return;
    }
    // A command may have changed a setting the game, the engine or the drawer reads.
    doc->HandDownSettings();
    UpdateTitle();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent &event) {
    CGameFlow &flow = doc->Flow();
    const CGame &game = flow.Game();
    const CSettings &settings = CurrentSettings();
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
        // The clipboard is asked as a menu opens, not on every idle pass (costly on some systems): the toolbar
        // button shows the last answer.
        if (wxDynamicCast(event.GetEventObject(), wxMenu)) AskClipboard();
        event.Enable(clipboardHasText);
        break;
    case ID_COMPUTE_NORMAL:
    case ID_COMPUTE_ANALYSIS:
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
        event.Check(IsPaneShown(standardBar));
        break;
    case ID_VIEW_MOVE_CONTROL_BAR:
        event.Check(IsPaneShown(moveControlBar));
        break;
    case ID_VIEW_EDIT_BAR:
        event.Check(IsPaneShown(editBar));
        break;
    case ID_DB_BROWSE:
        event.Enable(doc->CanBrowseDatabase());
        break;
    case ID_DB_SAVE_GAME:
        event.Enable(doc->CanSaveGameToDatabase());
        break;
    case ID_VIEW_CLOCK:
        event.Check(IsPaneShown(clockBar));
        break;
    case ID_VIEW_REPORT:
        event.Check(IsPaneShown(reportBar));
        break;
    case ID_VIEW_THINKING:
        event.Check(IsPaneShown(thinkingBar));
        break;
    case ID_VIEW_SCORE:
        event.Check(IsPaneShown(scoreBar));
        break;
    case ID_CHART_RED:
    case ID_CHART_BLUE:
        event.Check(settings.m_nChrtM == id - ID_CHART_RED);
        break;
    case ID_CHART_NONE:
        event.Check(settings.m_nChrtM == 2);
        break;
    case ID_CHART_PIES:
        event.Check(settings.m_nPieM != 0);
        break;
    case ID_CHART_GRID:
        event.Check(settings.m_nChrtG != 0);
        break;
    case ID_CHART_ALL_MOVES:
    case ID_CHART_TO_CURRENT:
        event.Check(g_pScoreChart && g_pScoreChart->IsFullRange() == (id == ID_CHART_ALL_MOVES));
        break;
    case ID_NOTATION_STANDARD:
    case ID_NOTATION_SHORT:
    case ID_NOTATION_COMPUTER:
    case ID_NOTATION_SHORT_COMPUTER:
        event.Check(settings.m_nNota == id - ID_NOTATION_STANDARD);
        break;
    case ID_EDIT_REMARK:
    case ID_CHANGE_REMARK:
        event.Enable(game.currentEntry > 0);
        break;
    case ID_CAPTION_TEXT:
        event.Check(settings.m_nCaTx != 0);
        break;
    case ID_PANE_FLOAT:
    case ID_PANE_DOCK_TOP:
    case ID_PANE_DOCK_LEFT:
    case ID_PANE_DOCK_RIGHT:
    case ID_PANE_DOCK_BOTTOM:
    case ID_PANE_DOCK_ANY: {
        CPaneBar *bar = CPaneBar::ContextPane();
        event.Enable(bar != nullptr);
        if (!bar) break;
        const int sides = PaneSides(aui.GetPane(bar));
        if (id == ID_PANE_FLOAT)
            event.Check(sides == 0);
        else if (id == ID_PANE_DOCK_ANY)
            event.Check(sides == DOCK_SIDE_ANY);
        else
            event.Check((sides & CommandSide(id)) != 0);
        break;
    }
    case ID_DB_SELECT:
        event.Enable(!doc->IsDatabaseWindowOpen());
        break;
    case ID_DB_CLOSE_DATABASE:
    case ID_DB_CONVERT_FROM:
    case ID_DB_CONVERT_TO:
    case ID_DB_MERGE:
    case ID_DB_PURGE:
        event.Enable(doc->CanUseDatabaseTools());
        break;
    default:
        if (id >= ID_SYMBOL_FIRST && id <= ID_SYMBOL_LAST)
            event.Check(settings.m_nNoSy == id - ID_SYMBOL_FIRST);
        else if (id >= ID_COLUMN_FIRST && id <= ID_COLUMN_LAST)
            event.Check(settings.m_nRSty == id - ID_COLUMN_FIRST);
        else
            event.Skip();
        break;
    }
}
