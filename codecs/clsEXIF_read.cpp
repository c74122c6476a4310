// The EXIF reader: finds the APP1 "Exif" segment and walks IFD0 and the Exif sub-directory.
#include "codecs/clsEXIF.h"

#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/bytes.h"
#include "platform/basic/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Reads the EXIF segment of a JPEG into Entries_. ReadEXITInfo loads the head and the last two
// bytes of the file, FindEXIFSegment locates the segment, and a Reader over those bytes walks IFD0
// and then the directory that its Exif pointer names. ReadIFD decodes the 12-byte entries and has
// FormatEntryValue make each display text. Broken data throws Failure from any depth, and
// ReadEXITInfo turns it into "2"; entries appended before that stay in Entries_, so the status
// decides whether they count.
constexpr int kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

struct TagName {
    const char* name;
    int32_t tag;
};

// Searched in this order; several names are the program's own, not the standard's.
constexpr TagName kTags[] = {
    {"ImageDescription", 270},          {"Manufacturer", 271},
    {"Model", 272},                     {"OrientationRowColumn", 274},
    {"XResolution", 282},               {"YResolution", 283},
    {"ResolutionUnit", 296},            {"Software", 305},
    {"DateTime", 306},                  {"WhitePoint", 318},
    {"PrimaryChromaticities", 319},     {"YCbCrCoefficients", 529},
    {"YCbCrPositioning", 531},          {"ReferenceBlackWhite", 532},
    {"Copyright", 33432},               {"ExifOffset", 34665},
    {"ExposureTime", 33434},            {"FNumber", 33437},
    {"ExposureProgram", 34850},         {"ISOSpeedRatings", 34855},
    {"ExifVersion", 36864},             {"DateTimeOriginal", 36867},
    {"DateTimeDigitized", 36868},       {"ComponentsConfiguration", 37121},
    {"CompressedBitsPerPixel", 37122},  {"ShutterSpeedValue", 37377},
    {"ApertureValue", 37378},           {"BrightnessValue", 37379},
    {"ExposureBiasValue", 37380},       {"MaxApertureValue", 37381},
    {"SubjectDistance", 37382},         {"MeteringMode", 37383},
    {"LightSource", 37384},             {"Flash", 37385},
    {"FocalLength", 37386},             {"ManufacturerNote", 37500},
    {"UserComment", 37510},             {"SubsecTime", 37520},
    {"SubsecTimeOriginal", 37521},      {"SubsecTimeDigitized", 37522},
    {"FlashPixVersion", 40960},         {"ColorSpace", 40961},
    {"ExifOriginalImageWidth", 40962},  {"ExifOriginalImageHeight", 40963},
    {"RelatedSoundFile", 40964},        {"ExifInteroperabilityOffset", 40965},
    {"FocalPlaneXResolution", 41486},   {"FocalPlaneYResolution", 41487},
    {"FocalPlaneResolutionUnit", 41488}, {"ExposureIndex", 41493},
    {"SensingMethod", 41495},           {"FileSource", 41728},
    {"SceneType", 41729},               {"CFAPattern", 41730},
    {"ExposureMode", 41986},            {"WhiteBalance", 41987},
    {"ZoomRatio", 41988},               {"Contrast", 41992},
    {"Saturation", 41993},              {"Sharpness", 41994},
    {"SubjectDistanceRange", 41995},
};
// Catches a row lost or added by accident; a deliberate change to the table must change this
// number too.
static_assert(sizeof(kTags) / sizeof(kTags[0]) == 61);

// Upper limit for both directories together; going beyond it fails the read instead of cutting the
// list short.
constexpr int32_t kMaxEntries = 32767;

// Takes the bytes as Windows-1252 and returns UTF-8. Zero bytes are not dropped here; ReadIFD
// removes them from the finished text.
std::string BytesToText(const uint8_t* p, size_t n) {
    return basic::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

// An exposure of a second or more in seconds; one decimal unless it is whole.
std::string Seconds(double s) {
    // 2.04 is within 0.05 of 2 and gives "2 sec"; 2.5 rounds to 3, is 0.5 away and gives "2.5
    // sec".
    const double whole = std::floor(s + 0.5);
    if (std::fabs(s - whole) < 0.05) return basic::Format(whole, "0") + " sec";
    return basic::Format(s, "0.0") + " sec";
}

// An exposure given by its reciprocal r (1/seconds): "1/N sec", or plain seconds where N would
// read 1 or 0 ("1/1 sec" for a 2 s exposure says the wrong thing).
std::string ExposureText(double r) {
    // r must be above 0, which the callers check. 0.5 gives "2 sec", 1.25 gives "0.8 sec" and 125
    // gives "1/125 sec".
    if (r <= 1.0) return Seconds(1.0 / r);
    if (r < 1.5) return basic::Format(1.0 / r, "0.0") + " sec";
    return "1/" + basic::Format(r, "0") + " sec";
}

}  // namespace

// ---- reader ----

struct clsEXIF::Reader {
    // The object being filled. As a reference it lets the const methods here append to its
    // Entries_.
    clsEXIF& x;
    const uint8_t* data = nullptr;  // the file's first bytes, through the segment's last byte
    uint64_t end = 0;               // bytes of data that may be read
    uint64_t tiff = 0;              // offset of the TIFF header
    bool intel = false;

    // Carries no data: the catch in ReadEXITInfo treats every exception alike.
    struct Failure {};

    // Comparing with end - pos instead of adding pos + size avoids an overflow, and the first test
    // keeps the subtraction from wrapping below zero.
    bool Has(uint64_t pos, uint64_t size) const { return pos <= end && size <= end - pos; }

    // Bounds-checked access to numbers in the file's byte order. The bytes 01 00 give 1 with intel
    // set and 256 without; a read past end throws.
    uint64_t ReadUnsignedValue(uint64_t pos, int size) const {
        if (!Has(pos, uint64_t(size))) throw Failure{};
        uint64_t v = 0;
        if (intel) {
            for (int i = size - 1; i >= 0; --i) v = (v << 8) | data[pos + uint64_t(i)];
        } else {
            for (int i = 0; i < size; ++i) v = (v << 8) | data[pos + uint64_t(i)];
        }
        return v;
    }

    // Two's complement of the given width: the 2-byte value 65534 has its top bit set and becomes
    // 65534 - 65536 = -2.
    int64_t ReadSignedValue(uint64_t pos, int size) const {
        const uint64_t u = ReadUnsignedValue(pos, size);
        if (size <= 0) return 0;
        // Eight bytes need no correction, and a shift by 64 bits would be undefined.
        if (size >= 8) return static_cast<int64_t>(u);
        const int bits = 8 * size;
        const uint64_t sign = uint64_t(1) << (bits - 1);
        return (u & sign) ? static_cast<int64_t>(u) - (int64_t(1) << bits) : static_cast<int64_t>(u);
    }

    // "numerator/denominator"; the quotient becomes the entry's value when the denominator is not 0.
    std::string ReadRationalValue(uint64_t pos, EXIFEntry& e, bool& zeroDen) const {
        const uint64_t num = ReadUnsignedValue(pos, 4), den = ReadUnsignedValue(pos + 4, 4);
        zeroDen = den == 0;
        // With a zero denominator Value keeps the raw field that ReadIFD put there, so callers
        // look at zeroDen before they rely on it.
        if (den != 0) e.Value = double(num) / double(den);
        return std::to_string(num) + "/" + std::to_string(den);
    }

    std::string ReadSignedRationalValue(uint64_t pos, EXIFEntry& e, bool& zeroDen) const {
        const int64_t num = ReadSignedValue(pos, 4), den = ReadSignedValue(pos + 4, 4);
        zeroDen = den == 0;
        if (den != 0) e.Value = double(num) / double(den);
        return std::to_string(num) + "/" + std::to_string(den);
    }

    // Each of the count rationals as its quotient, joined with "/".
    std::string RationalList(uint64_t pos, uint64_t count, bool isSigned) const {
        // The pairs 1/2 and 3/0 give "0.500/(3/0)". The caller has already checked that all count
        // pairs lie inside the segment.
        std::string s;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t p = pos + 8 * i;
            double num, den;
            if (isSigned) {
                num = double(ReadSignedValue(p, 4));
                den = double(ReadSignedValue(p + 4, 4));
            } else {
                num = double(ReadUnsignedValue(p, 4));
                den = double(ReadUnsignedValue(p + 4, 4));
            }
            if (i) s += "/";
            // A zero denominator shows the pair as it stands instead of failing the whole read.
            if (den == 0)
                s += "(" + basic::Format(num, "0") + "/0)";
            else
                s += basic::Format(num / den, "0.000");
        }
        return s;
    }

    // Makes the display text of one entry. fieldPos is where its 4-byte value field lies, and
    // field is the same four bytes as a number, used as an offset when the value does not fit.
    // Rationals also replace e.Value.
    std::string FormatEntryValue(EXIFEntry& e, uint64_t fieldPos, uint32_t field) const {
        // Bytes per item of each field type. The index is in range only because ReadIFD rejects
        // types above 12 before it calls.
        const int size = kTypeSize[e.FieldType];
        // ValueCount is stored signed, so a count above 2,147,483,647 is negative there; the cast
        // restores it, and 64 bits hold the product with any item size.
        const uint64_t total = uint64_t(size) * uint64_t(uint32_t(e.ValueCount));
        uint64_t pos, avail;
        // Two 2-byte items still sit in the field itself; one 8-byte rational lies at its offset
        // from the TIFF header.
        if (total <= 4) {
            pos = fieldPos;
            avail = 4;
        } else {
            // An offset behind the segment is pulled back to end, which leaves avail at 0 and
            // keeps end - pos from wrapping.
            pos = std::min<uint64_t>(tiff + field, end);
            avail = std::min<uint64_t>(total, end - pos);
        }
        // Values inside the field always pass, as avail is 4 there. The check bites for values
        // reached by offset that run past the segment.
        const uint64_t need = total <= 4 ? std::max<uint64_t>(total, uint64_t(size)) : total;
        auto requireAll = [&] {
            if (avail < need) throw Failure{};
        };
        const int tag = e.TagNumber;
        switch (e.FieldType) {
        case 2:
            // Text cut off by the segment's end is shown as far as it goes instead of failing the
            // read.
            return BytesToText(data + pos, size_t(avail));
        case 5:
        case 10: {
            const bool isSigned = e.FieldType == 10;
            if (e.ValueCount == 0) return {};
            requireAll();
            bool zeroDen = false;
            // Reads the first pair only and stores its quotient in e.Value, which is why v is
            // taken after this line.
            const std::string raw =
                isSigned ? ReadSignedRationalValue(pos, e, zeroDen) : ReadRationalValue(pos, e, zeroDen);
            const double v = e.Value;
            // Where a tag's formula has nothing sound to work on, the raw rational is shown.
            if (!isSigned) {
                switch (tag) {
                case 282:
                case 283:
                    return basic::Format(v, "0");
                case 33434:
                    // Guards the division below; a zero exposure is shown as its raw pair.
                    if (zeroDen || v == 0) return raw;
                    // A raw 1/125 has v = 0.008, hence the reciprocal 125 and the text "1/125
                    // sec".
                    return ExposureText(1.0 / v);
                case 33437:
                case 37382:
                case 41486:
                case 41487:
                    return basic::Format(v, "0.0");
                case 37378:
                case 37381: {
                    // Turns the APEX aperture into an f-number: v = 4 gives 4.0. A huge v
                    // overflows to infinity, and then the raw pair is shown.
                    const double a = std::pow(std::sqrt(2.0), v);
                    return std::isfinite(a) ? basic::Format(a, "0.0") : raw;
                }
                case 37386:
                    return basic::Format(v, "0.0") + " mm";
                default:
                    break;
                }
            } else {
                switch (tag) {
                case 37377: {
                    // The APEX shutter value: 2^v is the reciprocal of the exposure time.
                    const double r = std::pow(2.0, v);
                    // 2^v can overflow to infinity or underflow to 0, neither of which
                    // ExposureText can show. A v of 7 gives 128 and "1/128 sec".
                    if (zeroDen || !std::isfinite(r) || r <= 0) return raw;
                    return ExposureText(r);
                }
                case 37380:
                    return basic::Format(v, "0.0");
                default:
                    break;
                }
            }
            // Reached only by tags without a formula of their own; the tags above show their first
            // rational whatever the count.
            if (e.ValueCount > 1) return RationalList(pos, uint64_t(uint32_t(e.ValueCount)), isSigned);
            return raw;
        }
        case 6:
        case 8:
        case 9:
            if (e.ValueCount == 0) return {};
            requireAll();
            // Only the first item is shown, even when the count is higher.
            return std::to_string(ReadSignedValue(pos, size));
        case 7:
            switch (tag) {
            case 36864:
            case 40960: {
                // Version tags hold digits as characters: "0220" has the major part "02", read as
                // 2, and the last two characters "20", giving "2.20".
                const std::string s(reinterpret_cast<const char*>(data + pos), size_t(avail));
                if (s.size() < 2) return basic::Format(basic::Val(s), "0");
                const double major = basic::Fix(basic::Val(s.substr(0, 2)));
                return basic::Format(major, "0") + "." + BytesToText(data + pos + avail - 2, 2);
            }
            case 37121: {
                // One byte per component: 1, 2, 3, 0 gives "YCbCr", as 0 adds nothing. A byte
                // above 6 would index past kComp, so it fails the whole read.
                if (avail < 4) throw Failure{};
                static const char* const kComp[7] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
                std::string s;
                for (int i = 0; i < 4; ++i) {
                    const uint8_t b = data[pos + uint64_t(i)];
                    if (b > 6) throw Failure{};
                    s += kComp[b];
                }
                return s;
            }
            case 37500: {
                std::string s;
                s.reserve(size_t(avail));
                // Maker notes are mostly binary; only bytes from 32 to 127 are kept, the rest
                // dropped without a substitute.
                for (uint64_t i = 0; i < avail; ++i) {
                    const uint8_t b = data[pos + i];
                    if (b >= 32 && b <= 127) s += char(b);
                }
                return s;
            }
            case 41728:
            case 41729:
                requireAll();
                if (avail < 1) throw Failure{};
                return std::to_string(unsigned(data[pos]));
            default:
                return BytesToText(data + pos, size_t(avail));
            }
        default:  // 1, 3, 4, 11, 12 and 0: the first value as an unsigned integer
            // Type 0 has size 0 and so no value to read; its entry is still listed, with an empty
            // text.
            if (size == 0 || e.ValueCount == 0) return {};
            requireAll();
            return std::to_string(ReadUnsignedValue(pos, size));
        }
    }

    // One directory walk; returns the value of the search tag's entry (0 when absent).
    int64_t ReadIFD(uint64_t offset, int32_t searchTag) const {
        // Directory offsets count from the TIFF header, not from the start of the file.
        uint64_t p = tiff + offset;
        const uint64_t n = ReadUnsignedValue(p, 2);
        p += 2;
        int64_t result = 0;
        for (uint64_t k = 0; k < n; ++k, p += 12) {
            // A directory whose count promises more entries than the segment holds fails the read.
            if (!Has(p, 12)) throw Failure{};
            // Slot 0 is the placeholder and does not count towards the limit.
            if (int64_t(x.Entries_.size()) - 1 >= kMaxEntries) throw Failure{};
            EXIFEntry e;
            e.TagNumber = int32_t(ReadUnsignedValue(p, 2));
            e.FieldType = int32_t(ReadUnsignedValue(p + 2, 2));
            e.ValueCount = static_cast<int32_t>(uint32_t(ReadUnsignedValue(p + 4, 4)));
            const uint32_t field = uint32_t(ReadUnsignedValue(p + 8, 4));
            // Set before FormatEntryValue, which overwrites it for rationals with a usable
            // denominator.
            e.Value = double(field);
            e.TagName = x.GetTagName(e.TagNumber);
            // Must come before FormatEntryValue, which uses the type as an index into kTypeSize.
            if (e.FieldType > 12) throw Failure{};
            std::string text = FormatEntryValue(e, p + 8, field);
            // Drops the terminator and padding zeros that text values carry, so that comparisons
            // and listings see the characters alone.
            text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
            e.DisplayText = std::move(text);
            const bool isSearch = e.TagNumber == searchTag;
            // Taken now because the push below moves the entry away.
            const double lead = isSearch ? basic::Val(e.DisplayText) : 0;
            x.Entries_.push_back(std::move(e));
            if (isSearch) {
                // The directory offset must fit a signed 32-bit position.
                if (!(lead >= 0 && lead <= double(std::numeric_limits<int32_t>::max()))) throw Failure{};
                // If the tag occurs more than once, the last one wins.
                result = basic::CLng(lead);
            }
        }
        return result;
    }
};

// Creates the placeholder slot, so that the entries begin at slot 1 even before the first read.
clsEXIF::clsEXIF() { Entries_.resize(1); }

std::string clsEXIF::GetTagName(int32_t lID) const {
    // A tag without a row gets its number, such as "Tag #700"; the listings recognise unknown tags
    // by this prefix.
    for (const TagName& t : kTags)
        if (t.tag == lID) return t.name;
    return "Tag #" + std::to_string(lID);
}

bool clsEXIF::FindEXIFSegment(const uint8_t* head, size_t headLength, uint64_t fileLength, uint8_t tail0,
                              uint8_t tail1, EXIFSegment& out) {
    // Four bytes are the least that hold separate start and end markers.
    if (!head || fileLength < 4 || headLength < 2) return false;
    if (head[0] != 0xFF || head[1] != 0xD8 || tail0 != 0xFF || tail1 != 0xD9) return false;
    const uint64_t limit = std::min<uint64_t>(headLength, fileLength);
    uint64_t off = 2;
    while (off <= 1998 && off + 1 < limit) {
        if (head[off] == 0xFF && head[off + 1] == 0xE1) {
            // The two length bytes must be present before they are read.
            if (off + 3 >= limit) return false;
            // JPEG lengths are big-endian, whatever byte order the TIFF data inside uses.
            const uint32_t len = basic::BeU16(&head[off + 2]);
            static const uint8_t kId[6] = {'E', 'x', 'i', 'f', 0, 0};
            // A length of 8 covers the length field's own 2 bytes and the 6 of the identifier;
            // with the 2 marker bytes that makes the 10 bytes tested against limit.
            if (len >= 8 && off + 10 <= limit && std::memcmp(head + off + 4, kId, 6) == 0) {
                out.Marker = size_t(off);
                out.Length = len;
                return true;
            }
            // Another APP1 (XMP, say): go on behind it.
            off += uint64_t(len) + 2;
            off += off & 1;
            continue;
        }
        off += 2;
    }
    return false;
}

// Replaces the object's entries with those of sFilename and sets the status to match the returned
// digit. Exceptions do not leave this method.
std::string clsEXIF::ReadEXITInfo(const std::string& sFilename) {
    try {
        if (!basic::IsRegularFile(sFilename)) {
            ReadStatus_ = EXIF_Failed;
            return "2";
        }
        // Non-blocking, so that a pipe in place of the photo cannot hold the call up.
        const int fd = ::open(sFilename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw Reader::Failure{};
        basic::FilePtr f(::fdopen(fd, "rb"));
        // On success the FilePtr owns the descriptor; if fdopen fails, it has to be closed by
        // hand.
        if (!f) {
            ::close(fd);
            throw Reader::Failure{};
        }
        struct stat st{};
        // Asks the opened file itself, since the path may name something else by now than at the
        // first check.
        if (::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) throw Reader::Failure{};
        const uint64_t size = uint64_t(st.st_size);
        // Also keeps size - 2 below from wrapping.
        if (size < 4) {
            ReadStatus_ = EXIF_None;
            return "1";
        }
        const size_t headLen = size_t(std::min<uint64_t>(size, kExifHeadBytes));
        std::vector<uint8_t> head(headLen);
        uint8_t tail[2] = {0, 0};
        if (std::fread(head.data(), 1, headLen, f.get()) != headLen) throw Reader::Failure{};
        // The end marker is read separately because the head of a large file does not reach its
        // end.
        if (fseeko(f.get(), off_t(size - 2), SEEK_SET) != 0 || std::fread(tail, 1, 2, f.get()) != 2)
            throw Reader::Failure{};
        f.reset();

        EXIFSegment seg;
        if (!FindEXIFSegment(head.data(), headLen, size, tail[0], tail[1], seg)) {
            ReadStatus_ = EXIF_None;
            return "1";
        }
        // Stored before the checks below, so these two values are set even if the read then fails.
        LengthEXIF_ = int32_t(seg.Length);
        EndPosEXIF_ = int32_t(seg.Marker + seg.Length);
        // One past the last byte: a marker at 2 with length 1000 ends at 1004. The least length of
        // 16 below is 2 length bytes, 6 of identifier and 8 of TIFF header.
        const uint64_t segEnd = uint64_t(seg.Marker) + seg.Length + 2;
        // The TIFF header must lie inside the segment, and the segment inside the file.
        if (segEnd > size || seg.Length < 16) throw Reader::Failure{};

        Reader r{*this};
        r.data = head.data();
        // Always within head: a marker at 1998 with length 65,535 ends at 67,535, and
        // kExifHeadBytes is 67,536.
        r.end = segEnd;
        // Skips the marker, the length and the identifier: 2 + 2 + 6 bytes.
        r.tiff = uint64_t(seg.Marker) + 10;
        // Anything other than "II" is read as big-endian. This must be settled before the first
        // number is read through r.
        IntelByteAlignment_ = head[r.tiff] == 'I' && head[r.tiff + 1] == 'I';
        r.intel = IntelByteAlignment_;
        const uint64_t ifd0 = r.ReadUnsignedValue(r.tiff + 4, 4);

        // Earlier entries are dropped only here, so a result of "1" leaves those of the previous
        // photo in place; ReadStatus() tells whether they apply.
        Entries_.assign(1, EXIFEntry{});
        // 34665 is the ExifOffset tag, whose value places the sub-directory. Both walks append to
        // the same list, IFD0 first.
        const int64_t exifIFD = r.ReadIFD(ifd0, 34665);
        // Without an Exif pointer there is no sub-directory; what IFD0 has stands.
        if (exifIFD > 0) r.ReadIFD(uint64_t(exifIFD), 40965);
        ReadStatus_ = EXIF_Read;
        return "0";
    } catch (...) {
        ReadStatus_ = EXIF_Failed;
        return "2";
    }
}

// (end of reader)
