/*
 * Draws and scrolls the move list of an IMoveListSource in a custom-painted window with its own
 * vertical scroll bar. RecalcLayout pulls each ply's text and the current style, measures them
 * with the list font and stores a MoveListLayout. UpdateList then sizes the scroll bar from the
 * layout's metrics and repaints. The scroll position is counted in rows, and ScrollOffset turns it
 * into pixels for painting, hit tests, tips and ply rectangles. Mouse handlers turn a double click
 * into GoToPly and hovering over a commented ply into a data tip. A context menu forwards its
 * commands to another window.
 */
#include "controls/MoveListCtrl.h"

#include "controls/DataTip.h"
#include "platform/wx/Text.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace {

const wxColour COMMENT_COLOUR(170, 0, 0);
const wxColour CURRENT_COMMENT_COLOUR(0, 255, 255);

} // namespace

CMoveListCtrl::CMoveListCtrl(wxWindow *parent, int id, IMoveListSource &listSource)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxWANTS_CHARS), source(listSource) {
    // wxBG_STYLE_PAINT is what wxAutoBufferedPaintDC in OnPaint needs. It also stops the toolkit
    // from erasing the background before Render fills it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    scrollBar = new wxScrollBar(this, 100, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    tip = std::make_unique<CDataTip>(this);
    tip->SetDelay(500);
    Bind(wxEVT_PAINT, &CMoveListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CMoveListCtrl::OnSize, this);
    scrollBar->Bind(wxEVT_SCROLL_LINEUP, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_TOP, &CMoveListCtrl::OnScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &CMoveListCtrl::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &CMoveListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CMoveListCtrl::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &CMoveListCtrl::OnMouseMove, this);
    Bind(wxEVT_MOUSEWHEEL, &CMoveListCtrl::OnMouseWheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CMoveListCtrl::OnContextMenu, this);
}

CMoveListCtrl::~CMoveListCtrl() = default;

void CMoveListCtrl::SetContextMenu(std::function<std::unique_ptr<wxMenu>()> factory, wxWindow *target) {
    menuFactory = std::move(factory);
    commandTarget = target;
}

wxFont CMoveListCtrl::ListFont() const {
    // A style with no size, or a negative one, falls back to 10 points.
    return wxFont(wxFontInfo(style.fontPoints > 0 ? style.fontPoints : 10).FaceName(style.fontFace));
}

// The rows start below the white frame's margin, which the drawing clips away.
int CMoveListCtrl::ScrollOffset() const {
    // For example, a position of 3 with a line height of 16 gives 46, so layout y 46 is drawn at
    // client y 0. At position 0 the offset is -2, which pushes the first row 2 pixels down inside
    // the margin.
    return scrollPosition * layout.lineHeight - LIST_MARGIN;
}

int CMoveListCtrl::ListWidth() const {
    // The width leaves out the scroll bar only while the bar is shown, and it is never negative.
    return std::max(0, GetClientSize().x - (scrollBar && scrollBar->IsShown() ? scrollBar->GetSize().x : 0));
}

void CMoveListCtrl::UpdateList() {
    RecalcLayout();
    // The page is at least one row, and the range is scrollRange plus page, so the thumb reaches
    // exactly scrollRange. For example, a scrollRange of 10 with a page of 5 gives a range of 15
    // and thumb positions 0 to 10.
    const int page = std::max(1, layout.metrics.visibleRows);
    scrollBar->SetScrollbar(std::min(scrollPosition, layout.metrics.scrollRange), page,
                            layout.metrics.scrollRange + page, page);
    SetScrollPosition(scrollPosition);
    Refresh(false);
}

void CMoveListCtrl::RecalcLayout() {
    // The style is read again at every layout, so a font or style change takes effect on the next
    // UpdateList.
    if (styleProvider) style = styleProvider();
    texts.clear();
    const int plies = source.HistoryPlies();
    texts.reserve(static_cast<std::size_t>(std::max(0, plies)));
    for (int i = 0; i < plies; ++i)
        texts.push_back(source.PlyText(i));
    // Text is measured on a client DC with the same font Render draws with. A row is the character
    // height plus 2 pixels.
    wxClientDC dc(this);
    dc.SetFont(ListFont());
    MoveListInput input;
    input.texts = texts;
    input.clientWidth = ListWidth();
    input.clientHeight = GetClientSize().y;
    input.lineHeight = dc.GetCharHeight() + 2;
    input.style = style.style;
    input.use = style.use;
    // The measuring lambda holds dc by reference, so it is valid only during this call.
    layout = LayoutMoveList(input, [&dc](const std::string &text) { return dc.GetTextExtent(kes::ToWx(text)).x; });
}

void CMoveListCtrl::OnSize(wxSizeEvent &event) {
    const wxSize size = GetClientSize();
    // The toolkit's scroll bar has a least length: a list lower than that has no room for it (given less, its
    // buttons would be squeezed out), and its rows are stepped with the keys and the wheel.
    const wxSize least = scrollBar->GetBestSize();
    scrollBar->Show(size.y >= least.y);
    // The bar sits at the right edge at its best width. Its height never goes below its best
    // height, even while it is hidden.
    scrollBar->SetSize(std::max(0, size.x - least.x), 0, least.x, std::max(size.y, least.y));
    // Width and visible rows both depend on the client size, so the layout is redone on every
    // resize.
    UpdateList();
    event.Skip();
}

void CMoveListCtrl::SetScrollPosition(int position) {
    const int last = layout.LastPosition();
    // The position is clamped to 0..LastPosition. An empty list, whose last position may be
    // negative, still gives 0.
    position = std::clamp(position, 0, std::max(0, last));
    // The early return also checks the thumb, so a thumb left out of step by SetScrollbar in
    // UpdateList is moved back in line.
    if (position == scrollPosition && scrollBar->GetThumbPosition() == position) return;
    scrollPosition = position;
    scrollBar->SetThumbPosition(position);
    Refresh(false);
}

void CMoveListCtrl::ScrollTo(int code, int thumb) {
    // The page is the number of whole rows in the client height. It is 1 before any layout has set
    // a line height.
    const int page = layout.lineHeight > 0 ? GetClientSize().y / layout.lineHeight : 1;
    SetScrollPosition(ScrollListPosition(code, scrollPosition, page, layout.LastPosition(), thumb));
}

void CMoveListCtrl::EnsurePlyVisible(int ply) {
    if (ply < 0 || ply >= static_cast<int>(layout.rects.size()) || layout.lineHeight <= 0) return;
    // For example, with a line height of 16, 10 visible rows and position 0, a ply whose top is
    // 192 sits in row 12. It is scrolled to 12 - 10 + 1 = 3, which makes it the last visible row.
    const int top = layout.rects[static_cast<std::size_t>(ply)].top / layout.lineHeight;
    const int rows = std::max(1, GetClientSize().y / layout.lineHeight);
    if (top < scrollPosition)
        SetScrollPosition(top);
    else if (top >= scrollPosition + rows)
        SetScrollPosition(top - rows + 1);
}

void CMoveListCtrl::OnScroll(wxScrollEvent &event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLL_LINEUP)
        ScrollTo(LIST_LINE_UP);
    else if (type == wxEVT_SCROLL_LINEDOWN)
        ScrollTo(LIST_LINE_DOWN);
    else if (type == wxEVT_SCROLL_PAGEUP)
        ScrollTo(LIST_PAGE_UP);
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        ScrollTo(LIST_PAGE_DOWN);
    else if (type == wxEVT_SCROLL_TOP)
        ScrollTo(LIST_TOP);
    else if (type == wxEVT_SCROLL_BOTTOM)
        ScrollTo(LIST_BOTTOM);
    else
        ScrollTo(LIST_THUMB, event.GetPosition());
}

void CMoveListCtrl::OnMouseWheel(wxMouseEvent &event) {
    // Each wheel event moves exactly one row, whatever the size of the rotation.
    ScrollTo(event.GetWheelRotation() > 0 ? LIST_LINE_UP : LIST_LINE_DOWN);
}

int CMoveListCtrl::PlyAt(const wxPoint &client) const {
    // Points over the scroll bar hit nothing. Adding the scroll offset turns client y into layout
    // y.
    if (client.x >= ListWidth()) return -1;
    return layout.HitTest(client.x, client.y + ScrollOffset());
}

wxRect ToWxRect(const ListRect &rect) {
    return wxRect(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
}

wxRect CMoveListCtrl::PlyRect(int ply) const {
    if (ply < 0 || ply >= static_cast<int>(layout.rects.size())) return {};
    const ListRect &r = layout.rects[ply];
    const int offset = ScrollOffset();
    // The rectangle is shifted up by ScrollOffset into client coordinates, the same shift Render
    // applies.
    return wxRect(r.left, r.top - offset, r.right - r.left, r.bottom - r.top);
}

void CMoveListCtrl::OnLeftDown(wxMouseEvent &event) {
    // Takes focus on a click. Skip leaves the click to default handling.
    SetFocus();
    event.Skip();
}

void CMoveListCtrl::OnDoubleClick(wxMouseEvent &event) {
    SetFocus();
    if (source.IsNavigationLocked()) return;
    const int ply = PlyAt(event.GetPosition());
    // GoToPly counts plies made, so going to ply index i means going to the position after i + 1
    // plies.
    if (ply >= 0) source.GoToPly(ply + 1);
}

void CMoveListCtrl::OnMouseMove(wxMouseEvent &event) {
    const int offset = ScrollOffset();
    const wxPoint point = event.GetPosition();
    // The loop is bounded by both the layout and the source's current ply count, since the history
    // may have changed since the last layout. The first hovered ply with a comment wins, and its
    // line breaks become spaces so the tip shows one line.
    for (std::size_t i = 0; i < layout.rects.size() && static_cast<int>(i) < source.HistoryPlies(); ++i) {
        if (!layout.rects[i].Contains(point.x, point.y + offset)) continue;
        std::string comment = source.PlyComment(static_cast<int>(i));
        if (comment.empty()) continue;
        for (char &c : comment)
            if (c == '\n' || c == '\r') c = ' ';
        tip->Set(point, kes::ToWx(comment));
        break;
    }
    event.Skip();
}

void CMoveListCtrl::OnContextMenu(wxContextMenuEvent &event) {
    if (!menuFactory) return;
    std::unique_ptr<wxMenu> menu = menuFactory();
    if (!menu) return;
    wxPoint point = event.GetPosition();
    // A menu opened from the keyboard comes with the default position and is placed at client
    // point (5, 5).
    point = point == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(point);
    // The forwarders are bound only while the modal popup runs, so only this menu's command and
    // update events reach commandTarget.
    Bind(wxEVT_MENU, &CMoveListCtrl::OnForward, this);
    Bind(wxEVT_UPDATE_UI, &CMoveListCtrl::OnForwardUpdate, this);
    PopupMenu(menu.get(), point);
    Unbind(wxEVT_MENU, &CMoveListCtrl::OnForward, this);
    Unbind(wxEVT_UPDATE_UI, &CMoveListCtrl::OnForwardUpdate, this);
}

// The menu's commands go to the main window, also from a floating pane.
void CMoveListCtrl::OnForward(wxCommandEvent &event) {
    if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
}

void CMoveListCtrl::OnForwardUpdate(wxUpdateUIEvent &event) {
    if (commandTarget) commandTarget->GetEventHandler()->ProcessEvent(event);
}

void CMoveListCtrl::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void CMoveListCtrl::Render(wxDC &dc) {
    const wxSize size(ListWidth(), GetClientSize().y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // The full client width is filled, so the strip under a hidden scroll bar is white as well.
    dc.DrawRectangle(0, 0, GetClientSize().x, size.y);
    // Rows are clipped inside the LIST_MARGIN frame, which is why ScrollOffset starts the rows
    // below that margin.
    wxDCClipper clip(dc, wxRect(LIST_MARGIN, LIST_MARGIN, std::max(0, size.x - 2 * LIST_MARGIN),
                                 std::max(0, size.y - 2 * LIST_MARGIN)));
    dc.SetFont(ListFont());
    // Only plies that have both a text and a rectangle are drawn.
    const int plies = std::min(static_cast<int>(texts.size()), static_cast<int>(layout.rects.size()));
    const int current = source.CurrentPly();
    const int offset = ScrollOffset();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The current ply is index current - 1 and uses highlight text, or cyan when commented. Later
    // plies (the redo tail) are grey, and earlier ones are black, or dark red when commented. For
    // example, with current 4, index 3 is highlighted and index 4 onward is grey.
    auto colourOf = [&](int i, bool &isCurrent) {
        isCurrent = i + 1 == current;
        const bool commented = !source.PlyComment(i).empty();
        if (isCurrent) return commented ? CURRENT_COMMENT_COLOUR : highlightText;
        if (i >= current) return grey;
        return commented ? COMMENT_COLOUR : *wxBLACK;
    };
    // In the flowing style, rows above the view are skipped, and the loop stops at the first
    // rectangle below it. The highlight is inset 2 pixels at the top and bottom.
    if (style.style == 0) {
        for (int i = 0; i < plies; ++i) {
            const ListRect &r = layout.rects[i];
            if (r.bottom - offset < 0) continue;
            if (r.top - offset > size.y) break;
            bool isCurrent = false;
            const wxColour colour = colourOf(i, isCurrent);
            const wxRect rect(r.left, r.top - offset, r.right - r.left, r.bottom - r.top);
            if (isCurrent) {
                dc.SetBrush(wxBrush(highlight));
                dc.DrawRectangle(rect.x, rect.y + 2, rect.width, std::max(0, rect.height - 4));
            }
            dc.SetTextForeground(colour);
            dc.DrawText(kes::ToWx(FlowItemText(i, texts[i] + " ")), rect.x, rect.y);
        }
        return;
    }
    // The column styles lay out k plies per row, so only the visible rows plus one are drawn. For
    // example, with k = 2, position 5 and 10 visible rows, plies 10 to 31 are drawn.
    const int k = PliesPerRow(style.style, layout.metrics.autoPerRow);
    const int first = scrollPosition * k;
    const int end = std::min(plies, (scrollPosition + layout.metrics.visibleRows + 1) * k);
    const MoveListMetrics &m = layout.metrics;
    for (int i = first; i < end; ++i) {
        const ListRect &r = layout.rects[i];
        const wxRect rect(r.left, r.top - offset, r.right - r.left, r.bottom - r.top);
        bool isCurrent = false;
        wxColour colour = colourOf(i, isCurrent);
        const bool letter = StartsWithLetter(texts[i]);
        // A move number goes before an even ply whose text starts with a letter. It is
        // right-aligned in the numberWidth strip left of the rectangle, so ply 6 shows " 4.".
        if (i % 2 == 0 && letter) {
            dc.SetTextForeground(i >= current ? grey : *wxBLACK);
            dc.DrawLabel(wxString::Format(" %d.", i / 2 + 1),
                         wxRect(rect.x - m.numberWidth, rect.y, m.numberWidth, rect.height),
                         wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        }
        if (isCurrent) {
            dc.SetBrush(wxBrush(highlight));
            dc.DrawRectangle(rect);
        }
        dc.SetTextForeground(colour);
        // The text is indented by blankWidth, plus 16 more pixels when use is 2.
        dc.DrawText(kes::ToWx(texts[i] + " "), rect.x + m.blankWidth + (style.use == 2 ? 16 : 0), rect.y);
    }
}
