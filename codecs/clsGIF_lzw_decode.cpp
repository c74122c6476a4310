// LZW decoding of one image's gathered data into its 8-bit bitmap, plain or interlaced.
#include "codecs/clsGIF.h"

#include <cstring>

namespace {
constexpr int kMaxCodes = 4096;  // 12-bit codes
constexpr uint16_t kNoPrefix = 0xFFFF;
}  // namespace

int clsGIF::DecodeImageData(clsDIB& inDIB, bool inInterlaced, uint8_t inMinCodeSize,
                            const std::vector<uint8_t>& inData) {
    LastDecodeStatus_ = DecodeNotRun;
    if (!inDIB.DIBhDIB() || inDIB.DIBbpp() != 8 || !inDIB.DIBBitsPtr()) return LastDecodeStatus_;
    if (inMinCodeSize < 1 || inMinCodeSize > 11) return LastDecodeStatus_ = DecodeBadCode;

    const int32_t width = inDIB.DIBWidth();
    const int32_t lastRow = inDIB.DIBHeight() - 1;
    const size_t stride = size_t(inDIB.BytesPerScanline());
    uint8_t* const bits = inDIB.DIBBitsPtr();

    // Images of 1 to 4 rows are always in plain order.
    const bool interlaced = inInterlaced && lastRow >= 4;
    static constexpr int kSteps[4] = {8, 8, 4, 2}, kStarts[4] = {0, 4, 2, 1};
    const int passes = interlaced ? 4 : 1;
    int pass = 0;

    Prefix_.resize(kMaxCodes);
    Suffix_.resize(kMaxCodes);
    Length_.resize(kMaxCodes);
    First_.resize(kMaxCodes);
    StringBuf_.resize(kMaxCodes + 1);
    uint16_t* prefix = Prefix_.data();
    uint8_t* suffix = Suffix_.data();
    uint16_t* length = Length_.data();
    uint8_t* first = First_.data();
    uint8_t* buf = StringBuf_.data();

    const int clearCode = 1 << inMinCodeSize;
    const int endCode = clearCode + 1;
    for (int i = 0; i < clearCode; ++i) {
        prefix[i] = kNoPrefix;
        suffix[i] = uint8_t(i);
        first[i] = uint8_t(i);
        length[i] = 1;
    }
    const int initialWidth = inMinCodeSize + 1;
    int codeWidth = initialWidth;
    int largest = (1 << codeWidth) - 1;
    int nextFree = clearCode + 2;

    const uint8_t* data = inData.data();
    const size_t dataLen = inData.size();
    size_t dataPos = 0;
    uint32_t bitBuf = 0;
    int bitCount = 0;

    int32_t col = 0, row = 0;
    uint8_t* rowPtr = bits;
    bool newTable = true;
    int prevCode = 0;
    int status = DecodeDataExhausted;

    // Moves to the next row of the current pass; false once every pass is complete.
    auto nextRow = [&]() -> bool {
        col = 0;
        row += interlaced ? kSteps[pass] : 1;
        while (row > lastRow) {
            if (++pass >= passes) return false;
            row = kStarts[pass];
        }
        rowPtr = bits + size_t(row) * stride;
        return true;
    };

    for (;;) {
        while (bitCount < codeWidth) {
            if (dataPos >= dataLen) goto done;
            bitBuf |= uint32_t(data[dataPos++]) << bitCount;
            bitCount += 8;
        }
        int c = int(bitBuf & ((1u << codeWidth) - 1));
        bitBuf >>= codeWidth;
        bitCount -= codeWidth;

        if (c == endCode) {
            status = DecodeEndCode;
            break;
        }
        if (c == clearCode) {
            newTable = true;
            codeWidth = initialWidth;
            largest = (1 << codeWidth) - 1;
            nextFree = clearCode + 2;
            continue;
        }
        if (newTable) {
            // The first code after a clear (or at the start) must be a root code.
            if (c > clearCode) {
                status = DecodeBadCode;
                break;
            }
            newTable = false;
            prevCode = c;
            rowPtr[col] = uint8_t(c);
            if (++col == width && !nextRow()) {
                status = DecodeImageFull;
                break;
            }
            continue;
        }

        int code;      // the code whose string is written
        uint8_t firstChar;
        if (c < nextFree) {
            code = c;
            firstChar = first[c];
        } else if (c == nextFree && nextFree < kMaxCodes) {
            // A string followed by its own first character: the entry is made before it is written.
            code = -1;
            firstChar = first[prevCode];
        } else {
            status = DecodeBadCode;
            break;
        }
        if (nextFree < kMaxCodes) {
            // Deferred clear: once the table is full no entry is added until the next clear code.
            prefix[nextFree] = uint16_t(prevCode);
            suffix[nextFree] = firstChar;
            first[nextFree] = first[prevCode];
            length[nextFree] = uint16_t(length[prevCode] + 1);
            if (code < 0) code = nextFree;
            ++nextFree;
            if (nextFree > largest && codeWidth < 12) {
                ++codeWidth;
                largest = (1 << codeWidth) - 1;
            }
        }
        prevCode = c;

        int len = length[code];
        if (col + len <= width) {
            // Fits in the current row: spelled straight into the bitmap, last character first.
            uint8_t* p = rowPtr + col + len - 1;
            int k = code;
            for (int i = 0; i < len; ++i) {
                *p-- = suffix[k];
                k = prefix[k];
            }
            col += len;
            if (col == width && !nextRow()) {
                status = DecodeImageFull;
                break;
            }
        } else {
            int k = code;
            for (int i = len - 1; i >= 0; --i) {
                buf[i] = suffix[k];
                k = prefix[k];
            }
            bool full = false;
            for (int i = 0; i < len; ++i) {
                rowPtr[col] = buf[i];
                if (++col == width && !nextRow()) {
                    full = true;
                    break;
                }
            }
            if (full) {
                status = DecodeImageFull;
                break;
            }
        }
    }
done:
    return LastDecodeStatus_ = status;
}
