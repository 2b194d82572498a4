#pragma once

#include <wx/window.h>

class CGame;

// The title strip over the move list: the players of `game` with the result, and the event (or the place and
// date).
class CGameTitleStatic : public wxWindow {
public:
    CGameTitleStatic(wxWindow *parent, int id, const CGame &game);
    ~CGameTitleStatic() override;
    void Render(wxDC &dc);
    // The height both lines need in their fonts, at least 40.
    int NeededHeight() const;

private:
    void OnPaint(wxPaintEvent &event);

    const CGame &game;
};

extern CGameTitleStatic *g_pTitleStatic;
