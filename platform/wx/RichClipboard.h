#pragma once

#include "platform/RichText.h"

#include <wx/dataobj.h>

#include <optional>
#include <string>

namespace kes {

// The clipboard format of RTF: "Rich Text Format" on Windows, "text/rtf" elsewhere.
const wxDataFormat &RtfDataFormat();

// A data object that offers a document as RTF and as plain text, so that rich-text programs take the formats
// and plain editors the text.
wxDataObjectComposite *MakeRichDataObject(const RichDocument &document);

// Puts the document on the clipboard as RTF and plain text; false when the clipboard could not be opened.
bool CopyRichText(const RichDocument &document);

// The clipboard's RTF, when it holds some.
std::optional<std::string> ReadClipboardRtf();

} // namespace kes
