// The small pictures of the programs at the display scales 1.25, 1.5 and 2 (Windows at 120, 144 and 192 DPI, GTK
// with GDK_SCALE=2): every toolbar button, the Modify bar's buttons, the engine-state icon, the game list's
// images, the player-kind buttons, the board's marker icons and the game-over icon offer a picture made at each
// scale's size, not their normal picture scaled up by the toolkit.
#include "app/CommandIds.h"
#include "app/FrameTools.h"
#include "app/GameOverDlg.h"
#include "app/ModifyBar.h"
#include "controls/IconStatic.h"
#include "draw/BoardDrawer.h"
#include "draw/EmbeddedResources.h"
#include "draw/PictureBundle.h"
#include "draw/ResPicture.h"
#include "platform/MemoryProfile.h"
#include "viewers/lumo/LumoFrame.h"
#include "viewers/yaxo/YaxoFrame.h"

#include "tests/support/KesFrameFixture.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/toolbar.h>

#include <cstring>
#include <string>

namespace {

bool SamePixels(const wxBitmap &a, const wxBitmap &b) {
    wxImage x = a.ConvertToImage();
    wxImage y = b.ConvertToImage();
    if (x.GetSize() != y.GetSize()) return false;
    const std::size_t bytes = std::size_t(x.GetWidth()) * std::size_t(x.GetHeight());
    if (std::memcmp(x.GetData(), y.GetData(), bytes * 3) != 0) return false;
    if (x.HasAlpha() != y.HasAlpha()) return false;
    return !x.HasAlpha() || std::memcmp(x.GetAlpha(), y.GetAlpha(), bytes) == 0;
}

// The picture is `base` pixels square at the normal scale, and at 1.25, 1.5 and 2 the toolkit picks a picture of
// that scale's size from the bundle.
void ExpectScaleSizes(const wxBitmapBundle &bundle, int base) {
    ASSERT_TRUE(bundle.IsOk());
    EXPECT_EQ(bundle.GetDefaultSize(), wxSize(base, base));
    for (const int quarters : {4, 5, 6, 8}) {
        const wxSize size(ScaledPictureSize(base, quarters), ScaledPictureSize(base, quarters));
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(quarters / 4.0), size) << "scale " << quarters / 4.0;
        EXPECT_EQ(bundle.GetBitmap(size).GetSize(), size) << "scale " << quarters / 4.0;
    }
}

// Besides, its larger sizes are not its normal picture scaled up by the toolkit.
void ExpectScaledPictures(const wxBitmapBundle &bundle, int base, const wxString &what) {
    SCOPED_TRACE(what.utf8_string());
    ExpectScaleSizes(bundle, base);
    const wxBitmap normal = bundle.GetBitmap(wxSize(base, base));
    for (const int quarters : {5, 6, 8}) {
        const wxSize size(ScaledPictureSize(base, quarters), ScaledPictureSize(base, quarters));
        EXPECT_FALSE(SamePixels(bundle.GetBitmap(size), wxBitmapBundle::FromBitmap(normal).GetBitmap(size)))
            << "scale " << quarters / 4.0;
    }
}

wxBitmap ToolPictureFile(const std::string &name, int size) {
    CResPicture picture;
    return picture.Load(name + "_" + std::to_string(size), "TOOL") ? wxBitmap(picture.Image()) : wxBitmap();
}

// A toolbar's picture: one that the picture tool made, at each scale the tool's picture of that size (a picture
// drawn on whole pixels may be its normal one doubled, pixel for pixel, at scale 2).
void ExpectToolPictures(const wxBitmapBundle &bundle, int base, const wxString &what) {
    SCOPED_TRACE(what.utf8_string());
    ExpectScaleSizes(bundle, base);
    const wxBitmap normal = bundle.GetBitmap(wxSize(base, base));
    std::string name;
    const std::string suffix = "_" + std::to_string(base);
    for (std::size_t i = 0; i < kes::EMBEDDED_RESOURCE_COUNT && name.empty(); ++i) {
        const std::string file = kes::EMBEDDED_RESOURCES[i].name;
        if (std::string(kes::EMBEDDED_RESOURCES[i].type) != "TOOL" || file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string stem = file.substr(0, file.size() - suffix.size());
        if (SamePixels(normal, ToolPictureFile(stem, base))) name = stem;
    }
    ASSERT_FALSE(name.empty()) << "not a picture of the picture tool";
    for (const int quarters : {5, 6, 8}) {
        const int size = ScaledPictureSize(base, quarters);
        EXPECT_TRUE(SamePixels(bundle.GetBitmap(wxSize(size, size)), ToolPictureFile(name, size)))
            << name << " at scale " << quarters / 4.0;
    }
}

void ExpectToolBarScaled(wxToolBar *bar, int base) {
    ASSERT_NE(bar, nullptr);
    int tools = 0;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase *tool = bar->GetToolByPos(static_cast<int>(i));
        if (tool->IsSeparator()) continue;
        ++tools;
        ExpectToolPictures(tool->GetNormalBitmapBundle(), base, tool->GetLabel());
    }
    EXPECT_GT(tools, 4);
}

class ScaledPicturesTest : public guitest::KesFrameFixture {};

} // namespace

TEST_F(ScaledPicturesTest, KesToolbarsOfferEveryScale) {
    ASSERT_TRUE(OpenFrame(wxSize(1000, 720)));
    for (const int id : {ID_STANDARD_TOOLBAR, ID_MOVE_CONTROL_TOOLBAR, ID_EDIT_TOOLBAR}) {
        auto *bar = dynamic_cast<wxAuiToolBar *>(frame->FindWindow(id));
        ASSERT_NE(bar, nullptr) << id;
        int tools = 0;
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem *item = bar->FindToolByIndex(static_cast<int>(i));
            if (item->GetKind() == wxITEM_SEPARATOR) continue;
            ++tools;
            ExpectToolPictures(item->GetBitmapBundle(), 16, item->GetLabel());
        }
        EXPECT_GE(tools, 3) << id;
    }
}

TEST_F(ScaledPicturesTest, ModifyBarButtonsOfferEveryScale) {
    ASSERT_TRUE(OpenFrame(wxSize(1000, 720)));
    const CModifyBar &bar = *frame->Tools().ModifyBar();
    ASSERT_EQ(bar.ButtonCount(), 24);
    for (int i = 0; i < bar.ButtonCount(); ++i) {
        // The pieces fill their 30-pixel buttons; the other pictures stand 2 pixels inside.
        const wxString what = wxString::Format("button %d", i + 1);
        if (i >= 2 && i < 16)
            ExpectScaledPictures(bar.ButtonPicture(i), 30, what);
        else
            ExpectToolPictures(bar.ButtonPicture(i), 26, what);
    }
}

TEST_F(ScaledPicturesTest, ViewerToolbarsOfferEveryScale) {
    kes::MemoryProfile lumoProfile;
    auto *lumo = new CLumoFrame(lumoProfile, "");
    ExpectToolBarScaled(lumo->GetToolBar(), 24);
    lumo->Destroy();
    auto *yaxo = new CYaxoFrame;
    ExpectToolBarScaled(yaxo->GetToolBar(), 24);
    yaxo->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(ScaledPicturesTest, SmallPicturesOfferEveryScale) {
    auto *window = new wxFrame(nullptr, wxID_ANY, "Pictures");
    // The thinking pane's engine states.
    for (const int id : {176, 177, 178}) {
        auto *state = new CIconStatic;
        state->Create(window, 0);
        ASSERT_TRUE(state->SetIcon(id));
        ExpectScaledPictures(state->Icon(), 16, wxString::Format("state icon %d", id));
    }
    window->Destroy();
    // The game list's images and the option sheet's player-kind buttons, by the names their windows load.
    const struct {
        const char *name;
        int base;
    } pictures[] = {{"game", 13},       {"game_marked", 13},  {"human_red", 34},
                    {"human_blue", 34}, {"computer_red", 34}, {"computer_blue", 34}};
    for (const auto &picture : pictures)
        ExpectToolPictures(ToolPicture(picture.name, picture.base), picture.base, picture.name);
    // The board's marker icons, 32 units of the board at every scale of its device context.
    LoadDrawerIcons();
    for (const int id : {180, 337, 340, 343, 347}) {
        const wxBitmap normal = DrawerIcon(id);
        ASSERT_EQ(normal.GetSize(), wxSize(32, 32)) << id;
        for (const int quarters : {5, 6, 8}) {
            const wxBitmap scaled = DrawerIcon(id, quarters / 4.0);
            const wxSize size(ScaledPictureSize(32, quarters), ScaledPictureSize(32, quarters));
            EXPECT_EQ(scaled.GetSize(), size) << id;
            EXPECT_EQ(scaled.GetLogicalSize(), wxSize(32, 32)) << id;
            EXPECT_FALSE(SamePixels(scaled, wxBitmapBundle::FromBitmap(normal).GetBitmap(size))) << id;
        }
    }
    for (const int icon : {GAME_OVER_ICON_RED, GAME_OVER_ICON_BLACK})
        ExpectScaledPictures(GameOverIcon(icon, BoardLook{}), 30, wxString::Format("game-over icon %d", icon));
}
