/*
 * A self-drawn panel of board-editing buttons: reset, clear, fourteen piece buttons, edit
 * navigation, side to move, legal and cancel, laid out in rows of `columns`. Each button's enabled
 * and ticked state comes from update-UI events sent to the main frame, and a click becomes a menu
 * event to that frame, reaching past a floating frame when the bar floats. Pressing a piece button
 * picks that piece at once. Moving the mouse on from there hands the drag to the board view. Every
 * other button runs only when released over itself.
 */
#include "app/ModifyBar.h"

#include "app/CommandIds.h"
#include "draw/DrawRoutines.h"
#include "draw/PictureBundle.h"
#include "platform/wx/BlitPaintDC.h"

#include <wx/settings.h>
#include <wx/toplevel.h>

#include <cstdlib>

namespace {

// At the normal display scale; the pictures stand 2 pixels inside a button.
constexpr int BUTTON_SIZE = 30;
constexpr int BUTTON_GAP = 2;
// The 2-pixel margin on each side takes 4 from the button size: 26.
constexpr int PICTURE_SIZE = BUTTON_SIZE - 4;
// The positions in BUTTONS of the piece buttons, the third to the sixteenth entry.
constexpr int PIECE_FIRST_INDEX = 2;
constexpr int PIECE_LAST_INDEX = 15;
// Measured as |dx| + |dy| in window pixels, not scaled by FromDIP.
constexpr int DRAG_DISTANCE = 3;

// Red pieces take the first seven palette commands by type and the other side the next seven, the
// split that BuildBitmaps reverses with index < 7 and index % 7.
constexpr int Piece(int side, int type) {
    return static_cast<int>(ID_PALETTE_FIRST) + (side == SIDE_RED ? 0 : 7) + type;
}

// A button's command and its tooltip text.
struct ButtonSpec {
    int command;
    const char *text;
};

// In button order.
const ButtonSpec BUTTONS[] = {
    {ID_EDIT_INITIAL, "Set to original full board"},
    {ID_EDIT_CLEAR, "Clear all pieces"},
    {Piece(SIDE_BLACK, PAWN), "New blue pawn"},
    {Piece(SIDE_RED, PAWN), "New red pawn"},
    {Piece(SIDE_BLACK, ADVISOR), "New blue adviser"},
    {Piece(SIDE_RED, ADVISOR), "New red adviser"},
    {Piece(SIDE_BLACK, ELEPHANT), "New blue elephant"},
    {Piece(SIDE_RED, ELEPHANT), "New red elephant"},
    {Piece(SIDE_BLACK, KNIGHT), "New blue horse"},
    {Piece(SIDE_RED, KNIGHT), "New red horse"},
    {Piece(SIDE_BLACK, CANNON), "New blue cannon"},
    {Piece(SIDE_RED, CANNON), "New red cannon"},
    {Piece(SIDE_BLACK, ROOK), "New blue rook"},
    {Piece(SIDE_RED, ROOK), "New red rook"},
    {Piece(SIDE_BLACK, KING), "Blue king"},
    {Piece(SIDE_RED, KING), "Red king"},
    {ID_EDIT_FIRST, "Go to first edit"},
    {ID_EDIT_LAST, "Go to last edit"},
    {ID_EDIT_UNDO_EDIT, "Undo the last action"},
    {ID_EDIT_REDO_EDIT, "Redo the last action"},
    {ID_EDIT_BLUE_TURN, "Blue in turn"},
    {ID_EDIT_RED_TURN, "Red in turn"},
    {ID_EDIT_LEGAL, "Legal board"},
    {ID_EDIT_CANCEL, "Cancel all changes"},
};

// Both ends inclusive.
bool IsPaletteCommand(int command) {
    return command >= ID_PALETTE_FIRST && command <= ID_PALETTE_LAST;
}

} // namespace

// Buttons start with empty bitmaps that BuildBitmaps then fills; the bar opens two columns wide.
CModifyBar::CModifyBar(wxWindow *parent, const BoardLook &board)
    : wxPanel(parent, ID_MODIFY_BAR, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
    // The paint handler clears the whole client area itself, so no separate erase is needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (const ButtonSpec &spec : BUTTONS)
        buttons.push_back(Button{spec.command, spec.text, wxBitmap()});
    BuildBitmaps(board);
    SetColumns(2);
    Bind(wxEVT_PAINT, &CModifyBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CModifyBar::OnLeftDown, this);
    // A double click is handled as a second press, so quick repeated clicks each register.
    Bind(wxEVT_LEFT_DCLICK, &CModifyBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CModifyBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CModifyBar::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CModifyBar::OnCaptureLost, this);
    Bind(wxEVT_UPDATE_UI, &CModifyBar::OnUpdateUi, this);
}

// A window destroyed while capturing must hand the mouse back.
CModifyBar::~CModifyBar() {
    if (HasCapture()) ReleaseMouse();
}

void CModifyBar::BuildBitmaps(const BoardLook &look) {
    // The pieces of the 30-pixel set in the current colours.
    const std::vector<wxBitmapBundle> pieces = SmallPieceBundles(look.redColour, look.blackColour, look.shadowColour);
    const struct {
        int command;
        const char *picture;
    } pictures[] = {
        {ID_EDIT_INITIAL, "home"},        {ID_EDIT_CLEAR, "new"},         {ID_EDIT_FIRST, "first"},
        {ID_EDIT_LAST, "last"},           {ID_EDIT_UNDO_EDIT, "undo"},    {ID_EDIT_REDO_EDIT, "redo"},
        {ID_EDIT_BLUE_TURN, "turn_blue"}, {ID_EDIT_RED_TURN, "turn_red"}, {ID_EDIT_LEGAL, "tick"},
        {ID_EDIT_CANCEL, "cross"},
    };
    // Palette buttons take a piece picture; the others look theirs up in `pictures`, and one with
    // no entry keeps an empty bitmap that OnPaint draws without a picture.
    for (Button &button : buttons) {
        if (IsPaletteCommand(button.command)) {
            const int index = button.command - ID_PALETTE_FIRST;
            // For example, ID_PALETTE_FIRST + 9 gives index 9, the other side, type 2.
            const int side = index < 7 ? SIDE_RED : SIDE_BLACK;
            button.bitmap = pieces[static_cast<std::size_t>(CBoardDrawer::ImageIndex(MakePieceCode(side, index % 7)))];
            continue;
        }
        for (const auto &picture : pictures)
            if (picture.command == button.command) button.bitmap = ToolPicture(picture.picture, PICTURE_SIZE);
    }
}

// At least one column. The minimum size is set as well, so the layout cannot squeeze the grid.
void CModifyBar::SetColumns(int newColumns) {
    columns = newColumns < 1 ? 1 : newColumns;
    const wxSize size = BarSize();
    SetMinSize(size);
    SetSize(size);
    InvalidateBestSize();
    Refresh();
}

// The gap also runs round the outside. For example, 24 buttons in 2 columns at scale 1 make 12
// rows: 2 + 2 × 32 = 66 wide and 2 + 12 × 32 = 386 high.
wxSize CModifyBar::BarSize() const {
    const int count = static_cast<int>(buttons.size());
    const int rows = (count + columns - 1) / columns;
    const int size = FromDIP(BUTTON_SIZE);
    const int gap = FromDIP(BUTTON_GAP);
    return wxSize(gap + columns * (size + gap), gap + rows * (size + gap));
}

wxSize CModifyBar::DoGetBestClientSize() const {
    return BarSize();
}

// Buttons fill rows left to right in BUTTONS order. For example, index 5 in 2 columns sits at x =
// 2 + 1 × 32 = 34, y = 2 + 2 × 32 = 66. An unknown command gives an empty rectangle.
wxRect CModifyBar::ButtonRect(int command) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].command != command) continue;
        const int index = static_cast<int>(i);
        const int size = FromDIP(BUTTON_SIZE);
        const int gap = FromDIP(BUTTON_GAP);
        return wxRect(gap + index % columns * (size + gap), gap + index / columns * (size + gap), size, size);
    }
    return wxRect();
}

// -1 for a point in a gap or outside the grid.
int CModifyBar::HitButton(const wxPoint &point) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (ButtonRect(buttons[i].command).Contains(point)) return static_cast<int>(i);
    return -1;
}

// A button stays enabled unless a handler disables it, and is ticked only when a handler sets the
// tick. The bar repaints only when some state changed.
void CModifyBar::UpdateStates() {
    wxWindow *frame = wxGetTopLevelParent(this);
    if (!frame) return;
    // A floating bar's top-level window is the floating frame; the commands belong to the main frame.
    if (wxWindow *parent = frame->GetParent()) frame = wxGetTopLevelParent(parent);
    bool changed = false;
    for (Button &button : buttons) {
        wxUpdateUIEvent event(button.command);
        event.SetEventObject(this);
        frame->ProcessWindowEvent(event);
        const bool enabled = !event.GetSetEnabled() || event.GetEnabled();
        const bool checked = event.GetSetChecked() && event.GetChecked();
        changed = changed || enabled != button.enabled || checked != button.checked;
        button.enabled = enabled;
        button.checked = checked;
    }
    if (changed) Refresh(false);
}

// Only the update event for this panel itself refreshes every button; Skip lets the event go on.
void CModifyBar::OnUpdateUi(wxUpdateUIEvent &event) {
    if (event.GetEventObject() == this) UpdateStates();
    event.Skip();
}

// Finds the main frame the same way as UpdateStates. The result is whether that frame handled the
// command; false when there is no top-level window.
bool CModifyBar::RunFrameCommand(int command) {
    wxWindow *frame = wxGetTopLevelParent(this);
    if (frame && frame->GetParent()) frame = wxGetTopLevelParent(frame->GetParent());
    if (!frame) return false;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    return frame->ProcessWindowEvent(event);
}

void CModifyBar::OnPaint(wxPaintEvent &) {
    kes::BlitPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button &button = buttons[i];
        const wxRect rect = ButtonRect(button.command);
        // Stops once a button's bottom lies more than one button height below the client area,
        // since every later button lies lower still.
        if (rect.GetBottom() > size.y + rect.height) break;
        // A piece button picked with a drag pending does not look pressed; a ticked one always
        // does.
        const bool down = button.checked || (static_cast<int>(i) == pressed && !dragPending);
        if (button.checked) {
            // A ticked button: the selection colour, lightened, behind a sunken edge.
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT).ChangeLightness(170)));
            dc.DrawRectangle(rect);
        }
        DrawBevel(dc, rect, 1, down);
        if (!button.bitmap.IsOk()) continue;
        const wxBitmap bitmap = button.bitmap.GetBitmapFor(this);
        const wxBitmap shown = button.enabled ? bitmap : bitmap.ConvertToDisabled();
        const wxSize logical = bitmap.GetLogicalSize();
        // A pressed picture shifts one pixel down and right with the sunken bevel.
        const int offset = down ? 1 : 0;
        dc.DrawBitmap(shown, rect.x + (rect.width - logical.x) / 2 + offset,
                      rect.y + (rect.height - logical.y) / 2 + offset, true);
    }
}

void CModifyBar::OnLeftDown(wxMouseEvent &event) {
    // States are refreshed first, so a button disabled since the last idle update cannot be
    // pressed.
    UpdateStates();
    const int index = HitButton(event.GetPosition());
    if (index < 0 || !buttons[static_cast<size_t>(index)].enabled) return;
    const Button &button = buttons[static_cast<size_t>(index)];
    pressed = index;
    pressPoint = event.GetPosition();
    if (index >= PIECE_FIRST_INDEX && index <= PIECE_LAST_INDEX && IsPaletteCommand(button.command)) {
        // The piece becomes the one to place; moving on carries it to the board.
        RunFrameCommand(button.command);
        dragPending = true;
    }
    // Capturing makes the release and the motion arrive even outside the bar.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
}

void CModifyBar::OnMotion(wxMouseEvent &event) {
    const int hovered = HitButton(event.GetPosition());
    // The tooltip changes only when the hovered button changes; leaving every button clears it.
    if (hovered != toolTipButton) {
        toolTipButton = hovered;
        SetToolTip(hovered >= 0 ? wxString(buttons[static_cast<size_t>(hovered)].text) : wxString());
    }
    if (dragPending) {
        const wxPoint delta = event.GetPosition() - pressPoint;
        if (std::abs(delta.x) + std::abs(delta.y) >= DRAG_DISTANCE) {
            // The board view takes the mouse and the drag from here on.
            EndMouse();
            RunFrameCommand(ID_START_DRAG);
        }
    }
}

void CModifyBar::OnLeftUp(wxMouseEvent &event) {
    // Position and state are read before EndMouse resets them.
    const int index = HitButton(event.GetPosition());
    const bool wasPending = dragPending;
    const int wasPressed = pressed;
    EndMouse();
    // A piece button chose its piece when it was pressed; the other buttons run on release over themselves.
    if (!wasPending && wasPressed >= 0 && index == wasPressed) RunFrameCommand(buttons[static_cast<size_t>(index)].command);
    UpdateStates();
}

// Clears the press and any pending drag, and gives back the mouse.
void CModifyBar::EndMouse() {
    pressed = -1;
    dragPending = false;
    if (HasCapture()) ReleaseMouse();
    Refresh(false);
}

// The capture is already gone, so only the press state is cleared.
void CModifyBar::OnCaptureLost(wxMouseCaptureLostEvent &) {
    pressed = -1;
    dragPending = false;
    Refresh(false);
}
