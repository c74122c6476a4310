// The settings file OrvikPaint.ini in the program folder: basINI's three operations on it, and
// the layout its owners share (sections, keys, defaults and the rules by which a stored text
// counts). Every read goes to the file (inside a WriteBatch, to the batch); nothing is cached.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace win {
class ProfileBatch;
}

namespace basINI {

// Writes the key's value, creating the file, section or key as needed; a refused write is lost.
// When the file cannot be written (made read-only, a folder at its path, a folder that refuses
// it, a full disk) that changes are not kept is told once a session.
void WriteINI(const std::string& inSection, const std::string& inKey, const std::string& inValue,
              const std::string& inFile);
// The key's value through a 2,048-character buffer (so at most 2,047 characters); the default
// when the key is missing, empty text when the platform reports no characters.
std::string ReadINI(const std::string& inSection, const std::string& inKey, const std::string& inDefault,
                    const std::string& inFile);
// Removes the key.
void DeleteINIKey(const std::string& inSection, const std::string& inKey, const std::string& inFile);

// The writes to inFile while this lives are gathered in memory and the file is stored once at
// its end (win::ProfileBatch: reads meanwhile see them; a kill meanwhile loses them all). For
// writes that follow each other with no wait. A settings file that cannot be written is told as a
// single write tells it.
class WriteBatch {
public:
    explicit WriteBatch(const std::string& inFile);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    std::string file_;
    std::unique_ptr<win::ProfileBatch> batch_;
};

// For tests: whether the settings file's refusal was told this session.
bool& SettingsRefusalTold();

// ---- Layout ----
inline constexpr const char* SettingsFileName = "OrvikPaint.ini";
// basOrvikMain::ProgramFolder + "OrvikPaint.ini" (the platform's program folder until Main set it).
std::string SettingsFileSpec();

inline constexpr const char* SectionOptions = "Options";
inline constexpr const char* SectionSettings = "Settings";
inline constexpr const char* SectionColorChartPos = "ColorChart Pos";
inline constexpr const char* SectionDialogShowPreview = "DialogShowPreview";
inline constexpr const char* SectionSundry = "Sundry";
inline constexpr const char* SectionSlideShow = "SlideShow";
inline constexpr const char* SectionGIFaniScreenPos = "GIFani Screen Pos";
inline constexpr const char* SectionFileHistory = "File History";
inline constexpr const char* SectionFileHistoryGIFani = "File History GIFani";
inline constexpr const char* SectionLastFolder = "Last Folder";

inline constexpr const char* KeyLastFolderPAL = "PAL";
inline constexpr const char* KeyLastFolderFileBrowse = "FileBrowse";
inline constexpr const char* KeyLastFolderBatchConvert = "BatchConvert";
inline constexpr const char* KeyLastFolderPALGIFani = "PAL_GIFani";
inline constexpr const char* KeyLastFolderCustomBrush = "CustomBrush";
inline constexpr const char* KeyLastFolderCustomPattern = "CustomPattern";
inline constexpr const char* KeyLastFolderStamp = "Stamp";
inline constexpr const char* KeyLastFolderGIFaniExtract = "GIFaniExtractFolder";
inline constexpr const char* KeyLastFolderGIFaniBuild = "GIFaniBuildLactFolder";

inline constexpr int32_t DefaultFirstColor = 8421631;    // 0x8080FF
inline constexpr int32_t DefaultSecondColor = 16777215;  // white
inline constexpr int DefaultBrushSizeIndex = 2;
inline constexpr int BrushSizeListCount = 20;            // "  1" to "  20"
inline constexpr int32_t ColorChartWidthTwips = 2790, ColorChartHeightTwips = 7440;

// ---- Rules by which a stored text counts ----
// "-1" gives -1, any other text 0.
int16_t TruthOnlyIfMinusOne(const std::string& text);
// "0" gives 0, any other text (also none) -1.
int16_t TruthUnlessZero(const std::string& text);
// "-1" for -1 (any non-zero truth), else "0".
std::string TruthText(int16_t value);
// An index key: the item whose index equals the text's leading number (no number counts as
// 0); the default when none does or the text is empty.
int IndexKeyValue(const std::string& text, int itemCount, int defaultIndex);
// 1 or 2 characters and a number 0 .. count - 1 (rounded), else 2.
int BrushSizeIndexValue(const std::string& text, int itemCount = BrushSizeListCount);
// 1 to 8 characters and a number 0 .. 16777215, else the default.
int32_t ColorKeyValue(const std::string& text, int32_t defaultColor);
// SlideSize and SlidePace: the number when the text occurs within "0123456789", else 0.
int16_t SlideDigitValue(const std::string& text);
// SlideStyle: one digit, or two or more characters all digits, give the number, else 0.
int16_t SlideStyleValue(const std::string& text);

// ---- Sections ----
// [Options] and [Settings] as the main window keeps them; the start values are the defaults.
struct OptionSettings {
    int16_t SDIOnly = 0;
    int16_t WatchRAM = 3;
    int16_t RemindColorSetting = -1;
    int16_t ThumbnailsInPanel = 0;
    int16_t FitInEvenIfSmaller = 0;
    int16_t JPGAddBackEXIF = -1;
    int16_t ShowPixelRGB = 0;
    int32_t GripsForResizeByEdgeDragging = 0;
    int16_t NoMusicDuringSlideShow = 0;
    int BrushSizeIndex = DefaultBrushSizeIndex;
    int32_t FirstColor = DefaultFirstColor;
    int32_t SecondColor = DefaultSecondColor;
};
OptionSettings ReadOptionSettings(const std::string& inFile, int brushSizeCount = BrushSizeListCount);
// Each key is written only when its text in the file differs from the new text.
void WriteOptionSettings(const OptionSettings& s, const std::string& inFile);

// [ColorChart Pos]: a present key sets its value (rounded); a missing one leaves it.
void ReadColorChartPos(int32_t& left, int32_t& top, const std::string& inFile);
void WriteColorChartPos(int32_t left, int32_t top, const std::string& inFile);
// Below 0 becomes 0, then Left at most screen width - 2790, Top at most screen height - 7440.
void ClampColorChartPos(int32_t& left, int32_t& top, int32_t screenWidthTwips, int32_t screenHeightTwips);

// [DialogShowPreview] and [Sundry]: a present key gives -1 for "-1", 0 for anything else; a
// missing key leaves the value.
void ReadTruthIfPresent(const std::string& inSection, const std::string& inKey, int16_t& value,
                        const std::string& inFile);
void WriteTruth(const std::string& inSection, const std::string& inKey, int16_t value, const std::string& inFile);

// [SlideShow]: size, style and pace in this order; an empty SlideSize or SlideStyle ends the
// reading there and leaves the values not yet read.
void ReadSlideShowSettings(int16_t& size, int16_t& style, int16_t& pace, const std::string& inFile);
void WriteSlideShowSettings(int16_t size, int16_t style, int16_t pace, const std::string& inFile);

// [Last Folder]: the stored folder when it is not empty and exists, else empty text.
std::string ReadLastFolder(const std::string& inKey, const std::string& inFile);
void WriteLastFolder(const std::string& inKey, const std::string& folder, const std::string& inFile);
// The palette folder, or the program folder without its trailing "/" when it gives nothing.
std::string PaletteFolderOrProgramFolder(const std::string& folder);

// [File History] / [File History GIFani]: keys "1." to "8."; the trimmed non-empty values in key
// order fill the list from index 0, the rest emptied. Returns the count, or -1 (list untouched)
// when the file does not exist.
int ReadFileHistory(const std::string& inSection, std::array<std::string, 8>& list, const std::string& inFile);
// Puts path at "1." and moves the others down one, the eighth dropped; an older entry equal to
// the path goes (case counts); nothing when "1." is already the path.
void AddToFileHistory(const std::string& inSection, const std::string& path, const std::string& inFile);

}  // namespace basINI
