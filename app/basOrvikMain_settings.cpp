// The settings file's reads and writes, the rules by which stored texts count, and the option,
// chart, slide-show, folder and recent-file sections.
#include "app/basOrvikMain_settings.h"

#include <functional>
#include <vector>

#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/forms.h"
#include "platform/imaging/safe_write.h"
#include "platform/win/files.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"

namespace basINI {

namespace {

// Turns the texts of an ini-style settings file into typed values and back. Reads go through
// ReadINI, and small rule functions judge the text they give, falling back to a default or 0 for
// what they do not accept. Single writes, deletions, the history rewrite and a batch's commit all
// pass through TellIfRefused. The flag it sets is the only state kept here between calls; the
// file's path comes in with each call.
constexpr size_t kBufferSize = 2048;

// The range is tested before CInt because a stored text can hold more digits than 16 bits take:
// 300 gives 300, 40000 gives 0.
int16_t ToInt16OrZero(double v) {
    if (v < -32768.0 || v > 32767.0) return 0;
    return basic::CInt(v);
}

bool AllDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // The loop finds nothing wrong with an empty text, so it is refused here.
    return !s.empty();
}

// Writes the key only when the file holds another text for it.
void WriteIfChanged(const char* section, const char* key, const std::string& value, const std::string& file) {
    // A missing key reads as empty text, so it is created for a non-empty value and left missing
    // for an empty one.
    if (ReadINI(section, key, "", file) != value) WriteINI(section, key, value, file);
}

bool g_refusalTold = false;

// A settings file made read-only is left as it is, one that cannot be written stays as it was;
// that the changes are lost is told once a session, as a box at every write would only repeat
// it. A write refused for its text (a line break in a value) is no refusal of the file.
void TellIfRefused(const std::string& file, const std::function<bool()>& write) {
    // Created before the write and asked straight after it, so that the error belongs to this
    // write and no other.
    imaging::WriteFailure failure;
    const bool written = write();
    const int error = failure.Take();
    // The flag is looked at only after the write: once the user has been told, later writes are
    // still tried, just without a box.
    if (written || g_refusalTold) return;
    const int32_t attr = win::GetAttr(file);
    // A negative attr carries no flags to test. A folder at the path does not count as read-only
    // and is told only when the write left an error.
    const bool readOnly = attr >= 0 && (attr & win::vbReadOnly) && !(attr & win::vbDirectory);
    if (!readOnly && error == 0) return;
    // Set before the box opens, so that a refused write made while it is showing cannot raise a
    // second one.
    g_refusalTold = true;
    const std::string text = basOrvikMain::WithWriteFailure(
        (readOnly ? "The settings file is read-only:\r\n" : "The settings file cannot be written:\r\n") + file, error);
    forms::MsgBox(text + "\r\n\r\nSettings changed in this session are not kept.", forms::vbOKOnly | forms::vbExclamation,
                  basic::MessageTitle);
}

}  // namespace

// Gives a reference, so the caller can clear the flag as well as read it.
bool& SettingsRefusalTold() { return g_refusalTold; }

void WriteINI(const std::string& inSection, const std::string& inKey, const std::string& inValue,
              const std::string& inFile) {
    TellIfRefused(inFile, [&] { return win::WritePrivateProfileString(inSection, inKey, inValue, inFile); });
}

std::string ReadINI(const std::string& inSection, const std::string& inKey, const std::string& inDefault,
                    const std::string& inFile) {
    std::string out;
    int32_t n = win::GetPrivateProfileString(inSection, inKey, inDefault, out, kBufferSize, inFile);
    if (n <= 0) return std::string();
    // The reported count decides the length: anything in the buffer beyond it is cut off.
    if (static_cast<size_t>(n) < out.size()) out.resize(static_cast<size_t>(n));
    return out;
}

void DeleteINIKey(const std::string& inSection, const std::string& inKey, const std::string& inFile) {
    // As in the Windows call of this name, nullptr for the value removes the key, whereas empty
    // text would keep it with nothing after its "=".
    TellIfRefused(inFile, [&] { return win::WritePrivateProfileString(inSection, inKey, nullptr, inFile); });
}

// The path is kept beside the batch because the destructor needs it to name the file in the
// refusal's message.
WriteBatch::WriteBatch(const std::string& inFile)
    : file_(inFile), batch_(std::make_unique<win::ProfileBatch>(inFile)) {}

WriteBatch::~WriteBatch() {
    try {
        // The whole commit is one write to TellIfRefused, so a failed batch raises one box at
        // most, however many keys it held.
        TellIfRefused(file_, [this] { return batch_->Commit(); });
    } catch (...) {
        // Nothing may leave a destructor: a commit that fails here is dropped.
    }
}

std::string SettingsFileSpec() {
    std::string folder = basOrvikMain::ProgramFolder;
    if (folder.empty()) folder = win::ProgramFolder();
    return folder + SettingsFileName;
}

// The two truth rules differ in what a missing or unknown text means: 0 here, -1 in
// TruthUnlessZero. ReadOptionSettings picks for each key the rule whose answer to a missing key
// equals the key's default.
int16_t TruthOnlyIfMinusOne(const std::string& text) { return text == "-1" ? -1 : 0; }
int16_t TruthUnlessZero(const std::string& text) { return text == "0" ? 0 : -1; }
std::string TruthText(int16_t value) { return value != 0 ? "-1" : "0"; }

int IndexKeyValue(const std::string& text, int itemCount, int defaultIndex) {
    if (text.empty()) return defaultIndex;
    // The number is compared as it is, without rounding: with 5 items "3" gives 3, while "2.5"
    // equals no index and gives the default.
    const double v = basic::Val(text);
    for (int i = 0; i < itemCount; ++i)
        if (v == static_cast<double>(i)) return i;
    return defaultIndex;
}

int BrushSizeIndexValue(const std::string& text, int itemCount) {
    const int len = basic::Len(text);
    // With 20 sizes, two characters leave no room for a text like "19.6", which would pass the
    // range test and then round up to 20. "19" gives 19; "20" and "100" give the default.
    if (len < 1 || len > 2) return DefaultBrushSizeIndex;
    const double v = basic::Val(text);
    if (v >= 0.0 && v < static_cast<double>(itemCount)) return basic::CInt(v);
    return DefaultBrushSizeIndex;
}

int32_t ColorKeyValue(const std::string& text, int32_t defaultColor) {
    const int len = basic::Len(text);
    // Eight characters are just enough for the largest colour, 16777215. "99999999" has a fitting
    // length but fails the range test below and gives the default.
    if (len < 1 || len > 8) return defaultColor;
    const double v = basic::Val(text);
    if (v >= 0.0 && v <= 16777215.0) return basic::CLng(v);
    return defaultColor;
}

int16_t SlideDigitValue(const std::string& text) {
    // The search accepts rising runs as well as single digits: "7" gives 7 and "23" gives 23, but
    // "32" does not occur and gives 0. "456789" is found, yet it exceeds 16 bits and also ends as
    // 0.
    if (basic::InStr("0123456789", text) == 0) return 0;
    return ToInt16OrZero(basic::Val(text));
}

int16_t SlideStyleValue(const std::string& text) {
    // Digits may stand in any order here, so "32" gives 32; a sign, a blank or a decimal point
    // makes the result 0.
    if (!AllDigits(text)) return 0;
    return ToInt16OrZero(basic::Val(text));
}

OptionSettings ReadOptionSettings(const std::string& inFile, int brushSizeCount) {
    OptionSettings s;
    // Holds the struct's start values, which serve as the fallback for the index keys.
    const OptionSettings d;
    auto read = [&](const char* section, const char* key) { return ReadINI(section, key, "", inFile); };
    s.SDIOnly = TruthOnlyIfMinusOne(read(SectionOptions, "SDIOnly"));
    // Five items allow 0 to 4, so a stored "7" gives the default, 3.
    s.WatchRAM = static_cast<int16_t>(IndexKeyValue(read(SectionOptions, "WatchRAM"), 5, d.WatchRAM));
    s.RemindColorSetting = TruthUnlessZero(read(SectionOptions, "RemindColorSetting"));
    s.ThumbnailsInPanel =
        static_cast<int16_t>(IndexKeyValue(read(SectionOptions, "ThumbnailsInPanel"), 3, d.ThumbnailsInPanel));
    s.FitInEvenIfSmaller = TruthOnlyIfMinusOne(read(SectionOptions, "FitInEvenIfSmaller"));
    s.JPGAddBackEXIF = TruthUnlessZero(read(SectionOptions, "JPGAddBackEXIF"));
    s.ShowPixelRGB = TruthOnlyIfMinusOne(read(SectionOptions, "ShowPixelRGB"));
    s.GripsForResizeByEdgeDragging =
        IndexKeyValue(read(SectionOptions, "GripsForResizeByEdgeDragging"), 3, d.GripsForResizeByEdgeDragging);
    s.NoMusicDuringSlideShow = TruthOnlyIfMinusOne(read(SectionOptions, "NoMusicDuringSlideShow"));
    // The brush size and the colours are in another section than the options above;
    // WriteOptionSettings must use the same sections and key names, or the values are not found
    // again.
    s.BrushSizeIndex = BrushSizeIndexValue(read(SectionSettings, "BrushSizeIndex"), brushSizeCount);
    s.FirstColor = ColorKeyValue(read(SectionSettings, "FirstColor"), DefaultFirstColor);
    s.SecondColor = ColorKeyValue(read(SectionSettings, "SecondColor"), DefaultSecondColor);
    return s;
}

// Texts are compared, not values: "03" counts as 3 when read but is rewritten as "3". Writing back
// what was read also replaces unusable texts, so a WatchRAM of "9" becomes "3".
void WriteOptionSettings(const OptionSettings& s, const std::string& inFile) {
    WriteIfChanged(SectionOptions, "SDIOnly", TruthText(s.SDIOnly), inFile);
    WriteIfChanged(SectionOptions, "WatchRAM", std::to_string(s.WatchRAM), inFile);
    WriteIfChanged(SectionOptions, "RemindColorSetting", TruthText(s.RemindColorSetting), inFile);
    WriteIfChanged(SectionOptions, "ThumbnailsInPanel", std::to_string(s.ThumbnailsInPanel), inFile);
    WriteIfChanged(SectionOptions, "FitInEvenIfSmaller", TruthText(s.FitInEvenIfSmaller), inFile);
    WriteIfChanged(SectionOptions, "JPGAddBackEXIF", TruthText(s.JPGAddBackEXIF), inFile);
    WriteIfChanged(SectionOptions, "ShowPixelRGB", TruthText(s.ShowPixelRGB), inFile);
    WriteIfChanged(SectionOptions, "GripsForResizeByEdgeDragging", std::to_string(s.GripsForResizeByEdgeDragging),
                   inFile);
    WriteIfChanged(SectionOptions, "NoMusicDuringSlideShow", TruthText(s.NoMusicDuringSlideShow), inFile);
    WriteIfChanged(SectionSettings, "BrushSizeIndex", std::to_string(s.BrushSizeIndex), inFile);
    WriteIfChanged(SectionSettings, "FirstColor", std::to_string(s.FirstColor), inFile);
    WriteIfChanged(SectionSettings, "SecondColor", std::to_string(s.SecondColor), inFile);
}

void ReadColorChartPos(int32_t& left, int32_t& top, const std::string& inFile) {
    auto take = [&](const char* key, int32_t& v) {
        const std::string s = ReadINI(SectionColorChartPos, key, "", inFile);
        if (s.empty()) return;
        // A number too large for 32 bits, such as 3000000000, leaves the caller's value as it was.
        // Each coordinate is judged on its own.
        bool overflow = false;
        const int32_t n = basic::CLng(basic::Val(s), &overflow);
        if (!overflow) v = n;
    };
    take("Left", left);
    take("Top", top);
}

void WriteColorChartPos(int32_t left, int32_t top, const std::string& inFile) {
    WriteINI(SectionColorChartPos, "Left", std::to_string(left), inFile);
    WriteINI(SectionColorChartPos, "Top", std::to_string(top), inFile);
}

void ClampColorChartPos(int32_t& left, int32_t& top, int32_t screenWidthTwips, int32_t screenHeightTwips) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    // The far edge comes last, so it wins over the zero limit on a screen smaller than the chart.
    // At a width of 15360, a left of 14000 becomes 15360 - 2790 = 12570.
    if (left > screenWidthTwips - ColorChartWidthTwips) left = screenWidthTwips - ColorChartWidthTwips;
    if (top > screenHeightTwips - ColorChartHeightTwips) top = screenHeightTwips - ColorChartHeightTwips;
}

void ReadTruthIfPresent(const std::string& inSection, const std::string& inKey, int16_t& value,
                        const std::string& inFile) {
    const std::string s = ReadINI(inSection, inKey, "", inFile);
    // A key that is present but empty is treated like a missing one.
    if (!s.empty()) value = TruthOnlyIfMinusOne(s);
}

void WriteTruth(const std::string& inSection, const std::string& inKey, int16_t value, const std::string& inFile) {
    // Only exactly -1 counts as true, unlike in TruthText: a 1 is stored as "0" here and as "-1"
    // there.
    WriteINI(inSection, inKey, value == -1 ? "-1" : "0", inFile);
}

void ReadSlideShowSettings(int16_t& size, int16_t& style, int16_t& pace, const std::string& inFile) {
    std::string s = ReadINI(SectionSlideShow, "SlideSize", "", inFile);
    if (s.empty()) return;
    size = SlideDigitValue(s);
    s = ReadINI(SectionSlideShow, "SlideStyle", "", inFile);
    // The size is already set at this point; only style and pace keep the caller's values.
    if (s.empty()) return;
    style = SlideStyleValue(s);
    // There is no test for empty text here: a missing SlidePace sets the pace to 0.
    pace = SlideDigitValue(ReadINI(SectionSlideShow, "SlidePace", "", inFile));
}

void WriteSlideShowSettings(int16_t size, int16_t style, int16_t pace, const std::string& inFile) {
    WriteINI(SectionSlideShow, "SlideSize", std::to_string(size), inFile);
    WriteINI(SectionSlideShow, "SlideStyle", std::to_string(style), inFile);
    WriteINI(SectionSlideShow, "SlidePace", std::to_string(pace), inFile);
}

std::string ReadLastFolder(const std::string& inKey, const std::string& inFile) {
    const std::string s = ReadINI(SectionLastFolder, inKey, "", inFile);
    // A folder that has gone since it was stored counts as none, so the caller never receives a
    // path that fails this test.
    if (s.empty() || !win::FolderExists(s)) return std::string();
    return s;
}

void WriteLastFolder(const std::string& inKey, const std::string& folder, const std::string& inFile) {
    WriteINI(SectionLastFolder, inKey, folder, inFile);
}

std::string PaletteFolderOrProgramFolder(const std::string& folder) {
    if (!folder.empty() && win::FolderExists(folder)) return folder;
    std::string p = basOrvikMain::ProgramFolder;
    // The size test keeps a program folder of just "/" from turning into empty text.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

int ReadFileHistory(const std::string& inSection, std::array<std::string, 8>& list, const std::string& inFile) {
    if (!win::FileExists(inFile)) return -1;
    list.fill(std::string());
    int count = 0;
    for (int p = 1; p <= 8; ++p) {
        std::string s = basic::Trim(ReadINI(inSection, std::to_string(p) + ".", "", inFile));
        // Gaps are closed: if only "2." and "5." hold paths, they land at 0 and 1 and the count is
        // 2.
        if (s.empty()) continue;
        list[count++] = std::move(s);
    }
    return count;
}

void AddToFileHistory(const std::string& inSection, const std::string& path, const std::string& inFile) {
    const std::string first = ReadINI(inSection, "1.", "", inFile);
    // With no usable first entry the path takes "1." directly, and no other entry moves.
    if (basic::Trim(first).empty()) {
        if (!first.empty()) DeleteINIKey(inSection, "1.", inFile);
        WriteINI(inSection, "1.", path, inFile);
        return;
    }
    if (first == path) return;
    // The entries below, without an older copy of the path: a path stands in the list once.
    std::vector<std::string> old;
    for (int p = 1; p <= 8; ++p) {
        std::string s = ReadINI(inSection, std::to_string(p) + ".", "", inFile);
        // Empty values are collected too, so a gap keeps its place among the entries that move
        // down.
        if (s != path) old.push_back(std::move(s));
    }
    // One rewrite of the settings file for the whole list, not one per key.
    std::vector<win::ProfileEdit> edits;
    // The removals stand before the new values because "1." is in both, and its later edit has to
    // win.
    for (int p = 1; p <= 8; ++p) edits.push_back({std::to_string(p) + ".", nullptr});
    edits.push_back({"1.", path});
    // old[0] goes to "2." and old[6] to "8.". With A, B, P, C stored, adding P gives P, A, B, C;
    // with eight entries and a new path, old[7] drops out.
    for (size_t p = 0; p < old.size() && p < 7; ++p) edits.push_back({std::to_string(p + 2) + ".", old[p]});
    TellIfRefused(inFile, [&] { return win::WritePrivateProfileStrings(inSection, edits, inFile); });
}

}  // namespace basINI
