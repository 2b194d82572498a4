#include "database/ui/PlayerNameBox.h"

#include "platform/wx/Text.h"

#include <wx/listctrl.h>
#include <wx/textcompleter.h>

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
        // Down opens the list from the box; in the list, the keys move the selection.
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

namespace {

// The names that begin with the typed text, the first COMPLETION_LIMIT of them.
class CNameCompleter : public wxTextCompleter {
public:
    explicit CNameCompleter(CPlayerNameBox &box) : box(box) {}
    bool Start(const wxString &prefix) override {
        const CNameChoices &names = box.Choices();
        const std::string text = kes::FromWx(prefix);
        std::tie(next, last) = names.PrefixRange(text);
        last = std::min(last, next + CPlayerNameBox::COMPLETION_LIMIT);
        return next < last;
    }
    wxString GetNext() override {
        if (next >= last) return wxString();
        return kes::ToWx(box.Choices().At(next++));
    }

private:
    CPlayerNameBox &box;
    std::size_t next = 0;
    std::size_t last = 0;
};

} // namespace

CPlayerNameBox::CPlayerNameBox(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxComboCtrl(parent, id, "", wxDefaultPosition, size) {
    popup = new CNamesPopup(*this);
    SetPopupControl(popup);
    if (wxTextCtrl *text = GetTextCtrl()) text->AutoComplete(new CNameCompleter(*this));
}

void CPlayerNameBox::SetSource(Source names) {
    source = std::move(names);
    choices.reset();
}

void CPlayerNameBox::Forget() {
    choices.reset();
}

const CNameChoices &CPlayerNameBox::Choices() {
    if (!choices) choices = source ? source() : nullptr;
    if (!choices) choices = std::make_shared<CNameChoices>();
    return *choices;
}

int CPlayerNameBox::FindName(const wxString &text) {
    return Choices().Find(kes::FromWx(text));
}
