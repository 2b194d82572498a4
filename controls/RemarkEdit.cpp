#include "controls/RemarkEdit.h"

#include <wx/wupdlock.h>

#include <algorithm>

bool CRemarkEdit::InsertBitmap(const wxBitmap &bitmap, int width, int height) {
    if (!bitmap.IsOk()) return false;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxRichTextAttr attr;
    // The buffer measures pictures in tenths of a millimetre.
    if (width > 0) attr.GetTextBoxAttr().GetWidth().SetValue(std::max(1, width / 10), wxTEXT_ATTR_UNITS_TENTHS_MM);
    if (height > 0) attr.GetTextBoxAttr().GetHeight().SetValue(std::max(1, height / 10), wxTEXT_ATTR_UNITS_TENTHS_MM);
    // Frozen, the control is repainted whole afterwards: its own repaint of the lines below a picture taller than
    // the window asks the toolkit for a strip of negative height.
    wxWindowUpdateLocker frozen(this);
    return WriteImage(bitmap.ConvertToImage(), wxBITMAP_TYPE_PNG, attr);
}
