/*
 * Moves rich text between a RichDocument and the clipboard. Writing produces one RTF string and
 * offers it under the RTF format (and, off Windows, also under text/richtext), next to the
 * document's plain text. Reading takes back only the RTF bytes. Each clipboard access holds a
 * wxClipboardLocker, which opens the clipboard and closes it when the function returns.
 */
#include "platform/wx/RichClipboard.h"

#include "platform/Rtf.h"
#include "platform/wx/Text.h"

#include <wx/clipbrd.h>

namespace kes {

namespace {

#ifndef __WXMSW__
// Some programs on X look for RTF under this name too.
const wxDataFormat &RichTextDataFormat() {
    static const wxDataFormat format("text/richtext");
    return format;
}
#endif

wxCustomDataObject *RtfObject(const std::string &rtf, const wxDataFormat &format) {
    auto *object = new wxCustomDataObject(format);
    object->SetData(rtf.size(), rtf.data());
    return object;
}

} // namespace

const wxDataFormat &RtfDataFormat() {
#ifdef __WXMSW__
    static const wxDataFormat format("Rich Text Format");
#else
    static const wxDataFormat format("text/rtf");
#endif
    return format;
}

wxDataObjectComposite *MakeRichDataObject(const RichDocument &document) {
    const std::string rtf = WriteRtf(document);
    auto *data = new wxDataObjectComposite;
    // The plain text is added first and marked as the preferred format by the true argument. The
    // same RTF string backs each rich format.
    data->Add(new wxTextDataObject(ToWx(document.PlainText())), true);
    data->Add(RtfObject(rtf, RtfDataFormat()));
#ifndef __WXMSW__
    data->Add(RtfObject(rtf, RichTextDataFormat()));
#endif
    return data;
}

bool CopyRichText(const RichDocument &document) {
    wxClipboardLocker locker;
    if (!locker) return false;
    return wxTheClipboard->SetData(MakeRichDataObject(document));
}

std::optional<std::string> ReadClipboardRtf() {
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(RtfDataFormat())) return std::nullopt;
    wxCustomDataObject data(RtfDataFormat());
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    return std::string(static_cast<const char *>(data.GetData()), data.GetSize());
}

} // namespace kes
