#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kes {

// The system's text is bytes; windows show it as UTF-8, or as Windows-1252 where the bytes are not UTF-8.
wxString ToWx(std::string_view bytes);

// Window text back to the system's bytes, as UTF-8.
std::string FromWx(const wxString &text);

// A file name of a window (a file dialog's) as the system's path: on Windows the wide name itself.
std::filesystem::path PathFromWx(const wxString &text);

} // namespace kes
