#pragma once

#include "platform/wx/WxProfile.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include <memory>

// The database browser: its profile (the database path and four recent files, kept but not shown) and the
// main window.
class CLumoApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<kes::WxProfile> profile;
    std::unique_ptr<wxFileHistory> history;
};
