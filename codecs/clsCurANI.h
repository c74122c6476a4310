// Animated cursor files (.ani): frame count through the cursor loader, the icon data of a frame
// found by walking the file's bytes, a frame copied out as a cursor file of its own, the depth,
// image count and hotspot of a frame, drawing a step of the loaded cursor, and two diagnostic texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imaging/cursor.h"

class clsCurANI {
public:
    clsCurANI();
    ~clsCurANI();
    clsCurANI(const clsCurANI&) = delete;
    clsCurANI& operator=(const clsCurANI&) = delete;

    int32_t OpenANI(const std::string& inFileSpec);
    int32_t GetFrameCountInANI(const std::string& inFileSpec);
    void GetWidthAndHeightOfANI(const std::string& inFileSpec, int32_t& inW, int32_t& inH);
    bool FrameDraw(gdi::HDC inHDC, int32_t inIndex, int32_t inFlag);
    bool FrameDraw(gdi::HDC inHDC, int32_t inIndex, int32_t inFlag, int32_t& inW, int32_t& inH,
                   int32_t inBgdColor = -1);
    void showANIheader(const std::string& inFileSpec);
    int32_t getCursorCountInFrame(const std::string& inFileSpec, int32_t inIndex);
    int32_t getFrameBPP(const std::string& inFileSpec, int32_t inIndex);
    void getFrameHotspot(const std::string& inFileSpec, int32_t inIndex, int32_t& inX, int32_t& inY);
    void showFrameBitmapInfo(const std::string& inFileSpec, int32_t inIndex);
    bool ReadFramesInfo(const std::string& inFileSpec);
    int32_t FramesInfoPtr() const;
    bool ExtractFrame(const std::string& inDestFileSpec, const std::string& inFileSpec, int32_t inIndex);
    int32_t FrameCount() const { return m_FrameCount; }
    int32_t ErrorNum() const { return m_ErrorNum; }
    void FlagErrMsgOpen(int16_t inErrNum);
    void ClearUp();

    // The texts the three message boxes show.
    std::string ANIheaderText() const;
    // Empty when the frame cannot be located.
    std::string FrameBitmapInfoText(const std::string& inFileSpec, int32_t inIndex);
    static std::string ErrMsgText(int16_t inErrNum);
    // Receives the message boxes (text, title, flags); the window layer installs it.
    static std::function<void(const std::string&, const std::string&, int32_t)> MessageSink;

    // The "anih" record as read: chunk size, then the nine fields of the header.
    struct ANIheader {
        int32_t ChunkSize = 0, HeaderSize = 0, Frames = 0, Steps = 0, Width = 0, Height = 0, BitCount = 0,
                Planes = 0, JifRate = 0, Flags = 0;
    };
    const ANIheader& Header() const { return m_Header; }
    const std::string& FileSpec() const { return m_FileSpec; }
    imaging::HCURSOR LoadedCursor() const { return m_Cursor; }

private:
    bool ReadFile(const std::string& inFileSpec);
    int32_t FindBytes(const std::string& inHexPattern, int32_t inStart) const;
    // Positions from 1. On success the frame's data starts at outData and is outSize bytes long.
    bool LocateFrame(int32_t inIndex, bool inHundredRule, int64_t& outData, int64_t& outSize) const;
    bool ReadFrame(const std::string& inFileSpec, int32_t inIndex, std::vector<uint8_t>& out);
    void ReleaseCursor();

    ANIheader m_Header;
    std::vector<uint8_t> m_Buffer;  // the file last read
    std::string m_FileSpec;
    int32_t m_FrameCount = 0;
    imaging::HCURSOR m_Cursor = nullptr;
    int32_t m_ErrorNum = 0;
};
