#pragma once

#include "platform/wx/CommandTable.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kes {
class IProfile;
}
class CClockBar;
class CFrameTools;
class CKesDoc;
class CKesView;
class CPaneBar;
class CReportBar;
class CScoreChartBar;
class CThinkingBar;
class wxAuiToolBar;
class COpeningBookDlg;
class wxFileHistory;
class wxHtmlHelpController;
class CContextHelp;

// Where the frame goes: the saved normal rectangle and show state of section "Frame", or maximised; and the
// rectangle the frame first takes.
struct FramePlacement {
    bool maximised = true;
    wxRect rect;
    wxRect shown;
};
// The smallest normal rectangle that is saved and restored.
inline const wxPoint MIN_PLACED_SIZE(320, 240);
// The placement from the saved values (-1 for a missing one), given the displays' work areas. A rectangle that
// meets no display, or is smaller than MIN_PLACED_SIZE, falls back to the maximised default; one larger than the
// work area is brought within it. A maximised frame is first shown on the whole work area where no window
// manager maximises it (`windowManagerMaximises` false).
FramePlacement ComputeFramePlacement(int status, int top, int left, int bottom, int right, const wxRect &workArea,
                                     bool (*onSomeDisplay)(const wxRect &rect), bool windowManagerMaximises);

// The docking manager of the main window: a double click in a floating pane's window, on its gripper or
// caption, docks the pane again.
class CKesDockManager : public wxAuiManager {
public:
    wxAuiFloatingFrame *CreateFloatingFrame(wxWindow *parent, const wxAuiPaneInfo &pane) override;
};

// The main window of Kes: menus, the three toolbars, the status line, the board view and the four docking panes
// (clock, move list, thinking, score chart) on the docking manager. It keeps its placement in the profile's
// section "Frame" and the pane layout in "WinState", and routes the commands to the document.
class CMainFrame : public wxFrame {
public:
    CMainFrame(CKesDoc *doc, kes::IProfile &profile, wxFileHistory *history);
    ~CMainFrame() override;

    // The first show lays the frame out at its own size, never at the toolkit's stand-in size.
    bool Show(bool show = true) override;

    CKesView *GetView() const { return view; }
    CClockBar *GetClockBar() const { return clockBar; }
    CReportBar *GetReportBar() const { return reportBar; }
    CThinkingBar *GetThinkingBar() const { return thinkingBar; }
    CScoreChartBar *GetScoreChartBar() const { return scoreBar; }
    // The pane whose docking menu was opened last: the docking commands act on it. Tests and keyboard access set
    // it as opening the menu does.
    CPaneBar *ContextPane() const { return contextPane; }
    void SetContextPane(CPaneBar *pane) { contextPane = pane; }
    CKesDoc *GetDocument() const { return doc; }
    // The user's profile, for the windows that keep values there.
    kes::IProfile &Profile() { return profile; }
    wxAuiManager &Aui() { return aui; }
    // The names of every managed pane and toolbar (a saved layout must name exactly these).
    std::vector<std::string> PaneNames();
    // The layout as saved at close (section "WinState").
    void SaveLayout();
    // Repaints the four panes with their frames (after "Caption text" or a change of "BgBm").
    void RepaintPanes();
    // Captions or grippers by "CaTx".
    void ApplyCaptionStyle();
    // The help window on a page of the help book ("Kesto.htb"); false, after telling the user, without the book.
    bool ShowHelp(const wxString &page = wxString());
    wxHtmlHelpController *HelpController() const { return help.get(); }
    // Help by context (app/model/HelpContext.h): the book's topic for it, else the default topic. Over a modal dialog
    // (the owner) the help is a modal dialog itself.
    bool WinHelp(int context, wxWindow *owner = nullptr);
    // The "Opening Book" window while it is open.
    COpeningBookDlg *GetBookDialog() const { return bookDialog; }
    // The placement as saved at close ("Status", "Top", "Left", "Bottom", "Right" of section "Frame").
    void SavePlacement();
    // Maximised, by a window manager once the frame shows (where there is one).
    void MaximiseWhenShown();
    void UpdateTitle();
    // The Current User dialog and the tip of the day as the settings ask, at start-up or from the menu (where the
    // tip comes even when both are switched off, so that it can be switched on again).
    void ShowStartupDialogs(bool fromMenu);
    // Runs a command as its menu item would.
    bool RunCommand(int id);
    // The enabled and ticked state of a command, as the menu shows it.
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id);
    // The option sheet at a page (0 Players/Game, 1 Level, 2 General, 3 View, 4 Advance; -1 the page shown last).
    void OpenOptionSheet(int page);
    // The board editor's and the option sheet's part of the frame: the Modify bar and the Player Bar.
    CFrameTools &Tools() { return *tools; }

    // What each command of the menus, toolbars and keys does, and when it is enabled and ticked.
    static std::span<const kes::Command<CMainFrame>> Commands();

private:
    void CreateMenus();
    void CreateToolBars();
    void CreatePanes();
    void DefaultLayout();
    bool RestoreLayout();
    void RestorePlacement();
    void TogglePane(wxWindow *window);
    bool IsPaneShown(wxWindow *window);
    void DockingCommand(int id);
    // Docks a floating pane on a side it may dock on (0: where it was docked, when it still may).
    void DockPane(wxAuiPaneInfo &pane, int side);
    void RefreshNotation();
    void RefreshMoveList();
    // Whether the clipboard holds text, kept for the Paste command's state.
    void AskClipboard();

    void OnClose(wxCloseEvent &event);
    void OnMoveOrSize(wxEvent &event);
    void OnCommand(wxCommandEvent &event);
    void OnUpdateCommand(wxUpdateUIEvent &event);
    void OnRecentFile(wxCommandEvent &event);
    void OnDropFiles(wxDropFilesEvent &event);

    CKesDoc *doc;
    kes::IProfile &profile;
    wxFileHistory *fileHistory;
    CKesDockManager aui;
    CKesView *view = nullptr;
    CClockBar *clockBar = nullptr;
    CReportBar *reportBar = nullptr;
    CThinkingBar *thinkingBar = nullptr;
    CScoreChartBar *scoreBar = nullptr;
    CPaneBar *contextPane = nullptr;
    wxAuiToolBar *standardBar = nullptr;
    wxAuiToolBar *moveControlBar = nullptr;
    wxAuiToolBar *editBar = nullptr;
    COpeningBookDlg *bookDialog = nullptr;
    wxRect normalRect;
    bool maximisedOnShow = false;
    bool clipboardHasText = false;
    std::unique_ptr<wxHtmlHelpController> help;
    std::unique_ptr<CFrameTools> tools;
    std::unique_ptr<CContextHelp> contextHelp;
};
