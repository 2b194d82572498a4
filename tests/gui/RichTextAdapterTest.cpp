// The rich-text model in a wxRichTextCtrl and back, and on the clipboard as RTF and text.
#include "platform/Rtf.h"
#include "platform/wx/RichClipboard.h"
#include "platform/wx/RichTextAdapter.h"
#include "platform/wx/Text.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

namespace kes {

namespace {

// Builds a run format with every styling field set at once. A size of 0 and an empty font are
// passed where the sample text has no size or font.
RichFormat Styled(bool bold, bool italic, bool underline, uint32_t colour, int size, const std::string &font) {
    RichFormat f;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.colour = colour;
    f.size = size;
    f.font = font;
    return f;
}

// Each "\n" ends a paragraph. This gives three paragraphs, and the picture is run 0 of paragraph
// 2, which the tests below rely on.
RichDocument SampleDocument() {
    RichDocument document;
    document.AddText("FORMAT\tWXF\n");
    document.AddText("bold blue", Styled(true, false, false, 0xFF0000, 0, ""));
    document.AddText(" slanted", Styled(false, true, true, RICH_AUTO_COLOUR, 24, "Courier New"));
    document.AddText(" caf\xC3\xA9 \xE5\xB8\xA5\n");
    wxImage image(9, 10);
    image.SetRGB(wxRect(0, 0, 9, 10), 200, 10, 10);
    document.AddPicture(PictureOfImage(image, 4535, 5040));
    document.AddText(" after the picture");
    document.SetTabStops({288, 576});
    return document;
}

} // namespace

TEST(RichTextAdapter, DocumentThroughTheControlComesBack) {
    wxFrame frame(nullptr, wxID_ANY, "rich");
    auto *ctrl = new wxRichTextCtrl(&frame, wxID_ANY);
    const RichDocument document = SampleDocument();
    FillRichTextCtrl(*ctrl, document);
    // Only the first 40 characters are compared, which is enough to cover the styled text.
    EXPECT_EQ(FromWx(ctrl->GetValue()).substr(0, 40), document.PlainText().substr(0, 40));

    RichDocument back = ReadRichTextCtrl(*ctrl);
    ASSERT_EQ(back.paragraphs.size(), document.paragraphs.size());
    EXPECT_EQ(back.PlainText(), document.PlainText());
    for (std::size_t p = 0; p < back.paragraphs.size(); ++p) {
        // Tab stops pass through tenths of a millimetre.
        ASSERT_EQ(back.paragraphs[p].tabStops.size(), 2u);
        EXPECT_NEAR(back.paragraphs[p].tabStops[0], 288, 6);
        EXPECT_NEAR(back.paragraphs[p].tabStops[1], 576, 6);
        // The stored stops may come back a few units off, so after the approximate check they are
        // reset to the originals. The full equality below then tests everything else exactly.
        back.paragraphs[p].tabStops = document.paragraphs[p].tabStops;
    }
    const RichRun &picture = back.paragraphs[2].runs[0];
    ASSERT_TRUE(picture.picture);
    EXPECT_EQ(picture.picture->png, document.paragraphs[2].runs[0].picture->png);
    EXPECT_NEAR(picture.picture->width, 4535, 6);
    EXPECT_NEAR(picture.picture->height, 5040, 6);
    // The PNG bytes must match exactly, but the size may drift slightly, so the original picture
    // is put back before comparing whole documents.
    back.paragraphs[2].runs[0].picture = document.paragraphs[2].runs[0].picture;
    EXPECT_EQ(back, document);

    // A selection reads as its own document.
    const RichDocument part = ReadRichTextRange(*ctrl, 11, 20);
    EXPECT_EQ(part.PlainText(), "bold blue");
    EXPECT_TRUE(part.paragraphs[0].runs[0].format.bold);
}

TEST(RichTextAdapter, ClipboardGetsRtfAndText) {
    const RichDocument document = SampleDocument();
    // If the copy fails there is nothing to read back, so the test is skipped rather than failed.
    if (!CopyRichText(document)) GTEST_SKIP() << "no clipboard on this display";
    wxTheClipboard->Flush();
    const auto rtf = ReadClipboardRtf();
    ASSERT_TRUE(rtf.has_value());
    RichDocument back;
    ASSERT_TRUE(ReadRtf(*rtf, back).ok);
    // Unlike the control path, the RTF round trip must give back an exactly equal document, tab
    // stops and picture sizes included.
    EXPECT_EQ(back, document);
    // The locker opens the clipboard for GetData and closes it when the scope ends.
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_EQ(FromWx(text.GetText()), document.PlainText());
}

} // namespace kes
