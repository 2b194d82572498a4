#pragma once

#include "platform/SystemMemory.h"

#include <wx/defs.h>

#include <cstdlib>

namespace kes {

// Call before the toolkit starts (in the application's constructor, or before wxEntryStart). None of the programs
// draws with OpenGL, yet GTK loads the system's GL driver at start to choose a visual, which alone keeps some 50 MB
// resident for the program's life. A GDK_GL the user set is left as it is. Large blocks of memory are given back to
// the system when freed (ReturnLargeBlocksWhenFreed).
inline void PrepareToolkit() {
    ReturnLargeBlocksWhenFreed();
#ifdef __WXGTK__
    ::setenv("GDK_GL", "disable", 0);
#endif
}

} // namespace kes
