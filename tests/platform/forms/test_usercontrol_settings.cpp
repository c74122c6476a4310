// Properties a host form gives a user control in its constructor are the control's stored
// settings: the start reads them instead of the defaults.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/forms/usercontrol.h"

namespace test_usercontrol_settings {

using namespace forms;

namespace {

// One entry for each control that starts, naming the routine that gave it its properties. Two
// controls on a form therefore leave two entries.
std::vector<std::string> g_starts;

// A swatch with a colour, a caption, a level and a flag; it paints its inner area in its colour.
class ucSwatch : public UserControl {
public:
    // The defaults are shared by InitProperties, ReadProperties and WriteProperties. If they
    // differed, a value dropped on saving as a default would come back as something else.
    static constexpr uint32_t kColour = 0xC0C0C0;
    static constexpr int kLevel = 5;
    explicit ucSwatch(Form& host) : UserControl(host) {}

    uint32_t Colour() const { return colour_; }
    // The field is set before PropertyChanged, which receives only the name, so the new value must
    // already be in place. The other setters keep the same order; this one also repaints because
    // the colour is visible.
    void SetColour(uint32_t v) {
        colour_ = v;
        PropertyChanged("Colour");
        Paint();
    }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) {
        caption_ = v;
        PropertyChanged("Caption");
    }
    int Level() const { return level_; }
    void SetLevel(int v) {
        level_ = v;
        PropertyChanged("Level");
    }
    bool Flag() const { return flag_; }
    void SetFlag(bool v) {
        flag_ = v;
        PropertyChanged("Flag");
    }

protected:
    void UserControl_InitProperties() override {
        g_starts.push_back("InitProperties");
        colour_ = kColour;
        caption_ = "";
        level_ = kLevel;
        flag_ = true;
        Paint();
    }
    // Names missing from the bag take the defaults, so every field is overwritten, including any
    // set in the host's constructor. Those survive only because they were put in the stored
    // settings.
    void UserControl_ReadProperties(PropertyBag& PropBag) override {
        g_starts.push_back("ReadProperties");
        colour_ = PropBag.ReadProperty("Colour", kColour);
        caption_ = PropBag.ReadProperty("Caption", "");
        level_ = PropBag.ReadProperty("Level", kLevel);
        flag_ = PropBag.ReadProperty("Flag", true);
        Paint();
    }
    void UserControl_WriteProperties(PropertyBag& PropBag) override {
        PropBag.WriteProperty("Colour", colour_, kColour);
        PropBag.WriteProperty("Caption", caption_, std::string(""));
        PropBag.WriteProperty("Level", level_, kLevel);
        PropBag.WriteProperty("Flag", flag_, true);
    }
    // The fill covers only the area known at the time, so a new size needs a new fill.
    void UserControl_Resize() override { Paint(); }

private:
    // Draws straight onto the control's own surface and not from the Paint event, so it can be
    // called from setters and during the start. The brush is released after each fill.
    void Paint() {
        gdi::RECT rc{0, 0, InnerWidthPixels(), InnerHeightPixels()};
        gdi::HBRUSH br = gdi::CreateSolidBrush(colour_);
        gdi::FillRect(hDC(), &rc, br);
        gdi::DeleteObject(br);
    }
    // As a fresh control holds them before its start.
    uint32_t colour_ = 0;
    std::string caption_;
    // Level and flag start at 0 and false, unlike the defaults 5 and true, so a start that failed
    // to set them would show in the tests.
    int level_ = 0;
    bool flag_ = false;
};

// The design gives the swatch its properties in the constructor, or none.
class frmSwatches : public Form {
public:
    ucSwatch ucGiven{*this}, ucPlain{*this};
    // All four properties of ucGiven differ from their defaults, so its layout holds four entries.
    // ucPlain gets only a position and keeps an empty layout.
    frmSwatches() {
        SetClientSizePixels(200, 100);
        ucGiven.Move(0, 0, PixelsToTwips(40), PixelsToTwips(30));
        ucGiven.SetColour(0x0000FF);
        ucGiven.SetCaption("Swatch");
        ucGiven.SetLevel(-3);
        ucGiven.SetFlag(false);
        ucPlain.Move(PixelsToTwips(50), 0, PixelsToTwips(40), PixelsToTwips(30));
    }
};

class UserControlSettings : public ::testing::Test {
protected:
    void SetUp() override { g_starts.clear(); }
    void TearDown() override { UnloadAll(); }
    // The colour the control shows inside it, as 0x00BBGGRR.
    static uint32_t Shown(ucSwatch& uc) {
        // The middle of a 40 x 30 swatch, away from its borders.
        const QRgb p = uc.Widget()->grab().toImage().pixel(20, 15);
        // Puts red in the low byte, so the result compares directly with the colour given to
        // SetColour: pure red comes back as 0x0000FF.
        return static_cast<uint32_t>(qRed(p)) | static_cast<uint32_t>(qGreen(p)) << 8 |
               static_cast<uint32_t>(qBlue(p)) << 16;
    }
};

}  // namespace

TEST_F(UserControlSettings, PropertiesFromTheConstructorShowAfterLoadAndTheOthersTakeTheDefaults) {
    frmSwatches f;
    f.Show();
    // Controls on a loading form read their properties even when nothing was stored;
    // InitProperties is kept for a control marked by PlaceNew.
    EXPECT_EQ(g_starts, (std::vector<std::string>{"ReadProperties", "ReadProperties"}));
    EXPECT_EQ(f.ucGiven.Colour(), 0x0000FFu);
    EXPECT_EQ(f.ucGiven.Caption(), "Swatch");
    EXPECT_EQ(f.ucGiven.Level(), -3);
    EXPECT_FALSE(f.ucGiven.Flag());
    EXPECT_EQ(Shown(f.ucGiven), 0x0000FFu);
    EXPECT_EQ(f.ucPlain.Colour(), ucSwatch::kColour);
    EXPECT_EQ(f.ucPlain.Caption(), "");
    EXPECT_EQ(f.ucPlain.Level(), ucSwatch::kLevel);
    EXPECT_TRUE(f.ucPlain.Flag());
    EXPECT_EQ(Shown(f.ucPlain), ucSwatch::kColour);
    // Saved again, the host's layout is what the constructor gave.
    EXPECT_EQ(f.ucGiven.SaveLayout(), f.ucGiven.Layout());
    EXPECT_EQ(f.ucGiven.Layout().Count(), 4u);
    EXPECT_EQ(f.ucPlain.SaveLayout().Count(), 0u);
}

TEST_F(UserControlSettings, AValueSetBackToItsDefaultIsNotKept) {
    frmSwatches f;
    // The constructor stored -3. Setting the default 5 must remove that entry, or the start would
    // bring -3 back.
    f.ucGiven.SetLevel(ucSwatch::kLevel);
    f.ucGiven.SetColour(0x00FF00);  // the last value counts
    EXPECT_FALSE(f.ucGiven.Layout().Contains("Level"));
    f.Load();
    EXPECT_EQ(f.ucGiven.Level(), ucSwatch::kLevel);
    EXPECT_EQ(f.ucGiven.Colour(), 0x00FF00u);
    EXPECT_EQ(Shown(f.ucGiven), 0x00FF00u);
}

TEST_F(UserControlSettings, AFirstPlacementGivenPropertiesReadsThem) {
    struct Case {
        bool given;
        const char* start;
        uint32_t colour;
    } cases[] = {{false, "InitProperties", ucSwatch::kColour}, {true, "ReadProperties", 0xFF0000}};
    for (const Case& c : cases) {
        g_starts.clear();
        Form host;
        ucSwatch uc{host};
        uc.PlaceNew();
        // One property set before the start is enough to turn a first placement into a read. The
        // level was not given and ends at 5 either way.
        if (c.given) uc.SetColour(0xFF0000);
        uc.Site();
        EXPECT_EQ(g_starts, std::vector<std::string>{c.start}) << c.given;
        EXPECT_EQ(uc.Colour(), c.colour) << c.given;
        EXPECT_EQ(uc.Level(), ucSwatch::kLevel) << c.given;
    }
}

TEST_F(UserControlSettings, PropertiesGivenOverALayoutJoinItAndALaterLayoutReplacesThem) {
    PropertyBag layout;
    layout.WriteProperty("Caption", std::string("stored"), std::string(""));
    layout.WriteProperty("Level", 9, ucSwatch::kLevel);
    Form host;
    ucSwatch a{host}, b{host};
    // For a the setter comes after the layout and changes one entry, leaving caption "stored" and
    // level 7. For b the layout comes last and replaces the whole bag, so its 7 is lost and 9 is
    // read.
    a.SetLayout(layout);
    a.SetLevel(7);
    b.SetLevel(7);
    b.SetLayout(layout);
    a.Site();
    b.Site();
    EXPECT_EQ(a.Caption(), "stored");
    EXPECT_EQ(a.Level(), 7);
    EXPECT_EQ(b.Caption(), "stored");
    EXPECT_EQ(b.Level(), 9);
}

TEST_F(UserControlSettings, AfterTheStartSettersLeaveTheStoredSettingsAlone) {
    frmSwatches f;
    f.Load();
    // A copy taken after the start, to compare with once the setters have run.
    const PropertyBag stored = f.ucGiven.Layout();
    f.ucGiven.SetColour(0x123456);
    f.ucPlain.SetLevel(1);
    EXPECT_EQ(f.ucGiven.Layout(), stored);
    EXPECT_EQ(f.ucPlain.Layout().Count(), 0u);
    EXPECT_EQ(Shown(f.ucGiven), 0x123456u);
    // A second start would read the stored red 0x0000FF over the new colour.
    f.ucGiven.Site();  // started once only
    EXPECT_EQ(f.ucGiven.Colour(), 0x123456u);
    // SaveLayout writes the current fields, unlike Layout. The default 0 differs from 1, so the
    // result proves that the entry is there.
    EXPECT_EQ(f.ucPlain.SaveLayout().ReadProperty("Level", 0), 1);
}

}  // namespace test_usercontrol_settings
