/*
 * Base panel for docking panes. A click hands the focus to the main child, and a double click on a
 * floating pane docks it again. The context menu pops up docking check items, and their commands
 * and UI updates are forwarded to the top-level window found at construction. SetPaneSize writes a
 * size into the pane's wxAuiManager entry and lays the frame out. Painting is buffered: it tiles
 * the settings' texture when the pane is textured and the picture exists, else it fills with the
 * background colour, and every resize repaints the whole pane.
 */
#include "app/PaneBar.h"

#include "app/CommandIds.h"
#include "app/model/Settings.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"

#include <wx/aui/framemanager.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>

CPaneBar::CPaneBar(wxWindow *parent, int id, const wxString &paneTitle, const CSettings &settings)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(200, 100), wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      title(paneTitle), commandTarget(wxGetTopLevelParent(parent)), paneSettings(settings) {
    // wxAutoBufferedPaintDC in OnPaint needs this style; without it the system erase would flicker
    // under the buffered paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_LEFT_DOWN, &CPaneBar::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPaneBar::OnLeftDClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CPaneBar::OnContextMenu, this);
    Bind(wxEVT_PAINT, &CPaneBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CPaneBar::OnSizeRepaint, this);
}

void CPaneBar::SendCommand(int id) {
    // With no top-level ancestor the target is null and the command is dropped.
    if (!commandTarget) return;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    commandTarget->GetEventHandler()->ProcessEvent(command);
}

void CPaneBar::SetPaneSize(const wxSize &size) {
    // A pane not managed by an AUI manager, or not found in it, keeps its size untouched.
    wxAuiManager *manager = wxAuiManager::GetManager(this);
    if (!manager) return;
    wxAuiPaneInfo &pane = manager->GetPane(this);
    if (!pane.IsOk()) return;
    if (pane.IsFloating()) {
        pane.FloatingSize(size);
    } else {
        pane.BestSize(size);
        // Panes sharing a column share its height in proportion (the frame's first layout uses the same scale).
        const bool column = pane.dock_direction == wxAUI_DOCK_LEFT || pane.dock_direction == wxAUI_DOCK_RIGHT;
        // A left-docked 200x300 pane gets 30000, a top-docked 500x100 pane 50000, and a zero
        // extent still gives 100.
        pane.dock_proportion = std::max(1, column ? size.y : size.x) * 100;
    }
    manager->Update();
}

void CPaneBar::OnLeftDown(wxMouseEvent &event) {
    if (mainChild) mainChild->SetFocus();
    event.Skip();
}

void CPaneBar::OnLeftDClick(wxMouseEvent &event) {
    // The focus moves before any docking, and OnLeftDown's Skip lets the click go on to default
    // handling.
    OnLeftDown(event);
    wxAuiManager *manager = wxAuiManager::GetManager(this);
    if (manager && manager->GetPane(this).IsFloating()) DockAgain();
}

void CPaneBar::DockAgain() {
    // The listener runs first so the main window knows which pane the following command acts on.
    if (dockingMenuListener) dockingMenuListener(this);
    SendCommand(ID_PANE_DOCK_AGAIN);
}

wxPoint CPaneBar::DockingMenuPoint(const wxPoint &screenPoint) const {
    // wxDefaultPosition is (-1, -1), the point a keyboard-opened context menu reports.
    return screenPoint == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(screenPoint);
}

void CPaneBar::ShowDockingMenu(const wxPoint &screenPoint) {
    if (dockingMenuListener) dockingMenuListener(this);
    wxMenu menu;
    menu.AppendCheckItem(ID_PANE_FLOAT, "&Float");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PANE_DOCK_TOP, "Dock &Top");
    menu.AppendCheckItem(ID_PANE_DOCK_LEFT, "Dock &Left");
    menu.AppendCheckItem(ID_PANE_DOCK_RIGHT, "Dock &Right");
    menu.AppendCheckItem(ID_PANE_DOCK_BOTTOM, "Dock &Bottom");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PANE_DOCK_ANY, "Dock &Any");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_CAPTION_TEXT, "Caption text");
    // The commands go to the main window, also from a floating pane.
    auto forward = [this](wxCommandEvent &event) {
        if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
    };
    auto forwardUpdate = [this](wxUpdateUIEvent &event) {
        if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
    };
    menu.Bind(wxEVT_MENU, forward);
    menu.Bind(wxEVT_UPDATE_UI, forwardUpdate);
    PopupMenu(&menu, DockingMenuPoint(screenPoint));
}

void CPaneBar::OnContextMenu(wxContextMenuEvent &event) {
    ShowDockingMenu(event.GetPosition());
}

void CPaneBar::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    // A zero m_nBgBm means no texture, and a missing cached picture also falls back to the plain
    // fill.
    if (textured && paneSettings.m_nBgBm) {
        const CResPicture *picture = WindowTextureCache().Picture(paneSettings.m_nBgBm);
        if (picture) {
            TilePicture(dc, rect, *picture);
            return;
        }
    }
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void CPaneBar::OnSizeRepaint(wxSizeEvent &event) {
    // Skip keeps the panel's own size handling, so children are still laid out.
    Refresh(true);
    event.Skip();
}
