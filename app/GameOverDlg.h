#pragma once

#include "app/model/GameOverText.h"
#include "draw/BoardLook.h"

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

// The icon of a game-over result: 170 the red king, 171 the black king, 32 x 32.
wxBitmap GameOverIcon(int icon, const BoardLook &board);
