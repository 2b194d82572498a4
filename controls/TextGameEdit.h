#pragma once

#include "controls/RemarkEdit.h"
#include "game/TextGameSyntax.h"

#include <string>
#include <vector>

// The editor of the text game format: a fixed-pitch font, tab stops, and syntax colouring of comments,
// keywords, numbers and moves that follows every edit, recolouring only the lines an insertion touched.
class CTextGameEdit : public CRemarkEdit {
public:
    CTextGameEdit(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
                  const wxSize &size = wxDefaultSize);

    // Font, tab stops and the colouring of the text.
    void SetupFormat();
    // Switches the colouring of every game editor; on recolours the whole text, off makes it plain.
    void EnableColouring(bool on);
    static bool IsColouringOn();
    // Replaces the content by a plain text and colours it.
    void SetGameText(const std::string &text);
    // Replaces the selection by a text (nothing for an empty one); the selection is then as it was before.
    void ReplaceSel(const std::string &text);
    // The selection with its formats, or with nothing selected the whole text without colours.
    void Copy() override;
    // Pastes text only: the editor's own font and colours stay.
    void Paste() override;
    // The whole text without formats or pictures.
    std::string GetText();

    // The colouring text and the style of each character, for tests.
    std::string ColouringText();
    const std::vector<uint8_t> &Styles() const { return styles; }
    bool IsColouringPending() const { return pending; }

private:
    void OnContentInserted(wxRichTextEvent &event);
    void OnContentDeleted(wxRichTextEvent &event);
    void OnBufferReset(wxRichTextEvent &event);
    void OnChar(wxKeyEvent &event);
    void Follow(TextGameEdit kind, long start, long caret);
    void ColourPending();
    void ApplyStyles(const std::string &text, const std::vector<uint8_t> &before);
    void MakePlain();

    std::vector<uint8_t> styles;
    bool busy = false;
    bool pending = false;
    TextGameEdit pendingKind = TEXT_EDIT_NONE;
    long pendingStart = 0;
    long pendingCaret = 0;
};
