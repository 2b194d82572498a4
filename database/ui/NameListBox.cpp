#include "database/ui/NameListBox.h"

#include "platform/wx/Text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

long NowMs() {
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

CNameListBox::CNameListBox(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxListView(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME) {
    AppendColumn("");
    // The list's own window hands its keys to this one first.
    Bind(wxEVT_CHAR, &CNameListBox::OnChar, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        FitColumn();
        event.Skip();
    });
}

void CNameListBox::SetNames(std::shared_ptr<const CNameChoices> shown) {
    SetSelection(wxNOT_FOUND);
    names = shown ? std::move(shown) : std::make_shared<CNameChoices>();
    typed.clear();
    // The widest names are among the longest: a few of those are measured, not every name. They are found in one
    // pass, with no list of every name's position (a list of 140,000 names is made while the window is built).
    constexpr std::size_t MEASURED = 16;
    std::array<std::size_t, MEASURED> longest{};
    std::size_t measured = 0;
    const auto longer = [this](std::size_t a, std::size_t b) { return names->At(a).size() > names->At(b).size(); };
    for (std::size_t i = 0; i < names->Count(); ++i) {
        if (measured == MEASURED && !longer(i, longest[MEASURED - 1])) continue;
        std::size_t at = std::min(measured, MEASURED - 1);
        for (; at > 0 && longer(i, longest[at - 1]); --at)
            longest[at] = longest[at - 1];
        longest[at] = i;
        measured = std::min(measured + 1, MEASURED);
    }
    namesWidth = 0;
    for (std::size_t i = 0; i < measured; ++i)
        namesWidth = std::max(namesWidth, GetTextExtent(kes::ToWx(names->At(longest[i]))).x);
    namesWidth += FromDIP(12);
    SetItemCount(long(names->Count()));
    FitColumn();
    Refresh();
}

void CNameListBox::FitColumn() {
    SetColumnWidth(0, std::max(GetClientSize().x, namesWidth));
}

wxString CNameListBox::GetString(unsigned n) const {
    return n < names->Count() ? kes::ToWx(names->At(n)) : wxString();
}

wxString CNameListBox::OnGetItemText(long item, long) const {
    return item >= 0 ? GetString(unsigned(item)) : wxString();
}

int CNameListBox::GetSelection() const {
    const long chosen = GetFirstSelected();
    return chosen >= 0 ? int(chosen) : wxNOT_FOUND;
}

wxString CNameListBox::GetStringSelection() const {
    const int chosen = GetSelection();
    return chosen == wxNOT_FOUND ? wxString() : GetString(unsigned(chosen));
}

void CNameListBox::SetSelection(int n) {
    const int chosen = GetSelection();
    if (chosen != wxNOT_FOUND && chosen != n) Select(chosen, false);
    if (n == wxNOT_FOUND || unsigned(n) >= GetCount()) return;
    // A row out of view comes in at the top, as in a list box.
    const long top = GetTopItem(), perPage = std::max(1, GetCountPerPage());
    Select(n);
    if (n < top || n >= top + perPage) EnsureVisible(std::min(long(GetCount()) - 1, long(n) + perPage - 1));
    Focus(n);
}

int CNameListBox::FindString(const wxString &text) const {
    return names->Find(kes::FromWx(text));
}

bool CNameListBox::SetStringSelection(const wxString &text) {
    const int at = FindString(text);
    if (at == wxNOT_FOUND) return false;
    SetSelection(at);
    return true;
}

void CNameListBox::OnChar(wxKeyEvent &event) {
    const wxChar key = event.GetUnicodeKey();
    const long now = NowMs();
    const bool following = !typed.empty() && now - typedAt <= TYPE_AHEAD_MS;
    // Space goes on a name being typed; alone it is the list's own key.
    if (key == WXK_NONE || key < ' ' || key == WXK_DELETE || event.HasModifiers() || (key == ' ' && !following)) {
        event.Skip();
        return;
    }
    typed = (following ? typed : std::string()) + kes::FromWx(wxString(key));
    typedAt = now;
    const auto [first, last] = names->PrefixRange(typed);
    if (first < last) SetSelection(int(first));
}
