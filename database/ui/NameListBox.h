#pragma once

#include "database/NameChoices.h"

#include <wx/listctrl.h>

#include <memory>

// A sorted single-selection list of names that draws only the rows in view, so a list of 150,000 names costs no
// more to show than one of fifty: the names are shared, not copied into the control. Arrows, Page Up and Down,
// Home and End move the selection; typed letters go to the first name that begins with them (ignoring ASCII case),
// as long as they follow each other within a second. Its selection is read as a list box's.
class CNameListBox : public wxListView {
public:
    CNameListBox(wxWindow *parent, wxWindowID id, const wxSize &size);

    // The names to show (none for null); nothing is chosen afterwards.
    void SetNames(std::shared_ptr<const CNameChoices> names);
    const CNameChoices &Names() const { return *names; }

    unsigned GetCount() const { return unsigned(names->Count()); }
    wxString GetString(unsigned n) const;
    // The chosen row, wxNOT_FOUND when none.
    int GetSelection() const;
    wxString GetStringSelection() const;
    // Chooses row n and brings it into view; wxNOT_FOUND chooses none.
    void SetSelection(int n);
    // Chooses the first row whose name equals `text` ignoring ASCII case; false when there is none.
    bool SetStringSelection(const wxString &text);
    // The first row whose name equals `text` ignoring ASCII case, wxNOT_FOUND when none.
    int FindString(const wxString &text) const;

    // The letters typed so far go to the next name only within this many milliseconds of each other.
    static constexpr long TYPE_AHEAD_MS = 1000;

private:
    wxString OnGetItemText(long item, long column) const override;
    void OnChar(wxKeyEvent &event);
    void FitColumn();

    std::shared_ptr<const CNameChoices> names = std::make_shared<CNameChoices>();
    // The letters typed, and when the last came.
    std::string typed;
    long typedAt = 0;
    // The width of the widest name, measured when the names come.
    int namesWidth = 0;
};
