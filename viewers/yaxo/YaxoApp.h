#pragma once

#include "viewers/ui/ViewerApp.h"

// The endgame viewer: its profile (four recent files, kept but not shown), the main window, the first position.
class CYaxoApp : public viewers::CViewerApp {
public:
    bool OnInit() override;
};
