#pragma once

#include "viewers/ViewerDocument.h"

namespace viewers {

class CViewerView;

// What the viewers' documents do alike with their game and board view: the steps one move back and forward, the
// copy of the move list, and the current move shown in the view's move list.
class CViewerDocumentBase : public IViewerDocument {
public:
    void Undo() override;
    void Redo() override;
    bool Copy() override;

protected:
    // The document's board view, or null before it is made.
    virtual CViewerView *ShownView() const = 0;
    void RefreshMoveList(bool relayout);
};

} // namespace viewers
