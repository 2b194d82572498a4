/*
 * Draws the docking areas' background, sashes, captions, grippers and pane borders with the window
 * texture that the settings' m_nBgBm picks, and hands each part to the standard dock art when
 * Textured finds no picture. Every drawing method asks Textured first and then Tile, and both look
 * the picture up in WindowTextureCache on each call, so a changed setting takes effect the next
 * time the panes are painted.
 */
#include "app/DockArt.h"

#include "app/model/Settings.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"

#include <wx/aui/framemanager.h>

bool CKesDockArt::Textured() const {
    // False for 0, and also when the cache holds no picture for the number, so a missing picture
    // falls back to the standard look.
    return settings.m_nBgBm != 0 && WindowTextureCache().Picture(settings.m_nBgBm);
}

void CKesDockArt::Tile(wxDC &dc, const wxRect &rect) const {
    // Draws nothing when the cache has no picture.
    if (const CResPicture *picture = WindowTextureCache().Picture(settings.m_nBgBm))
        TilePicture(dc, rect, *picture);
}

void CKesDockArt::DrawBackground(wxDC &dc, wxWindow *window, int orientation, const wxRect &rect) {
    if (Textured())
        Tile(dc, rect);
    else
        wxAuiDefaultDockArt::DrawBackground(dc, window, orientation, rect);
}

void CKesDockArt::DrawSash(wxDC &dc, wxWindow *window, int orientation, const wxRect &rect) {
    if (Textured())
        Tile(dc, rect);
    else
        wxAuiDefaultDockArt::DrawSash(dc, window, orientation, rect);
}

void CKesDockArt::DrawCaption(wxDC &dc, wxWindow *window, const wxString &text, const wxRect &rect,
                              wxAuiPaneInfo &pane) {
    if (!Textured()) {
        wxAuiDefaultDockArt::DrawCaption(dc, window, text, rect, pane);
        return;
    }
    Tile(dc, rect);
    // m_captionFont is the standard art's caption font, so only the background changes.
    dc.SetFont(m_captionFont);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The clipper keeps a long caption inside its rectangle; the label starts 3 pixels in from the
    // left.
    wxDCClipper clip(dc, rect);
    dc.DrawLabel(text, wxRect(rect.x + 3, rect.y, rect.width - 3, rect.height), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CKesDockArt::DrawGripper(wxDC &dc, wxWindow *window, const wxRect &rect, wxAuiPaneInfo &pane) {
    if (!Textured()) {
        wxAuiDefaultDockArt::DrawGripper(dc, window, rect, pane);
        return;
    }
    Tile(dc, rect);
    // Two raised lines along the gripper.
    const bool top = pane.HasGripperTop();
    for (int i = 0; i < 2; ++i) {
        const int offset = 3 + i * 3;
        dc.SetPen(*wxWHITE_PEN);
        if (top)
            dc.DrawLine(rect.x + 2, rect.y + offset, rect.GetRight() - 2, rect.y + offset);
        else
            dc.DrawLine(rect.x + offset, rect.y + 2, rect.x + offset, rect.GetBottom() - 2);
        dc.SetPen(*wxGREY_PEN);
        if (top)
            dc.DrawLine(rect.x + 2, rect.y + offset + 1, rect.GetRight() - 2, rect.y + offset + 1);
        else
            dc.DrawLine(rect.x + offset + 1, rect.y + 2, rect.x + offset + 1, rect.GetBottom() - 2);
    }
}

void CKesDockArt::DrawBorder(wxDC &dc, wxWindow *window, const wxRect &rect, wxAuiPaneInfo &pane) {
    if (!Textured()) {
        wxAuiDefaultDockArt::DrawBorder(dc, window, rect, pane);
        return;
    }
    // The border ring only: the pane's own window covers the inside.
    const int width = std::max(1, GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE));
    Tile(dc, wxRect(rect.x, rect.y, rect.width, width));
    // GetBottom is y + height - 1, so for a rect at y 0 with height 50 and width 1 this strip
    // starts at y 49.
    Tile(dc, wxRect(rect.x, rect.GetBottom() + 1 - width, rect.width, width));
    Tile(dc, wxRect(rect.x, rect.y, width, rect.height));
    Tile(dc, wxRect(rect.GetRight() + 1 - width, rect.y, width, rect.height));
}
