// The About box and splash, the system report (its text, and its file only when the user asks,
// where the user says) and the cipher class, checked against published RC4 test vectors.
#include "tests/mainwin/start_fixture.h"

#include <filesystem>

#include "app/basOrvikMain_settings.h"
#include "mainwin/clsRC4.h"
#include "mainwin/frmOrvikAbout.h"
#include "platform/basic/text.h"
#include "platform/win/locale.h"

namespace test_about_report {

using namespace starttest;

namespace {

// Two digits make one byte, so "BBF3" gives 0xBB and 0xF3. The bound i + 1 drops an odd last
// digit, and std::stoi throws when a pair does not start with a hex digit.
std::vector<uint8_t> Hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(RC4, PublishedVectors) {
    struct Row {
        std::string key, plain, cipherHex;
    };
    // The usual vectors of the cipher's description ("Key"/"Plaintext", "Wiki"/"pedia",
    // "Secret"/"Attack at dawn").
    const Row rows[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                        {"Wiki", "pedia", "1021BF0420"},
                        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
    for (const Row& r : rows) {
        clsRC4 c;
        std::vector<uint8_t> data = Bytes(r.plain);
        // EncryptByte works in place: the same buffer goes from plain text to cipher and, two
        // steps on, back again. That way back holds only if DecryptByte starts the key stream
        // afresh rather than going on where the encryption stopped.
        c.EncryptByte(data, r.key);
        EXPECT_EQ(data, Hex(r.cipherHex)) << r.key;
        c.DecryptByte(data, r.key);
        EXPECT_EQ(data, Bytes(r.plain));
    }
    // RFC 6229, key 0x0102030405: the key stream's first 16 bytes.
    clsRC4 c;
    // RC4 combines data and key stream by exclusive or, so enciphering zeros leaves the bare key
    // stream in the buffer.
    std::vector<uint8_t> zeros(16, 0);
    // The class takes its key as UTF-8 text, so raw key bytes are passed through the code page
    // conversion first.
    c.EncryptByte(zeros, basic::Cp1252ToUtf8(std::string("\x01\x02\x03\x04\x05", 5)));
    EXPECT_EQ(zeros, Hex("B2396305F03DC027CCC3524A0A1118A8"));
}

TEST(RC4, KeyRulesStringsAndHex) {
    clsRC4 c;
    std::vector<uint8_t> nothing = Bytes("abc");
    c.EncryptByte(nothing, "");  // no key yet: nothing is enciphered
    EXPECT_EQ(nothing, Bytes("abc"));
    std::vector<uint8_t> a = Bytes("abc"), b = Bytes("abc");
    c.EncryptByte(a, "Kestrel7");
    c.EncryptByte(b, "");  // the key set before, the key stream from its start again
    EXPECT_EQ(a, b);
    // An empty key is ignored here too and does not wipe the one in force.
    c.KeyUsed("");
    EXPECT_EQ(c.CurrentKeyValue(), "Kestrel7");
    // The third argument asks for hex text: three characters become three bytes and so six digits,
    // in capitals as the loop below requires.
    const std::string hex = c.EncryptString("xyz", "Kestrel7", true);
    ASSERT_EQ(hex.size(), 6u);
    for (char ch : hex) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << hex;
    EXPECT_EQ(c.DecryptString(hex, "Kestrel7", true), "xyz");
    // Without the hex flag the result is passed on as a string. The umlaut, the sharp s and the
    // euro sign check that text outside ASCII survives the way there and back, under a key that
    // replaces the one before.
    EXPECT_EQ(c.DecryptString(c.EncryptString("Grüße €", "Other"), "Other"), "Grüße €");
}

TEST(RC4, Files) {
    testutil::WorkFolder w("orvik_rc4");
    const std::string in = w.dir + "in.txt", out = w.dir + "out.enc", back = w.dir + "back.txt";
    testutil::WriteFile(in, Bytes("Plaintext"));
    testutil::WriteFile(out, Bytes("old"));
    clsRC4 c;
    // The last argument permits overwriting. With false and an existing output the call fails and
    // the old content stays; with true the same call replaces it.
    EXPECT_FALSE(c.RC4EncryptFile(in, out, "Key", false));
    EXPECT_EQ(testutil::ReadFile(out), Bytes("old"));
    EXPECT_TRUE(c.RC4EncryptFile(in, out, "Key", true));
    EXPECT_EQ(testutil::ReadFile(out), Hex("BBF316E8D940AF0AD3"));
    EXPECT_TRUE(c.RC4DecryptFile(out, back, "Key", true));
    EXPECT_EQ(testutil::ReadFile(back), Bytes("Plaintext"));
    EXPECT_FALSE(c.RC4EncryptFile(w.dir + "missing", w.dir + "x", "Key", true));
    testutil::WriteFile(w.dir + "empty", {});
    // An empty input counts as a failure, and no empty output file may be left behind.
    EXPECT_FALSE(c.RC4EncryptFile(w.dir + "empty", w.dir + "y", "Key", true));
    EXPECT_FALSE(std::filesystem::exists(w.dir + "y"));
    // An output that cannot be written leaves the old one.
    EXPECT_FALSE(c.RC4EncryptFile(in, w.dir + "no/such/folder.enc", "Key", true));
}

TEST(SystemReport, FiguresAsText) {
    struct MB {
        uint64_t bytes;
        const char* text;
    };
    // A megabyte is 1048576 bytes, so 1572864 gives "1.5"; thousands are set off by a comma. The
    // casts to uint64_t come before the shifts because 2048 << 20 is already 2147483648, one more
    // than a 32-bit int holds.
    for (const MB& m : {MB{0, "0.0"}, MB{1048576, "1.0"}, MB{uint64_t(2048) << 20, "2,048.0"},
                        MB{uint64_t(1572864), "1.5"}, MB{uint64_t(16) << 30, "16,384.0"}})
        EXPECT_EQ(frmOrvikAbout::FormatMegabytes(m.bytes), m.text);
    // A total of zero gives 0 percent instead of a division by zero.
    EXPECT_EQ(frmOrvikAbout::PercentFree(0, 5), 0);
    EXPECT_EQ(frmOrvikAbout::PercentFree(200, 100), 50);
    EXPECT_EQ(frmOrvikAbout::PercentFree(200, 1), 0);    // 0.5 to the even neighbour
    EXPECT_EQ(frmOrvikAbout::PercentFree(200, 3), 2);    // 1.5 to the even neighbour
    // Away from a half the nearest number is taken: 2 of 3 is 66.67 percent, hence 67.
    EXPECT_EQ(frmOrvikAbout::PercentFree(3, 2), 67);
    struct Depth {
        int bpp;
        const char* text;
    };
    // Depths without a wording of their own, here 15 and 1, give an empty text and not an error.
    for (const Depth& d : {Depth{4, "4 BPP (16 Color)"}, Depth{8, "8 BPP (256 Color)"}, Depth{15, ""},
                           Depth{16, "16 BPP (High color)"}, Depth{24, "24 BPP (True color)"},
                           Depth{32, "32 BPP (True color)"}, Depth{1, ""}})
        EXPECT_EQ(frmOrvikAbout::ScreenDepthTextOf(d.bpp), d.text);
}

// Adds to the start fixture a program folder that exists and fixed folder and screen values, so
// that the report's lines can be foretold.
class AboutTest : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        // The folder lies under the settings folder shared by the whole test program, so a file
        // left in it by one test is seen by the next. The closing slash is part of the value, and
        // the report's Path line drops it.
        basOrvikMain::ProgramFolder = ConfigHome() + "orvikpaint/";
        std::filesystem::create_directories(basOrvikMain::ProgramFolder);
        basOrvikMain::WindowsFolder = "/usr/share";
        basOrvikMain::SystemFolder = "/usr/lib";
        basOrvikMain::ScreenDpiX = basOrvikMain::ScreenDpiY = 96;
        basOrvikMain::SplashShowing = 0;
    }
    // Shows the About box modally and lets the driver act on it.
    void WithAbout(const std::function<void(frmOrvikAbout&)>& driver) {
        // The hook plays the user while the form is shown modally. A modal form of another type
        // makes the reference cast throw, so it cannot pass unnoticed.
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& a = dynamic_cast<frmOrvikAbout&>(f);
            driver(a);
            // A driver may have closed the form itself, as the key test does; otherwise OK is
            // clicked to end the showing.
            if (a.Loaded()) a.cmdOK.DoClick();
        });
        forms::Default<frmOrvikAbout>().Show(forms::vbModal);
        // The hook holds a reference to the driver, which may be gone once this call returns, so
        // it must not stay installed.
        forms::SetModalFormHook(nullptr);
    }
    // Lists the entries directly in the program folder whose names begin with zzSysInfo; rfind
    // with position 0 compares at the start alone. Subfolders are not searched.
    std::vector<std::string> ReportFiles() {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(basOrvikMain::ProgramFolder))
            if (e.path().filename().string().rfind("zzSysInfo", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

TEST_F(AboutTest, ReportTextForKnownFigures) {
    WithAbout([&](frmOrvikAbout& a) {
        // The figures are set after the form has loaded, replacing those of the machine, so the
        // text is the same everywhere.
        a.WinName = "Linux";
        a.WinVersionNumber = "6.1.0";
        a.WinSuiteMask = "S";
        a.WinSuiteMask2 = "S";
        a.WinServicePack = "";
        a.MemoryKnown = true;
        a.TotalPhysical = uint64_t(2048) << 20;
        a.AvailPhysical = uint64_t(1024) << 20;
        a.TotalVirtual = uint64_t(4096) << 20;
        a.AvailVirtual = uint64_t(1024) << 20;
        a.ScreenWidthPx = 1280;
        a.ScreenHeightPx = 1024;
        // Depth 15 has no wording, which is why the BPP line expected below holds nothing but
        // blanks after its label.
        a.ScreenDepthText = frmOrvikAbout::ScreenDepthTextOf(15);
        const std::string t = a.ReportText();
        // Free shares follow from the figures above: 1024 of 2048 is 50 percent, 1024 of 4096 is
        // 25. The empty service pack still leaves its separator at the end of the first line.
        const std::string lines[] = {
            "\r\nLinux -- 6.1.0 -- S -- S -- \r\n\r\n",
            "Total RAM (MB):   2,048.0    (50 %  free)    \r\n\r\n",
            "Virtual Memory (MB):   4,096.0    (25 %  free)    \r\n\r\n",
            "Screen Resolution (Pixel):   1280 x 1024\r\n\r\n",
            "BPP Set:        \r\n\r\n",
            "Pixels/Inch Set:   96\r\n\r\n",
            "Path:   " + basOrvikMain::ProgramFolder.substr(0, basOrvikMain::ProgramFolder.size() - 1) + "\r\n\r\n",
            "WD:   /usr/share\r\n\r\n",
            "WSD:   /usr/lib\r\n\r\n"};
        // Each line must begin exactly where the one before ended, which checks order and gaps
        // together. After a misplaced line the position moves on behind it, so one fault is not
        // reported again for every later line.
        size_t at = 0;
        for (const std::string& l : lines) {
            const size_t p = t.find(l, at);
            EXPECT_EQ(p, at) << "missing or out of place: " << l << "\nin: " << t;
            if (p != std::string::npos) at = p + l.size();
        }
        EXPECT_NE(t.find("User:   " + basOrvikMain::GetWindowsUserName() + "\r\n\r\n"), std::string::npos);
        EXPECT_EQ(a.ReportTitle(), "Orvik Paint - 1.0.0");
        const std::string file = a.ReportFileText(2024, 3, 7);
        // Month, day and year with the user's date separator.
        std::string sep = "/";
        // The first character that is no letter is the separator: "M/d/yyyy" gives "/". The cast
        // is needed because isalpha is undefined for negative char values.
        for (char ch : win::ShortDateFormat())
            if (!std::isalpha(static_cast<unsigned char>(ch))) {
                sep = std::string(1, ch);
                break;
            }
        EXPECT_EQ(file.rfind("----------\r\n03" + sep + "07" + sep + "2024\r\n\r\nOrvik Paint - 1.0.0\r\n\r\nLinux -- ", 0),
                  0u)
            << file;
        // 18 characters are three line breaks (6), ten dashes and one more line break (2).
        EXPECT_EQ(file.substr(file.size() - 18), "\r\n\r\n\r\n----------\r\n");
    });
}

// The rounds build on each other: the list of dialogs runs on from the first to the second, while
// the boxes are cleared before each new round.
TEST_F(AboutTest, ReportIsShownAndWrittenOnlyWhenAskedWhereTheUserSays) {
    // Declined: the report is shown, nothing is written anywhere.
    std::vector<forms::DialogRequest> dialogs;
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        dialogs.push_back(r);
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    });
    answer = [](const std::string&) { return forms::vbNo; };
    WithAbout([&](frmOrvikAbout& a) {
        EXPECT_TRUE(a.CmdSystemInfo.Visible());
        a.CmdSystemInfo.DoClick();
    });
    // The first box shows the report and the second asks about saving it. Answering No must end
    // the matter before a Save dialog appears.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Orvik Paint - 1.0.0");
    EXPECT_EQ(boxes[0].flags, forms::vbInformation);
    EXPECT_NE(boxes[0].prompt.find("Total RAM (MB):   "), std::string::npos);
    EXPECT_NE(boxes[1].prompt.find("not protected"), std::string::npos);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(ReportFiles().empty());

    // Accepted, and the Save dialog cancelled: still nothing.
    boxes.clear();
    answer = [](const std::string&) { return forms::vbYes; };
    WithAbout([&](frmOrvikAbout& a) { a.CmdSystemInfo.DoClick(); });
    // The list was not cleared, so one entry also confirms that the declined round added none.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Kind, forms::DialogKind::Save);
    EXPECT_NE(dialogs[0].FileName.find("zzSysInfoB.enc"), std::string::npos);
    EXPECT_TRUE(ReportFiles().empty());
    EXPECT_EQ(boxes.size(), 2u);

    // Accepted into a folder of the user's choice, with the key of the settings file.
    testutil::WorkFolder chosen("orvik_report");
    // The key is put into the settings file before the click, and the deciphering below uses the
    // same one; a report written with the default key would come out unreadable.
    basINI::WriteINI("Sundry", "SysInfoReportKey", "Other123", basINI::SettingsFileSpec());
    forms::SetCommonDialogHook([&](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {chosen.dir + "report.enc"};
        return a;
    });
    std::string shown;
    boxes.clear();
    WithAbout([&](frmOrvikAbout& a) {
        a.CmdSystemInfo.DoClick();
        // The text is taken while the form is still loaded, so it holds the same figures as the
        // file just written.
        shown = a.ReportText();
    });
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(ReportFiles().empty());
    const testutil::Bytes enc = testutil::ReadFile(chosen.dir + "report.enc");
    ASSERT_FALSE(enc.empty());
    std::vector<uint8_t> plain = enc;
    clsRC4 c;
    // Deciphering a copy keeps the file's bytes for the length comparison below.
    c.DecryptByte(plain, "Other123");
    const std::string text(plain.begin(), plain.end());
    EXPECT_EQ(text.rfind("----------\r\n", 0), 0u);
    // The file holds code page 1252 text while the form gives UTF-8, so the expected part is
    // converted before the search.
    EXPECT_NE(text.find("\r\n\r\nOrvik Paint - 1.0.0\r\n" + basic::Utf8ToCp1252(shown) + "\r\n----------\r\n"),
              std::string::npos);
    EXPECT_EQ(text.size(), enc.size());
    // No plain copy is left anywhere the report went.
    EXPECT_FALSE(std::filesystem::exists(chosen.dir + "report.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen.dir), std::filesystem::directory_iterator()), 1);
    // With the entry gone ReportKey falls back to its default, and later tests do not meet this
    // key.
    basINI::DeleteINIKey("Sundry", "SysInfoReportKey", basINI::SettingsFileSpec());
    EXPECT_EQ(basOrvikMain::ReportKey(), "Kestrel7");

    // A place that cannot be written: the memo message.
    forms::SetCommonDialogHook([&](const forms::DialogRequest&) {
        forms::DialogAnswer a;
        a.Paths = {chosen.dir + "missing/folder/report.enc"};
        return a;
    });
    boxes.clear();
    WithAbout([&](frmOrvikAbout& a) { a.CmdSystemInfo.DoClick(); });
    // A failed write adds a third box to the usual two; a successful one adds none.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].prompt, "Memo only:  Info not saved to file.");
    EXPECT_EQ(boxes[2].flags, forms::vbInformation);
    EXPECT_EQ(boxes[2].title, "Orvik Vevud & Ivedazir AVU Zodere");
}

// The notices printed into the lower panel end before the System Info button.
TEST_F(AboutTest, TheNoticesEndBeforeTheButtons) {
    WithAbout([&](frmOrvikAbout& a) {
        const int buttons = forms::TwipsToPixels(a.picCmdSystemInfoContainer.Left());
        for (int i = 0; i < 2; ++i) {
            // TextWidth measures in the panel's current font, so each label's font is set on the
            // panel before its caption is measured.
            a.picLower.FontName = a.lblNotice[i].FontName;
            a.picLower.FontSize = a.lblNotice[i].FontSize;
            const double right = forms::TwipsToPixels(a.lblNotice[i].Left()) + 1 + a.picLower.TextWidth(a.lblNotice[i].Caption());
            EXPECT_LE(right, buttons) << a.lblNotice[i].Caption();
        }
    });
}

// Return and Escape close the About box as its OK button does; the banner prints the version
// with a point and a space before each number after the first.
TEST_F(AboutTest, ReturnAndEscapeCloseIt) {
    for (int key : {13, 27}) {
        bool closed = false;
        WithAbout([&](frmOrvikAbout& a) {
            EXPECT_EQ(a.lblVersion.Caption(), "v 1. 0. 0");
            a.KeyPressed(key);
            // This is read inside the driver because WithAbout clicks OK afterwards, which would
            // hide a key that did nothing.
            closed = !a.Loaded();
        });
        EXPECT_TRUE(closed) << key;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutTest, SplashHasNoReportAndAQuietLogo) {
    frmOrvikAbout& s = forms::Default<frmOrvikAbout>();
    // The choice is made before Show because it is taken up when the form is made; a change while
    // it is open has no effect, as checked further down.
    s.AsSplash = true;
    s.Show(forms::vbModeless);
    EXPECT_TRUE(s.IsSplash());
    EXPECT_EQ(s.BorderStyle, 0);
    EXPECT_EQ(s.Caption(), "");
    EXPECT_FALSE(s.CmdSystemInfo.Visible());
    EXPECT_FALSE(s.cmdOK.Visible());
    EXPECT_FALSE(s.picCmdSystemInfoContainer.Visible());
    // The figures are the About box's only.
    EXPECT_EQ(s.ScreenWidthPx, 0);
    s.imgLogo.Click.Raise();
    EXPECT_TRUE(boxes.empty());
    // A splash stays a splash when asked otherwise after it is made.
    s.AsSplash = false;
    EXPECT_TRUE(s.IsSplash());
    // The same default form serves as splash and About box. It has to be unloaded here so that the
    // next showing loads again and takes up AsSplash as false.
    forms::Unload(s);

    WithAbout([&](frmOrvikAbout& a) {
        EXPECT_FALSE(a.IsSplash());
        EXPECT_EQ(a.Caption(), "Orvik Vevud & Ivedazir AVU Zodere");
        EXPECT_GT(a.ScreenWidthPx, 0);
        EXPECT_FALSE(a.WinName.empty());
        a.imgLogo.Click.Raise();
    });
    // The single box comes from the About box's logo; the same click on the splash gave none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Talbrook");
    EXPECT_EQ(boxes[0].prompt,
              "To place an order or for technical support, etc,\r\n\r\nplease refer Help for the respective "
              "contact\r\n\r\naddresses.");
    // Every showing loads afresh.
    WithAbout([&](frmOrvikAbout& a) { EXPECT_GT(a.ScreenWidthPx, 0); });
}

TEST_F(AboutTest, LargeFontsStretchTheBannerEachWayApart) {
    struct Row {
        int16_t dpiX, dpiY;
        int w, h;
    };
    // At 120 dpi the factor is 120 / 96 = 1.25, so 350 becomes 437.5 and is rounded to 438, and 77
    // becomes 96.25, rounded to 96. At 100 dpi the banner keeps its size, though the plain ratio
    // would give about 365. The last row stretches the width alone.
    for (const Row& r : {Row{96, 96, 350, 77}, Row{100, 100, 350, 77}, Row{120, 120, 438, 96}, Row{120, 96, 438, 77}}) {
        // The resolution is set before the form is shown, since the banner is already sized when
        // the driver runs.
        basOrvikMain::ScreenDpiX = r.dpiX;
        basOrvikMain::ScreenDpiY = r.dpiY;
        WithAbout([&](frmOrvikAbout& a) {
            EXPECT_EQ(a.picAbout.InnerWidthPixels(), r.w) << r.dpiX;
            EXPECT_EQ(a.picAbout.InnerHeightPixels(), r.h) << r.dpiY;
            // The lower panel starts below the banner.
            EXPECT_GE(a.picLower.Top(), a.picAbout.Top() + a.picAbout.Height());
        });
    }
}

}  // namespace

}  // namespace test_about_report
