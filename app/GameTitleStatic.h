#pragma once

#include <wx/window.h>

// The title strip over the move list: the players with the result, and the event (or the place and date).
class CGameTitleStatic : public wxWindow {
public:
    CGameTitleStatic(wxWindow *parent, int id);
    ~CGameTitleStatic() override;
    void Render(wxDC &dc);
    // The height both lines need in their fonts, at least 40.
    int NeededHeight() const;

private:
    void OnPaint(wxPaintEvent &event);
};

extern CGameTitleStatic *g_pTitleStatic;
