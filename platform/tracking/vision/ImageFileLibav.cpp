/*
 * Reads BMP, WebP and TIFF pictures through libav when the build includes it: open the file, find
 * its picture stream, decode one frame, convert it to BGR and, if asked, to grey. An empty string
 * means success. Without libav the same function only empties the output and names the formats the
 * build does read.
 */
#include "platform/tracking/vision/ImageFileLibav.h"

#if QUELVARO_IMAGE_LIBAV
#include <opencv2/imgproc.hpp>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#endif

namespace vision {

#if QUELVARO_IMAGE_LIBAV

namespace {

constexpr const char* kNotAPicture = "not a picture this app reads (PNG, JPEG, BMP, WebP or TIFF)";

// Owns the libav objects, so each early return below releases whatever exists by then. The free
// functions accept pointers that are still null.
struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Input() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

}  // namespace

std::string readImageWithLibav(const std::string& path, bool grey, cv::Mat& out) {
    out.release();
    Input in;
    if (!in.packet || !in.frame) return "out of memory";
    // Local files only, whatever the name looks like.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&in.format, path.c_str(), nullptr, &options);
    // The open call leaves unused options in the dictionary, so it is freed whether or not opening
    // worked.
    av_dict_free(&options);
    if (opened < 0) return kNotAPicture;
    if (avformat_find_stream_info(in.format, nullptr) < 0) return kNotAPicture;
    const int stream = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return kNotAPicture;
    const AVCodecParameters* parameters = in.format->streams[stream]->codecpar;
    // Only still-picture formats: a video file named .bmp is no label.
    const AVCodecID id = parameters->codec_id;
    if (id != AV_CODEC_ID_BMP && id != AV_CODEC_ID_WEBP && id != AV_CODEC_ID_TIFF) return kNotAPicture;
    const AVCodec* decoder = avcodec_find_decoder(id);
    if (!decoder) return kNotAPicture;
    in.codec = avcodec_alloc_context3(decoder);
    if (!in.codec || avcodec_parameters_to_context(in.codec, parameters) < 0) return "out of memory";
    // A single picture gains nothing from frame threads, which would delay its output.
    in.codec->thread_count = 1;
    if (avcodec_open2(in.codec, decoder, nullptr) < 0) return kNotAPicture;
    bool decoded = false;
    // Stops at the first decoded frame, so later pages or frames are ignored. Each packet is
    // released before the next read reuses it.
    while (!decoded && av_read_frame(in.format, in.packet) >= 0) {
        if (in.packet->stream_index == stream && avcodec_send_packet(in.codec, in.packet) >= 0)
            decoded = avcodec_receive_frame(in.codec, in.frame) >= 0;
        av_packet_unref(in.packet);
    }
    // A null packet tells the decoder that input has ended, which brings out a frame it was still
    // holding back.
    if (!decoded && avcodec_send_packet(in.codec, nullptr) >= 0) decoded = avcodec_receive_frame(in.codec, in.frame) >= 0;
    if (!decoded || in.frame->width <= 0 || in.frame->height <= 0) return "broken picture (it cannot be decoded)";
    cv::Mat bgr(in.frame->height, in.frame->width, CV_8UC3);
    // Source and target sizes are equal, so only the pixel format changes.
    SwsContext* convert = sws_getContext(in.frame->width, in.frame->height, static_cast<AVPixelFormat>(in.frame->format),
                                         in.frame->width, in.frame->height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                         nullptr, nullptr);
    if (!convert) return "a pixel format this app cannot convert";
    // BGR24 is packed in one plane, so the other entries stay empty. swscale writes straight into
    // the matrix, using its row step as the stride.
    uint8_t* planes[4] = {bgr.data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(bgr.step[0]), 0, 0, 0};
    sws_scale(convert, in.frame->data, in.frame->linesize, 0, in.frame->height, planes, strides);
    sws_freeContext(convert);
    if (grey)
        cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY);
    else
        out = bgr;
    return {};
}

#else

std::string readImageWithLibav(const std::string&, bool, cv::Mat& out) {
    out.release();
#if QUELVARO_IMAGE_JPEG
    return "not a PNG or JPEG picture";
#else
    return "not a PNG picture";
#endif
}

#endif

}  // namespace vision
