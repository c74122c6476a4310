// The AVI video reader over FFmpeg: the demuxer is fixed to AVI, so no other of FFmpeg's readers
// ever sees a file; frames are decoded in order and converted to 32 bits by libswscale.
#include "platform/imaging/video_stream.h"

#include <cstdlib>
#include <cstring>
#include <limits>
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

// Packets in a row that fail to decode before the stream counts as damaged.
constexpr int kMaxBadPackets = 64;

void QuietLibraries() {
    static const bool once = [] {
        // A damaged file would fill the program's error output with the decoders' complaints.
        av_log_set_level(AV_LOG_FATAL);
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
    int64_t currentSample = 0, aheadSample = 0, lastSample = -1;

    ~State() {
        sws_freeContext(sws);
        av_frame_free(&current);
        av_frame_free(&ahead);
        av_packet_free(&packet);
        avcodec_free_context(&dec);
        if (fmt) avformat_close_input(&fmt);
    }

    // Back to the stream's start with the decoder emptied.
    bool Rewind() {
        if (av_seek_frame(fmt, index, start, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(fmt, index, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        avcodec_flush_buffers(dec);
        haveCurrent = haveAhead = flushed = ended = false;
        lastSample = -1;
        return true;
    }

    // The next picture of the stream into frame with its sample number; false at the end or
    // when the data cannot be decoded.
    bool DecodeNext(AVFrame* frame, int64_t& sample) {
        int bad = 0;
        while (!ended) {
            const int got = avcodec_receive_frame(dec, frame);
            if (got == 0) {
                const int64_t ts = frame->best_effort_timestamp;
                sample = ts == AV_NOPTS_VALUE ? lastSample + 1 : ts;
                if (sample <= lastSample) sample = lastSample + 1;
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
            if (av_read_frame(fmt, packet) < 0) {
                avcodec_send_packet(dec, nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == index) {
                if (avcodec_send_packet(dec, packet) < 0) {
                    if (++bad > kMaxBadPackets) {
                        av_packet_unref(packet);
                        return false;
                    }
                } else {
                    bad = 0;
                }
            }
            av_packet_unref(packet);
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
    QuietLibraries();
    auto s = std::make_unique<State>();
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) {
        error_ = "no AVI reader";
        return false;
    }
    if (avformat_open_input(&s->fmt, path.c_str(), avi, nullptr) < 0) {
        s->fmt = nullptr;
        error_ = "not an AVI file";
        return false;
    }
    if (avformat_find_stream_info(s->fmt, nullptr) < 0) {
        error_ = "damaged AVI file";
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
        error_ = "no video stream";
        return false;
    }
    const AVCodecParameters* par = s->stream->codecpar;
    if (!basic::ImageSizeAllowed(par->width, par->height)) {
        error_ = "frame size outside the limits";
        return false;
    }
    if (s->stream->time_base.num <= 0 || s->stream->time_base.den <= 0) {
        error_ = "no time base";
        return false;
    }
    s->width = par->width;
    s->height = par->height;
    s->length = s->stream->nb_frames > 0 ? s->stream->nb_frames : 0;
    s->start = s->stream->start_time != AV_NOPTS_VALUE && s->stream->start_time > 0 ? s->stream->start_time : 0;
    if (s->length > std::numeric_limits<int32_t>::max() - s->start) s->length = std::numeric_limits<int32_t>::max() - s->start;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error_ = "no decoder for the compression";
        return false;
    }
    s->dec = avcodec_alloc_context3(codec);
    s->packet = av_packet_alloc();
    s->current = av_frame_alloc();
    s->ahead = av_frame_alloc();
    if (!s->dec || !s->packet || !s->current || !s->ahead || avcodec_parameters_to_context(s->dec, par) < 0) {
        error_ = "out of memory";
        return false;
    }
    s->dec->pkt_timebase = s->stream->time_base;
    s->dec->thread_count = 1;
    if (avcodec_open2(s->dec, codec, nullptr) < 0) {
        error_ = "the decoder does not open";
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
    const int64_t ms = av_rescale(sample, int64_t(tb.num) * 1000, tb.den);
    if (ms > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (ms < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(ms);
}

bool VideoStream::ReadFrame(int32_t sample, uint8_t* dst, int64_t stride) {
    error_.clear();
    State* s = state_.get();
    if (!s || !dst) {
        error_ = "not open";
        return false;
    }
    if (sample < s->start || sample >= s->start + s->length) {
        error_ = "no such frame";
        return false;
    }
    if (std::abs(stride) < int64_t(s->width) * 4 || std::abs(stride) > std::numeric_limits<int>::max()) {
        error_ = "bad row length";
        return false;
    }
    const bool behind = (s->haveCurrent && sample < s->currentSample) ||
                        (!s->haveCurrent && (s->haveAhead || s->lastSample >= 0));
    if (behind && !s->Rewind()) {
        error_ = "cannot seek back";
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
        error_ = "frame does not decode";
        return false;
    }
    AVFrame* f = s->current;
    s->sws = sws_getCachedContext(s->sws, f->width, f->height, AVPixelFormat(f->format), s->width, s->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s->sws) {
        error_ = "no conversion for the picture";
        return false;
    }
    uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
    int lines[4] = {int(stride), 0, 0, 0};
    if (sws_scale(s->sws, f->data, f->linesize, 0, f->height, planes, lines) != s->height) {
        error_ = "conversion failed";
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
