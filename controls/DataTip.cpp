/*
 * Shows a delayed text tip in a popup, with only one tip on screen across all instances. Set
 * records a screen point and text and restarts a one-shot timer. OnTimer shows the tip only if the
 * mouse is still within 2 pixels of that point. Show wraps and cuts the text to fit the screen,
 * sizes and places the popup, and adds this object as an application-wide event filter.
 * FilterEvent then hides the tip when the mouse leaves or on any key, button, focus or activation
 * event. Hide removes the filter, destroys the popup and clears the global pointer.
 */
#include "controls/DataTip.h"

#include "controls/TextStatic.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The id binds OnTimer to this tip's own timer and not to other timer events.
constexpr int TIP_TIMER_ID = 1010;

// The tip now on screen. Show hides any other tip before taking its place, and Hide clears the
// pointer only when it points at this tip.
CDataTip *g_shownTip = nullptr;

class CTipWindow : public wxPopupWindow {
public:
    // Paints the text wrapped to the client width less 8 pixels, with a 4-pixel margin and one
    // line per character height.
    CTipWindow(wxWindow *parent, const wxString &tipText) : wxPopupWindow(parent, wxBORDER_SIMPLE), text(tipText) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxPaintDC dc(this);
            dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
            int y = 4;
            for (const wxString &line : WrapTextLines(dc, text, GetClientSize().x - 8)) {
                dc.DrawText(line, 4, y);
                y += dc.GetCharHeight();
            }
        });
    }
    wxString text;
};

} // namespace

// Example: screen width 1920 at x 0, point x 1900, tip width 200. Since 2100 > 1915, x becomes
// 1920 - 5 - 200 = 1715. The result is then clamped to the screen's left and top edges.
wxPoint PlaceDataTip(const wxPoint &point, const wxSize &size, const wxRect &screen) {
    int x = point.x;
    if (x + size.x > screen.GetRight() + 1 - 5) x = screen.GetRight() + 1 - 5 - size.x;
    x = std::max(x, screen.x);
    int y = point.y + 16;
    if (y + size.y > screen.GetBottom() + 1) y = point.y - size.y - 5;
    return {x, std::max(y, screen.y)};
}

CDataTip::CDataTip(wxWindow *owner) : parent(owner), timer(this, TIP_TIMER_ID) {
    Bind(wxEVT_TIMER, &CDataTip::OnTimer, this, TIP_TIMER_ID);
}

CDataTip::~CDataTip() {
    Hide();
    timer.Stop();
}

CDataTip *CDataTip::Shown() {
    return g_shownTip;
}

bool CDataTip::IsShown() const {
    return popup && popup->IsShown();
}

wxRect CDataTip::ScreenRect() const {
    return popup ? popup->GetScreenRect() : wxRect();
}

void CDataTip::Set(const wxPoint &clientPoint, const wxString &tipText) {
    // A point outside the client area changes nothing, so an armed or shown tip stays as it is.
    if (!wxRect(parent->GetClientSize()).Contains(clientPoint)) return;
    const wxPoint screen = parent->ClientToScreen(clientPoint);
    if (screen == point && tipText == text) return;
    // The same text stays shown while the mouse stays near it. Any other change hides the tip and
    // restarts the full delay.
    if (IsShown() && IsInHoverRect(screen) && tipText == text) return;
    Hide();
    text = tipText;
    point = screen;
    timer.StartOnce(delay);
}

bool CDataTip::IsInHoverRect(const wxPoint &screen) const {
    return std::abs(screen.x - point.x) <= 2 && std::abs(screen.y - point.y) <= 2;
}

// The tip appears only if the text is non-empty, the parent is visible and the mouse has not left
// the hover square.
void CDataTip::OnTimer(wxTimerEvent &) {
    if (text.empty() || !parent->IsShownOnScreen()) return;
    if (!IsInHoverRect(mousePosition())) return;
    Show();
}

void CDataTip::Show() {
    if (g_shownTip && g_shownTip != this) g_shownTip->Hide();
    if (!popup) popup = new CTipWindow(parent, text);
    wxClientDC dc(popup);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // A point on no display falls back to display 0.
    int display = wxDisplay::GetFromPoint(point);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    // At most 400 pixels wide and a third of the screen high: a longer text ends in an ellipsis.
    const int width = std::min({dc.GetTextExtent(text).x + 10, 400, screen.width - 10});
    wxArrayString lines = WrapTextLines(dc, text, width - 10);
    // Example: screen height 900 and character height 15 give (300 - 10) / 15 = 19 lines. The
    // result is never less than 1.
    const size_t most = static_cast<size_t>(std::max(1, (screen.height / 3 - 10) / dc.GetCharHeight()));
    if (lines.size() > most) {
        lines.resize(most);
        lines.Last() = FitTextToWidth(dc, lines.Last() + wxString::FromUTF8(" \u2026"), width - 10);
    }
    // The popup gets the cut lines, so it paints the same lines that set its height.
    static_cast<CTipWindow *>(popup)->text = wxJoin(lines, '\n', '\0');
    const wxSize size(width, static_cast<int>(lines.size()) * dc.GetCharHeight() + 10);
    popup->SetSize(wxRect(PlaceDataTip(point, size, screen), size));
    popup->Show();
    popup->Refresh();
    g_shownTip = this;
    // The flag keeps a second Show from adding the filter twice.
    if (!filtering) {
        wxEvtHandler::AddFilter(this);
        filtering = true;
    }
}

// Every step is guarded, so a repeated call, as from the destructor, does nothing more.
void CDataTip::Hide() {
    timer.Stop();
    if (filtering) {
        wxEvtHandler::RemoveFilter(this);
        filtering = false;
    }
    if (popup) {
        popup->Destroy();
        popup = nullptr;
    }
    if (g_shownTip == this) g_shownTip = nullptr;
}

int CDataTip::FilterEvent(wxEvent &event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION || type == wxEVT_LEAVE_WINDOW) {
        // Hide is deferred so that the filter is not removed and the popup not destroyed while an
        // event is being dispatched.
        if (!IsInHoverRect(mousePosition())) CallAfter([this] { Hide(); });
    } else if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK || type == wxEVT_LEFT_DOWN ||
               type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_KILL_FOCUS ||
               type == wxEVT_ACTIVATE || type == wxEVT_MOUSE_CAPTURE_LOST) {
        CallAfter([this] { Hide(); });
    }
    // Every event still reaches its target, because the tip only watches.
    return Event_Skip;
}
