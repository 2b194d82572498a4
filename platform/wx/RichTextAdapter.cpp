/*
 * Converts between the program's RichDocument (paragraphs of text or picture runs, with lengths in
 * twips) and wxRichText's buffer of paragraphs holding plain-text and image objects. Writing goes
 * through AppendParagraphs, which builds one wxRichTextParagraph per source paragraph; the buffer
 * then needs UpdateRanges and Invalidate before layout. Reading goes through ReadRange and
 * AppendObject, which keep the paragraphs and objects that overlap an inclusive character range
 * and clip text to it. Lengths convert between twips (1440 an inch), tenths of a millimetre (254
 * an inch) and pixels at 96 an inch, and pictures travel as PNG bytes.
 */
#include "platform/wx/RichTextAdapter.h"

#include "platform/wx/Text.h"

#include <wx/mstream.h>
#include <wx/richtext/richtextctrl.h>

#include <algorithm>

namespace kes {

namespace {

// wxRichText breaks a line inside a paragraph with this character.
constexpr wxChar LINE_BREAK_CHAR = 29;

void EnsurePngHandler() {
    // wxImage loads and saves PNG only through a registered handler; this adds one the first time
    // and never a second.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

wxRichTextAttr ParagraphAttr(const RichParagraph &paragraph) {
    wxRichTextAttr attr;
    // The document keeps tab stops in twips and wxRichText keeps them in tenths of a millimetre;
    // for example, 720 twips becomes 127.
    if (!paragraph.tabStops.empty()) {
        wxArrayInt tabs;
        for (const int stop : paragraph.tabStops)
            tabs.Add(TwipsToTenthsMm(stop));
        attr.SetTabs(tabs);
    }
    return attr;
}

std::vector<int> TabStopsOf(const wxRichTextAttr &attr) {
    std::vector<int> stops;
    if (attr.HasTabs())
        for (const int tab : attr.GetTabs())
            stops.push_back(TenthsMmToTwips(tab));
    return stops;
}

// The shown size of an image object in twips: its text-box size, or its pixels at 96 an inch.
int ImageSideTwips(const wxTextAttrDimension &side, int pixels) {
    if (side.IsValid()) {
        if (side.GetUnits() == wxTEXT_ATTR_UNITS_TENTHS_MM) return TenthsMmToTwips(side.GetValue());
        // One pixel at 96 an inch is 1440 / 96 = 15 twips. A side in other units, or with no size,
        // falls back to the image's own pixels; for example, 40 pixels gives 600 twips.
        if (side.GetUnits() == wxTEXT_ATTR_UNITS_PIXELS) return side.GetValue() * 15;
    }
    return pixels * 15;
}

std::optional<RichPicture> PictureOf(wxRichTextImage &object) {
    const wxRichTextImageBlock &block = object.GetImageBlock();
    if (!block.IsOk()) return std::nullopt;
    RichPicture picture;
    // PNG data is copied as it stands. Any other stored type is decoded and re-encoded as PNG, and
    // the sizes that PictureOfImage sets are replaced below.
    if (block.GetImageType() == wxBITMAP_TYPE_PNG) {
        picture.png.assign(block.GetData(), block.GetData() + block.GetDataSize());
    } else {
        wxImage image;
        if (!const_cast<wxRichTextImageBlock &>(block).Load(image)) return std::nullopt;
        picture = PictureOfImage(image, 0, 0);
    }
    // The pixel size is read from the PNG; unreadable data counts as 1 × 1, so a side with no box
    // size still comes out as 15 twips.
    const auto pixels = PngSize(picture.png).value_or(std::make_pair(1, 1));
    const wxTextBoxAttr &box = object.GetAttributes().GetTextBoxAttr();
    picture.width = ImageSideTwips(box.GetWidth(), pixels.first);
    picture.height = ImageSideTwips(box.GetHeight(), pixels.second);
    return picture;
}

void AppendObject(RichDocument &document, wxRichTextObject *object, const wxRichTextAttr &paragraphAttr,
                  const wxRichTextRange &range) {
    wxRichTextAttr attr(paragraphAttr);
    // The object's own attributes are applied over its paragraph's, so a run inherits what the
    // paragraph sets and overrides it where it sets its own.
    attr.Apply(object->GetAttributes());
    if (auto *image = wxDynamicCast(object, wxRichTextImage)) {
        if (const auto picture = PictureOf(*image)) document.AddPicture(*picture);
        return;
    }
    if (auto *text = wxDynamicCast(object, wxRichTextPlainText)) {
        const wxRichTextRange own = text->GetRange();
        // Clips the object's inclusive range to the wanted one. For example, an object at 10–19
        // read with the range 15–30 gives 15–19; from > to means there is no overlap.
        const long from = std::max(own.GetStart(), range.GetStart());
        const long to = std::min(own.GetEnd(), range.GetEnd());
        if (from > to) return;
        wxString piece = text->GetTextForRange(wxRichTextRange(from, to));
        piece.Replace(wxString(LINE_BREAK_CHAR), "\n");
        document.AddText(FromWx(piece), FromRichTextAttr(attr));
    }
}

RichDocument ReadRange(const wxRichTextBuffer &buffer, const wxRichTextRange &range) {
    RichDocument document;
    bool first = true;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto *paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph) continue;
        const wxRichTextRange own = paragraph->GetRange();
        // Ranges are inclusive at both ends, so a paragraph that ends exactly at the range's start
        // still counts.
        if (own.GetEnd() < range.GetStart() || own.GetStart() > range.GetEnd()) continue;
        // Each paragraph after the first opens a new one. The first reuses the document's current
        // paragraph, created here if the document has none, so back() below always exists.
        if (!first) document.NewParagraph();
        first = false;
        if (document.paragraphs.empty()) document.paragraphs.emplace_back();
        document.paragraphs.back().tabStops = TabStopsOf(paragraph->GetAttributes());
        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            wxRichTextObject *object = child->GetData();
            const wxRichTextRange objectRange = object->GetRange();
            if (objectRange.GetEnd() < range.GetStart() || objectRange.GetStart() > range.GetEnd()) continue;
            AppendObject(document, object, paragraph->GetAttributes(), range);
        }
    }
    // A range that touches no paragraph still gives a document of one empty paragraph.
    if (document.paragraphs.empty()) document.paragraphs.emplace_back();
    return document;
}

} // namespace

int TwipsToTenthsMm(int twips) {
    // An inch is both 1440 twips and 254 tenths of a millimetre. Adding half the divisor rounds to
    // the nearest value for non-negative input, and the 64-bit product keeps large values from
    // overflowing. For example, 1000 twips gives (254000 + 720) / 1440 = 176.
    return static_cast<int>((static_cast<long long>(twips) * 254 + 720) / 1440);
}

int TenthsMmToTwips(int tenths) {
    // For example, 100 tenths (1 cm) gives (144000 + 127) / 254 = 567, the nearest whole number to
    // 566.9.
    return static_cast<int>((static_cast<long long>(tenths) * 1440 + 127) / 254);
}

wxRichTextAttr ToRichTextAttr(const RichFormat &format) {
    wxRichTextAttr attr;
    if (format.bold) attr.SetFontWeight(wxFONTWEIGHT_BOLD);
    if (format.italic) attr.SetFontStyle(wxFONTSTYLE_ITALIC);
    if (format.underline) attr.SetFontUnderlined(true);
    // The colour packs red in the low byte, then green, then blue; for example, 0x0000FF is pure
    // red.
    if (format.colour != RICH_AUTO_COLOUR)
        attr.SetTextColour(wxColour(format.colour & 0xFF, (format.colour >> 8) & 0xFF, (format.colour >> 16) & 0xFF));
    // The size counts half points and is halved with truncation: 21 gives 10 points, and any
    // positive size gives at least 1.
    if (format.size > 0) attr.SetFontPointSize(std::max(1, format.size / 2));
    if (!format.font.empty()) attr.SetFontFaceName(ToWx(format.font));
    return attr;
}

RichFormat FromRichTextAttr(const wxRichTextAttr &attr) {
    RichFormat format;
    // Only attributes the object carries are read; unset ones leave the RichFormat default. Any
    // weight from bold upward counts as bold.
    format.bold = attr.HasFontWeight() && attr.GetFontWeight() >= wxFONTWEIGHT_BOLD;
    format.italic = attr.HasFontItalic() && attr.GetFontStyle() == wxFONTSTYLE_ITALIC;
    format.underline = attr.HasFontUnderlined() && attr.GetFontUnderlined();
    if (attr.HasTextColour() && attr.GetTextColour().IsOk()) {
        const wxColour c = attr.GetTextColour();
        format.colour = static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
                        static_cast<uint32_t>(c.Blue()) << 16;
    }
    // The point size is doubled back into half points, the inverse of ToRichTextAttr.
    if (attr.HasFontPointSize()) format.size = attr.GetFontSize() * 2;
    if (attr.HasFontFaceName()) format.font = FromWx(attr.GetFontFaceName());
    return format;
}

bool MakePictureBlock(const RichPicture &picture, wxRichTextImageBlock &block) {
    EnsurePngHandler();
    // The PNG is checked twice, first by its header and then by a full decode, before its bytes go
    // into the block. The decode consumes the probe stream, so a second stream reads the bytes
    // again for ReadBlock.
    if (!PngSize(picture.png)) return false;
    wxMemoryInputStream probe(picture.png.data(), picture.png.size());
    wxImage image;
    if (!image.LoadFile(probe, wxBITMAP_TYPE_PNG)) return false;
    wxMemoryInputStream stream(picture.png.data(), picture.png.size());
    unsigned char *data = wxRichTextImageBlock::ReadBlock(stream, picture.png.size());
    if (!data) return false;
    // Clear drops whatever the block held before the new bytes are set.
    block.Clear();
    block.SetData(data);
    block.SetDataSize(picture.png.size());
    block.SetImageType(wxBITMAP_TYPE_PNG);
    return true;
}

RichPicture PictureOfImage(const wxImage &image, int widthTwips, int heightTwips) {
    EnsurePngHandler();
    RichPicture picture;
    wxMemoryOutputStream out;
    // A failed save leaves png empty, but the size is still set. A size not given defaults to the
    // image's pixels × 15.
    if (image.IsOk() && image.SaveFile(out, wxBITMAP_TYPE_PNG)) {
        picture.png.resize(out.GetSize());
        out.CopyTo(picture.png.data(), picture.png.size());
    }
    picture.width = widthTwips > 0 ? widthTwips : image.GetWidth() * 15;
    picture.height = heightTwips > 0 ? heightTwips : image.GetHeight() * 15;
    return picture;
}

namespace {

void AppendParagraphs(wxRichTextBuffer &buffer, const std::vector<RichParagraph> &paragraphs, std::size_t from,
                      std::size_t to) {
    // The end is clamped to the number of paragraphs, so a to past the end appends the paragraphs
    // that exist.
    for (std::size_t i = from; i < to && i < paragraphs.size(); ++i) {
        const RichParagraph &source = paragraphs[i];
        wxRichTextAttr paragraphAttr = ParagraphAttr(source);
        auto *paragraph = new wxRichTextParagraph(&buffer, &paragraphAttr);
        for (const RichRun &run : source.runs) {
            wxRichTextAttr attr = ToRichTextAttr(run.format);
            if (run.picture) {
                wxRichTextImageBlock block;
                // A picture whose PNG fails MakePictureBlock is dropped. Otherwise its shown size
                // goes into the image's text-box attributes, where ImageSideTwips reads it back.
                if (!MakePictureBlock(*run.picture, block)) continue;
                attr.GetTextBoxAttr().GetWidth().SetValue(TwipsToTenthsMm(run.picture->width),
                                                          wxTEXT_ATTR_UNITS_TENTHS_MM);
                attr.GetTextBoxAttr().GetHeight().SetValue(TwipsToTenthsMm(run.picture->height),
                                                           wxTEXT_ATTR_UNITS_TENTHS_MM);
                paragraph->AppendChild(new wxRichTextImage(block, paragraph, &attr));
            } else if (!run.text.empty()) {
                paragraph->AppendChild(new wxRichTextPlainText(ToWx(run.text), paragraph, &attr));
            }
        }
        // A paragraph whose runs were all empty or all dropped still gets one empty text object.
        if (paragraph->GetChildCount() == 0) paragraph->AppendChild(new wxRichTextPlainText(wxString(), paragraph));
        buffer.AppendChild(paragraph);
    }
}

} // namespace

void FillRichTextBuffer(wxRichTextBuffer &buffer, const RichDocument &document) {
    buffer.Clear();
    // An empty document is written as one empty paragraph.
    const std::vector<RichParagraph> empty(1);
    const std::vector<RichParagraph> &paragraphs = document.paragraphs.empty() ? empty : document.paragraphs;
    AppendParagraphs(buffer, paragraphs, 0, paragraphs.size());
    // Ranges are valid only after UpdateRanges, which must follow the appending; Invalidate then
    // marks everything for the next layout.
    buffer.UpdateRanges();
    buffer.Invalidate(wxRICHTEXT_ALL);
}

RichDocument ReadRichTextBuffer(const wxRichTextBuffer &buffer) {
    // The whole buffer: its own range runs inclusively from 0 to its last position.
    return ReadRange(buffer, wxRichTextRange(0, buffer.GetOwnRange().GetEnd()));
}

void FillRichTextCtrl(wxRichTextCtrl &ctrl, const RichDocument &document) {
    // The selection and the undo history are cleared before the buffer is replaced, so neither
    // refers to the old content.
    ctrl.SelectNone();
    if (ctrl.GetCommandProcessor()) ctrl.GetCommandProcessor()->ClearCommands();
    FillRichTextBuffer(ctrl.GetBuffer(), document);
    ctrl.SetInsertionPoint(0);
    ctrl.LayoutContent();
    // Passing true scrolls back to the top, whereas AppendRichTextCtrl passes false to keep the
    // view where it is.
    ctrl.SetupScrollbars(true);
    ctrl.Refresh(false);
}

void AppendRichTextCtrl(wxRichTextCtrl &ctrl, const RichDocument &document, std::size_t from, std::size_t to) {
    wxRichTextBuffer &buffer = ctrl.GetBuffer();
    // A batch that starts at paragraph 0 replaces the buffer; a later batch adds after what is
    // already there.
    const bool first = from == 0;
    if (first) {
        ctrl.SelectNone();
        if (ctrl.GetCommandProcessor()) ctrl.GetCommandProcessor()->ClearCommands();
        buffer.Clear();
    }
    // The old end, taken before appending, is where the range laid out again below begins.
    const long start = first ? 0 : buffer.GetOwnRange().GetEnd();
    AppendParagraphs(buffer, document.paragraphs, from, to);
    // A first batch that added nothing still leaves one empty paragraph.
    if (buffer.GetChildCount() == 0) buffer.AppendChild(new wxRichTextParagraph(wxString(), &buffer));
    buffer.UpdateRanges();
    // Only the new paragraphs are laid out.
    buffer.Invalidate(first ? wxRICHTEXT_ALL : wxRichTextRange(start, buffer.GetOwnRange().GetEnd()));
    ctrl.LayoutContent();
    ctrl.SetupScrollbars(false);
    ctrl.Refresh(false);
}

RichDocument ReadRichTextCtrl(wxRichTextCtrl &ctrl) {
    return ReadRichTextBuffer(ctrl.GetBuffer());
}

RichDocument ReadRichTextRange(wxRichTextCtrl &ctrl, long from, long to) {
    // The half-open from–to becomes wxRichText's inclusive range from to to − 1; an empty or
    // reversed range gives an empty document.
    if (to <= from) return RichDocument::FromPlainText("");
    return ReadRange(ctrl.GetBuffer(), wxRichTextRange(from, to - 1));
}

} // namespace kes
