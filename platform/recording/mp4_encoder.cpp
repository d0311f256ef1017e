// The MP4 module's encoder, through FFmpeg's libraries: the pictures made scale times as large,
// turned into yuv420p by libswscale, coded by libx264 and put into an MP4 built in memory (the
// format goes back to its start to write sizes), whose bytes the program writes when closed.
#include "recording/blocks.h"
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
constexpr AVRational milliseconds{1, 1000};

// A status and its reason, into the caller's room.
int told(int status, const std::string& why, char* reason) {
    std::snprintf(reason, NPP_MP4_REASON_SIZE, "cannot write the MP4: %s", why.c_str());
    return status;
}

// A library's error code as a status and its reason.
int av_told(int code, char* reason) {
    if (code == AVERROR(ENOMEM)) return told(npp_mp4_out_of_memory, "out of memory", reason);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return told(npp_mp4_failed, text, reason);
}

} // namespace

struct npp_mp4_encoder {
    int scale = 1, w = 0, h = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVPacket* pending = nullptr; // the latest packet, written once its duration is known
    bool has_pending = false;
    SwsContext* convert = nullptr;
    std::vector<std::uint32_t> scaled;
    std::uint8_t* bytes = nullptr; // the file, once closed

    npp_mp4_encoder() = default;
    npp_mp4_encoder(const npp_mp4_encoder&) = delete;
    npp_mp4_encoder& operator=(const npp_mp4_encoder&) = delete;
    ~npp_mp4_encoder() {
        sws_freeContext(convert);
        av_packet_free(&pending);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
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
            const int e = avcodec_receive_packet(encoder, packet);
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return npp_mp4_ok;
            if (e < 0) return av_told(e, reason);
            if (const int s = write_pending(packet->pts, reason); s != npp_mp4_ok) return s;
            av_packet_move_ref(pending, packet);
            has_pending = true;
        }
    }

    int start(char* reason) {
        w = width * scale;
        h = height * scale;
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
        c->max_b_frames = 0; // packets in the order of their moments
        c->gop_size = 250;
        // The colours as the conversion makes them: BT.601, limited range, said in the file.
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
        c->color_range = AVCOL_RANGE_MPEG;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(c->priv_data, "preset", "medium", 0);
        av_opt_set(c->priv_data, "crf", "18", 0);
        if ((e = avcodec_open2(c, codec, nullptr)) < 0) return av_told(e, reason);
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
        // 0xRRGGBB in memory on a little-endian machine: B, G, R, 0.
        convert = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!convert) return av_told(AVERROR(EINVAL), reason);
        if (scale > 1) scaled.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        return npp_mp4_ok;
    }

    int put(const std::uint32_t* picture, std::int64_t at_ms, char* reason) {
        const auto n = static_cast<std::size_t>(scale);
        const std::uint32_t* pixels = picture;
        if (n > 1) {
            // Each row widened once, then put n times.
            const auto wide = static_cast<std::size_t>(w);
            for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
                std::uint32_t* first = &scaled[y * n * wide];
                blocks::widen(&picture[y * width], width, n, first);
                for (std::size_t copy = 1; copy < n; ++copy)
                    std::copy(first, first + wide, first + copy * wide);
            }
            pixels = scaled.data();
        }
        int e = av_frame_make_writable(frame);
        if (e < 0) return av_told(e, reason);
        const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
        const int stride = w * 4;
        sws_scale(convert, &source, &stride, 0, h, frame->data, frame->linesize);
        frame->pts = at_ms;
        if ((e = avcodec_send_frame(encoder, frame)) < 0) return av_told(e, reason);
        return drain(reason);
    }

    int close(std::int64_t end_ms, const unsigned char** out, std::size_t* size, char* reason) {
        if (const int e = avcodec_send_frame(encoder, nullptr); e < 0) return av_told(e, reason);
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

npp_mp4_encoder* start_encoder(int scale, int* status, char* reason) {
    // The libraries' own messages stay off standard error: a failure is told once, as the
    // recorder tells every failure, with the reason they give.
    av_log_set_level(AV_LOG_QUIET);
    auto* e = new (std::nothrow) npp_mp4_encoder;
    if (!e) {
        *status = told(npp_mp4_out_of_memory, "out of memory", reason);
        return nullptr;
    }
    e->scale = scale;
    try {
        *status = e->start(reason);
    } catch (const std::bad_alloc&) {
        *status = told(npp_mp4_out_of_memory, "out of memory", reason);
    }
    if (*status == npp_mp4_ok) return e;
    delete e;
    return nullptr;
}

int put_frame(npp_mp4_encoder* e, const std::uint32_t* picture, std::int64_t at_ms, char* reason) {
    return e->put(picture, at_ms, reason);
}

int close_file(npp_mp4_encoder* e, std::int64_t end_ms, const unsigned char** bytes,
               std::size_t* size, char* reason) {
    return e->close(end_ms, bytes, size, reason);
}

void end_encoder(npp_mp4_encoder* e) {
    delete e;
}

constexpr npp_mp4_functions functions{start_encoder, put_frame, close_file, end_encoder};

} // namespace

// The module's one exported symbol (it is built with the rest hidden).
extern "C" __attribute__((visibility("default"))) const npp_mp4_functions* npp_mp4_functions_1() {
    return &functions;
}
