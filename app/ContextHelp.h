#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kes {
class MenuHelpKey;
}
class wxFrame;
class wxHtmlHelpController;
class wxString;
class wxWindow;

// Reads every entry of the help book (a zip archive: its contents, index and pages) before the help viewer does:
// false, with the reason in `error`, when the archive cannot be read or an entry nests its elements deeper than
// MAX_HELP_NESTING (HelpNestingDepth, on its bytes and on its text as the viewer decodes it).
bool CheckHelpBook(const wxString &path, wxString &error);
bool CheckHelpBookBytes(const std::vector<uint8_t> &bytes, wxString &error);
// Reads the help book at `path` once, checks it and adds that copy, kept in memory, to the controller: the viewer
// shows what was checked, whatever becomes of the file afterwards. False, with the reason, as CheckHelpBook.
bool AddCheckedHelpBook(wxHtmlHelpController &controller, const wxString &path, wxString &error);

// The help context of a window: that of the first window, from `window` up through its parents, that has one
// (a dialog or a page of a sheet by its resource id, the program's main window `mainWindow` by its own); 0 when
// none has.
int HelpContextOfWindow(wxWindow *window, const wxWindow *mainWindow = nullptr);
// The help context of one of Kes's menu commands, by its wx id.
int HelpContextOfCommand(int id);

// F1 in Kes: in the main window or in a dialog it asks for that window's help, on a highlighted menu item for
// the item's command, and the help command (the database window's Help button) for the window in front.
// Pushed on the main frame's handlers and, for the keys of dialogs, an event filter for the whole program.
class CContextHelp : public wxEvtHandler, public wxEventFilter {
public:
    // Shows the help of a context over its owner (a modal dialog gets modal help).
    using ShowHelp = std::function<bool(int context, wxWindow *owner)>;

    CContextHelp(wxFrame &frame, ShowHelp showHelp);
    ~CContextHelp() override;

    int FilterEvent(wxEvent &event) override;
    // The context a help request made now would ask for.
    int CurrentContext() const;

private:
    void OnHelpCommand(wxCommandEvent &event);
    void OnMenuHighlight(wxMenuEvent &event);
    void OnMenuClose(wxMenuEvent &event);
    void Help(int context, wxWindow *owner);
    // F1 on an open menu of the menu bar (the toolkit's menus take the keys while open).
    void WatchMenuKeys();
    static int OnMenuKey(void *menu, void *event, void *self);
    // F1 on the highlighted item of an open menu: its command's help, once the menus have closed.
    bool HelpOnHighlightedCommand();

    wxFrame &frame;
    ShowHelp showHelp;
    // The menu item under the cursor while a menu is open, 0 otherwise.
    int highlightedCommand = 0;
    bool helping = false;
    // Windows: the message filter that sees the menus' keys.
    std::unique_ptr<kes::MenuHelpKey> menuKeys;
};
