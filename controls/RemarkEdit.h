#pragma once

#include "controls/PrintRichEdit.h"

#include <wx/bitmap.h>

// A print rich edit that also takes pictures at the caret.
class CRemarkEdit : public CPrintRichEdit {
public:
    using CPrintRichEdit::CPrintRichEdit;

    // Inserts the bitmap at the caret, shown at width x height hundredths of a millimetre; a null bitmap does
    // nothing. False when nothing was inserted.
    bool InsertBitmap(const wxBitmap &bitmap, int width, int height);
};
