// The MP4 recording through FFmpeg's libraries: the pictures made scale times as large, turned
// into yuv420p by libswscale, coded by libx264 and put into an MP4 built in memory (the format
// goes back to its start to write sizes), which goes to the stream whole when closed.
#include "recording/mp4_writer.h"

#include "recording/blocks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace mp4_writer {
namespace {

constexpr int width = 640, height = 480;
constexpr AVRational milliseconds{1, 1000};

std::string av_reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string("cannot write the MP4: ") + text;
}

} // namespace

struct Writer::State {
    output_file::Stream* out = nullptr;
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

    ~State() {
        sws_freeContext(convert);
        av_packet_free(&pending);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) {
                std::uint8_t* bytes = nullptr;
                avio_close_dyn_buf(format->pb, &bytes);
                av_free(bytes);
            }
            avformat_free_context(format);
        }
    }

    bool failed(std::string& error, int code) const {
        error = av_reason(code);
        return false;
    }

    // The pending packet lasting until next_ms, into the file.
    bool write_pending(std::int64_t next_ms, std::string& error) {
        if (!has_pending) return true;
        has_pending = false;
        pending->duration = std::max<std::int64_t>(1, next_ms - pending->pts);
        av_packet_rescale_ts(pending, milliseconds, stream->time_base);
        pending->stream_index = stream->index;
        const int e = av_write_frame(format, pending);
        av_packet_unref(pending);
        return e >= 0 || failed(error, e);
    }

    // The packets the encoder has ready: each written when the next one shows where it ends.
    bool drain(std::string& error) {
        for (;;) {
            const int e = avcodec_receive_packet(encoder, packet);
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return true;
            if (e < 0) return failed(error, e);
            if (!write_pending(packet->pts, error)) return false;
            av_packet_move_ref(pending, packet);
            has_pending = true;
        }
    }
};

Writer::Writer(std::unique_ptr<State> state) : s_(std::move(state)) {}
Writer::~Writer() = default;

std::unique_ptr<Writer> Writer::start(output_file::Stream& out, int scale, std::string& error) {
    // The libraries' own messages stay off standard error: a failure is told once, as the
    // recorder tells every failure, with the reason they give.
    av_log_set_level(AV_LOG_QUIET);
    auto s = std::make_unique<State>();
    s->out = &out;
    s->scale = scale;
    s->w = width * scale;
    s->h = height * scale;
    int e = avformat_alloc_output_context2(&s->format, nullptr, "mp4", nullptr);
    if (e < 0) return s->failed(error, e), nullptr;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        error = "cannot write the MP4: no H.264 encoder (libx264) in libavcodec";
        return nullptr;
    }
    AVCodecContext* c = s->encoder = avcodec_alloc_context3(codec);
    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    s->pending = av_packet_alloc();
    if (!c || !s->frame || !s->packet || !s->pending)
        return s->failed(error, AVERROR(ENOMEM)), nullptr;
    c->width = s->w;
    c->height = s->h;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = milliseconds;
    c->max_b_frames = 0; // packets in the order of their moments
    c->gop_size = 250;
    // The colours as the conversion makes them: BT.601, limited range, said in the file.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "medium", 0);
    av_opt_set(c->priv_data, "crf", "18", 0);
    if ((e = avcodec_open2(c, codec, nullptr)) < 0) return s->failed(error, e), nullptr;
    s->stream = avformat_new_stream(s->format, nullptr);
    if (!s->stream) return s->failed(error, AVERROR(ENOMEM)), nullptr;
    s->stream->time_base = milliseconds;
    if ((e = avcodec_parameters_from_context(s->stream->codecpar, c)) < 0)
        return s->failed(error, e), nullptr;
    if ((e = avio_open_dyn_buf(&s->format->pb)) < 0) return s->failed(error, e), nullptr;
    if ((e = avformat_write_header(s->format, nullptr)) < 0) return s->failed(error, e), nullptr;
    s->frame->format = c->pix_fmt;
    s->frame->width = s->w;
    s->frame->height = s->h;
    if ((e = av_frame_get_buffer(s->frame, 0)) < 0) return s->failed(error, e), nullptr;
    // 0xRRGGBB in memory on a little-endian machine: B, G, R, 0.
    s->convert = sws_getContext(s->w, s->h, AV_PIX_FMT_BGR0, s->w, s->h, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s->convert) return s->failed(error, AVERROR(EINVAL)), nullptr;
    if (scale > 1) s->scaled.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    return std::unique_ptr<Writer>(new Writer(std::move(s)));
}

bool Writer::put(const std::vector<std::uint32_t>& picture, std::int64_t at_ms,
                 std::string& error) {
    State& s = *s_;
    const auto n = static_cast<std::size_t>(s.scale);
    const std::uint32_t* pixels = picture.data();
    if (n > 1) {
        // Each row widened once, then put n times.
        const auto w = static_cast<std::size_t>(s.w);
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            std::uint32_t* first = &s.scaled[y * n * w];
            blocks::widen(&picture[y * width], width, n, first);
            for (std::size_t copy = 1; copy < n; ++copy)
                std::copy(first, first + w, first + copy * w);
        }
        pixels = s.scaled.data();
    }
    int e = av_frame_make_writable(s.frame);
    if (e < 0) return s.failed(error, e);
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
    const int stride = s.w * 4;
    sws_scale(s.convert, &source, &stride, 0, s.h, s.frame->data, s.frame->linesize);
    s.frame->pts = at_ms;
    if ((e = avcodec_send_frame(s.encoder, s.frame)) < 0) return s.failed(error, e);
    return s.drain(error);
}

bool Writer::close(std::int64_t end_ms, std::string& error) {
    State& s = *s_;
    if (const int e = avcodec_send_frame(s.encoder, nullptr); e < 0) return s.failed(error, e);
    if (!s.drain(error) || !s.write_pending(end_ms, error)) return false;
    if (const int e = av_write_trailer(s.format); e < 0) return s.failed(error, e);
    std::uint8_t* bytes = nullptr;
    const int size = avio_close_dyn_buf(s.format->pb, &bytes);
    s.format->pb = nullptr;
    const bool written = s.out->write(bytes, static_cast<std::size_t>(size));
    av_free(bytes);
    if (!written) error = std::strerror(s.out->failure());
    return written;
}

} // namespace mp4_writer
