/*
 * Runs the game-text editor, which colours its syntax after each edit. The control's content
 * events keep styles, one entry per character of ColouringText, in step with the buffer and call
 * Follow. Follow merges the edits made before the deferred ColourPending runs; ColourPending
 * computes the new styles with ColourAfterTextEdit, and ApplyStyles writes only the runs that
 * changed. The flag busy makes the editor ignore the events raised by its own formatting. The
 * colouring switch is one flag shared by every instance.
 */
#include "controls/TextGameEdit.h"

#include "draw/DrawRoutines.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/RichTextAdapter.h"
#include "platform/wx/Text.h"

#include <wx/fontenum.h>

namespace {

// The one colouring switch of all game editors.
bool g_colouringOn = true;

// 288 twips is a fifth of an inch, so the 32 stops reach 9216 twips, 6.4 inches.
constexpr int TAB_STOP_TWIPS = 288;
constexpr int TAB_STOP_COUNT = 32;
constexpr int FONT_POINTS = 10;
const char *const FONT_FACE = "Courier New";

// Characters that are no text of their own (pictures) stand as this byte in the colouring text.
constexpr char OBJECT_CHAR = '\x01';

// A style number of TEXT_STYLE_COUNT or more falls back to colour 0, not bold.
wxRichTextAttr StyleAttr(uint8_t style) {
    wxRichTextAttr attr;
    const TextStyleLook look = style < TEXT_STYLE_COUNT ? TEXT_STYLE_LOOKS[style] : TextStyleLook{0, false};
    attr.SetTextColour(ColourFromRef(look.colour));
    attr.SetFontWeight(look.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return attr;
}

// The teletype family keeps the font fixed-pitch when the named face is not installed.
wxFont EditorFont() {
    wxFontInfo info(FONT_POINTS);
    info.Family(wxFONTFAMILY_TELETYPE);
    if (wxFontEnumerator::IsValidFacename(FONT_FACE)) info.FaceName(FONT_FACE);
    return wxFont(info);
}

} // namespace

// wxWANTS_CHARS lets Tab reach OnChar instead of moving the focus to the next control.
CTextGameEdit::CTextGameEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size)
    : CRemarkEdit(parent, id, pos, size, wxRE_MULTILINE | wxWANTS_CHARS) {
    Bind(wxEVT_RICHTEXT_CONTENT_INSERTED, &CTextGameEdit::OnContentInserted, this);
    Bind(wxEVT_RICHTEXT_CONTENT_DELETED, &CTextGameEdit::OnContentDeleted, this);
    Bind(wxEVT_RICHTEXT_BUFFER_RESET, &CTextGameEdit::OnBufferReset, this);
    Bind(wxEVT_CHAR, &CTextGameEdit::OnChar, this);
}

// The basic style carries the font and tabs. The default style is emptied so typed text takes the
// basic style, and the whole buffer is laid out again.
void CTextGameEdit::SetupFormat() {
    wxRichTextAttr attr;
    attr.SetFont(EditorFont());
    attr.SetTextColour(*wxBLACK);
    wxArrayInt tabs;
    for (int i = 1; i <= TAB_STOP_COUNT; ++i)
        tabs.Add(kes::TwipsToTenthsMm(i * TAB_STOP_TWIPS));
    attr.SetTabs(tabs);
    SetBasicStyle(attr);
    SetDefaultStyle(wxRichTextAttr());
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    // Every style is set to unknown, so the queued colouring treats the whole text as new.
    styles.assign(ColouringText().size(), TEXT_STYLE_UNKNOWN);
    Follow(TEXT_EDIT_OTHER, 0, 0);
}

bool CTextGameEdit::IsColouringOn() {
    return g_colouringOn;
}

void CTextGameEdit::EnableColouring(bool on) {
    // Switching to the current state does nothing, so the text is not repainted.
    if (g_colouringOn == on) return;
    g_colouringOn = on;
    styles.assign(ColouringText().size(), TEXT_STYLE_UNKNOWN);
    if (on)
        Follow(TEXT_EDIT_OTHER, 0, 0);
    else
        MakePlain();
}

void CTextGameEdit::SetGameText(const std::string &text) {
    kes::FillRichTextCtrl(*this, kes::RichDocument::FromPlainText(text));
    styles.assign(ColouringText().size(), TEXT_STYLE_UNKNOWN);
    if (g_colouringOn)
        Follow(TEXT_EDIT_OTHER, 0, 0);
    else
        MakePlain();
}

// Example: with 5 to 9 selected, "abc" replaces it and the range 5 to 9 is selected again. With no
// selection the caret returns to from, before the inserted text.
void CTextGameEdit::ReplaceSel(const std::string &text) {
    if (text.empty()) return;
    const long from = HasSelection() ? GetSelectionRange().GetStart() : GetInsertionPoint();
    const long to = HasSelection() ? GetSelectionRange().GetEnd() : from;
    if (HasSelection()) DeleteSelection();
    SetInsertionPoint(from);
    WriteText(kes::ToWx(text));
    if (to > from)
        SetSelection(from, to);
    else
        SetInsertionPoint(from);
}

void CTextGameEdit::Copy() {
    if (HasSelection()) {
        CRemarkEdit::Copy();
        return;
    }
    // An empty control copies nothing.
    if (GetLastPosition() == 0) return;
    kes::RichDocument document = GetDocument();
    // Formats are cleared from every run to drop the colours, and the whole text is copied in the
    // editor's face, its size passed as FONT_POINTS * 2 = 20.
    for (kes::RichParagraph &paragraph : document.paragraphs)
        for (kes::RichRun &run : paragraph.runs)
            run.format = kes::RichFormat();
    document.SetFont(FONT_FACE, FONT_POINTS * 2);
    kes::CopyRichText(document);
}

void CTextGameEdit::Paste() {
    // Skips CPrintRichEdit::Paste and its RTF path.
    wxRichTextCtrl::Paste();
}

std::string CTextGameEdit::GetText() {
    return GetDocument().PlainText();
}

// Produces one byte per buffer position, so index i matches position i and styles[i]. Paragraphs
// are joined by '\n', a line break (29) becomes '\n', any non-ASCII character becomes '\x80', and
// every other object gives OBJECT_CHAR once per position of its range. For example, "ab", a
// picture and "é" give "ab\x01\x80".
std::string CTextGameEdit::ColouringText() {
    std::string text;
    bool first = true;
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto *paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph) continue;
        if (!first) text += '\n';
        first = false;
        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            wxRichTextObject *object = child->GetData();
            if (auto *plain = wxDynamicCast(object, wxRichTextPlainText)) {
                for (const wxUniChar c : plain->GetText()) {
                    const wxUniChar::value_type v = c.GetValue();
                    text += v == 29 ? '\n' : v < 0x80 ? static_cast<char>(v) : '\x80';
                }
            } else {
                text.append(static_cast<std::size_t>(std::max(0L, object->GetRange().GetLength())), OBJECT_CHAR);
            }
        }
    }
    return text;
}

void CTextGameEdit::OnContentInserted(wxRichTextEvent &event) {
    // Skipped first, so the control's own handling of the event still runs even when this handler
    // returns early.
    event.Skip();
    // Events raised by ApplyStyles and MakePlain are ignored, because they change formats only.
    if (busy) return;
    const wxRichTextRange range = event.GetRange();
    const long start = std::max(0L, range.GetStart());
    const long length = std::max(0L, range.GetLength());
    // Unknown entries are inserted at the edit so the later styles shift with their text. A start
    // beyond the end inserts nothing, and the size mismatch then makes ColourPending recolour
    // everything.
    if (static_cast<std::size_t>(start) <= styles.size())
        styles.insert(styles.begin() + start, static_cast<std::size_t>(length), TEXT_STYLE_UNKNOWN);
    // Inserting one character counts as typing; longer inserts count as pastes.
    Follow(length == 1 ? TEXT_EDIT_TYPED : TEXT_EDIT_PASTE, start, start + length);
}

void CTextGameEdit::OnContentDeleted(wxRichTextEvent &event) {
    event.Skip();
    if (busy) return;
    const wxRichTextRange range = event.GetRange();
    const long start = std::max(0L, range.GetStart());
    // The end is clamped to the styles' size, so erase never runs past the vector.
    const long end = std::min(static_cast<long>(styles.size()), start + std::max(0L, range.GetLength()));
    if (start < end) styles.erase(styles.begin() + start, styles.begin() + end);
    Follow(TEXT_EDIT_DELETE, start, start);
}

void CTextGameEdit::OnBufferReset(wxRichTextEvent &event) {
    event.Skip();
    if (busy) return;
    // The emptied styles no longer match the text size, so ColourPending recolours everything.
    styles.clear();
    Follow(TEXT_EDIT_OTHER, 0, 0);
}

void CTextGameEdit::OnChar(wxKeyEvent &event) {
    // Tab, without Ctrl or Alt, in an editable control writes a tab character over the selection.
    // Other keys go on to the control.
    if (event.GetKeyCode() == WXK_TAB && !event.ControlDown() && !event.AltDown() && IsEditable()) {
        if (HasSelection()) DeleteSelection();
        WriteText("\t");
        return;
    }
    event.Skip();
}

// Edits are coloured once the control has finished them; several edits before that colour the whole text.
void CTextGameEdit::Follow(TextGameEdit kind, long start, long caret) {
    // A second edit before the deferred call turns the pending work into a whole-text recolour and
    // keeps the first edit's start and caret.
    if (pending) {
        pendingKind = TEXT_EDIT_OTHER;
        return;
    }
    pending = true;
    pendingKind = kind;
    pendingStart = start;
    pendingCaret = caret;
    // Runs once the current event handling has finished, after the control has completed the edit.
    CallAfter(&CTextGameEdit::ColourPending);
}

void CTextGameEdit::ColourPending() {
    if (!pending) return;
    pending = false;
    // With colouring off only the size of styles is kept in step; nothing is painted.
    if (!g_colouringOn) {
        styles.assign(ColouringText().size(), TEXT_STYLE_UNKNOWN);
        return;
    }
    const std::string text = ColouringText();
    // A size mismatch means the tracked positions are lost, so every style is reset and the whole
    // text is recoloured.
    if (styles.size() != text.size()) {
        styles.assign(text.size(), TEXT_STYLE_UNKNOWN);
        pendingKind = TEXT_EDIT_OTHER;
    }
    // The old styles are kept so ApplyStyles can compare them and write only what changed.
    const std::vector<uint8_t> before = styles;
    ColourAfterTextEdit(text, styles, pendingKind, static_cast<std::size_t>(pendingStart),
                        static_cast<std::size_t>(pendingCaret));
    ApplyStyles(text, before);
}

// Writes the formats that changed, in runs of one style; pictures and paragraph ends are left alone.
void CTextGameEdit::ApplyStyles(const std::string &text, const std::vector<uint8_t> &before) {
    busy = true;
    bool changed = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Unchanged characters, paragraph ends and pictures get no format.
        if (styles[pos] == before[pos] || text[pos] == '\n' || text[pos] == OBJECT_CHAR) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        // A run grows while the new style is the same, it differs from the old one, and no
        // paragraph end or picture breaks it.
        while (end < text.size() && styles[end] == styles[pos] && styles[end] != before[end] && text[end] != '\n' &&
               text[end] != OBJECT_CHAR)
            ++end;
        // No undo flag is passed, so the colouring never enters the undo history.
        SetStyleEx(wxRichTextRange(static_cast<long>(pos), static_cast<long>(end)), StyleAttr(styles[pos]),
                   wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
        changed = true;
        pos = end;
    }
    // Formats set without undo do not repaint by themselves.
    if (changed) Refresh(false);
    // Cleared only after all formats are set, so every event they raise is ignored.
    busy = false;
}

void CTextGameEdit::MakePlain() {
    // An empty control has nothing to make plain.
    const long last = GetLastPosition();
    if (last <= 0) return;
    busy = true;
    wxRichTextAttr attr;
    attr.SetTextColour(*wxBLACK);
    attr.SetFontWeight(wxFONTWEIGHT_NORMAL);
    SetStyleEx(wxRichTextRange(0, last), attr, wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    Refresh(false);
    busy = false;
}
