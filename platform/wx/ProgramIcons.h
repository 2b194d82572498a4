#pragma once

#include <wx/iconbndl.h>

namespace kes {

// The program's own icon in every size its resources hold: on Windows the icon "aaaa" of the program's resource
// file (the one the system shows for the program too); empty elsewhere, where a frame draws its own or has none.
wxIconBundle ProgramIcons();

} // namespace kes
