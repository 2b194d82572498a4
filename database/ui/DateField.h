#pragma once

#include <wx/combo.h>

#include <optional>
#include <string>

// A date field of the Search page, which may be left empty: typed as the game list shows dates ("1990-01-01") or
// in the locale's short form, or picked from a calendar that drops down. A text that is no date is refused with a
// visible hint: the field turns red and its tip says how to write a date; it is never emptied behind the user's
// back. A date that is read is shown in the list's form.
class CDateField : public wxComboCtrl {
public:
    CDateField(wxWindow *parent, wxWindowID id);

    // The date as the list writes it, empty for an empty field; nothing when the text is no date.
    std::optional<std::string> Date() const;
    // Reads the text as leaving the field does: a date is shown in the list's form, a text that is no date gets
    // the hint. False for a text that is no date.
    bool Check();
    bool HasHint() const { return hinted; }
    // How dates are written, for the hint.
    static wxString Hint();

private:
    void ShowHint(bool show);

    bool hinted = false;
};
