/*
 * Makes CYaxoApp the application object and supplies the program's entry point.
 */
#include "viewers/yaxo/YaxoApp.h"

wxIMPLEMENT_APP(CYaxoApp);
