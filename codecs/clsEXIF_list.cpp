// The EXIF listings: the full tag listing, the date and size, the date alone, and the camera test.
#include "codecs/clsEXIF.h"

#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

#include <cmath>

namespace {

// Turns the entries that the reader left in Entries_ into the texts shown to the user. Each
// listing first passes StartListing, which forgets the last date and size and lets only the status
// EXIF_Read through, then walks the entries from slot 1 and picks them by TagName. KeepDateOrSize
// fills the remembered strings on the way. A listing that misses what it needs sets ReadStatus_ to
// EXIF_DataMissing, so any listing after it returns an empty text until ReadEXITInfo has read a
// file again.
struct Named {
    double key;
    const char* text;
};

// Ties a tag name to its table of value texts; count travels along because the tables differ in
// length and values is a bare pointer.
struct TagValues {
    const char* name;
    const Named* values;
    int count;
};

constexpr Named kYCbCrPositioning[] = {{1, "Center of pixel array "}, {2, "Datum point"}};
constexpr Named kResolutionUnit[] = {{2, "Inch"}, {3, "Centimeter"}};
constexpr Named kOrientation[] = {{1, "[Top, Left]"},     {2, "[Top, Right]"},   {3, "[Bottom, Right]"},
                                  {4, "[Bottom, Left]"},  {5, "[Left, Top]"},    {6, "[Right, Top]"},
                                  {7, "[Right, Bottom]"}, {8, "[Left, Bottom]"}};
constexpr Named kColorSpace[] = {{1, "sRGB"}, {65535, "Uncalibrated"}};
constexpr Named kMetering[] = {{0, "Unknown"}, {1, "Average"},   {2, "Center Weighted Average"},
                               {3, "Spot"},    {4, "MultiSpot"}, {5, "Pattern/Multisegment"},
                               {6, "Partial"}};
constexpr Named kLight[] = {{0, "Unknown"},
                            {1, "Daylight"},
                            {2, "Fluorescent"},
                            {3, "Tungsten"},
                            {4, "Flash"},
                            {9, "Fine weather"},
                            {10, "Cloudy weather"},
                            {11, "Shade"},
                            {12, "Daylight fluorescent"},
                            {13, "Day white fluorescent"},
                            {14, "Cool white fluorescent"},
                            {15, "White fluorescent"},
                            {17, "Standard light A"},
                            {18, "Standard light B"},
                            {19, "Standard light C"},
                            {20, "D55"},
                            {21, "D65"},
                            {22, "D75"},
                            {23, "D50"},
                            {24, "ISO studio tungsten"}};
constexpr Named kFlash[] = {
    {0, "No flash"}, {1, "Flash on"}, {2, "No return light detected"}, {3, "Return light detected"}};
constexpr Named kSensing[] = {{1, "Undefined"},
                              {2, "One-chip color area sensor"},
                              {3, "Two-chip color area sensor"},
                              {4, "Three-chip color area sensor"},
                              {5, "Color sequential area sensor"},
                              {6, "Trilinear sensor"},
                              {7, "Color sequential linear sensor"}};
constexpr Named kExposureMode[] = {{0, "Auto exposure"}, {1, "Manual exposure"}, {2, "Auto bracket"}};
constexpr Named kWhiteBalance[] = {{0, "Auto balance"}, {1, "Manual balance"}};
// Shared by Contrast and Sharpness, so a changed text shows up under both.
constexpr Named kSoftHard[] = {{0, "Normal"}, {1, "Soft"}, {2, "Hard"}};
constexpr Named kSaturation[] = {{0, "Normal"}, {1, "Low saturation"}, {2, "High saturation"}};
constexpr Named kDistanceRange[] = {{1, "Macro"}, {2, "Close View"}, {3, "Distant view"}};

// Takes the row count from the array type, so table must be the array itself; a pointer would give
// a wrong count.
#define ORVIK_VALUES(name, table) {name, table, int(sizeof(table) / sizeof(table[0]))}
// The names must match the reader's tag names letter for letter; a tag renamed there alone would
// be listed with its bare number.
constexpr TagValues kValueNames[] = {
    ORVIK_VALUES("YCbCrPositioning", kYCbCrPositioning),
    ORVIK_VALUES("ResolutionUnit", kResolutionUnit),
    ORVIK_VALUES("OrientationRowColumn", kOrientation),
    ORVIK_VALUES("ColorSpace", kColorSpace),
    ORVIK_VALUES("MeteringMode", kMetering),
    ORVIK_VALUES("LightSource", kLight),
    ORVIK_VALUES("Flash", kFlash),
    ORVIK_VALUES("SensingMethod", kSensing),
    ORVIK_VALUES("ExposureMode", kExposureMode),
    ORVIK_VALUES("WhiteBalance", kWhiteBalance),
    ORVIK_VALUES("Contrast", kSoftHard),
    ORVIK_VALUES("Sharpness", kSoftHard),
    ORVIK_VALUES("Saturation", kSaturation),
    ORVIK_VALUES("SubjectDistanceRange", kDistanceRange),
};
#undef ORVIK_VALUES

// Left out of the full listing only; the entries themselves stay in Entries_.
constexpr const char* kNotListed[] = {
    "YCbCrCoefficients",          "ExifOffset",            "ExposureBiasValue",     "ManufacturerNote",
    "UserComment",                "ExifInteroperabilityOffset", "FocalPlaneXResolution", "FocalPlaneYResolution",
    "FocalPlaneResolutionUnit",   "FileSource"};

// Tags outside the tag table carry the name "Tag #" and their number.
bool IsUnknownTag(const std::string& name) {
    // More than 5 characters means that something follows the prefix, as in "Tag #700". The
    // comparison ignores case, which is why "TAG #" matches.
    return name.size() > 5 && basic::StrComp(basic::Left(name, 5), "TAG #", basic::vbTextCompare) == 0;
}

// Gives, for example, "ColorSpace:   sRGB" followed by five spaces and a line break.
std::string Line(const std::string& name, const std::string& value) {
    return name + ":   " + value + "     \r\n";
}

// The leading number of a display text, rounded to a whole number as a double, so that an
// absurd text (eleven digits, an exponent) neither overflows nor matches a table value.
double LeadingNumber(const std::string& text) { return basic::RoundHalfEven(basic::Val(text)); }

}  // namespace

// ---- listings ----

bool clsEXIF::StartListing(std::string& outText) {
    // Cleared before the status is looked at, so that a refused listing cannot leave the date or
    // size of an earlier photo behind.
    DateTimeStamp_.clear();
    Width_.clear();
    Height_.clear();
    if (ReadStatus_ == EXIF_Read) return true;
    // The empty text is for EXIF_DataMissing, the status an earlier listing may have set.
    outText = ReadStatus_ == EXIF_None ? "Current file without EXIF."
              : ReadStatus_ == EXIF_Failed ? "Failed to open the file."
                                           : "";
    return false;
}

// Lists every known tag not in kNotListed, with numbers replaced by words where a table has them.
// The text is handed out only if date, width and height all turned up.
std::string clsEXIF::ListInfoTags() {
    if (std::string text; !StartListing(text)) return text;

    std::string out;
    bool date = false, width = false, height = false;
    for (size_t i = 1; i < Entries_.size(); ++i) {
        const EXIFEntry& e = Entries_[i];
        if (IsUnknownTag(e.TagName)) continue;
        bool skip = false;
        for (const char* n : kNotListed)
            if (e.TagName == n) skip = true;
        if (skip) continue;
        const double n = LeadingNumber(e.DisplayText);
        std::string shown = e.DisplayText;
        // Date and size are listed as they stand; the other entries go through the value tables.
        if (!KeepDateOrSize(e, date, width, height)) {
            for (const TagValues& t : kValueNames) {
                if (e.TagName != t.name) continue;
                // OrientationRowColumn with the text "6" becomes "[Right, Top]"; a number without
                // a row, such as 9, keeps its display text.
                for (int k = 0; k < t.count; ++k)
                    if (t.values[k].key == n) shown = t.values[k].text;
                break;
            }
        }
        out += Line(e.TagName, shown);
    }
    // One missing item discards the whole text collected so far and also blocks the next listing
    // through the status.
    if (date && width && height) return out;
    ReadStatus_ = EXIF_DataMissing;
    return "Date or size missing.";
}

// The flags are only ever raised here, so the caller must start them at false. An entry with an
// empty text counts as found, and a repeated entry overwrites the earlier one.
bool clsEXIF::KeepDateOrSize(const EXIFEntry& e, bool& date, bool& width, bool& height) {
    if (e.TagName == "DateTimeOriginal") {
        DateTimeStamp_ = e.DisplayText;
        date = true;
    } else if (e.TagName == "ExifOriginalImageWidth") {
        Width_ = e.DisplayText;
        width = true;
    } else if (e.TagName == "ExifOriginalImageHeight") {
        Height_ = e.DisplayText;
        height = true;
    } else {
        return false;
    }
    return true;
}

std::string clsEXIF::ListDateAndSize() {
    if (std::string text; !StartListing(text)) return text;

    std::string out;
    bool date = false, width = false, height = false;
    // Stops once all three are found, so later duplicates no longer change the remembered values.
    for (size_t i = 1; i < Entries_.size() && !(date && width && height); ++i) {
        const EXIFEntry& e = Entries_[i];
        if (IsUnknownTag(e.TagName)) continue;
        if (!KeepDateOrSize(e, date, width, height)) continue;
        // An empty value is ticked off but gets no line, so a successful listing may still return
        // an empty text.
        if (!e.DisplayText.empty()) out += Line(e.TagName, e.DisplayText);
    }
    if (date && width && height) return out;
    ReadStatus_ = EXIF_DataMissing;
    return "Date or size missing.";
}

// Uses the first DateTimeOriginal entry. If its text is empty the result is empty too, but the
// status stays EXIF_Read, unlike when the entry is absent.
std::string clsEXIF::ListDate() {
    if (std::string text; !StartListing(text)) return text;

    for (size_t i = 1; i < Entries_.size(); ++i) {
        const EXIFEntry& e = Entries_[i];
        if (e.TagName != "DateTimeOriginal") continue;
        DateTimeStamp_ = e.DisplayText;
        if (e.DisplayText.empty()) return {};
        return "DateTimeOriginal:   " + e.DisplayText;
    }
    ReadStatus_ = EXIF_DataMissing;
    return "Date missing.";
}

// Reads the file anew, so the object's entries and status afterwards belong to sFilename.
bool clsEXIF::IsFromDigitalCamera(const std::string& sFilename) {
    try {
        if (ReadEXITInfo(sFilename) != "0") return false;
        // Called for DateTimeStamp_ alone. A photo without a size still keeps its date here,
        // though the status then ends as EXIF_DataMissing.
        ListDateAndSize();
        // More than a bare date is required: "2004:05:06" has 10 characters and fails, "2004:05:06
        // 07:08:09" has 19 and passes.
        return basic::Trim(DateTimeStamp_).size() > 10;
    } catch (...) {
        return false;
    }
}

// (end of listings)
