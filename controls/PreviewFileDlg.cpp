/*
 * Adds a preview to the open-file dialog. The dialog's extra-control creator builds a panel
 * holding a check box and a CPreviewBoard. In UI-update events the panel polls the dialog's
 * current selection and loads it into the board while the shared previewOn flag is set.
 * LoadPreview reads only a prefix of the file, parses it as a game, and keeps either the board
 * with a caption of the players and result, or the reason for failure. Paint draws whichever of
 * these is present, or a crossed box when neither is.
 */
#include "controls/PreviewFileDlg.h"

#include "controls/TextStatic.h"
#include "game/GameFile.h"
#include "platform/FileIo.h"
#include "platform/wx/BlitPaintDC.h"
#include "platform/wx/Text.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int CAPTION_SPACE = 42;
constexpr int CAPTION_HEIGHT = 38;

// The extra control of the open dialog: the check box and the preview board, following the selection.
class CPreviewPanel : public wxPanel {
public:
    explicit CPreviewPanel(wxWindow *parent) : wxPanel(parent, wxID_ANY) {
        // The cast gives null when the top-level parent is not a wxFileDialog, and SelectedFile is
        // then empty. The board look is taken only when that dialog is a CPreviewFileDlg.
        dialog = dynamic_cast<wxFileDialog *>(wxGetTopLevelParent(parent));
        check = new wxCheckBox(this, 1050, "&Preview");
        check->SetValue(CPreviewFileDlg::previewOn);
        preview = new CPreviewBoard(this, 1002, wxSize(200, 260));
        if (const auto *owner = dynamic_cast<const CPreviewFileDlg *>(dialog))
            preview->SetBoardLook(owner->PreviewLook());
        auto *sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(check, 0, wxALIGN_TOP | wxALL, 4);
        sizer->Add(preview, 0, wxALL, 4);
        SetSizerAndFit(sizer);
        check->Bind(wxEVT_CHECKBOX, &CPreviewPanel::OnCheck, this);
        Bind(wxEVT_UPDATE_UI, &CPreviewPanel::OnUpdate, this);
    }

private:
    wxString SelectedFile() const { return dialog ? dialog->GetCurrentlySelectedFilename() : wxString(); }

    void OnCheck(wxCommandEvent &) {
        // previewOn is static, so the choice carries over to the next dialog opened. Setting shown
        // here stops OnUpdate from loading the same file again.
        CPreviewFileDlg::previewOn = !CPreviewFileDlg::previewOn;
        check->SetValue(CPreviewFileDlg::previewOn);
        shown = SelectedFile();
        if (CPreviewFileDlg::previewOn)
            preview->LoadPreview(shown);
        else
            preview->ClearPreview();
    }

    // The selection is followed in idle time: the dialog tells its extra control nothing else.
    void OnUpdate(wxUpdateUIEvent &) {
        const wxString selected = SelectedFile();
        if (selected == shown) return;
        shown = selected;
        if (!CPreviewFileDlg::previewOn) return;
        if (selected.empty())
            preview->ClearPreview();
        else
            preview->LoadPreview(selected);
    }

    wxFileDialog *dialog = nullptr;
    wxCheckBox *check;
    CPreviewBoard *preview;
    wxString shown;
};

// The reader's rule: a file with 30 or more control bytes is an ".hlv" file.
bool IsHlvBytes(const std::vector<uint8_t> &bytes) {
    // Counts control bytes other than carriage return, line feed and tab.
    return std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) {
               return b < 32 && b != '\r' && b != '\n' && b != '\t';
           }) >= 30;
}

wxWindow *CreatePreviewPanel(wxWindow *parent) {
    return new CPreviewPanel(parent);
}

} // namespace

bool CPreviewFileDlg::previewOn = false;

std::string PreviewCaption(const CGameHeader &header) {
    auto name = [&header](int side) {
        // An engine side shows the engine's name, and a human with an empty name shows "NoName".
        if (header.kind[side] == PLAYER_ENGINE) return std::string(GetEngineName());
        return header.name[side].empty() ? std::string("NoName") : header.name[side];
    };
    const std::string mark = header.GetResultMark();
    // Without a result mark the first line ends in " vs ". The caption is two lines, Red's name
    // first, then Black's.
    return name(SideIndex(SIDE_RED)) + " " + (mark.empty() ? " vs " : mark) + "\n" + name(SideIndex(SIDE_BLACK));
}

CPreviewBoard::CPreviewBoard(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CPreviewBoard::OnPaint, this);
}

bool CPreviewBoard::LoadPreview(const wxString &path) {
    std::vector<uint8_t> bytes;
    std::string why;
    CGameFile file;
    // A move cut at the 4,096th byte counts as an error of the reader; the preview shows the moves before it.
    bool read = !path.empty() && kes::ReadFilePrefix(path.utf8_string(), GAME_FILE_PREVIEW_BYTES, bytes, why);
    if (read) {
        const GameFileResult result = file.LoadBytes(bytes, 0, true);
        read = result.ok;
        why = result.error;
        // What Open refuses shows no board.
        if (read && !HoldsLoadableGame(file)) {
            read = false;
            why = MSG_NO_GAME_IN_TEXT;
        }
    }
    if (!read) {
        ClearPreview();
        error = why;
        return false;
    }
    error.clear();
    board = file.board;
    // An ".hlv" game comes back at its start position; the preview shows it after its moves, as a text game.
    if (file.formattedFlag && IsHlvBytes(bytes)) {
        for (int i = 0; i < file.moveCount; ++i) {
            const MoveCode move = file.moves[static_cast<std::size_t>(i)] & MOVE_MASK;
            const int from = MoveFrom(move);
            const int to = MoveTo(move);
            if (from >= BOARD_SIZE || to >= BOARD_SIZE || (*board)[from] == EMPTY) break;
            (*board)[to] = (*board)[from];
            (*board)[from] = EMPTY;
        }
    }
    caption = PreviewCaption(file.header);
    Refresh();
    return true;
}

void CPreviewBoard::ClearPreview() {
    board.reset();
    caption.clear();
    error.clear();
    Refresh();
}

void CPreviewBoard::Paint(wxDC &dc, const wxSize &size) {
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // There are three cases: an error with no board shows the wrapped reason, no board and no
    // error shows a crossed box, and a board shows the small board with its caption.
    if (!board && !error.empty()) {
        // Why the file cannot be opened, in place of a board.
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        int y = 6;
        for (const wxString &line : WrapTextLines(dc, kes::ToWx(error), size.x - 12)) {
            dc.DrawText(line, 6, y);
            y += dc.GetCharHeight();
        }
        return;
    }
    if (!board) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.DrawLine(0, 0, size.x, size.y);
        dc.DrawLine(0, size.y - 1, size.x, -1);
        return;
    }
    // The drawer is set up only at the first paint that has a board to draw.
    if (!drawerReady) {
        drawer.InitSmallBoard();
        drawerReady = true;
    }
    // The board area leaves CAPTION_SPACE at the bottom. The caption takes the last CAPTION_HEIGHT
    // pixels above a 3-pixel margin.
    const wxRect area(2, 2, size.x - 4, size.y - 4 - CAPTION_SPACE);
    drawer.DrawSmallBoard(dc, area, board->data(), NO_MOVE);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxRect text(3, size.y - CAPTION_HEIGHT - 3, size.x - 6, CAPTION_HEIGHT);
    dc.DrawLabel(kes::ToWx(caption), text, wxALIGN_LEFT | wxALIGN_TOP);
}

wxRect CPreviewBoard::SquareRect(int square) const {
    return drawer.CellRect(drawer.TransformSquare(square));
}

void CPreviewBoard::OnPaint(wxPaintEvent &) {
    kes::BlitPaintDC dc(this);
    Paint(dc, GetClientSize());
}

CPreviewFileDlg::CPreviewFileDlg(wxWindow *parent, const wxString &title, const wxString &wildcard,
                                 const BoardLook &look)
    : wxFileDialog(parent, title, wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST),
      look(look) {
    // The dialog calls CreatePreviewPanel to build the panel when it creates its extra control.
    SetExtraControlCreator(&CreatePreviewPanel);
}
