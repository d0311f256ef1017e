// The MP4 module's encoder, through FFmpeg's libraries: the pictures made scale times as large,
// a caption band below them where asked for, turned into yuv420p by libswscale, coded by
// libx264 and put into an MP4 built in memory (the format goes back to its start to write
// sizes), whose bytes the program writes when closed.
#include "recording/blocks.h"
#include "recording/encoder_log.h"
#include "recording/mp4_module.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int width = 640, height = 480;
constexpr int strip_rows = 16; // of the picture, made large at a time: 480 holds 30 of them
constexpr AVRational milliseconds{1, 1000};

// The encoder's settings, chosen for the program's pictures: few colours, a still diagram
// with a dash or two changing a step.
// - One thread, the caller's: the same cost on any machine (libx264 took a thread for each
//   core and more, each with memory of its own), none of the encoder's work done between the
//   calls, where its messages would miss the log's turn aside, and memory that runs out is
//   always a malloc that libx264 names (a thread it cannot start it does not). A pass at
//   scale 2 takes 2.2 s, against 1.4 s on 22 threads, for less CPU.
// - A constant quantiser instead of a constant rate factor, no lookahead, no macroblock tree,
//   no scene cut and no weighted prediction: nothing then needs the frames' half-size copies,
//   nor frames kept ahead, which at scale 4 took more memory than the pictures themselves. The
//   frames decode as closely to the screen as before (docs/figures.md).
// - One reference frame: each step differs from the one before only.
// - 20 frames a second for the level: the program's frames come 50 ms apart at the least (the
//   animation's shortest step), and the level said in the stream (3.0, 3.2 and 5.0 at scales
//   1, 2 and 4) is what players check; the moments stay those of the time base, milliseconds.
constexpr int threads = 1;
constexpr char quantiser[] = "18";
constexpr char x264_settings[] =
    "ref=1:rc-lookahead=0:sync-lookahead=0:mbtree=0:scenecut=0:weightp=0";
constexpr AVRational level_rate{20, 1};

// A status and its reason, into the caller's room.
int told(int status, const std::string& why, char* reason) {
    std::snprintf(reason, NPP_MP4_REASON_SIZE, "cannot write the MP4: %s", why.c_str());
    return status;
}

// A library's error code as a status and its reason: what the libraries logged, when they
// did (libx264's own words for a setting it refused), else the code's meaning.
int av_told(int code, char* reason) {
    if (code == AVERROR(ENOMEM) || encoder_log::memory_ran_out())
        return told(npp_mp4_out_of_memory, "out of memory", reason);
    std::string why = encoder_log::last_error();
    if (why.empty()) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        why = text;
    }
    return told(npp_mp4_failed, why, reason);
}

// A call into the encoder, with standard error turned aside meanwhile.
template <typename Call> int quietly(Call call) {
    const encoder_log::Aside aside;
    return call();
}

} // namespace

struct npp_mp4_encoder {
    int scale = 1, band_rows = 0, w = 0, h = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* pending = nullptr; // the latest packet, written once its duration is known
    bool has_pending = false;
    SwsContext* convert = nullptr;
    std::vector<std::uint32_t> strip; // rows of the picture made large, at scale > 1
    std::uint8_t* bytes = nullptr;    // the file, once closed

    npp_mp4_encoder() = default;
    npp_mp4_encoder(const npp_mp4_encoder&) = delete;
    npp_mp4_encoder& operator=(const npp_mp4_encoder&) = delete;
    ~npp_mp4_encoder() {
        sws_freeContext(convert);
        av_packet_free(&pending);
        av_packet_free(&packet);
        av_frame_free(&frame);
        quietly([this] {
            avcodec_free_context(&encoder);
            return 0;
        });
        if (format) {
            if (format->pb) {
                std::uint8_t* left = nullptr;
                avio_close_dyn_buf(format->pb, &left);
                av_free(left);
            }
            avformat_free_context(format);
        }
        av_free(bytes);
    }

    // The pending packet lasting until next_ms, into the file.
    int write_pending(std::int64_t next_ms, char* reason) {
        if (!has_pending) return npp_mp4_ok;
        has_pending = false;
        pending->duration = std::max<std::int64_t>(1, next_ms - pending->pts);
        av_packet_rescale_ts(pending, milliseconds, stream->time_base);
        pending->stream_index = stream->index;
        const int e = av_write_frame(format, pending);
        av_packet_unref(pending);
        return e >= 0 ? npp_mp4_ok : av_told(e, reason);
    }

    // The packets the encoder has ready: each written when the next one shows where it ends.
    int drain(char* reason) {
        for (;;) {
            const int e = quietly([this] { return avcodec_receive_packet(encoder, packet); });
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return npp_mp4_ok;
            if (e < 0) return av_told(e, reason);
            if (const int s = write_pending(packet->pts, reason); s != npp_mp4_ok) return s;
            av_packet_move_ref(pending, packet);
            has_pending = true;
        }
    }

    int start(char* reason) {
        w = width * scale;
        h = height * scale + band_rows;
        int e = avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr);
        if (e < 0) return av_told(e, reason);
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) return told(npp_mp4_failed, "no H.264 encoder (libx264) in libavcodec", reason);
        AVCodecContext* c = encoder = avcodec_alloc_context3(codec);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        pending = av_packet_alloc();
        if (!c || !frame || !packet || !pending) return av_told(AVERROR(ENOMEM), reason);
        c->width = w;
        c->height = h;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = milliseconds;
        c->framerate = level_rate;
        c->max_b_frames = 0; // packets in the order of their moments
        c->gop_size = 250;
        c->thread_count = threads;
        // The colours as the conversion makes them: BT.601, limited range, said in the file.
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
        c->color_range = AVCOL_RANGE_MPEG;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(c->priv_data, "preset", "medium", 0);
        av_opt_set(c->priv_data, "qp", quantiser, 0);
        av_opt_set(c->priv_data, "x264-params", x264_settings, 0);
        if ((e = quietly([&] { return avcodec_open2(c, codec, nullptr); })) < 0)
            return av_told(e, reason);
        stream = avformat_new_stream(format, nullptr);
        if (!stream) return av_told(AVERROR(ENOMEM), reason);
        stream->time_base = milliseconds;
        if ((e = avcodec_parameters_from_context(stream->codecpar, c)) < 0)
            return av_told(e, reason);
        if ((e = avio_open_dyn_buf(&format->pb)) < 0) return av_told(e, reason);
        if ((e = avformat_write_header(format, nullptr)) < 0) return av_told(e, reason);
        frame->format = c->pix_fmt;
        frame->width = w;
        frame->height = h;
        if ((e = av_frame_get_buffer(frame, 0)) < 0) return av_told(e, reason);
        // 0xRRGGBB in memory on a little-endian machine: B, G, R, 0. The formats are fixed, so
        // only memory can be short for the conversion.
        convert = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!convert) return av_told(AVERROR(ENOMEM), reason);
        if (scale > 1)
            strip.resize(static_cast<std::size_t>(w) *
                         static_cast<std::size_t>(strip_rows * scale));
        return npp_mp4_ok;
    }

    int put(const std::uint32_t* picture, const std::uint32_t* band, std::int64_t at_ms,
            char* reason) {
        int e = av_frame_make_writable(frame);
        if (e < 0) return av_told(e, reason);
        const int stride = w * 4;
        if (scale == 1) {
            const auto* source = reinterpret_cast<const std::uint8_t*>(picture);
            sws_scale(convert, &source, &stride, 0, height, frame->data, frame->linesize);
        } else {
            // The picture made scale times as large a strip of rows at a time, each row widened
            // once and put scale times, and converted strip by strip as one picture: the whole
            // picture that large would take more memory than the encoder's frame of it.
            const auto n = static_cast<std::size_t>(scale);
            const auto wide = static_cast<std::size_t>(w);
            for (int top = 0; top < height; top += strip_rows) {
                for (std::size_t y = 0; y < static_cast<std::size_t>(strip_rows); ++y) {
                    std::uint32_t* first = &strip[y * n * wide];
                    blocks::widen(&picture[(static_cast<std::size_t>(top) + y) * width], width, n,
                                  first);
                    for (std::size_t copy = 1; copy < n; ++copy)
                        std::copy(first, first + wide, first + copy * wide);
                }
                const auto* source = reinterpret_cast<const std::uint8_t*>(strip.data());
                sws_scale(convert, &source, &stride, top * scale, strip_rows * scale, frame->data,
                          frame->linesize);
            }
        }
        // The band is at the frame's size already: the last slice.
        if (band_rows > 0) {
            const auto* source = reinterpret_cast<const std::uint8_t*>(band);
            sws_scale(convert, &source, &stride, height * scale, band_rows, frame->data,
                      frame->linesize);
        }
        frame->pts = at_ms;
        if ((e = quietly([this] { return avcodec_send_frame(encoder, frame); })) < 0)
            return av_told(e, reason);
        return drain(reason);
    }

    int close(std::int64_t end_ms, const unsigned char** out, std::size_t* size, char* reason) {
        if (const int e = quietly([this] { return avcodec_send_frame(encoder, nullptr); }); e < 0)
            return av_told(e, reason);
        if (const int s = drain(reason); s != npp_mp4_ok) return s;
        if (const int s = write_pending(end_ms, reason); s != npp_mp4_ok) return s;
        if (const int e = av_write_trailer(format); e < 0) return av_told(e, reason);
        const int length = avio_close_dyn_buf(format->pb, &bytes);
        format->pb = nullptr;
        *out = bytes;
        *size = static_cast<std::size_t>(length);
        return npp_mp4_ok;
    }
};

namespace {

// Each entry clears what the libraries said before it, so that a reason is the call's own; an
// allocation of the module's own that fails is memory running out too.
template <typename Call> int guarded(char* reason, Call call) {
    encoder_log::clear();
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return told(npp_mp4_out_of_memory, "out of memory", reason);
    }
}

npp_mp4_encoder* start_encoder(int scale, int band_rows, int* status, char* reason) {
    // The libraries' own messages stay off standard error: a failure is told once, as the
    // recorder tells every failure, with the reason they give.
    encoder_log::start();
    auto* e = new (std::nothrow) npp_mp4_encoder;
    if (!e) {
        *status = told(npp_mp4_out_of_memory, "out of memory", reason);
        return nullptr;
    }
    e->scale = scale;
    e->band_rows = band_rows;
    *status = guarded(reason, [&] { return e->start(reason); });
    if (*status == npp_mp4_ok) return e;
    delete e;
    return nullptr;
}

int put_frame(npp_mp4_encoder* e, const std::uint32_t* picture, const std::uint32_t* band,
              std::int64_t at_ms, char* reason) {
    return guarded(reason, [&] { return e->put(picture, band, at_ms, reason); });
}

int close_file(npp_mp4_encoder* e, std::int64_t end_ms, const unsigned char** bytes,
               std::size_t* size, char* reason) {
    return guarded(reason, [&] { return e->close(end_ms, bytes, size, reason); });
}

void end_encoder(npp_mp4_encoder* e) {
    delete e;
}

constexpr npp_mp4_functions functions{start_encoder, put_frame, close_file, end_encoder};

} // namespace

// The module's one exported symbol (it is built with the rest hidden).
extern "C" __attribute__((visibility("default"))) const npp_mp4_functions* npp_mp4_functions_2() {
    return &functions;
}
