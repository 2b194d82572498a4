#include "database/ui/PlayerNameBox.h"

#include "platform/wx/Text.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>

// The list below the box: a virtual list of every name, one column, no header.
class CNamesPopup : public wxListView, public wxComboPopup {
public:
    explicit CNamesPopup(CPlayerNameBox &box) : box(box) {}

    bool LazyCreate() override { return true; }
    bool Create(wxWindow *parent) override {
        if (!wxListView::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SIMPLE))
            return false;
        AppendColumn("");
        Bind(wxEVT_LEFT_UP, &CNamesPopup::OnClick, this);
        Bind(wxEVT_MOTION, &CNamesPopup::OnMotion, this);
        Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent &event) { Pick(event.GetIndex()); });
        // The keys come to the list while it is open, so the box's own Escape never sees them.
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
            if (event.GetKeyCode() == WXK_ESCAPE) Dismiss();
            else event.Skip();
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
            SetColumnWidth(0, GetClientSize().x);
            event.Skip();
        });
        return true;
    }
    wxWindow *GetControl() override { return this; }
    wxString GetStringValue() const override { return value; }
    void SetStringValue(const wxString &text) override { value = text; }
    bool FindItem(const wxString &item, wxString *trueItem) override {
        const int at = box.FindName(item);
        if (at < 0) return false;
        if (trueItem) *trueItem = kes::ToWx(box.Choices().At(std::size_t(at)));
        return true;
    }
    void OnPopup() override {
        box.CloseCompletion();
        const CNameChoices &names = box.Choices();
        SetItemCount(long(names.Count()));
        SetColumnWidth(0, GetClientSize().x);
        if (names.Count() == 0) return;
        // The list opens at the first name at or after the text in the box now (the toolkit hands the text over
        // only after this call): typing a few letters first finds the place.
        value = box.GetValue();
        const long at = long(std::min(names.LowerBound(kes::FromWx(value)), names.Count() - 1));
        Select(at);
        Focus(at);
        const int perPage = std::max(1, GetCountPerPage());
        EnsureVisible(std::min(long(names.Count()) - 1, at + perPage - 1));
        EnsureVisible(at);
    }
    void OnComboKeyEvent(wxKeyEvent &event) override {
        // The keys of the box while its list is closed: the offered names take theirs first.
        if (box.OnTypedKey(event)) return;
        event.Skip();
    }
    void OnComboCharEvent(wxKeyEvent &event) override {
        box.OnTypedKey(event);
        event.Skip();
    }
    wxSize GetAdjustedSize(int minWidth, int, int maxHeight) override {
        const int row = GetCharHeight() + FromDIP(6);
        return wxSize(minWidth, std::min(maxHeight, row * 14));
    }
    wxString OnGetItemText(long item, long) const override {
        const CNameChoices &names = box.Choices();
        return item >= 0 && std::size_t(item) < names.Count() ? kes::ToWx(names.At(std::size_t(item))) : wxString();
    }

private:
    void OnMotion(wxMouseEvent &event) {
        int flags = 0;
        const long item = HitTest(event.GetPosition(), flags);
        if (item >= 0 && item != GetFirstSelected()) Select(item);
        event.Skip();
    }
    void OnClick(wxMouseEvent &event) {
        int flags = 0;
        const long item = HitTest(event.GetPosition(), flags);
        if (item >= 0) Pick(item);
        event.Skip();
    }
    void Pick(long item) {
        const CNameChoices &names = box.Choices();
        if (item < 0 || std::size_t(item) >= names.Count()) return;
        value = kes::ToWx(names.At(std::size_t(item)));
        // Closed once the click or key that picked is handled: hiding the list (and ending its pointer grab) in
        // the middle of its button release loses the next press on the box's arrow.
        CallAfter([this] { Dismiss(); });
    }

    CPlayerNameBox &box;
    wxString value;
};

// The names that begin with the typed text, the first COMPLETION_LIMIT of them, in a window under the box. It takes
// neither the pointer nor the keys: a click elsewhere goes where it was aimed and a close request to any window
// gets through while it shows, and the box keeps the keys (Down and Up choose a name, Enter takes it, Escape
// closes).
class CNameCompletion : public wxPopupWindow {
public:
    explicit CNameCompletion(CPlayerNameBox &box) : wxPopupWindow(&box, wxBORDER_SIMPLE), box(box) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CNameCompletion::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) {
            if (const int row = RowAt(event.GetPosition()); row >= 0) Take(row);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent &event) {
            if (const int row = RowAt(event.GetPosition()); row >= 0 && row != chosen) {
                chosen = row;
                Refresh();
            }
        });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &event) {
            ScrollTo(top - event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * 3);
        });
    }

    // A click on a row leaves the keys in the box.
    bool AcceptsFocus() const override { return false; }

    // Offers the names that begin with the box's text; closes when there are none.
    void Offer() {
        const std::string text = kes::FromWx(box.GetValue());
        const CNameChoices &names = box.Choices();
        auto [from, to] = text.empty() ? std::pair<std::size_t, std::size_t>() : names.PrefixRange(text);
        first = from;
        count = int(std::min(to - from, CPlayerNameBox::COMPLETION_LIMIT));
        if (count == 0) {
            Close();
            return;
        }
        chosen = -1;
        top = 0;
        Place();
        Refresh();
        WatchWindow();
        if (!IsShown()) Show();
    }
    void Close() {
        if (IsShown()) Hide();
    }
    // A key of the box while the names show: true when it was used here.
    bool OnKey(const wxKeyEvent &event) {
        if (!IsShown() || event.HasModifiers()) return false;
        switch (event.GetKeyCode()) {
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            Choose(chosen + 1 < count ? chosen + 1 : chosen);
            return true;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            Choose(chosen > 0 ? chosen - 1 : 0);
            return true;
        case WXK_PAGEDOWN:
            Choose(std::min(count - 1, chosen + ROWS));
            return true;
        case WXK_PAGEUP:
            Choose(std::max(0, chosen - ROWS));
            return true;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (chosen < 0) {
                Close();
                return false;
            }
            Take(chosen);
            return true;
        case WXK_ESCAPE:
            Close();
            return true;
        default:
            return false;
        }
    }
    // The name in view as the chosen one, for tests.
    wxString ChosenName() const {
        return chosen >= 0 ? kes::ToWx(box.Choices().At(first + std::size_t(chosen))) : wxString();
    }
    int Count() const { return count; }

    // At most this many rows show; the wheel and the keys bring the others.
    static constexpr int ROWS = 10;

private:
    // The names close when the box's window moves or another window comes in front: they would stay behind.
    void WatchWindow() {
        wxWindow *window = wxGetTopLevelParent(&box);
        if (watched || !window) return;
        watched = true;
        window->Bind(wxEVT_MOVE, &CNameCompletion::OnWindowMoved, this);
        window->Bind(wxEVT_ACTIVATE, &CNameCompletion::OnWindowActivated, this);
    }
    void OnWindowMoved(wxMoveEvent &event) {
        Close();
        event.Skip();
    }
    void OnWindowActivated(wxActivateEvent &event) {
        if (!event.GetActive()) Close();
        event.Skip();
    }
    int RowHeight() const { return GetCharHeight() + FromDIP(6); }
    int RowAt(wxPoint point) const {
        const int row = top + point.y / RowHeight();
        return point.y >= 0 && row < count ? row : -1;
    }
    void ScrollTo(int row) {
        top = std::clamp(row, 0, std::max(0, count - ROWS));
        Refresh();
    }
    void Choose(int row) {
        chosen = row;
        if (chosen < top)
            ScrollTo(chosen);
        else if (chosen >= top + ROWS)
            ScrollTo(chosen - ROWS + 1);
        Refresh();
    }
    void Take(int row) {
        const wxString name = kes::ToWx(box.Choices().At(first + std::size_t(row)));
        Close();
        box.ChangeValue(name);
        box.SetInsertionPointEnd();
    }
    // Under the box, or above it where the screen has no room below; as wide as the box, or the longest name.
    void Place() {
        const int shown = std::min(count, ROWS);
        int width = box.GetSize().x;
        for (int i = 0; i < count; ++i)
            width = std::max(width, GetTextExtent(kes::ToWx(box.Choices().At(first + std::size_t(i)))).x + FromDIP(16));
        const wxSize size(width, shown * RowHeight() + 2);
        const wxRect screen = wxDisplay(&box).GetClientArea();
        wxPoint at = box.ClientToScreen(wxPoint(0, box.GetClientSize().y));
        if (at.y + size.y > screen.GetBottom()) at.y = box.ClientToScreen(wxPoint(0, 0)).y - size.y;
        SetSize(wxRect(at, size));
    }
    void OnPaint(wxPaintEvent &) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
        dc.Clear();
        dc.SetFont(GetFont());
        const int height = RowHeight();
        for (int row = top; row < count && (row - top) * height < size.y; ++row) {
            const wxRect rect(0, (row - top) * height, size.x, height);
            const bool highlighted = row == chosen;
            if (highlighted) {
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(rect);
            }
            dc.SetTextForeground(
                wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
            dc.DrawText(kes::ToWx(box.Choices().At(first + std::size_t(row))), rect.x + FromDIP(4),
                        rect.y + (height - dc.GetCharHeight()) / 2);
        }
    }

    CPlayerNameBox &box;
    std::size_t first = 0;
    int count = 0;
    int top = 0;
    int chosen = -1;
    bool watched = false;
};

CPlayerNameBox::CPlayerNameBox(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxComboCtrl(parent, id, "", wxDefaultPosition, size) {
    popup = new CNamesPopup(*this);
    SetPopupControl(popup);
    completion = new CNameCompletion(*this);
    if (wxTextCtrl *text = GetTextCtrl()) {
        // Text that a key changed offers the names that begin with it; text set by the program offers nothing.
        text->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
            if (keyPending) completion->Offer();
            event.Skip();
        });
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
            CloseCompletion();
            event.Skip();
        });
    }
}

bool CPlayerNameBox::OnTypedKey(const wxKeyEvent &event) {
    if (completion->OnKey(event)) return true;
    if (!keyPending) {
        keyPending = true;
        CallAfter([this] { keyPending = false; });
    }
    return false;
}

void CPlayerNameBox::CloseCompletion() {
    completion->Close();
}

bool CPlayerNameBox::IsCompletionShown() const {
    return completion->IsShown();
}

int CPlayerNameBox::CompletionCount() const {
    return completion->IsShown() ? completion->Count() : 0;
}

wxString CPlayerNameBox::CompletionChoice() const {
    return completion->ChosenName();
}

void CPlayerNameBox::SetSource(Source names) {
    source = std::move(names);
    choices.reset();
}

void CPlayerNameBox::Forget() {
    choices.reset();
}

void CPlayerNameBox::SetChoices(std::shared_ptr<const CNameChoices> names) {
    choices = std::move(names);
}

const CNameChoices &CPlayerNameBox::Choices() {
    if (!choices) choices = source ? source() : nullptr;
    if (!choices) choices = std::make_shared<CNameChoices>();
    return *choices;
}

int CPlayerNameBox::FindName(const wxString &text) {
    return Choices().Find(kes::FromWx(text));
}
