// The AVI video reader over FFmpeg: the demuxer is fixed to AVI, so no other of FFmpeg's readers
// ever sees a file; frames are decoded in order and converted to 32 bits by libswscale. FFmpeg's
// libraries are opened with the first video, not linked: they pull in a hundred more libraries,
// whose loading would lengthen every start of the program.
#include "platform/imaging/video_stream.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/basic/image_limits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

namespace imaging {

namespace {

// FFmpeg's functions, from the libraries of the major versions the headers describe.
struct FFmpeg {
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_rescale) av_rescale = nullptr;
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::av_find_input_format) av_find_input_format = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_seek_frame) av_seek_frame = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    bool ok = false;
};

void* OpenLibrary(const char* name, int major) {
    const std::string soname = std::string(name) + ".so." + std::to_string(major);
    return dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <class F>
bool Bind(void* lib, F& fn, const char* name) {
    fn = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    return fn != nullptr;
}

FFmpeg LoadFFmpeg() {
    FFmpeg av;
    // Kept open for the process's life: decoders hold pointers into them.
    void* util = OpenLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR);
    void* scale = OpenLibrary("libswscale", LIBSWSCALE_VERSION_MAJOR);
    void* codec = OpenLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR);
    void* format = OpenLibrary("libavformat", LIBAVFORMAT_VERSION_MAJOR);
    bool ok = true;
#define ORVIK_BIND(lib, fn) ok = Bind(lib, av.fn, #fn) && ok;
    ORVIK_BIND(util, av_frame_alloc)
    ORVIK_BIND(util, av_frame_free)
    ORVIK_BIND(util, av_log_set_level)
    ORVIK_BIND(util, av_rescale)
    ORVIK_BIND(scale, sws_getCachedContext)
    ORVIK_BIND(scale, sws_scale)
    ORVIK_BIND(scale, sws_freeContext)
    ORVIK_BIND(codec, av_packet_alloc)
    ORVIK_BIND(codec, av_packet_free)
    ORVIK_BIND(codec, av_packet_unref)
    ORVIK_BIND(codec, avcodec_alloc_context3)
    ORVIK_BIND(codec, avcodec_find_decoder)
    ORVIK_BIND(codec, avcodec_flush_buffers)
    ORVIK_BIND(codec, avcodec_free_context)
    ORVIK_BIND(codec, avcodec_open2)
    ORVIK_BIND(codec, avcodec_parameters_to_context)
    ORVIK_BIND(codec, avcodec_receive_frame)
    ORVIK_BIND(codec, avcodec_send_packet)
    ORVIK_BIND(format, av_find_input_format)
    ORVIK_BIND(format, av_read_frame)
    ORVIK_BIND(format, av_seek_frame)
    ORVIK_BIND(format, avformat_close_input)
    ORVIK_BIND(format, avformat_find_stream_info)
    ORVIK_BIND(format, avformat_open_input)
#undef ORVIK_BIND
    av.ok = ok;
    return av;
}

// The table, loaded once; ok false when a library or a function is missing.
const FFmpeg& Av() {
    static const FFmpeg av = LoadFFmpeg();
    return av;
}

// Packets in a row that fail to decode before the stream counts as damaged.
constexpr int kMaxBadPackets = 64;

void QuietLibraries() {
    static const bool once = [] {
        // A damaged file would fill the program's error output with the decoders' complaints.
        Av().av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

}  // namespace

struct VideoStream::State {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;  // the latest decoded picture at or before the sample asked for
    AVFrame* ahead = nullptr;    // the next decoded picture, past the sample asked for
    SwsContext* sws = nullptr;
    int index = -1;
    int64_t start = 0, length = 0;
    int width = 0, height = 0;
    bool haveCurrent = false, haveAhead = false, flushed = false, ended = false;
    int64_t currentSample = 0, aheadSample = 0, lastSample = -1;  // lastSample -1: nothing decoded yet
    // The time of the first picture less the stream's start, when it has a time.
    int64_t origin = 0;
    bool originKnown = false;

    ~State() {
        Av().sws_freeContext(sws);
        Av().av_frame_free(&current);
        Av().av_frame_free(&ahead);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&dec);
        if (fmt) Av().avformat_close_input(&fmt);
    }

    // Back to the stream's start with the decoder emptied.
    bool Rewind() {
        if (Av().av_seek_frame(fmt, index, start, AVSEEK_FLAG_BACKWARD) < 0 &&
            Av().av_seek_frame(fmt, index, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        Av().avcodec_flush_buffers(dec);
        haveCurrent = haveAhead = flushed = ended = false;
        lastSample = -1;
        return true;
    }

    // The next picture of the stream into frame with its sample number; false at the end or
    // when the data cannot be decoded.
    bool DecodeNext(AVFrame* frame, int64_t& sample) {
        int bad = 0;
        while (!ended) {
            const int got = Av().avcodec_receive_frame(dec, frame);
            if (got == 0) {
                // Pictures are numbered in the order shown, the stream's first as its first sample:
                // with B-frames the first picture out of the decoder carries the time of a later
                // sample. Later times keep their distance from it, so a dropped frame leaves a gap.
                const int64_t ts = frame->best_effort_timestamp;
                if (lastSample < 0) {
                    sample = start;
                    originKnown = ts != AV_NOPTS_VALUE;
                    origin = originKnown ? ts - start : 0;
                } else {
                    sample = originKnown && ts != AV_NOPTS_VALUE ? ts - origin : lastSample + 1;
                    if (sample <= lastSample) sample = lastSample + 1;
                }
                lastSample = sample;
                return true;
            }
            if (got == AVERROR_EOF) {
                ended = true;
                break;
            }
            if (got != AVERROR(EAGAIN)) return false;
            if (flushed) {
                ended = true;
                break;
            }
            if (Av().av_read_frame(fmt, packet) < 0) {
                Av().avcodec_send_packet(dec, nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == index) {
                if (Av().avcodec_send_packet(dec, packet) < 0) {
                    if (++bad > kMaxBadPackets) {
                        Av().av_packet_unref(packet);
                        return false;
                    }
                } else {
                    bad = 0;
                }
            }
            Av().av_packet_unref(packet);
        }
        return false;
    }
};

VideoStream::VideoStream() = default;
VideoStream::~VideoStream() = default;

void VideoStream::Close() { state_.reset(); }

bool VideoStream::Open(const std::string& path) {
    Close();
    error_.clear();
    if (!Av().ok) {
        error_ = "The video libraries (FFmpeg's libavformat, libavcodec and libswscale) are not installed.";
        return false;
    }
    QuietLibraries();
    auto s = std::make_unique<State>();
    const AVInputFormat* avi = Av().av_find_input_format("avi");
    if (!avi) {
        error_ = "The video libraries have no AVI reader.";
        return false;
    }
    if (Av().avformat_open_input(&s->fmt, path.c_str(), avi, nullptr) < 0) {
        s->fmt = nullptr;
        error_ = "It is not an AVI file, or its header is damaged.";
        return false;
    }
    if (Av().avformat_find_stream_info(s->fmt, nullptr) < 0) {
        error_ = "The AVI file is damaged: its streams cannot be read.";
        return false;
    }
    for (unsigned i = 0; i < s->fmt->nb_streams; ++i) {
        AVStream* st = s->fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            s->index = int(i);
            s->stream = st;
            break;
        }
    }
    if (!s->stream) {
        error_ = "The file holds no video stream.";
        return false;
    }
    const AVCodecParameters* par = s->stream->codecpar;
    if (!basic::ImageSizeAllowed(par->width, par->height)) {
        error_ = par->width < 1 || par->height < 1
                     ? std::string("The video's frames have no size.")
                     : "Its frames of " + std::to_string(par->width) + " x " + std::to_string(par->height) +
                           " pixels are larger than any picture read here (at most " +
                           std::to_string(basic::kMaxImageSide) + " pixels a side and " +
                           std::to_string(basic::kMaxImagePixels) + " pixels).";
        return false;
    }
    if (s->stream->time_base.num <= 0 || s->stream->time_base.den <= 0) {
        error_ = "The video stream has no frame rate.";
        return false;
    }
    s->width = par->width;
    s->height = par->height;
    s->length = s->stream->nb_frames > 0 ? s->stream->nb_frames : 0;
    s->start = s->stream->start_time != AV_NOPTS_VALUE && s->stream->start_time > 0 ? s->stream->start_time : 0;
    if (s->length > std::numeric_limits<int32_t>::max() - s->start) s->length = std::numeric_limits<int32_t>::max() - s->start;
    const AVCodec* codec = Av().avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error_ = "No decoder here reads the video's compression.";
        return false;
    }
    s->dec = Av().avcodec_alloc_context3(codec);
    s->packet = Av().av_packet_alloc();
    s->current = Av().av_frame_alloc();
    s->ahead = Av().av_frame_alloc();
    if (!s->dec || !s->packet || !s->current || !s->ahead || Av().avcodec_parameters_to_context(s->dec, par) < 0) {
        error_ = "Out of memory.";
        return false;
    }
    s->dec->pkt_timebase = s->stream->time_base;
    s->dec->thread_count = 1;
    if (Av().avcodec_open2(s->dec, codec, nullptr) < 0) {
        error_ = "The decoder of the video's compression does not start.";
        return false;
    }
    // Packets of the other streams are not even read into memory.
    for (unsigned i = 0; i < s->fmt->nb_streams; ++i)
        if (int(i) != s->index) s->fmt->streams[i]->discard = AVDISCARD_ALL;
    state_ = std::move(s);
    return true;
}

int32_t VideoStream::Length() const { return state_ ? int32_t(state_->length) : 0; }
int32_t VideoStream::Start() const { return state_ ? int32_t(state_->start) : 0; }
int32_t VideoStream::Width() const { return state_ ? state_->width : 0; }
int32_t VideoStream::Height() const { return state_ ? state_->height : 0; }

int32_t VideoStream::SampleToTime(int32_t sample) const {
    if (!state_) return 0;
    const AVRational tb = state_->stream->time_base;
    const int64_t ms = Av().av_rescale(sample, int64_t(tb.num) * 1000, tb.den);
    if (ms > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (ms < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(ms);
}

bool VideoStream::ReadFrame(int32_t sample, uint8_t* dst, int64_t stride) {
    error_.clear();
    State* s = state_.get();
    if (!s || !dst) {
        error_ = "No video is open.";
        return false;
    }
    if (sample < s->start || sample >= s->start + s->length) {
        error_ = "The video has no such frame.";
        return false;
    }
    if (std::abs(stride) < int64_t(s->width) * 4 || std::abs(stride) > std::numeric_limits<int>::max()) {
        error_ = "The frame does not fit the picture it is read into.";
        return false;
    }
    const bool behind = (s->haveCurrent && sample < s->currentSample) ||
                        (!s->haveCurrent && (s->haveAhead || s->lastSample >= 0));
    if (behind && !s->Rewind()) {
        error_ = "The video cannot be read from its start again.";
        return false;
    }
    for (;;) {
        if (s->haveAhead && s->aheadSample <= sample) {
            std::swap(s->current, s->ahead);
            s->currentSample = s->aheadSample;
            s->haveCurrent = true;
            s->haveAhead = false;
            continue;
        }
        if (s->haveAhead) break;
        if (!s->DecodeNext(s->ahead, s->aheadSample)) break;
        s->haveAhead = true;
    }
    // A sample past the last picture the data gave (a cut file) has none; one between two
    // pictures (a dropped frame) shows the one before it.
    if (!s->haveCurrent || s->currentSample > sample || (!s->haveAhead && s->currentSample < sample)) {
        error_ = "The frame cannot be decoded: the file is damaged or cut short.";
        return false;
    }
    AVFrame* f = s->current;
    s->sws = Av().sws_getCachedContext(s->sws, f->width, f->height, AVPixelFormat(f->format), s->width, s->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s->sws) {
        error_ = "The frame's pixel format cannot be converted.";
        return false;
    }
    uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
    int lines[4] = {int(stride), 0, 0, 0};
    if (Av().sws_scale(s->sws, f->data, f->linesize, 0, f->height, planes, lines) != s->height) {
        error_ = "The frame could not be converted.";
        return false;
    }
    // A 32-bit image without alpha, as every picture of the program.
    for (int y = 0; y < s->height; ++y) {
        uint8_t* p = dst + y * stride + 3;
        for (int x = 0; x < s->width; ++x, p += 4) *p = 0;
    }
    return true;
}

}  // namespace imaging
