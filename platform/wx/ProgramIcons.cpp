#include "platform/wx/ProgramIcons.h"

#include <wx/log.h>

namespace kes {

wxIconBundle ProgramIcons() {
#ifdef __WXMSW__
    // A program built without its resource file has none: no message, the frame keeps its default.
    wxLogNull quiet;
    return wxIconBundle("aaaa", GetModuleHandleW(nullptr));
#else
    return {};
#endif
}

} // namespace kes
