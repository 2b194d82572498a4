#pragma once

#include "platform/RichText.h"

#include <wx/richtext/richtextctrl.h>
#include <wx/print.h>
#include <wx/richtext/richtextprint.h>

#include <memory>
#include <string>

class wxPrintDialogData;

// A printout of a rich-text buffer on pages of a set size and margins (twips), with a header text on every
// page and extra room above the text of the first page. It prints its own copy of the buffer.
class CRichEditPrintout : public wxRichTextPrintout {
public:
    CRichEditPrintout(const wxRichTextBuffer &buffer, const wxString &header, int left, int top, int right, int bottom,
                      int firstPageOffset);

    // The number of pages once the printout is prepared (OnPreparePrinting), 0 before.
    int PageCount();

private:
    std::unique_ptr<wxRichTextBuffer> copy;
};

// The frame of a print preview; its preview can be reached for a look at the pages.
class CRichEditPreviewFrame : public wxPreviewFrame {
public:
    using wxPreviewFrame::wxPreviewFrame;
    wxPrintPreviewBase *GetPreview() const { return m_printPreview; }
};

// A rich-text control that takes its content as RTF and prints it page by page; its copy puts the selection on
// the clipboard as RTF and as plain text.
class CPrintRichEdit : public wxRichTextCtrl {
public:
    // A control created at run time (not as part of a dialog's layout) shows a teal background.
    CPrintRichEdit(wxWindow *parent, wxWindowID id = wxID_ANY, const wxPoint &pos = wxDefaultPosition,
                   const wxSize &size = wxDefaultSize, long style = wxRE_MULTILINE, bool createdAtRunTime = false);

    // Replaces the content by rich text; a text that is not RTF goes in as plain text. False when the RTF
    // could not be read whole (what was read is shown).
    bool SetText(const std::string &rtf);
    void SetDocument(const kes::RichDocument &document);
    kes::RichDocument GetDocument();
    std::string GetRtf();

    // Print geometry in twips.
    using wxRichTextCtrl::SetMargins;
    void SetMargins(int left, int top, int right, int bottom);
    void SetPageSize(int width, int height);
    void SetFirstPageOffset(int offset);

    // A printout of the content with the geometry set; the caller owns it.
    CRichEditPrintout *CreatePrintout(const wxString &header) const;
    // The print data of the page size set (paper and orientation).
    wxPrintDialogData PrintDialogData() const;
    // Prints through the print dialog; false when cancelled or failed.
    bool Print(wxWindow *parent, const wxString &header);
    // Shows the print preview in its own frame; false when it could not be made.
    bool Preview(wxWindow *parent, const wxString &header, const wxString &title);

    void Copy() override;
    void Cut() override;
    // Rich text that other programs put on the clipboard (RTF) comes in with its formats and pictures.
    void Paste() override;

protected:
    int marginLeft = 1800;
    int marginTop = 1440;
    int marginRight = 1800;
    int marginBottom = 1440;
    int pageWidth = 12240;
    int pageHeight = 15840;
    int firstPageOffset = 0;
};

// The background of a rich-text control created at run time.
constexpr unsigned long RUN_TIME_RICH_EDIT_COLOUR = 0x7F7F00;
