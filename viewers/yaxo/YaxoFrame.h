#pragma once

#include "viewers/ui/ViewerFrame.h"
#include "viewers/yaxo/YaxoDoc.h"

#include <memory>

class CYaxoView;
class wxPrintout;

// The endgame viewer's main window: the viewers' frame with Yaxo's menu, toolbar, document and view.
class CYaxoFrame : public viewers::CMainFrame {
public:
    CYaxoFrame();

    CYaxoDoc &Doc() { return doc; }
    CYaxoView *View() const { return view; }
    // The view as a printout.
    std::unique_ptr<wxPrintout> MakePrintout();

    static ViewerAboutTexts AboutTexts();

private:
    void OnCommand(wxCommandEvent &event);
    void OnUpdate(wxUpdateUIEvent &event);
    void Print();

    CYaxoDoc doc;
    CYaxoView *view = nullptr;
};
