/*
 * Shows the position of a chosen game, which is held by a replay object owned here and drawn by a
 * board drawer of its own, in the client area above a bottom panel of step buttons and check
 * boxes. Button and check box events all go through RunCommand, which changes the position or the
 * drawer's flags, then updates the buttons and repaints. Painting computes the board area, picks a
 * cross, an empty board with a message, or the pieces, and rebuilds the piece images only when the
 * cell size changes. The "Preview" flag is static and shared, so every live window is kept in a
 * list and repainted when it changes.
 */
#include "database/ui/PreviewWnd.h"

#include "controls/TextStatic.h"
#include "platform/wx/BlitPaintDC.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <iterator>
#include <vector>

// Starts on; every new window's "Preview" box is set from it.
bool CPreviewWnd::previewShown = true;

namespace {

// Every preview window, so that the shared "Preview" flag repaints them all.
std::vector<CPreviewWnd *> &PreviewWindows() {
    // Created on first use; the constructor adds each window and its destroy handler removes it.
    static std::vector<CPreviewWnd *> windows;
    return windows;
}

// The piece images of bitmap 286 are this wide; larger cells get them scaled.
constexpr int SMALL_PIECE_SIZE = 17;

// A white box with a black outline and both diagonals, drawn in place of the board when previews
// are off.
void DrawCrossedBox(wxDC &dc, const wxRect &rect) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    dc.DrawLine(rect.GetTopLeft(), rect.GetBottomRight());
    dc.DrawLine(rect.GetBottomLeft(), rect.GetTopRight());
}

} // namespace

CPreviewWnd::CPreviewWnd(wxWindow *parent, std::unique_ptr<IReplayPosition> replay)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      position(std::move(replay)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    PreviewWindows().push_back(this);
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent &event) {
        // Only the panel's own destruction takes it off the list; a destroy event for another
        // window leaves the list alone.
        if (event.GetEventObject() == this) std::erase(PreviewWindows(), this);
        event.Skip();
    });

    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    controls = new wxPanel(this);
    auto makeButton = [&](int id, const char *label, const char *tip) {
        auto *button = new wxButton(controls, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetFont(font);
        button->SetToolTip(tip);
        return button;
    };
    auto makeBox = [&](int id, const char *label) {
        auto *box = new wxCheckBox(controls, id, label);
        box->SetFont(font);
        return box;
    };
    previewBox = makeBox(CMD_PREVIEW, "Preview");
    previewBox->SetValue(previewShown);
    firstButton = makeButton(CMD_FIRST, "|<", "First position");
    backButton = makeButton(CMD_BACK, "<", "One ply back");
    forwardButton = makeButton(CMD_FORWARD, ">", "One ply forward");
    lastButton = makeButton(CMD_LAST, ">|", "Last position");
    flipBox = makeBox(CMD_FLIP, "Flip");
    rotateBox = makeBox(CMD_ROTATE, "Rotate");

    auto *top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(previewBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    for (wxButton *button : {firstButton, backButton, forwardButton, lastButton})
        top->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    auto *bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(flipBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    bottom->Add(rotateBox, 0, wxALIGN_CENTER_VERTICAL);
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxLEFT | wxRIGHT | wxTOP, 4);
    column->Add(bottom, 0, wxALL, 4);
    controls->SetSizer(column);

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer(1);
    sizer->Add(controls, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
    // Room for a board of cells that hold the small piece images.
    const wxSize controlsSize = controls->GetBestSize();
    // Nine columns and ten rows of 22-pixel cells plus a 12-pixel margin: at least 210 wide, and
    // 232 taller than the controls.
    SetMinSize(wxSize(std::max(controlsSize.x, 9 * 22 + 12), controlsSize.y + 10 * 22 + 12));

    Bind(wxEVT_PAINT, &CPreviewWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CPreviewWnd::OnSize, this);
    // Bound on the controls panel, where its buttons' events arrive; their ids are Command values,
    // so OnCommand passes the id straight on.
    controls->Bind(wxEVT_BUTTON, &CPreviewWnd::OnCommand, this);
    controls->Bind(wxEVT_CHECKBOX, &CPreviewWnd::OnCommand, this);
    UpdateButtons();
}

bool CPreviewWnd::LoadGame(CGameDatabase &database, int gameIndex) {
    // Cleared before loading so that UpdateButtons judges by the new position, not by an old
    // notice.
    notice.clear();
    const bool loaded = position->LoadGame(database, gameIndex) != 0;
    UpdateButtons();
    Refresh(false);
    return loaded;
}

void CPreviewWnd::ForgetGame() {
    // Neither the buttons nor the board are updated here.
    position->ForgetGame();
}

void CPreviewWnd::ShowNoGame(const wxString &why) {
    position->ForgetGame();
    notice = why;
    UpdateButtons();
    Refresh(false);
}

void CPreviewWnd::RunCommand(int command) {
    // The check box's own click has already toggled it; each case sets the box from the flag it
    // toggles. An unknown id returns before the update and repaint.
    switch (command) {
    case CMD_PREVIEW:
        previewShown = !previewShown;
        previewBox->SetValue(previewShown);
        for (CPreviewWnd *window : PreviewWindows())
            window->Refresh(false);
        break;
    case CMD_FIRST:
        position->ToStart();
        break;
    case CMD_BACK:
        position->TakeBackPly();
        break;
    case CMD_FORWARD:
        position->ReplayNextPly();
        break;
    case CMD_LAST:
        position->ToEnd();
        break;
    case CMD_FLIP:
        // Switches the flag between 0 and 1.
        drawer.mirrored ^= 1;
        flipBox->SetValue(drawer.mirrored != 0);
        break;
    case CMD_ROTATE:
        drawer.rotated ^= 1;
        rotateBox->SetValue(drawer.rotated != 0);
        break;
    default:
        return;
    }
    UpdateButtons();
    Refresh(false);
}

void CPreviewWnd::OnCommand(wxCommandEvent &event) {
    RunCommand(event.GetId());
}

void CPreviewWnd::UpdateButtons() {
    // While a notice shows, all four step buttons are off.
    const bool back = notice.empty() && !position->AtStart();
    const bool forward = notice.empty() && !position->AtEnd();
    firstButton->Enable(back);
    backButton->Enable(back);
    forwardButton->Enable(forward);
    lastButton->Enable(forward);
}

wxRect CPreviewWnd::BoardArea() const {
    const wxSize client = GetClientSize();
    const int controlsHeight = controls->GetSize().y;
    // The controls sit at the bottom below a stretch spacer; the board gets the height above them,
    // never negative.
    return wxRect(0, 0, client.x, std::max(client.y - controlsHeight, 0));
}

void CPreviewWnd::OnSize(wxSizeEvent &event) {
    Layout();
    Refresh(false);
    event.Skip();
}

void CPreviewWnd::FitPieceImages(const wxRect &area) {
    // The largest cell that fits nine by ten; images are three pixels smaller but never under 17.
    // For example, 270 by 300 gives cell 30 and size 27, while 150 by 200 gives cell 16 and size
    // 17.
    const int cell = std::min(area.width / 9, area.height / 10);
    const int size = cell - 3 > SMALL_PIECE_SIZE ? cell - 3 : SMALL_PIECE_SIZE;
    // InitSmallBoard runs on the first draw and again only when the size changes.
    if (drawerReady && size == pieceSize) return;
    drawer.InitSmallBoard(size);
    pieceSize = size;
    drawerReady = true;
}

void CPreviewWnd::DrawBoardArea(wxDC &dc, const wxRect &whole) {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const bool show = previewBox->GetValue() && previewShown;
    // This window's own box unchecked: the cross fills nearly the whole area. Box checked but the
    // shared flag off: the cross fills the deflated area instead.
    if (!previewBox->GetValue()) {
        DrawCrossedBox(dc, wxRect(whole.x + 3, whole.y + 3, whole.width - 7, whole.height - 11));
        return;
    }
    wxRect area = whole;
    area.Deflate(6);
    // Too small for one pixel per cell: only the background is drawn.
    if (area.width < 9 || area.height < 10) return;
    if (!show) {
        DrawCrossedBox(dc, area);
        return;
    }
    // A square board area of whole cells, centred.
    const int cell = std::min(area.width / 9, area.height / 10);
    // For example, an area of 200 by 230 gives cell 22 and a board of 198 by 220, offset 1 across
    // and 5 down.
    const wxRect board(area.x + (area.width - 9 * cell) / 2, area.y + (area.height - 10 * cell) / 2, 9 * cell,
                       10 * cell);
    FitPieceImages(board);
    PieceCode none[BOARD_SIZE];
    std::fill(std::begin(none), std::end(none), PieceCode(EMPTY));
    // With a notice, every cell is empty, so no pieces are drawn.
    const PieceCode *cells = notice.empty() ? position->Cells() : none;
    drawer.DrawSmallBoard(dc, board, cells, NO_MOVE);
    // The notice comes first; otherwise the position's load error, which may come with some pieces
    // read.
    const wxString error = notice.empty() ? kes::ToWx(position->LoadError()) : notice;
    if (!error.empty()) {
        // A game that cannot be read: its board stays empty and says why; one read in part says so below its
        // pieces.
        const bool empty = std::all_of(cells, cells + BOARD_SIZE, [](PieceCode cell) { return cell == EMPTY; });
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        wxRect box = board;
        // Narrowed by a tenth of the board's width on each side.
        box.Deflate(board.width / 10, 0);
        const wxString wrapped = wxJoin(WrapTextLines(dc, error, box.width - 8), '\n', '\0');
        const int lines = static_cast<int>(wxSplit(wrapped, '\n').size());
        // As high as its lines, within the board.
        box.height = std::min(lines * dc.GetCharHeight() + 8, board.height - 4);
        // On an empty board the box is centred; otherwise it sits just above the board's bottom
        // edge, under the pieces.
        box.y = empty ? board.y + (board.height - box.height) / 2 : board.GetBottom() - box.height - 2;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(box);
        dc.SetTextForeground(*wxBLACK);
        // Keeps wrapped text that is too tall inside the box.
        wxDCClipper clip(dc, box);
        dc.DrawLabel(wrapped, box.Deflate(4), wxALIGN_CENTER);
    }
}

void CPreviewWnd::SetBoardLook(const BoardLook &look) {
    // An unchanged look neither resets the drawer nor repaints.
    if (look == drawer.Look()) return;
    drawer.SetLook(look);
    Refresh(false);
}

void CPreviewWnd::OnPaint(wxPaintEvent &) {
    kes::BlitPaintDC dc(this);
    const wxRect area = BoardArea();
    // The whole client area is cleared; the controls are a child panel and paint themselves.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    DrawBoardArea(dc, area);
}
