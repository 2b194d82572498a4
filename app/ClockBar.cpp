/*
 * Lays out and paints two clock faces, each with a coloured square, inside a pane. LayoutClock is
 * a pure function: it picks the largest font that fits and places the rectangles from the pane
 * size and a text-measuring callback. The pane calls it through Relayout when built and on each
 * resize. Its paint handler draws from the stored layout and the two texts. SetClockText repaints
 * only the face whose text changed.
 */
#include "app/ClockBar.h"

#include "app/CommandIds.h"
#include "app/model/Settings.h"
#include "draw/DrawRoutines.h"
#include "game/Game.h"

#include <wx/dcbuffer.h>

#include <algorithm>

namespace {

constexpr uint32_t FACE_TEXT = 0x00FF00;
constexpr uint32_t FACE_BACKGROUND = 0x000000;
constexpr uint32_t RED_SQUARE = 0x0000D0;
constexpr uint32_t BLUE_SQUARE = 0xA00000;
constexpr int SQUARE_SIZE = 10;

// Used both to measure in Relayout and to paint, so the measured extents match the drawn text.
wxFont FaceFont(int size) {
    return wxFont(wxFontInfo(size).FaceName("Arial"));
}

} // namespace

ClockLayout LayoutClock(int width, int height, const std::function<wxSize(int fontSize)> &measure) {
    const int half = width / 2;
    // Each face must fit in half the width. Width 200 gives half 100 and a width limit of 75,
    // leaving room for the square and gaps.
    const int widthLimit = half >= 24 ? std::max(20, half - 25) : half - 4;
    const int heightLimit = height >= 30 ? std::max(30, height - 10) : height;
    ClockLayout layout;
    // Size 10 is kept even when it does not fit, so fontSize never falls below 10. The loop stops
    // at the first size too wide or tall.
    wxSize face = measure(10) + wxSize(8, 8);
    for (int size = 10; size <= 49; ++size) {
        const wxSize candidate = measure(size) + wxSize(8, 8);
        if (candidate.x >= widthLimit || candidate.y > heightLimit) break;
        layout.fontSize = size;
        face = candidate;
    }
    // This becomes negative when even size 10 is taller than the pane.
    const int top = (height - face.y) / 2;
    // The red face ends 10 px left of the centre: half 100 and face width 70 give left edge 20.
    const int redLeft = std::max(0, half - face.x - 10);
    layout.redFace = wxRect(redLeft, top, face.x, face.y);
    const int squareTop = top + (face.y - SQUARE_SIZE) / 2;
    // The square sits 5 px left of the face; its x is negative when redLeft is below 15.
    layout.redSquare = wxRect(redLeft - 15, squareTop, SQUARE_SIZE, SQUARE_SIZE);
    // The black face starts 10 px right of the centre, or just past the red face when clamping
    // pushed that face right. With the numbers above this is max(110, 90) = 110.
    const int blackLeft = std::max(half + 10, layout.redFace.GetRight() + 1);
    layout.blackFace = wxRect(blackLeft, top, face.x, face.y);
    // GetRight is the last pixel, so the square starts 5 px after the face: 110 + 70 + 5 = 185.
    layout.blueSquare = wxRect(layout.blackFace.GetRight() + 1 + 5, squareTop, SQUARE_SIZE, SQUARE_SIZE);
    return layout;
}

CClockBar::CClockBar(wxWindow *parent, const CSettings &settings) : CPaneBar(parent, 4001, "Clock", settings) {
    SetTextured(true);
    // wxBG_STYLE_PAINT is needed for wxAutoBufferedPaintDC, and OnPaint clears the background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CClockBar::OnPaint, this);
    Bind(wxEVT_SIZE, &CClockBar::OnSize, this);
    // A double click opens the options at their Advance page.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent &) {
        wxWindow *frame = wxGetTopLevelParent(this);
        // A floating pane's frame belongs to the main frame.
        if (frame && frame->GetParent()) frame = wxGetTopLevelParent(frame->GetParent());
        // The menu command is queued, not sent, and wxQueueEvent takes ownership of the event.
        if (frame) wxQueueEvent(frame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, ID_OPTION_ADVANCE));
    });
    Relayout();
}

// Index 1 is red and any other index black. An unchanged text causes no repaint.
void CClockBar::SetClockText(int sideIndex, const wxString &text) {
    wxString &target = sideIndex == 1 ? redText : blackText;
    if (target == text) return;
    target = text;
    RefreshRect(sideIndex == 1 ? layout.redFace : layout.blackFace, false);
}

void CClockBar::Relayout() {
    wxClientDC dc(this);
    const wxSize size = GetClientSize();
    // The callback sets the font each time before measuring "00:00:00".
    layout = LayoutClock(size.x, size.y, [&dc](int fontSize) {
        dc.SetFont(FaceFont(fontSize));
        return dc.GetTextExtent("00:00:00");
    });
}

void CClockBar::OnSize(wxSizeEvent &event) {
    Relayout();
    Refresh(false);
    event.Skip();
}

void CClockBar::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    // With "BgBm" the pane shows the texture behind its faces.
    const int texture = Settings().m_nBgBm;
    // With no texture setting, or no picture for it in the cache, the plain background colour is
    // used.
    const CResPicture *picture = texture ? WindowTextureCache().Picture(texture) : nullptr;
    if (picture) {
        TilePicture(dc, wxRect(GetClientSize()), *picture);
    } else {
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
    }
    auto face = [&](const wxRect &rect, const wxString &text) {
        FillBevel(dc, rect, 2, ColourFromRef(FACE_BACKGROUND), true);
        dc.SetFont(FaceFont(layout.fontSize));
        dc.SetTextForeground(ColourFromRef(FACE_TEXT));
        // Stripping surrounding spaces keeps padded texts centred in the face.
        dc.DrawLabel(text.Strip(wxString::both), rect, wxALIGN_CENTER);
    };
    face(layout.redFace, redText);
    face(layout.blackFace, blackText);
    FillBevel(dc, layout.redSquare, 1, ColourFromRef(RED_SQUARE), true);
    FillBevel(dc, layout.blueSquare, 1, ColourFromRef(BLUE_SQUARE), true);
}
