/*
 * Program entry: wxIMPLEMENT_APP supplies main and creates the CKesApp application object.
 */
#include "app/KesApp.h"

wxIMPLEMENT_APP(CKesApp);
