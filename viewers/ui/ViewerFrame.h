#pragma once

#include "viewers/ui/ViewerAboutDlg.h"

#include <wx/frame.h>
#include <wx/icon.h>

#include <functional>
#include <vector>

class wxToolBar;

namespace viewers {

// A toolbar button of a viewer: a command id, its short text and its picture (an art id or a drawn letter).
struct ToolButton {
    int id = 0;     // 0: a separator
    wxString label; // short text, also the tool tip
    wxString art;   // a wxArtProvider id, empty for a drawn picture
    wxString glyph; // the letters of a drawn picture
    bool check = false;
};

// The viewers' main frame: a flat toolbar, a status bar, the Toolbar and Status Bar toggles of the View menu and
// the About box. The program adds its menu, toolbar buttons and view.
class CMainFrame : public wxFrame {
public:
    CMainFrame(const wxString &title, const ViewerAboutTexts &about, const wxSize &size);

    void MakeToolBar(const std::vector<ToolButton> &buttons);
    // Appends "&Toolbar" and "&Status Bar" to a View menu.
    static void AppendBarToggles(wxMenu *view);
    void ShowAbout();
    const ViewerAboutTexts &AboutTexts() const { return about; }

    // The last About box, for tests; the box is modal.
    static std::function<void(wxDialog &)> aboutHook;

private:
    void OnToggleBar(wxCommandEvent &event);
    void OnUpdateBar(wxUpdateUIEvent &event);

    ViewerAboutTexts about;
};

// The viewers' board drawer (the one global drawer) in its fixed size: cells of 32 x 33 pixels from (16, 60),
// pieces from bitmap 172.
void InitViewerDrawer();
// A program icon: a piece of the viewers' set (image index 0-13) on the program's own colour.
wxIcon ProgramIcon(int pieceImage, const wxColour &back);

} // namespace viewers

namespace viewers {
// A message box; tests answer it through the hook.
extern std::function<int(const wxString &text, const wxString &caption, long style)> g_messageBoxHook;
int MessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent);
} // namespace viewers
