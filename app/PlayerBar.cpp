#include "app/PlayerBar.h"

#include "app/CommandIds.h"
#include "engine/Types.h"
#include "platform/wx/Text.h"

#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// Least widths of the title, name, rating and place combos, and the texts the title, name and rating combos show
// whole beside the toolkit's drop-down button; a name of two words (11 characters) also keeps room for the caret
// after its last letter and for the entry's margins, which the toolkit tells in full only once the combo shows.
constexpr int COMBO_WIDTHS[4] = {62, 124, 62, 80};
const char *const COMBO_SAMPLES[4] = {"IGM", "Wide Tester", "9999", ""};
constexpr int EXTRA_ROOM[4] = {0, 14, 0, 0};
const char *const COMBO_TIPS[8] = {"Title of red player",   "Name of red player",   "Rating of red player",
                                   "Place of red player",   "Title of blue player", "Name of blue player",
                                   "Rating of blue player", "Place of blue player"};

// The kind button: pressed while the engine plays the side. Told the state it shows already, it leaves itself alone:
// the frame's update handler sets its state at every idle time, and Windows' toggle with a coloured label repaints at
// every change of state, which ends in the next idle time: the window would repaint the button without end.
class CKindButton : public wxToggleButton {
public:
    using wxToggleButton::wxToggleButton;
    void SetValue(bool state) override {
        if (state != GetValue()) wxToggleButton::SetValue(state);
    }
};

// The kind button's label.
const char *KindLabel(bool engine) {
    return engine ? "Computer" : "Human";
}

// A kind button as wide as its wider label needs with the toolkit's own margins (its best size with that label),
// and never narrower than the label's extent with a margin of the button's height split on its two sides: neither
// label is cut where a toolkit measures its margins short, and the bar keeps its width when a side changes hands.
void FitKindButton(wxToggleButton *button) {
    wxSize least;
    for (const bool engine : {false, true}) {
        button->SetLabel(KindLabel(engine));
        button->InvalidateBestSize();
        wxSize best = button->GetBestSize();
        best.x = std::max(best.x, button->GetTextExtent(KindLabel(engine)).x + best.y);
        least.IncTo(best);
    }
    button->SetMinSize(least);
}

int FirstCombo(int sideIndex) {
    return sideIndex == RED_INDEX ? 0 : 4;
}

std::vector<std::string> Entries(const wxComboBox *combo) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        entries.push_back(kes::FromWx(combo->GetString(i)));
    return entries;
}

// The text goes to the top of the combo's list when missing, and is selected.
void Remember(wxComboBox *combo, const std::string &text) {
    if (text.empty()) return;
    std::vector<std::string> entries = Entries(combo);
    const int index = RememberEntry(entries, text);
    if (entries != Entries(combo)) {
        combo->Clear();
        for (const std::string &entry : entries)
            combo->Append(kes::ToWx(entry));
    }
    combo->SetSelection(index);
}

} // namespace

CPlayerBar::CPlayerBar(wxWindow *parent, CGameHeader &gameHeader)
    : wxPanel(parent, ID_PLAYER_BAR), header(&gameHeader) {
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString titles;
    for (const char *title : {"CM", "ICM", "GM", "IGM", "MR.", "MS.", "DR"})
        titles.Add(title);
    for (int side : {RED_INDEX, BLACK_INDEX}) {
        if (side == BLACK_INDEX)
            row->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                     wxEXPAND | wxLEFT | wxRIGHT, 3);
        auto *button = new CKindButton(this, side == RED_INDEX ? ID_RED_KIND : ID_BLUE_KIND, KindLabel(true),
                                       wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetForegroundColour(side == RED_INDEX ? wxColour(200, 0, 0) : wxColour(0, 0, 170));
        FitKindButton(button);
        button->SetToolTip(side == RED_INDEX ? "Red side: pressed while the computer plays it"
                                             : "Blue side: pressed while the computer plays it");
        kindButtons[side] = button;
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        // The button runs its frame command; the frame changes the header and refills the bar.
        button->Bind(wxEVT_TOGGLEBUTTON, [this, side](wxCommandEvent &) {
            UpdateKinds();
            wxWindow *frame = wxGetTopLevelParent(this);
            if (frame && frame->GetParent()) frame = wxGetTopLevelParent(frame->GetParent());
            if (!frame) return;
            wxCommandEvent command(wxEVT_MENU, side == RED_INDEX ? ID_RED_KIND : ID_BLUE_KIND);
            command.SetEventObject(this);
            frame->ProcessWindowEvent(command);
        });
        for (int slot = 0; slot < 4; ++slot) {
            const int index = FirstCombo(side) + slot;
            auto *combo = new wxComboBox(this, ID_PLAYER_COMBO_FIRST + index, wxEmptyString, wxDefaultPosition,
                                         wxSize(COMBO_WIDTHS[slot], -1), slot == 0 ? titles : wxArrayString(),
                                         wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
            if (*COMBO_SAMPLES[slot]) {
                const int width =
                    combo->GetSizeFromTextSize(combo->GetTextExtent(COMBO_SAMPLES[slot]).x + EXTRA_ROOM[slot]).x;
                if (width > COMBO_WIDTHS[slot]) combo->SetMinSize(wxSize(width, -1));
            }
            combo->SetToolTip(COMBO_TIPS[index]);
            combo->Bind(wxEVT_KILL_FOCUS, &CPlayerBar::OnComboKillFocus, this);
            combos[static_cast<size_t>(index)] = combo;
            // The last combo ends the bar.
            row->Add(combo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, index == 7 ? 0 : 3);
        }
    }
    SetSizer(row);
    Bind(wxEVT_CHAR_HOOK, &CPlayerBar::OnCharHook, this);
    Refill();
    Fit();
}

int CPlayerBar::ComboIndexOf(const wxWindow *window) const {
    for (; window; window = window->GetParent())
        for (size_t i = 0; i < combos.size(); ++i)
            if (combos[i] == window) return static_cast<int>(i);
    return -1;
}

void CPlayerBar::Refill() {
    RefillSide(RED_INDEX);
    RefillSide(BLACK_INDEX);
    UpdateKinds();
}

void CPlayerBar::RefillSide(int side) {
    if (!header) return;
    const bool human = header->kind[side] == PLAYER_HUMAN;
    const int first = FirstCombo(side);
    // The engine's side shows the engine's name (greyed): the name its side had while a human played it would
    // read as the engine's opponent. Its texts stay out of the lists of recent entries.
    const std::string name = header->kind[side] == PLAYER_ENGINE ? std::string(GetEngineName()) : header->name[side];
    const std::string texts[4] = {PlayerTitleText(header->title[side]), name,
                                  header->rating[side] != 0 ? std::to_string(header->rating[side]) : std::string(),
                                  header->club[side]};
    for (int slot = 0; slot < 4; ++slot) {
        wxComboBox *combo = combos[static_cast<size_t>(first + slot)];
        combo->ChangeValue(kes::ToWx(texts[slot]));
        if (human) Remember(combo, texts[slot]);
    }
}

void CPlayerBar::UpdateKinds() {
    if (!header) return;
    for (int side : {RED_INDEX, BLACK_INDEX}) {
        const bool engine = header->kind[side] == PLAYER_ENGINE;
        kindButtons[side]->SetValue(engine);
        // The side shows in the button's colour.
        kindButtons[side]->SetLabel(KindLabel(engine));
        if (shownKind[side] == header->kind[side]) continue;
        shownKind[side] = header->kind[side];
        for (int slot = 0; slot < 4; ++slot)
            combos[static_cast<size_t>(FirstCombo(side) + slot)]->Enable(header->kind[side] == PLAYER_HUMAN);
    }
    Layout();
}

bool CPlayerBar::Commit() {
    if (!header) return false;
    bool nameChanged = false;
    for (int side : {RED_INDEX, BLACK_INDEX}) {
        if (header->kind[side] != PLAYER_HUMAN) continue;
        const int first = FirstCombo(side);
        const auto text = [&](int slot) { return kes::FromWx(combos[static_cast<size_t>(first + slot)]->GetValue()); };
        header->title[side] = ParseComboTitle(text(0));
        const std::string name = text(1);
        if (name != header->name[side]) {
            header->name[side] = name;
            nameChanged = true;
        }
        const std::string rating = text(2);
        int value = 0;
        for (char c : rating) {
            if (c < '0' || c > '9') break;
            value = std::min(value * 10 + (c - '0'), 99999);
        }
        if (value != 0) header->rating[side] = value;
        header->club[side] = text(3);
    }
    if (nameChanged && onNameChanged) onNameChanged();
    return nameChanged;
}

void CPlayerBar::OnComboKillFocus(wxFocusEvent &event) {
    event.Skip();
    // Where the focus went is known only once it has arrived.
    CallAfter([this] {
        if (ComboIndexOf(wxWindow::FindFocus()) < 0) Commit();
    });
}

void CPlayerBar::OnCharHook(wxKeyEvent &event) {
    const int key = event.GetKeyCode();

    const int index = ComboIndexOf(wxWindow::FindFocus());
    if (index < 0 || !header || (key != WXK_TAB && key != WXK_RETURN && key != WXK_NUMPAD_ENTER)) {
        event.Skip();
        return;
    }
    wxComboBox *combo = combos[static_cast<size_t>(index)];
    if (key != WXK_TAB) {
        const std::string text = kes::FromWx(combo->GetValue());
        Remember(combo, text);
    }
    const int next = NextPlayerCombo(index, header->kind[RED_INDEX], header->kind[BLACK_INDEX]);
    combos[static_cast<size_t>(next)]->SetFocus();
}
