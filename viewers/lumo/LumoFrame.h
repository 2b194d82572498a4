#pragma once

#include "platform/wx/CommandTable.h"
#include "viewers/lumo/LumoDoc.h"
#include "viewers/ui/ViewerFrame.h"

#include <memory>
#include <span>

class CLumoView;

// The database browser's main window: the viewers' frame with Lumo's menu, toolbar, document and view.
class CLumoFrame : public viewers::CViewerFrame {
public:
    CLumoFrame(kes::IProfile &profile, const std::string &documentsFolder);
    ~CLumoFrame() override;

    CLumoDoc &Doc() { return *doc; }
    CLumoView *View() const { return view; }

    static ViewerAboutTexts AboutTexts();

    // What each command of the menus, toolbars and keys does, and when it is enabled and ticked.
    IViewerDocument &Document() override { return *doc; }
    static std::span<const kes::Command<CLumoFrame>> Commands();

private:
    void OnClose(wxCloseEvent &event);

    std::unique_ptr<CLumoDoc> doc;
    CLumoView *view = nullptr;
};
