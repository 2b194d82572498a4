#pragma once

// The database window's pages and buttons as the GUI tests reach them.
#include "database/ui/DBSheet.h"

#include <wx/button.h>
#include <wx/notebook.h>

namespace guitest {

// The sheet's page of that title, brought to the front; null when there is none of that type.
template <typename Page> Page *ShowPage(CDBSheet &sheet, const wxString &title) {
    wxNotebook *pages = sheet.Pages();
    for (size_t i = 0; i < pages->GetPageCount(); ++i)
        if (pages->GetPageText(i) == title) {
            pages->SetSelection(i);
            return dynamic_cast<Page *>(pages->GetPage(i));
        }
    return nullptr;
}

// A click on the button, as the user's click sends it.
inline void Press(wxButton *button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

} // namespace guitest
