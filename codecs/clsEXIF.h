// The EXIF data of camera photos: reads the APP1 "Exif" segment of a JPEG (IFD0 and the Exif
// sub-directory) into named entries with display texts, lists them for the photo windows, and
// copies the segment into a new JPEG or strips it from a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One directory entry as read.
struct EXIFEntry {
    int32_t TagNumber = 0;
    std::string TagName;
    int32_t FieldType = 0;
    int32_t ValueCount = 0;
    // The 4-byte value field as an unsigned number, replaced by the quotient of a rational with a
    // non-zero denominator.
    double Value = 0;
    std::string DisplayText;
};

enum EXIFReadStatus : uint8_t {
    EXIF_Read = 0,
    EXIF_None = 1,         // not a JPEG, or no EXIF segment
    EXIF_Failed = 2,       // missing or unreadable file, or its EXIF data could not be read
    EXIF_DataMissing = 3,  // a listing missed the date (or the size)
};

// Where the EXIF segment of a JPEG lies. Shared by the reader and the splice.
struct EXIFSegment {
    size_t Marker = 0;    // offset of the FF E1 marker (m)
    uint32_t Length = 0;  // the segment's length field (L); the segment ends at m + L + 2
};

// The head of a file read for its EXIF segment: the marker starts at or before offset 1998 and
// the segment is at most 65,535 + 2 bytes.
inline constexpr size_t kExifHeadBytes = 1998 + 2 + 65535 + 1;

class clsEXIF {
public:
    // ---- reader ----
    clsEXIF();

    // "0" read, "1" not a JPEG or no EXIF segment, "2" missing file or unreadable EXIF data.
    std::string ReadEXITInfo(const std::string& sFilename);
    std::string GetTagName(int32_t lID) const;
    bool IntelByteAlignment() const { return IntelByteAlignment_; }
    // 1-based position of the byte two places before the segment's last byte (m + L).
    int32_t EndPosEXIF() const { return EndPosEXIF_; }
    int32_t LengthEXIF() const { return LengthEXIF_; }
    EXIFReadStatus ReadStatus() const { return ReadStatus_; }
    // Slot 0 is a placeholder; the entries read start at slot 1, in file order.
    const std::vector<EXIFEntry>& Entries() const { return Entries_; }

    // The marker search of the reader and the splice, on the first bytes of a file (head) of
    // total length fileLength whose last two bytes are tail0, tail1: SOI at 0, EOI at the end,
    // and the first APP1 at an even offset 2..1998 whose payload starts with "Exif\0\0".
    static bool FindEXIFSegment(const uint8_t* head, size_t headLength, uint64_t fileLength, uint8_t tail0,
                                uint8_t tail1, EXIFSegment& out);
    // (end of reader)

    // ---- listings ----
    std::string ListInfoTags();
    std::string ListDateAndSize();
    std::string ListDate();
    bool IsFromDigitalCamera(const std::string& sFilename);
    const std::string& DateTimeStamp() const { return DateTimeStamp_; }
    const std::string& Width() const { return Width_; }
    const std::string& Height() const { return Height_; }
    // (end of listings)

    // ---- add-back and erase ----
    // Writes newEXIFFile as the source photo's bytes through the end of its EXIF segment, then the
    // new JPEG tmpFile without its start-of-image marker. The target is replaced only once the
    // new file is complete; the source photo is never renamed.
    bool AddbackEXIFData(const std::string& EXIFfile, const std::string& tmpFile,
                         const std::string& newEXIFFile) const;
    // Writes newEXIFFile as EXIFfile without its EXIF segment (and the APP0 segments before it).
    bool EraseEXIFData(const std::string& EXIFfile, const std::string& newEXIFFile) const;
    // (end of add-back and erase)

private:
    // Every listing starts by forgetting the remembered date and size; false, with the text the
    // listing returns, when no EXIF data were read.
    bool StartListing(std::string& outText);
    // Keeps an entry of the shooting time or an image side (DateTimeStamp_, Width_, Height_) and
    // ticks it off; false for any other entry.
    bool KeepDateOrSize(const EXIFEntry& e, bool& date, bool& width, bool& height);

    // ---- reader internals ----
    struct Reader;
    friend struct Reader;

    std::vector<EXIFEntry> Entries_;
    bool IntelByteAlignment_ = false;
    int32_t EndPosEXIF_ = 0;
    int32_t LengthEXIF_ = 0;
    EXIFReadStatus ReadStatus_ = EXIF_None;
    // (end of reader internals)

    // ---- listing internals ----
    std::string DateTimeStamp_;
    std::string Width_;
    std::string Height_;
    // (end of listing internals)
};
