#include "database/ui/DBNoteDlg.h"

#include "database/GameList.h"
#include "platform/wx/Text.h"

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/strconv.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// The text of the note's rich text: control words dropped, \par and \tab as line feeds and tabs, escaped
// characters kept; groups of destinations (\*, font and colour tables) skipped.
wxString PlainTextOfRtf(const std::string &rtf) {
    wxString text;
    std::string run;
    const auto flush = [&] {
        text += kes::ToWx(run);
        run.clear();
    };
    int depth = 0;
    int skipBelow = -1;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipBelow) skipBelow = -1;
            --depth;
            continue;
        }
        if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (skipBelow < 0) run += next;
                ++i;
                continue;
            }
            if (next == '\'' && i + 3 < rtf.size() && std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(rtf[i + 3]))) {
                if (skipBelow < 0) {
                    flush();
                    const char byte = static_cast<char>(std::strtol(rtf.substr(i + 2, 2).c_str(), nullptr, 16));
                    text += wxString(&byte, wxCSConv("CP1252"), 1);
                }
                i += 3;
                continue;
            }
            std::size_t end = i + 1;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            const std::string word = rtf.substr(i + 1, end - i - 1);
            const std::size_t numberStart = end;
            while (end < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[end])) || rtf[end] == '-'))
                ++end;
            if (end < rtf.size() && rtf[end] == ' ') ++end;
            if (next == '*' || word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "pict")
                if (skipBelow < 0) skipBelow = depth;
            if (skipBelow < 0 && word == "par") run += '\n';
            if (skipBelow < 0 && word == "tab") run += '\t';
            if (skipBelow < 0 && word == "u" && end > numberStart) {
                flush();
                const int unit = std::atoi(rtf.substr(numberStart, end - numberStart).c_str());
                text += wxUniChar(static_cast<unsigned>(unit < 0 ? unit + 65536 : unit));
                if (end < rtf.size() && rtf[end] == '?') ++end;
            }
            i = (next == '*' ? i + 1 : end - 1);
            continue;
        }
        if (skipBelow < 0 && c != '\r' && c != '\n') run += c;
    }
    flush();
    return text;
}

} // namespace

CDBNoteDlg::CDBNoteDlg(wxWindow *parent, const std::string &note)
    : wxDialog(parent, wxID_ANY, "Database note", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    editor = new wxRichTextCtrl(this, 1149, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(460, 320)),
                                wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL);
    editor->SetValue(PlainTextOfRtf(NoteToRtf(note)));
    editor->SetInsertionPoint(0);
    editor->ShowPosition(0);

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
