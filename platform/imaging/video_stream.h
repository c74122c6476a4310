// The first video stream of an AVI file, read frame by frame as 32-bit images (FFmpeg's
// libavformat, libavcodec and libswscale underneath). Only the AVI container is read, and only
// for reading: nothing is ever written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace imaging {

class VideoStream {
public:
    VideoStream();
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Opens the first video stream of an AVI file with a decoder for it. False, with nothing
    // open, for a missing, damaged or non-AVI file, one without a video stream or whose
    // compression no decoder reads, and for a frame larger than the image limits.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return state_ != nullptr; }

    // The number of samples (frames) of the stream, its first sample number, and the time in
    // milliseconds at which a sample starts (Start() + Length() gives the end of the stream).
    int32_t Length() const;
    int32_t Start() const;
    int32_t SampleToTime(int32_t sample) const;
    // The frame's size: the stream's frame rectangle from (0, 0).
    int32_t Width() const;
    int32_t Height() const;

    // Writes sample `sample` as Width() x Height() pixels of blue, green, red and a 0 byte into
    // the rows at dst, row 0 the top one, rows `stride` bytes apart (negative for rows stored
    // bottom first, dst then pointing at the top row). A sample without a picture of its own (a
    // dropped frame) shows the picture before it. False when it cannot be decoded, lies outside
    // the stream or past the last picture the data holds (a cut file).
    bool ReadFrame(int32_t sample, uint8_t* dst, int64_t stride);

    // Why the last Open or ReadFrame failed, a sentence to show the user; empty after success.
    const std::string& LastError() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

}  // namespace imaging
