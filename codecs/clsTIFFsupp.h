// The TIFF probe: whether a file is a TIFF, how many pages (directories) it holds, and per page
// the width, height, bits per pixel and compression. Reads a few bytes at a time, never pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TIFFIFDInfo {
    int32_t Offset = 0;      // from the start of the file
    int32_t EntryCount = 0;  // an unsigned 16-bit number
};

struct TIFFTagInfo {
    int32_t Tag = 0;
    int32_t FieldType = 0;
    double ValueCount = 0;
    std::string Value;  // decimal; empty when the field type gives none
};

class clsTIFFsupp {
public:
    // ---- TIFF probe ----
    clsTIFFsupp() = default;
    ~clsTIFFsupp();
    clsTIFFsupp(const clsTIFFsupp&) = delete;
    clsTIFFsupp& operator=(const clsTIFFsupp&) = delete;

    // True for a readable TIFF with at least one directory. Reads the tags of every page when
    // inGetAllTagValues is true, else of page 0 only.
    bool TestTIFF(const std::string& inFileSpec, bool inGetAllTagValues = false);
    int32_t PageCount() const { return PageCount_; }
    int32_t Width(int32_t inPage) const { return PageValue(Width_, inPage); }
    int32_t Height(int32_t inPage) const { return PageValue(Height_, inPage); }
    int32_t BPP(int32_t inPage) const { return PageValue(BPP_, inPage); }
    int32_t Compression(int32_t inPage) const { return PageValue(Compression_, inPage); }
    std::string CompressionString(int32_t inPage) const;
    void ClearUp();

    // A chain longer than this is taken to be damaged; the walk stops there.
    static constexpr int32_t kMaxPages = 65535;
    // (end of TIFF probe)

private:
    // ---- TIFF probe internals ----
    struct Failure {};
    static int32_t PageValue(const std::vector<int32_t>& list, int32_t page) {
        return page >= 0 && size_t(page) < list.size() ? list[size_t(page)] : 0;
    }
    void ReadPageTags(int32_t page);
    int64_t ReadFileValue(int64_t offset, int size);
    bool ReadBytes(int64_t offset, uint8_t* out, size_t size);
    static uint16_t SwapBytes16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
    static uint32_t SwapBytes32(uint32_t v) {
        return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    void CloseFile();

    uint16_t ByteOrderMark_ = 0;
    uint16_t Magic_ = 0;
    std::vector<TIFFIFDInfo> IFDs_;
    std::vector<TIFFTagInfo> Tags_;
    int32_t PageCount_ = 0;
    std::vector<int32_t> Width_, Height_, BPP_, Compression_;  // empty until the first probe
    std::FILE* File_ = nullptr;
    int64_t FileLength_ = 0;
    bool LittleEndian_ = false;
    int64_t EntriesBudget_ = 0;  // directory entries still to be looked at in this probe
    // (end of TIFF probe internals)
};
