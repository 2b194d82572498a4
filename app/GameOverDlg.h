#pragma once

#include "app/model/GameOverText.h"
#include "draw/BoardLook.h"

#include <wx/bmpbndl.h>
#include <wx/dialog.h>

// "Game Over": the result text (20 pt with a black shadow) and the winner's icon; a draw shows both icons.
class CGameOverDlg : public wxDialog {
public:
    // The icons are drawn in the colours of `board`.
    CGameOverDlg(wxWindow *parent, int code, const BoardLook &board);

    const GameOverLook &Look() const { return look; }

private:
    GameOverLook look;
};

// The icon of a game-over result: 170 the red king, 171 the black king, 30 x 30 at the normal display scale.
wxBitmapBundle GameOverIcon(int icon, const BoardLook &board);
