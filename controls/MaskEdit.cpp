/*
 * Connects the text control's key events to a CMaskEditModel. While a mask is in use, typed
 * characters, Backspace and Delete go to the model. Before that, SyncCaret copies the control's
 * text and selection into the model, and afterwards ShowModel writes the model's text and caret
 * back. Without a mask the events are skipped on to the native control. CDateEdit fixes the date
 * mask and shows dates through FormatDateText.
 */
#include "controls/MaskEdit.h"

#include "platform/wx/Text.h"

#include <wx/utils.h>

#include <cstdio>

std::string FormatDateText(PackedDate date) {
    int year = 0, month = 0, day = 0;
    // Zero means no date and gives an empty field. Otherwise each part is zero-padded, so a day of
    // 5 and a month of 3 print as "05" and "03".
    if (date == 0 || !UnpackDate(date, year, month, day)) return "";
    char text[24];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

CMaskEdit::CMaskEdit(wxWindow *parent, wxWindowID id, const wxSize &size)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size) {
    Bind(wxEVT_CHAR, &CMaskEdit::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CMaskEdit::OnKeyDown, this);
}

// No length limit on the native field: a full field would swallow every key before the mask could overwrite.
void CMaskEdit::SetMask(const std::string &mask, const std::string &prompt, bool date) {
    model.SetMask(mask, prompt, date);
}

void CMaskEdit::SetProgramText(const std::string &text) {
    model.SetProgramText(text);
    ChangeValue(kes::ToWx(text));
    SetInsertionPoint(0);
}

void CMaskEdit::SyncCaret() {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // The control's text may have been set by the program behind the model's back.
    const std::string shown = kes::FromWx(GetValue());
    if (shown != model.Text()) model.SetProgramText(shown);
    // The model sees a selection only when from and to differ. Otherwise it gets only a caret at
    // from.
    model.SetCaret(static_cast<int>(from), from != to ? static_cast<int>(to) : -1);
}

void CMaskEdit::ShowModel() {
    ChangeValue(kes::ToWx(model.Text()));
    SetInsertionPoint(model.Caret());
}

void CMaskEdit::OnKeyDown(wxKeyEvent &event) {
    if (!model.UsesMask()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    // While a mask is in use, Insert is consumed and does nothing.
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        // Only a selection is deleted.
        SyncCaret();
        if (model.ClearSelection()) ShowModel();
        return;
    case WXK_BACK:
        SyncCaret();
        // A selection is cleared first, and only without one does Backspace act at the caret. If
        // neither changes anything, the bell rings.
        if (model.ClearSelection() || model.Backspace())
            ShowModel();
        else
            wxBell();
        return;
    default:
        event.Skip();
    }
}

void CMaskEdit::OnChar(wxKeyEvent &event) {
    const int key = event.GetUnicodeKey();
    if (!model.UsesMask() || key == WXK_NONE || key < 32 || key == WXK_DELETE || event.ControlDown() ||
        event.AltDown()) {
        // With a mask, Backspace and Delete were already handled in OnKeyDown, so their character
        // events are dropped here instead of reaching the native control.
        if (model.UsesMask() && (key == WXK_BACK || key == WXK_DELETE)) return;
        event.Skip();
        return;
    }
    SyncCaret();
    // Only ASCII characters reach the model. A key at 127 or above rings the bell.
    if (key < 127 && model.TypeCharacter(static_cast<char>(key)))
        ShowModel();
    else
        wxBell();
}

CDateEdit::CDateEdit(wxWindow *parent, wxWindowID id, const wxSize &size) : CMaskEdit(parent, id, size) {
    SetMask(DATE_MASK, DATE_PROMPT, true);
}

void CDateEdit::SetDate(PackedDate date) {
    SetProgramText(FormatDateText(date));
}
