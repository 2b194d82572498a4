#pragma once

#include "platform/RichText.h"

#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

class wxRichTextCtrl;

namespace kes {

// Unit conversions between the model (twips) and wxRichText (tenths of a millimetre).
int TwipsToTenthsMm(int twips);
int TenthsMmToTwips(int tenths);

// The character attributes of a model format, and back. Attributes the format leaves at their default are
// not set, so the buffer's basic style shows through.
wxRichTextAttr ToRichTextAttr(const RichFormat &format);
RichFormat FromRichTextAttr(const wxRichTextAttr &attr);

// A picture's PNG bytes as an image block of the buffer; false when the bytes are not a readable PNG.
bool MakePictureBlock(const RichPicture &picture, wxRichTextImageBlock &block);
// A picture of an image, shown at a size in twips.
RichPicture PictureOfImage(const wxImage &image, int widthTwips, int heightTwips);

// Replaces the buffer's content by the document.
void FillRichTextBuffer(wxRichTextBuffer &buffer, const RichDocument &document);
// The buffer's content as a document: paragraphs, runs with their formats, tab stops and pictures.
RichDocument ReadRichTextBuffer(const wxRichTextBuffer &buffer);

// The same for a control: its content replaced (laid out and repainted), or read back.
void FillRichTextCtrl(wxRichTextCtrl &ctrl, const RichDocument &document);
RichDocument ReadRichTextCtrl(wxRichTextCtrl &ctrl);
// Paragraphs [from, to) of the document added at the end of the control's content (from 0: in place of it), only
// they laid out: a long document shown in parts, the window answering between them.
void AppendRichTextCtrl(wxRichTextCtrl &ctrl, const RichDocument &document, std::size_t from, std::size_t to);
// The document of a range of the control (a selection).
RichDocument ReadRichTextRange(wxRichTextCtrl &ctrl, long from, long to);

} // namespace kes
