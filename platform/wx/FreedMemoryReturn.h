#pragma once

#include "platform/SystemMemory.h"

#include <wx/timer.h>

namespace kes {

// Gives the memory that a window's large transient work freed (a list filled, sorted or searched, a report counted)
// back to the system a moment after the work ended, once its worker has let go of what it held. Keep it as a member
// of the window.
class FreedMemoryReturn : public wxTimer {
public:
    void Soon() { StartOnce(300); }
    void Notify() override { ReturnFreedMemory(); }
};

} // namespace kes
