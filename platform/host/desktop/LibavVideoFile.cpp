#include "platform/host/desktop/LibavVideoFile.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace tracking {
namespace {

double ratio(AVRational r) { return r.num == 0 || r.den == 0 ? 0.0 : static_cast<double>(r.num) / r.den; }

// A broken stretch of a file is skipped up to this many failed pictures in
// a row; then the video ends there.
constexpr int kDecodeAttempts = 64;

}  // namespace

struct LibavVideoFile::Streams {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* convert = nullptr;
    int stream = -1;
    bool flushed = false;  // the decoder was told the file ended
    cv::Mat coded;         // the converted picture at the coded size, when that is larger

    ~Streams() {
        sws_freeContext(convert);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

LibavVideoFile::LibavVideoFile() = default;
LibavVideoFile::~LibavVideoFile() = default;

bool LibavVideoFile::isOpen() const { return s_ != nullptr; }

std::string LibavVideoFile::open(const std::string& path, bool numbered) {
    s_.reset();
    auto s = std::make_unique<Streams>();
    const AVInputFormat* pictures = numbered ? av_find_input_format("image2") : nullptr;
    // Local files only: a name is never taken for a network address or
    // another of FFmpeg's protocols.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&s->format, path.c_str(), pictures, &options);
    av_dict_free(&options);
    if (opened < 0) return "not a video";
    if (avformat_find_stream_info(s->format, nullptr) < 0) return "not a video";
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return "no video stream this app can decode";
    AVStream* stream = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->codec || !s->packet || !s->frame) return "out of memory";
    if (avcodec_parameters_to_context(s->codec, stream->codecpar) < 0) return "not a video";
    s->codec->thread_count = 0;  // FFmpeg picks one per core
    if (avcodec_open2(s->codec, decoder, nullptr) < 0) return "no video stream this app can decode";

    fps_ = ratio(stream->avg_frame_rate);
    if (fps_ <= 0) fps_ = ratio(av_guess_frame_rate(s->format, stream, nullptr));
    if (fps_ <= 0 && ratio(stream->time_base) > 0) fps_ = 1.0 / ratio(stream->time_base);
    frameCount_ = static_cast<long>(stream->nb_frames);
    if (frameCount_ == 0) {
        double seconds = s->format->duration > 0 ? static_cast<double>(s->format->duration) / AV_TIME_BASE : 0;
        if (seconds <= 0 && stream->duration > 0) seconds = static_cast<double>(stream->duration) * ratio(stream->time_base);
        frameCount_ = static_cast<long>(std::floor(seconds * fps_ + 0.5));
    }
    rotation_ = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        int degrees = -static_cast<int>(std::lround(av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix))));
        degrees = ((degrees % 360) + 360) % 360;
        rotation_ = degrees == 90 || degrees == 180 || degrees == 270 ? degrees : 0;
    }
    const int w = s->codec->width, h = s->codec->height;
    size_ = rotation_ == 90 || rotation_ == 270 ? cv::Size(h, w) : cv::Size(w, h);
    s_ = std::move(s);
    return {};
}

bool LibavVideoFile::read(cv::Mat& bgr) {
    if (!s_) return false;
    Streams& s = *s_;
    int failures = 0;
    for (;;) {
        const int got = avcodec_receive_frame(s.codec, s.frame);
        if (got == 0) break;
        if (got == AVERROR_EOF || s.flushed) return false;
        if (got != AVERROR(EAGAIN) && ++failures > kDecodeAttempts) return false;
        const int read = av_read_frame(s.format, s.packet);
        if (read == AVERROR(EAGAIN)) continue;
        if (read < 0) {
            // The end of the file (or a broken tail): the decoder hands out
            // the pictures it still holds.
            avcodec_send_packet(s.codec, nullptr);
            s.flushed = true;
            continue;
        }
        const int sent = s.packet->stream_index == s.stream ? avcodec_send_packet(s.codec, s.packet) : 0;
        av_packet_unref(s.packet);
        // A broken packet is skipped, as a player does.
        if (sent < 0 && ++failures > kDecodeAttempts) return false;
    }
    AVFrame& f = *s.frame;
    if (f.width <= 0 || f.height <= 0) return false;
    // As OpenCV's back-end: the conversion runs over the coded picture
    // into rows aligned to 32 bytes (swscale's fast paths write whole
    // blocks of pixels and leave a row's unaligned tail wrong), then the
    // visible part is kept.
    const int codedW = std::max(s.codec->coded_width, f.width);
    const int codedH = std::max(s.codec->coded_height, f.height);
    s.convert = sws_getCachedContext(s.convert, codedW, codedH, static_cast<AVPixelFormat>(f.format), codedW, codedH,
                                     AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.convert) return false;
    const int rowBytes = (codedW * 3 + 31) / 32 * 32;
    const bool direct = codedW == f.width && codedH == f.height && rotation_ == 0 && rowBytes == codedW * 3;
    if (direct) {
        bgr.create(codedH, codedW, CV_8UC3);
    } else {
        s.coded.create(codedH, rowBytes, CV_8UC1);
    }
    uint8_t* planes[4] = {direct ? bgr.data : s.coded.data, nullptr, nullptr, nullptr};
    int strides[4] = {direct ? static_cast<int>(bgr.step[0]) : rowBytes, 0, 0, 0};
    sws_scale(s.convert, f.data, f.linesize, 0, f.height, planes, strides);
    const int width = f.width, height = f.height;
    av_frame_unref(s.frame);
    if (!direct) {
        const cv::Mat visible(height, width, CV_8UC3, s.coded.data, static_cast<std::size_t>(rowBytes));
        switch (rotation_) {
            case 90: cv::rotate(visible, bgr, cv::ROTATE_90_CLOCKWISE); break;
            case 180: cv::rotate(visible, bgr, cv::ROTATE_180); break;
            case 270: cv::rotate(visible, bgr, cv::ROTATE_90_COUNTERCLOCKWISE); break;
            default: visible.copyTo(bgr); break;
        }
    }
    size_ = bgr.size();
    return true;
}

}  // namespace tracking
