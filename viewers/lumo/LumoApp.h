#pragma once

#include "viewers/ui/ViewerApp.h"

// The database browser: its profile (the database path and four recent files, kept but not shown) and the
// main window.
class CLumoApp : public viewers::CViewerApp {
public:
    bool OnInit() override;
};
