#pragma once

#include "database/NameChoices.h"

#include <wx/combo.h>

#include <functional>
#include <memory>

class CNameCompletion;
class CNamesPopup;

// A player's name, typed or picked from the database's players. The names come from a source called only when
// they are first needed (a letter typed, the list opened, a name looked up), so the box costs nothing while the
// window opens. Typing offers the names that begin with the text, in a window that takes neither the keys nor the
// pointer; the list below draws only the rows in view, opened at the first name at or after the text, whatever the
// number of players.
class CPlayerNameBox : public wxComboCtrl {
public:
    using Source = std::function<std::shared_ptr<const CNameChoices>()>;

    CPlayerNameBox(wxWindow *parent, wxWindowID id, const wxSize &size);

    // Where the names come from; the names are asked for again after Forget (the database changed).
    void SetSource(Source source);
    void Forget();
    // The names, made elsewhere (by a worker): the source is not asked.
    void SetChoices(std::shared_ptr<const CNameChoices> names);
    // The names, read from the source on first use.
    const CNameChoices &Choices();
    bool HasChoices() const { return choices != nullptr; }
    // The position of the name equal to the text ignoring ASCII case, -1 when the box has no such name.
    int FindName(const wxString &text);

    // At most this many names are offered below the text as it is typed.
    static constexpr std::size_t COMPLETION_LIMIT = 60;

    // The names offered below the text: whether they show, how many, and the one chosen with Down and Up.
    bool IsCompletionShown() const;
    int CompletionCount() const;
    wxString CompletionChoice() const;
    void CloseCompletion();

    // A key of the box's text while its list is closed: true when the offered names used it.
    bool OnTypedKey(const wxKeyEvent &event);

private:
    Source source;
    std::shared_ptr<const CNameChoices> choices;
    CNamesPopup *popup = nullptr;
    CNameCompletion *completion = nullptr;
    // A key is being handled: the text it changes offers names.
    bool keyPending = false;
};
