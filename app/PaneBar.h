#pragma once

#include <wx/panel.h>

#include <functional>
#include <utility>

class CSettings;

// Docking sides of a pane, as the docking commands count them.
constexpr int DOCK_SIDE_TOP = 0x2000;
constexpr int DOCK_SIDE_LEFT = 0x1000;
constexpr int DOCK_SIDE_RIGHT = 0x4000;
constexpr int DOCK_SIDE_BOTTOM = 0x8000;
constexpr int DOCK_SIDE_ANY = 0xF000;

// The base of Kes's docking panes: a click gives the focus to the pane's main child, the context menu offers
// the docking commands (to the main window), and with "BgBm" a textured pane shows the texture behind its
// children.
class CPaneBar : public wxPanel {
public:
    // `settings`: the document's, read at each paint.
    CPaneBar(wxWindow *parent, int id, const wxString &title, const CSettings &settings);

    const wxString &Title() const { return title; }
    const CSettings &Settings() const { return paneSettings; }
    void SetMainChild(wxWindow *child) { mainChild = child; }
    wxWindow *MainChild() const { return mainChild; }
    void SetTextured(bool on) { textured = on; }
    bool IsTextured() const { return textured; }
    // The window that gets the pane's commands (the main window, also while the pane floats).
    wxWindow *CommandTarget() const { return commandTarget; }
    // Stores the size as the pane's floating size, or its docked size on its side, and lays the frame out.
    void SetPaneSize(const wxSize &size);
    // Shows the docking menu at a client point; (-1, -1) from the keyboard opens 5 pixels inside.
    void ShowDockingMenu(const wxPoint &screenPoint);
    // The client point at which the menu of a screen point opens.
    wxPoint DockingMenuPoint(const wxPoint &screenPoint) const;
    // Sends a command to the main window.
    void SendCommand(int id);
    // A floating pane docks again where it was (a double click on it or on its caption).
    void DockAgain();

    // Told, before the docking commands reach the main window, that they act on this pane: as the pane's docking
    // menu opens and as it docks again (the main window hands it).
    void SetDockingMenuListener(std::function<void(CPaneBar *pane)> listener) {
        dockingMenuListener = std::move(listener);
    }

    // Also bound to the pane's children: a click focuses the main child, the context menu docks.
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftDClick(wxMouseEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);

protected:
    void OnPaint(wxPaintEvent &event);
    void OnSizeRepaint(wxSizeEvent &event);

    wxString title;
    wxWindow *mainChild = nullptr;
    wxWindow *commandTarget = nullptr;
    bool textured = false;
    const CSettings &paneSettings;
    std::function<void(CPaneBar *pane)> dockingMenuListener;
};
