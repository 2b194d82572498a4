/*
 * Converts system bytes to window text (UTF-8, else Windows-1252) and back to UTF-8, also into
 * paths.
 */
#include "platform/wx/Text.h"

#include "platform/SystemCalls.h"

#include <wx/strconv.h>

namespace kes {

wxString ToWx(std::string_view bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Non-empty bytes that give empty text were not valid UTF-8.
    if (text.empty() && !bytes.empty()) {
        static wxCSConv windows1252(wxFONTENCODING_CP1252);
        text = wxString(bytes.data(), windows1252, bytes.size());
    }
    return text;
}

std::string FromWx(const wxString &text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::filesystem::path PathFromWx(const wxString &text) {
    return PathFromUtf8(FromWx(text));
}

} // namespace kes
