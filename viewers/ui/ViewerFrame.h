#pragma once

#include "platform/wx/CommandTable.h"
#include "viewers/ViewerDocument.h"
#include "viewers/ui/ViewerAboutDlg.h"

#include <wx/frame.h>
#include <wx/icon.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class wxPrintout;
class wxToolBar;

namespace viewers {

class CViewerView;

// A toolbar button of a viewer: a command id, its short text, its prompt and its picture (an art id or a drawn
// letter).
struct ToolButton {
    int id = 0;      // 0: a separator
    wxString label;  // short text, also the tool tip
    wxString prompt; // shown in the status bar while the mouse is over the button
    wxString art;    // a wxArtProvider id, empty for a drawn picture
    wxString glyph;  // the letters of a drawn picture
    bool check = false;
};

// The status bar prompts of the standard commands.
inline constexpr const char *UNDO_PROMPT = "Undo the last action";
inline constexpr const char *REDO_PROMPT = "Redo the previously undone action";
inline constexpr const char *COPY_PROMPT = "Copy the selection and put it on the Clipboard";
inline constexpr const char *EXIT_PROMPT = "Quit the application";
inline constexpr const char *ABOUT_PROMPT = "Display program information, version number and copyright";

// The viewers' main frame: a flat toolbar, a status bar with the message field and the CAP, NUM and SCRL
// indicators, the menus and toolbar buttons both viewers have, the keys of the shared commands, the Toolbar and Status
// Bar toggles of the View menu, the About box, the printout of the view and the commands both viewers give their
// documents (Commands). The program adds its menu items, toolbar buttons, view and commands of its own
// (BindCommands). A button's or menu item's prompt shows in the message field while it is
// pointed at; "Ready" comes back after.
class CViewerFrame : public wxFrame {
public:
    // `program`: the program's name, in the title ("Untitled - <program>") and the printout's.
    CViewerFrame(const wxString &program, const ViewerAboutTexts &about);

    // The menu bar: File (the program's items, then Exit), Edit (Undo and Redo, then the program's items), View (the
    // Toolbar and Status Bar toggles, then the program's items) and Help (About). The menus given may be empty.
    void MakeMenuBar(wxMenu *file, wxMenu *edit, wxMenu *view);
    // The toolbar: the program's buttons `before` the steps through the moves (first, back, on, last), those
    // `after` them, and About last, the groups apart.
    void MakeToolBar(const std::vector<ToolButton> &before, const std::vector<ToolButton> &after);
    void ShowAbout();
    const ViewerAboutTexts &AboutTexts() const { return about; }
    // The document the shared commands act on.
    virtual IViewerDocument &Document() = 0;
    // The commands of the menus, toolbar and keys that both viewers have: New, Exit, Print, the steps through the
    // moves (not while the board is being edited) and Copy.
    static std::span<const kes::Command<CViewerFrame>> Commands();
    // The view as a printout: what it shows, on white.
    std::unique_ptr<wxPrintout> MakePrintout();

    // The status bar's fields: the message and the three key indicators.
    static constexpr int STATUS_FIELDS = 4;
    // Shows a prompt in the message field (an empty one gives "Ready" back).
    void DoGiveHelp(const wxString &text, bool show) override;
    // Shows the indicators of the keys that are locked now.
    void UpdateKeyIndicators();

protected:
    // The view that the frame prints; the program's frame makes it.
    void SetView(CViewerView *shown) { printedView = shown; }
    // Hands the menu and update events to the program's own commands (Frame::Commands) before the shared ones.
    template <class Frame> void BindCommands(Frame &frame) {
        Bind(wxEVT_MENU, [&frame](wxCommandEvent &event) { kes::RunCommand(Frame::Commands(), frame, event); });
        Bind(wxEVT_UPDATE_UI,
             [&frame](wxUpdateUIEvent &event) { kes::UpdateCommand(Frame::Commands(), frame, event); });
    }

private:
    void OnCommand(wxCommandEvent &event);
    void OnUpdate(wxUpdateUIEvent &event);
    void OnToggleBar(wxCommandEvent &event);
    void OnUpdateBar(wxUpdateUIEvent &event);
    void Print();

    wxString program;
    ViewerAboutTexts about;
    CViewerView *printedView = nullptr;
};

// A program icon: a piece of the viewers' set (image index 0-13) on the program's own colour.
wxIcon ProgramIcon(int pieceImage, const wxColour &back);

} // namespace viewers

namespace viewers {
// A message box over the program's open dialogs (kes::MessageBoxOverDialogs).
int MessageBox(const wxString &text, const wxString &caption, long style, wxWindow *parent);
} // namespace viewers
