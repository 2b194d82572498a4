/*
 * Implements the Search page's date field as a combo control whose text is read by ReadSearchDate,
 * either in the list's ISO form or in the locale's day/month/year order, with a calendar that
 * drops down below it. Check is the one place a text is judged: a date is rewritten in ISO form
 * and the red hint cleared, while other text keeps its wording and gets the hint. Check runs when
 * the entry loses focus, on Enter, and after a calendar pick. Typing removes the hint until the
 * next Check.
 */
#include "database/ui/DateField.h"

#include "database/SearchDate.h"
#include "platform/wx/Text.h"

#include <wx/calctrl.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The order of day, month and year comes from the locale's short date format, so a text like
// "31/12/1990" is read as that locale writes dates.
DateOrder LocaleDateOrder() {
    return DateOrderOfFormat(kes::FromWx(wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT)));
}

// The locale's short form of an example date, for the hint.
wxString LocaleExample() {
    return wxDateTime(31, wxDateTime::Dec, 1990).Format(wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT));
}

wxDateTime ToDateTime(const std::string &date) {
    wxDateTime value;
    // An empty text, or one ParseISODate refuses, gives wxInvalidDateTime, which callers test with
    // IsValid.
    if (date.empty() || !value.ParseISODate(kes::ToWx(date))) return wxInvalidDateTime;
    return value;
}

// The calendar that drops down: a click on a day writes it into the field, a double click or Enter also closes it.
class CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    bool Create(wxWindow *parent) override {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SEQUENTIAL_MONTH_SELECTION | wxCAL_SHOW_HOLIDAYS | wxBORDER_SIMPLE))
            return false;
        Bind(wxEVT_CALENDAR_SEL_CHANGED, &CalendarPopup::OnChosen, this);
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CalendarPopup::OnChosen, this);
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
            // Escape and Enter close the calendar; every other key is skipped on to the calendar's
            // own day and month movement.
            if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }
    wxWindow *GetControl() override { return this; }
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(minWidth, best.x), best.y);
    }
    void SetStringValue(const wxString &text) override {
        // As the calendar opens, the field's text is read as Date() reads it; an empty field or a
        // text that is no date opens the calendar on today.
        const auto date = ReadSearchDate(kes::FromWx(text), LocaleDateOrder());
        const wxDateTime value = date ? ToDateTime(*date) : wxInvalidDateTime;
        SetDate(value.IsValid() ? value : wxDateTime::Today());
    }
    wxString GetStringValue() const override { return GetDate().FormatISODate(); }

private:
    void OnChosen(wxCalendarEvent &event) {
        // The date is written only when the combo holding the popup is a CDateField; Check then
        // clears any hint the old text had.
        if (auto *field = dynamic_cast<CDateField *>(GetComboCtrl())) {
            field->SetValue(event.GetDate().FormatISODate());
            field->Check();
        }
        // A changed selection leaves the calendar open, so that the user can pick again; only a
        // double click closes it here.
        if (event.GetEventType() == wxEVT_CALENDAR_DOUBLECLICKED) Dismiss();
    }
};

} // namespace

CDateField::CDateField(wxWindow *parent, wxWindowID id)
    : wxComboCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER) {
    SetPopupControl(new CalendarPopup);
    // Room for the list's form and the locale's, as the widest digits write them, and the entry's padding.
    const int text =
        std::max({GetTextExtent("8888-88-88").x, GetTextExtent("yyyy-mm-dd").x, GetTextExtent(LocaleExample()).x});
    SetMinSize(wxSize(text + GetButtonSize().x + FromDIP(36), -1));
    GetTextCtrl()->SetHint("yyyy-mm-dd");
    GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent &event) {
        Check();
        event.Skip();
    });
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { Check(); });
    // Typing takes the hint away until the text is read again.
    Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
        if (hinted) ShowHint(false);
        event.Skip();
    });
}

wxString CDateField::Hint() {
    return wxString::Format("Not a date: use 1990-12-31 or %s", LocaleExample());
}

std::optional<std::string> CDateField::Date() const {
    return ReadSearchDate(kes::FromWx(GetValue()), LocaleDateOrder());
}

bool CDateField::Check() {
    const auto date = Date();
    if (!date) {
        ShowHint(true);
        return false;
    }
    // Only a text that differs is rewritten, for example "31/12/1990" in a day-first locale
    // becomes "1990-12-31"; ChangeValue sends no text event, so the hint handler does not run.
    if (kes::ToWx(*date) != GetValue()) ChangeValue(kes::ToWx(*date));
    ShowHint(false);
    return true;
}

void CDateField::ShowHint(bool show) {
    hinted = show;
    wxTextCtrl *entry = GetTextCtrl();
    entry->SetBackgroundColour(show ? wxColour(255, 214, 214) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    entry->Refresh();
    if (show)
        SetToolTip(Hint());
    else
        UnsetToolTip();
}
