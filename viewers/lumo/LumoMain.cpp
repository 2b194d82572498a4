/*
 * Program entry: wxWidgets creates the browser's application object and runs it.
 */
#include "viewers/lumo/LumoApp.h"

wxIMPLEMENT_APP(CLumoApp);
