#pragma once

#include "platform/wx/CommandTable.h"
#include "viewers/ui/ViewerFrame.h"
#include "viewers/yaxo/YaxoDoc.h"

#include <memory>
#include <span>

class CYaxoView;

// The endgame viewer's main window: the viewers' frame with Yaxo's menu, toolbar, document and view.
class CYaxoFrame : public viewers::CViewerFrame {
public:
    CYaxoFrame();

    CYaxoDoc &Doc() { return doc; }
    CYaxoView *View() const { return view; }

    static ViewerAboutTexts AboutTexts();

    // What each command of the menus, toolbars and keys does, and when it is enabled and ticked.
    IViewerDocument &Document() override { return doc; }
    static std::span<const kes::Command<CYaxoFrame>> Commands();

private:
    CYaxoDoc doc;
    CYaxoView *view = nullptr;
};
