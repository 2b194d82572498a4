/*
 * Fills a table of toolkit calls by looking each one up by name among the symbols already loaded
 * into the process, so the program needs no direct link to the toolkit's libraries. The table is
 * built once, on the first call to Toolkit, and every later caller shares that one read-only copy.
 * A name the running toolkit does not export leaves its entry null.
 */
#include "platform/wx/GtkCalls.h"

#ifdef __WXGTK__

#include <dlfcn.h>

namespace kes::gtk {

namespace {

// dlsym with RTLD_DEFAULT searches the global symbols of the objects loaded so far and answers
// null for a name none of them exports. The cast gives that address the type that the entry in
// Calls declares, so each declared type must match the toolkit's own signature.
template <class Function> void Find(Function *&call, const char *name) {
    call = reinterpret_cast<Function *>(dlsym(RTLD_DEFAULT, name));
}

Calls LookUp() {
    Calls c;
    Find(c.typeCheckInstanceIsA, "g_type_check_instance_is_a");
    Find(c.signalLookup, "g_signal_lookup");
    Find(c.signalAddEmissionHook, "g_signal_add_emission_hook");
    Find(c.signalConnectData, "g_signal_connect_data");
    Find(c.valueGetObject, "g_value_get_object");
    Find(c.valueGetBoxed, "g_value_get_boxed");
    Find(c.listFree, "g_list_free");

    Find(c.widgetGetType, "gtk_widget_get_type");
    Find(c.widgetGetVisible, "gtk_widget_get_visible");
    Find(c.widgetGetWindow, "gtk_widget_get_window");
    Find(c.widgetGetToplevel, "gtk_widget_get_toplevel");
    Find(c.widgetGetParent, "gtk_widget_get_parent");
    Find(c.binGetChild, "gtk_bin_get_child");
    Find(c.menuGetType, "gtk_menu_get_type");
    Find(c.menuShellGetType, "gtk_menu_shell_get_type");
    Find(c.menuGetAttachWidget, "gtk_menu_get_attach_widget");
    Find(c.menuShellCancel, "gtk_menu_shell_cancel");

    Find(c.windowListToplevels, "gtk_window_list_toplevels");
    Find(c.windowGetModal, "gtk_window_get_modal");
    Find(c.windowGetSize, "gtk_window_get_size");
    Find(c.windowGetPosition, "gtk_window_get_position");
    Find(c.windowResize, "gtk_window_resize");
    Find(c.windowMove, "gtk_window_move");
    Find(c.windowSetGeometryHints, "gtk_window_set_geometry_hints");

    Find(c.gdkWindowRaise, "gdk_window_raise");
    Find(c.gdkEventGetKeyval, "gdk_event_get_keyval");
    Find(c.gdkEventGetState, "gdk_event_get_state");
    Find(c.gdkScreenGetDefault, "gdk_screen_get_default");
    Find(c.gdkX11ScreenGetType, "gdk_x11_screen_get_type");
    Find(c.gdkX11ScreenSupportsNetWmHint, "gdk_x11_screen_supports_net_wm_hint");
    Find(c.gdkAtomInternStaticString, "gdk_atom_intern_static_string");
    return c;
}

} // namespace

const Calls &Toolkit() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const Calls calls = LookUp();
    return calls;
}

} // namespace kes::gtk

#endif
