#pragma once

#include "database/PreviewPosition.h"
#include "draw/BoardDrawer.h"

#include <wx/panel.h>

#include <memory>

class CGameDatabase;
class wxButton;
class wxCheckBox;
class wxDC;

// The preview board of the database window: the position of the game chosen in a game list, with buttons
// to step through it ("|<", "<", ">", ">|") and check boxes "Preview", "Flip" and "Rotate". It draws with a
// board drawer of its own; the position is the host's (Kes replays on a CPreviewPosition).
class CPreviewWnd : public wxPanel {
public:
    // The commands of its controls.
    enum Command : int {
        CMD_PREVIEW = 1,
        CMD_FIRST = 2,
        CMD_BACK = 3,
        CMD_FORWARD = 4,
        CMD_LAST = 5,
        CMD_FLIP = 6,
        CMD_ROTATE = 7,
    };

    CPreviewWnd(wxWindow *parent, std::unique_ptr<IReplayPosition> position);

    // The look of the board, redrawn with it.
    void SetBoardLook(const BoardLook &look);

    // Loads entry gameIndex of the database and shows its last position; false when it cannot be read (the
    // board then shows why).
    bool LoadGame(CGameDatabase &database, int gameIndex);
    // No game selected: the index is forgotten, the board stays.
    void ForgetGame();
    // The game shown is no more to be trusted (the database changed under it): the index is forgotten and the
    // board shows no pieces, only `why`, until a game is loaded.
    void ShowNoGame(const wxString &why);
    // What the board says instead of a game; empty while it shows one.
    const wxString &Notice() const { return notice; }
    int GameIndex() const { return position->GameIndex(); }
    IReplayPosition &Position() { return *position; }

    // Runs a command as its control would.
    void RunCommand(int command);
    bool IsFlipped() const { return drawer.mirrored != 0; }
    bool IsRotated() const { return drawer.rotated != 0; }

    // Shared by every preview of the program: while off, no preview draws a position.
    static bool IsPreviewShown() { return previewShown; }

    // Draws what the board area shows into a device context of the given size (the paint handler's work).
    void DrawBoardArea(wxDC &dc, const wxRect &area);

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnCommand(wxCommandEvent &event);
    wxRect BoardArea() const;
    void UpdateButtons();
    void FitPieceImages(const wxRect &area);

    std::unique_ptr<IReplayPosition> position;
    wxString notice;
    CBoardDrawer drawer;
    bool drawerReady = false;
    int pieceSize = 0;
    wxCheckBox *previewBox = nullptr;
    wxCheckBox *flipBox = nullptr;
    wxCheckBox *rotateBox = nullptr;
    wxButton *firstButton = nullptr;
    wxButton *backButton = nullptr;
    wxButton *forwardButton = nullptr;
    wxButton *lastButton = nullptr;
    wxWindow *controls = nullptr;

    static bool previewShown;
};
