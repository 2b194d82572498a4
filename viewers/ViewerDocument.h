#pragma once

#include "viewers/ViewerGame.h"

// What the viewers' frames command alike of their documents: a new document, the steps through the moves and
// the copy of the move list.
class IViewerDocument {
public:
    virtual ~IViewerDocument() = default;
    virtual CViewerGame &Game() = 0;
    virtual void OnNewDocument() = 0;
    virtual void GoToPly(int ply) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool Copy() = 0;
};
