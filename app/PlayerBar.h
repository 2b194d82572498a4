#pragma once

#include "app/model/PlayerBarModel.h"
#include "game/GameHeader.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

class wxComboBox;
class wxToggleButton;

// One of the Player Bar's eight combos: 0-3 red's title, name, rating and place, 4-7 blue's.
class CPlayerCombo;

// The players of the current game, shown and edited in place: per side a kind button (pressed while the engine
// plays the side) and four combos that remember their recent entries. It reads the game header and writes it
// when the focus leaves the combos. It stays horizontal (it docks at the top or the bottom).
class CPlayerBar : public wxPanel {
public:
    CPlayerBar(wxWindow *parent, CGameHeader &header);

    // Shows the header's players: red, then blue; a side played by the engine under the engine's name.
    void Refill();
    // Writes the combos of the human sides into the header; answers whether a name changed.
    bool Commit();
    wxComboBox *Combo(int index) const { return combos[static_cast<size_t>(index)]; }
    wxToggleButton *KindButton(int sideIndex) const { return kindButtons[static_cast<size_t>(sideIndex)]; }
    // Called after a commit changed a name (the title strip repaints).
    std::function<void()> onNameChanged;

private:
    void RefillSide(int sideIndex);
    void UpdateKinds();
    void OnCharHook(wxKeyEvent &event);
    void OnComboKillFocus(wxFocusEvent &event);
    int ComboIndexOf(const wxWindow *window) const;

    CGameHeader *header;
    std::array<wxComboBox *, 8> combos{};
    // By side index: 0 blue, 1 red.
    std::array<wxToggleButton *, 2> kindButtons{};
    std::array<int, 2> shownKind{-1, -1};
};
