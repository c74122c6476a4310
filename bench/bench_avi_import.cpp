// Importing a video: 100 frames of a 640 x 480 AVI (MPEG-4 part 2, made by ffmpeg's command line
// from its test pattern before any timing) beside FFmpeg's own decode of those frames, in one run.
//   orvik_bench_avi_import [--rounds N] [work folder]
//
// Timed, the sides taking turns for --rounds rounds (default 5):
//   - FFmpeg: libavformat and libavcodec decoding every frame and libswscale turning each into a
//     32-bit image, as a program of its own would read the file;
//   - reader: our AVI reader handing out the same 100 frames as 32-bit images;
//   - import: the import window's whole import of the file (every frame read, reduced to its own
//     optimal 256-colour palette with error diffusion, the frames put on one global palette where
//     they fit, the animation written to the work file and read back).
// Printed per side: the best time and the range; then the time each of ours takes above FFmpeg's
// decode, as a share of the decode ((ours - FFmpeg) / FFmpeg), best and range over the rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/build/frmOrvikGIFaniImport.h"
#include "bench/document_bench_frame.h"
#include "codecs/clsGIF.h"
#include "platform/imaging/video_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kW = 640, kH = 480, kFrames = 100;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// FFmpeg's own way through the file: every frame decoded and converted to BGRA. The frames read.
int DecodeWithFFmpeg(const std::string& path, std::vector<uint8_t>& image) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    int frames = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = index >= 0 ? avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id) : nullptr;
        AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (dec && avcodec_parameters_to_context(dec, fmt->streams[index]->codecpar) >= 0) {
            dec->thread_count = 1;
            if (avcodec_open2(dec, codec, nullptr) >= 0) {
                AVPacket* pkt = av_packet_alloc();
                AVFrame* frame = av_frame_alloc();
                SwsContext* sws = nullptr;
                frames = 0;
                auto drain = [&] {
                    while (avcodec_receive_frame(dec, frame) == 0) {
                        sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), kW,
                                                   kH, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                        uint8_t* planes[4] = {image.data(), nullptr, nullptr, nullptr};
                        int lines[4] = {kW * 4, 0, 0, 0};
                        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, lines);
                        ++frames;
                    }
                };
                while (av_read_frame(fmt, pkt) >= 0) {
                    if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) >= 0) drain();
                    av_packet_unref(pkt);
                }
                avcodec_send_packet(dec, nullptr);
                drain();
                sws_freeContext(sws);
                av_frame_free(&frame);
                av_packet_free(&pkt);
            }
        }
        avcodec_free_context(&dec);
    }
    avformat_close_input(&fmt);
    return frames;
}

int ReadWithOurReader(const std::string& path, std::vector<uint8_t>& image) {
    imaging::VideoStream v;
    if (!v.Open(path)) return -1;
    int frames = 0;
    for (int k = 0; k < v.Length(); ++k) frames += v.ReadFrame(v.Start() + k, image.data(), kW * 4) ? 1 : 0;
    return frames;
}

struct Side {
    const char* name;
    std::vector<double> times;
};

void Report(const Side& s) {
    const auto [lo, hi] = std::minmax_element(s.times.begin(), s.times.end());
    std::printf("%-8s best %.3f s   range %.3f .. %.3f s\n", s.name, *lo, *lo, *hi);
}

void Above(const Side& ours, const Side& peer) {
    std::vector<double> share;
    for (size_t r = 0; r < ours.times.size(); ++r) share.push_back((ours.times[r] - peer.times[r]) / peer.times[r]);
    const auto [lo, hi] = std::minmax_element(share.begin(), share.end());
    std::printf("%-8s above FFmpeg's decode: best %+.0f%%   range %+.0f%% .. %+.0f%%\n", ours.name, *lo * 100, *lo * 100,
                *hi * 100);
}

}  // namespace

int main(int argc, char** argv) {
    BenchSetup setup(argc, argv, "avi_import");
    const std::string clip = setup.dir + "clip.avi";
    const std::string make = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=640x480:rate=25 -frames:v " +
                             std::to_string(kFrames) + " -c:v mpeg4 -q:v 3 '" + clip + "'";
    if (std::system(make.c_str()) != 0) {
        std::printf("ffmpeg could not make %s\n", clip.c_str());
        return 1;
    }
    forms::SetMsgBoxHook([](const std::string& text, const std::string&, int) {
        std::printf("message: %s\n", text.c_str());
        return forms::vbYes;
    });
    frmOrvikGIFaniImport w;
    ImportRequest request{.source = ImportSource::Video};
    w.Request = &request;
    w.Load();
    std::vector<uint8_t> image(size_t(kW) * kH * 4);
    Side peer{"FFmpeg", {}}, reader{"reader", {}}, import{"import", {}};
    bool checked = true;
    for (int r = 0; r < setup.rounds; ++r) {
        auto t0 = Clock::now();
        checked = checked && DecodeWithFFmpeg(clip, image) == kFrames;
        auto t1 = Clock::now();
        checked = checked && ReadWithOurReader(clip, image) == kFrames;
        auto t2 = Clock::now();
        checked = checked && w.ImportVideoFile(clip) && w.cGIF->FramesCount() == kFrames;
        auto t3 = Clock::now();
        peer.times.push_back(Seconds(t0, t1));
        reader.times.push_back(Seconds(t1, t2));
        import.times.push_back(Seconds(t2, t3));
    }
    forms::Unload(w);
    forms::SetMsgBoxHook(nullptr);
    std::printf("%d frames of %d x %d, %d rounds\n", kFrames, kW, kH, setup.rounds);
    Report(peer);
    Report(reader);
    Report(import);
    Above(reader, peer);
    Above(import, peer);
    if (!checked) {
        std::printf("a side did not read all %d frames\n", kFrames);
        return 1;
    }
    return 0;
}
