#include "viewers/yaxo/YaxoApp.h"

#include "viewers/yaxo/YaxoFrame.h"

#include <wx/image.h>

bool CYaxoApp::OnInit() {
    wxInitAllImageHandlers();
    OpenProfile("Local AppWizard-Generated Applications", "IVU");
    // The command line may name a file; the viewer reads none, so nothing is opened.
    auto *frame = new CYaxoFrame;
    frame->Show();
    frame->Doc().OnNewDocument();
    return true;
}
