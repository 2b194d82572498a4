#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>

class CSettings;

// The look of Kes's docking areas: with "BgBm" the dock background, the borders, captions and grippers are
// tiled with the board texture; without it the standard look.
class CKesDockArt : public wxAuiDefaultDockArt {
public:
    explicit CKesDockArt(const CSettings &drawnSettings) : settings(drawnSettings) {}
    void DrawBackground(wxDC &dc, wxWindow *window, int orientation, const wxRect &rect) override;
    void DrawSash(wxDC &dc, wxWindow *window, int orientation, const wxRect &rect) override;
    void DrawCaption(wxDC &dc, wxWindow *window, const wxString &text, const wxRect &rect,
                     wxAuiPaneInfo &pane) override;
    void DrawGripper(wxDC &dc, wxWindow *window, const wxRect &rect, wxAuiPaneInfo &pane) override;
    void DrawBorder(wxDC &dc, wxWindow *window, const wxRect &rect, wxAuiPaneInfo &pane) override;

private:
    bool Textured() const;
    void Tile(wxDC &dc, const wxRect &rect) const;

    const CSettings &settings;
};
