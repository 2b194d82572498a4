#pragma once

#include "draw/BoardDrawer.h"
#include "engine/Types.h"

#include <wx/filedlg.h>
#include <wx/window.h>

#include <optional>
#include <string>

class CGameHeader;

// The caption of a previewed game: "%s %s\n%s" with red's name, the result mark and black's name (an engine
// side by the engine's name, an empty name as "NoName").
std::string PreviewCaption(const CGameHeader &header);

// A small board and the players of the game file last previewed; an empty frame with its diagonals without one.
class CPreviewBoard : public wxWindow {
public:
    CPreviewBoard(wxWindow *parent, wxWindowID id, const wxSize &size);

    // Reads the start of the file (at most 4,096 bytes, regular files only) as a game; false, and the preview
    // cleared with the reason kept, when it cannot be read or holds nothing that Open takes.
    bool LoadPreview(const wxString &path);
    void ClearPreview();
    bool HasBoard() const { return board.has_value(); }
    const std::optional<Board> &GetBoard() const { return board; }
    const std::string &Caption() const { return caption; }
    // Why the last file could not be previewed (shown in place of the board); empty when there is no reason.
    const std::string &Error() const { return error; }
    // Paints the preview into any device context of the given size (the window's own painting uses it).
    void Paint(wxDC &dc, const wxSize &size);
    // The rectangle of a square in the last painting.
    wxRect SquareRect(int square) const;
    void SetBoardLook(const BoardLook &look) { drawer.SetLook(look); }

private:
    void OnPaint(wxPaintEvent &event);

    std::optional<Board> board;
    std::string caption;
    std::string error;
    CBoardDrawer drawer;
    bool drawerReady = false;
};

// The open dialog of game files with the "&Preview" check box and the preview board of the file under the
// cursor. Whether the preview is on is kept for the run.
class CPreviewFileDlg : public wxFileDialog {
public:
    // The preview board is drawn with `look`.
    CPreviewFileDlg(wxWindow *parent, const wxString &title, const wxString &wildcard,
                    const BoardLook &look = BoardLook());

    const BoardLook &PreviewLook() const { return look; }

    static bool previewOn;

private:
    BoardLook look;
};
