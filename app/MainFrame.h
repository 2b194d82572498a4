#pragma once

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

namespace kes {
class IProfile;
}
class CClockBar;
class CKesDoc;
class CKesView;
class wxFileHistory;

// Where the frame goes: the saved normal rectangle and show state of section "Frame", or maximised.
struct FramePlacement {
    bool maximised = true;
    wxRect rect;
};
// The placement from the saved values (-1 for a missing one), given the displays' work areas. A rectangle that
// meets no display falls back to the maximised default.
FramePlacement ComputeFramePlacement(int status, int top, int left, int bottom, int right, const wxRect &workArea,
                                     bool (*onSomeDisplay)(const wxRect &rect));

// The main window of Kes: menus, the standard toolbar, the status line, the board view and the clock pane. It
// keeps its placement in the profile's section "Frame" and routes the commands to the document.
class CMainFrame : public wxFrame {
public:
    CMainFrame(CKesDoc *doc, kes::IProfile &profile, wxFileHistory *history);
    ~CMainFrame() override;

    CKesView *GetView() const { return view; }
    CClockBar *GetClockBar() const { return clockBar; }
    CKesDoc *GetDocument() const { return doc; }
    // The placement as saved at close ("Status", "Top", "Left", "Bottom", "Right" of section "Frame").
    void SavePlacement();
    void UpdateTitle();
    // Runs a command as its menu item would.
    bool RunCommand(int id);
    // The enabled and ticked state of a command, as the menu shows it.
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id);

private:
    void CreateMenus();
    void CreateToolBarButtons();
    void RestorePlacement();

    void OnClose(wxCloseEvent &event);
    void OnMoveOrSize(wxEvent &event);
    void OnCommand(wxCommandEvent &event);
    void OnUpdateCommand(wxUpdateUIEvent &event);
    void OnRecentFile(wxCommandEvent &event);
    void OnDropFiles(wxDropFilesEvent &event);

    CKesDoc *doc;
    kes::IProfile &profile;
    wxFileHistory *fileHistory;
    wxAuiManager aui;
    CKesView *view = nullptr;
    CClockBar *clockBar = nullptr;
    wxRect normalRect;
};
