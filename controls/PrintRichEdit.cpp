/*
 * Holds the rich-text control that takes its content as RTF or plain text and prints or previews
 * it. Content goes in through SetText and SetDocument and comes out through GetDocument and
 * GetRtf, always via the kes document model. The print geometry (margins, page size and first-page
 * offset, all in twips) is only stored by its setters. It is read when CreatePrintout builds a
 * CRichEditPrintout, which works on its own copy of the buffer, and when PrintDialogData picks the
 * paper. Copy, Cut and Paste route the clipboard through the same document model, so RTF from
 * other programs keeps its formats.
 */
#include "controls/PrintRichEdit.h"

#include "draw/DrawRoutines.h"
#include "platform/Rtf.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/RichTextAdapter.h"
#include "platform/wx/ScreenFit.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

// Rounds twips to the nearest millimetre: 1440 twips make an inch of 25.4 mm, so mm = twips * 254
// / 14400, and adding 7200 (half of 14400) rounds halves up. For example, 12240 twips gives
// 3116160 / 14400 = 216, and 15840 gives 279.
int TwipsToMm(int twips) {
    return (twips * 254 + 7200) / 14400;
}

} // namespace

// An empty header still gives the printout the title "Printout". The printout owns the copy, and
// the printout holds only a raw pointer to it.
CRichEditPrintout::CRichEditPrintout(const wxRichTextBuffer &buffer, const wxString &header, int left, int top,
                                     int right, int bottom, int firstPageOffset)
    : wxRichTextPrintout(header.empty() ? wxString("Printout") : header),
      copy(std::make_unique<wxRichTextBuffer>(buffer)) {
    // The first page's extra room is space above its first paragraph.
    if (firstPageOffset > 0 && copy->GetChildCount() > 0) {
        // The offset is applied only when the first child is a paragraph; otherwise it is dropped.
        if (auto *first = wxDynamicCast(copy->GetChild(0), wxRichTextParagraph)) {
            wxRichTextAttr attr = first->GetAttributes();
            attr.SetParagraphSpacingBefore(attr.GetParagraphSpacingBefore() + kes::TwipsToTenthsMm(firstPageOffset));
            first->SetAttributes(attr);
        }
    }
    // Marks the copy's whole layout stale, so it is laid out again with the changed spacing.
    copy->Invalidate(wxRICHTEXT_ALL);
    SetRichTextBuffer(copy.get());
    // The base class takes its margins in the order top, bottom, left, right, unlike this
    // constructor's left, top, right, bottom.
    SetMargins(kes::TwipsToTenthsMm(top), kes::TwipsToTenthsMm(bottom), kes::TwipsToTenthsMm(left),
               kes::TwipsToTenthsMm(right));
    wxRichTextHeaderFooterData data;
    if (!header.empty()) data.SetHeaderText(header, wxRICHTEXT_PAGE_ALL, wxRICHTEXT_PAGE_LEFT);
    // The header sits half the top margin from the page edge; the footer gets no margin.
    data.SetMargins(kes::TwipsToTenthsMm(top) / 2, 0);
    data.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
    SetHeaderFooterData(data);
}

// Only the highest page number is used; the first page and the chosen range are ignored.
int CRichEditPrintout::PageCount() {
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    GetPageInfo(&minPage, &maxPage, &from, &to);
    return maxPage;
}

CPrintRichEdit::CPrintRichEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style,
                               bool createdAtRunTime)
    : wxRichTextCtrl(parent, id, wxEmptyString, pos, size, style) {
    // Only controls made at run time get the fixed colour; the others keep the toolkit's
    // background.
    if (createdAtRunTime) SetBackgroundColour(ColourFromRef(RUN_TIME_RICH_EDIT_COLOUR));
}

// Plain text always succeeds. RTF is set into the control even when reading fails part way, so
// what was read still shows while the result reports the failure.
bool CPrintRichEdit::SetText(const std::string &rtf) {
    if (!kes::LooksLikeRtf(rtf)) {
        SetDocument(kes::RichDocument::FromPlainText(rtf));
        return true;
    }
    kes::RichDocument document;
    const kes::RtfReadResult result = kes::ReadRtf(rtf, document);
    SetDocument(document);
    return result.ok;
}

void CPrintRichEdit::SetDocument(const kes::RichDocument &document) {
    kes::FillRichTextCtrl(*this, document);
}

kes::RichDocument CPrintRichEdit::GetDocument() {
    return kes::ReadRichTextCtrl(*this);
}

std::string CPrintRichEdit::GetRtf() {
    return kes::WriteRtf(GetDocument());
}

// Values are only stored, without checks, and take effect at the next CreatePrintout or
// PrintDialogData.
void CPrintRichEdit::SetMargins(int left, int top, int right, int bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
}

void CPrintRichEdit::SetPageSize(int width, int height) {
    pageWidth = width;
    pageHeight = height;
}

void CPrintRichEdit::SetFirstPageOffset(int offset) {
    firstPageOffset = offset;
}

// Each call makes a new printout from the buffer as it is now; the caller must delete it.
CRichEditPrintout *CPrintRichEdit::CreatePrintout(const wxString &header) const {
    return new CRichEditPrintout(const_cast<CPrintRichEdit *>(this)->GetBuffer(), header, marginLeft, marginTop,
                                 marginRight, marginBottom, firstPageOffset);
}

// The shorter side is taken as the width and the longer as the height, so a landscape page still
// matches a named paper. For example, the defaults 12240 x 15840 and a landscape 15840 x 12240
// both give 216 x 279, which is Letter.
wxPrintDialogData CPrintRichEdit::PrintDialogData() const {
    wxPrintData print;
    const int width = TwipsToMm(std::min(pageWidth, pageHeight));
    const int height = TwipsToMm(std::max(pageWidth, pageHeight));
    if (width == 216 && height == 279)
        print.SetPaperId(wxPAPER_LETTER);
    else if (width == 210 && height == 297)
        print.SetPaperId(wxPAPER_A4);
    else {
        // Any other size is passed in millimetres as a custom paper.
        print.SetPaperId(wxPAPER_NONE);
        print.SetPaperSize(wxSize(width, height));
    }
    // Equal sides count as portrait.
    print.SetOrientation(pageWidth > pageHeight ? wxLANDSCAPE : wxPORTRAIT);
    return wxPrintDialogData(print);
}

bool CPrintRichEdit::Print(wxWindow *parent, const wxString &header) {
    wxPrintDialogData data = PrintDialogData();
    wxPrinter printer(&data);
    std::unique_ptr<CRichEditPrintout> printout(CreatePrintout(header));
    // The true argument shows the print dialog first. The printout lives until this function
    // returns, and the unique_ptr deletes it afterwards.
    return kes::RunToolkitModalOnScreen([&] { return printer.Print(parent, printout.get(), true) ? 1 : 0; }) != 0;
}

bool CPrintRichEdit::Preview(wxWindow *parent, const wxString &header, const wxString &title) {
    wxPrintDialogData data = PrintDialogData();
    // One printout is for the preview pages and one for printing from the preview window; the
    // preview takes both.
    auto *preview = new wxPrintPreview(CreatePrintout(header), CreatePrintout(header), &data);
    if (!preview->IsOk()) {
        delete preview;
        return false;
    }
    // A page high, but within the screen, so that the preview's buttons at its top stay in reach.
    const wxSize size = kes::SizeWithinArea(wxSize(700, 820), kes::ScreenAreaOf(parent));
    auto *frame = new CRichEditPreviewFrame(preview, parent, title, wxDefaultPosition, size);
    // The preview disables the program's other windows while it shows; enabled again, they have lost the focus, and
    // keys such as F1 go nowhere until a click. Closing the preview gives the focus back to the window that had
    // it (or to the parent), once the windows are enabled again.
    const wxWeakRef<wxWindow> focus(wxWindow::FindFocus());
    // Weak references become null if their window is destroyed before the deferred call runs, and
    // the null case is checked there.
    const wxWeakRef<wxWindow> owner(parent);
    frame->Bind(wxEVT_CLOSE_WINDOW, [focus, owner](wxCloseEvent &event) {
        // Skipping lets the default close handling still destroy the frame.
        event.Skip();
        if (!wxTheApp) return;
        // Deferred until after the close has finished and the other windows are enabled again;
        // before that, the focus would be lost again.
        wxTheApp->CallAfter([focus, owner] {
            wxWindow *target = focus ? focus.get() : owner.get();
            if (!target) return;
            if (wxWindow *top = wxGetTopLevelParent(target)) top->Raise();
            target->SetFocus();
        });
    });
    // The frame must be initialized before it is shown, so that it builds its controls and canvas.
    frame->Initialize();
    kes::CentreWithinWorkArea(*frame);
    frame->Show();
    return true;
}

// With nothing selected the clipboard is left as it was.
void CPrintRichEdit::Copy() {
    if (!HasSelection()) return;
    const wxRichTextRange range = GetSelectionRange();
    kes::CopyRichText(kes::ReadRichTextRange(*this, range.GetStart(), range.GetEnd()));
}

void CPrintRichEdit::Cut() {
    // CanCut requires a selection in an editable control, so a read-only control is neither copied
    // from nor changed here.
    if (!CanCut()) return;
    Copy();
    DeleteSelection();
}

void CPrintRichEdit::Paste() {
    if (!IsEditable()) return;
    bool ownFormat = false;
    {
        wxClipboardLocker locker;
        ownFormat = !!locker &&
                    wxTheClipboard->IsSupported(wxDataFormat(wxRichTextBufferDataObject::GetRichTextBufferFormatId()));
    }
    // The control's own buffer format is never read as RTF; the base paste handles it exactly.
    const auto rtf = ownFormat ? std::nullopt : kes::ReadClipboardRtf();
    kes::RichDocument document;
    // Falls back to the base paste when there is no RTF, or when reading failed and produced no
    // text. If reading failed but some text came out, that partial document is pasted.
    if (!rtf || (!kes::ReadRtf(*rtf, document).ok && document.PlainText().empty())) {
        wxRichTextCtrl::Paste();
        return;
    }
    wxRichTextBuffer pasted;
    kes::FillRichTextBuffer(pasted, document);
    // The model's last paragraph has no end of its own: it joins the text after the caret.
    pasted.SetPartialParagraph(true);
    // The paste replaces any selection.
    if (HasSelection()) DeleteSelection();
    // The insertion goes through the undo history, so it can be undone as one step.
    GetFocusObject()->InsertParagraphsWithUndo(&GetBuffer(), GetInsertionPoint(), pasted, this, 0);
}
