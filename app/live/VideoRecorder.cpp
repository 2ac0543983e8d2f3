#include "app/live/VideoRecorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace app::live {
namespace {

constexpr int kAudioRate = 48000;
constexpr int kAudioBitRate = 160000;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// The muxer, the two encoders and their scratch frames, and the worker that
// converts and encodes what the app hands over, so the app's frames do not
// wait for the encoder. Pictures and sound reach it in the order given.
struct VideoRecorder::Streams {
    struct Job {
        cv::Mat picture;  // a picture at `seconds`, or else
        double seconds = 0;
        std::vector<float> sound;  // samples of the sound
    };
    // Pictures and sound blocks count alike. Six queued 1280x720 BGR pictures take 6 x 2,764,800
    // bytes, about 16.6 MB, besides the one the worker holds.
    static constexpr std::size_t kMaxQueued = 6;  // then the app waits: memory stays bounded

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* convert = nullptr;
    std::int64_t lastPts = -1;
    std::int64_t audioPts = 0;
    std::vector<float> pending;  // interleaved samples waiting for a whole AAC frame
    std::string error;           // the first write that failed (under the mutex once the worker runs)
    std::atomic<bool> failed{false};
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool closing = false;

    void fail(const std::string& why) {
        std::lock_guard lock(mutex);
        if (error.empty()) error = why;
        failed = true;
    }
    std::string failure() {
        std::lock_guard lock(mutex);
        return failed ? error : std::string();
    }

    void push(Job job) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return jobs.size() < kMaxQueued; });
        jobs.push_back(std::move(job));
        changed.notify_all();
    }
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            changed.notify_all();
            if (failed) continue;  // the file is lost: what comes is dropped, the app is not held up
            if (!job.picture.empty()) {
                encodePicture(job.picture, job.seconds);
            } else {
                pending.insert(pending.end(), job.sound.begin(), job.sound.end());
                encodePending(false);
            }
        }
    }
    // Everything handed over is encoded when this returns.
    void finish() {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }

    void encodePicture(const cv::Mat& canvas, double seconds) {
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own before the pixels are overwritten.
        if (av_frame_make_writable(picture) < 0) return;
        const uint8_t* source[] = {canvas.data};
        const int stride[] = {static_cast<int>(canvas.step)};
        sws_scale(convert, source, stride, 0, canvas.rows, picture->data, picture->linesize);
        const auto pts = static_cast<std::int64_t>(std::llround(seconds / av_q2d(video->time_base)));
        // Timestamps must rise for the encoder. At 30 fps a picture at 0.5 s gets 15; a second one
        // at 0.5 s gets 16 instead of repeating 15.
        lastPts = std::max(pts, lastPts + 1);
        picture->pts = lastPts;
        encode(video, videoStream, picture);
    }

    ~Streams() {
        // The worker uses everything freed below, so it has to end first. The output file is
        // closed before the format context that points to it is freed.
        finish();
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    // Sends a frame (nullptr: flush) and writes every packet that comes out.
    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        int ret = avcodec_send_frame(codec, frame);
        if (ret < 0) fail("encoding failed (" + avError(ret) + ")");
        while (ret >= 0) {
            ret = avcodec_receive_packet(codec, packet);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
            if (ret < 0) {
                fail("encoding failed (" + avError(ret) + ")");
                break;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (failed) continue;  // nothing more is written after a failed write
            int w = av_interleaved_write_frame(format, packet);
            if (w >= 0 && format->pb->error < 0) w = format->pb->error;
            if (w < 0) fail("cannot be written (" + avError(w) + ")");
        }
    }

    // AAC takes whole frames of frame_size samples; the last may be shorter.
    void encodePending(bool last) {
        const auto size = static_cast<std::size_t>(audio->frame_size);
        std::size_t at = 0;
        // Sizes here are in floats, two per stereo sample. With a frame_size of 1024, 5000 pending
        // floats give two frames of 2048 floats and leave 904; with `last`, those become a final
        // frame of 452 samples.
        while (pending.size() - at >= size * 2 || (last && pending.size() > at)) {
            const std::size_t n = std::min(size, (pending.size() - at) / 2);
            sound->nb_samples = static_cast<int>(n);
            if (av_frame_make_writable(sound) < 0) break;
            // The encoder takes planar floats, so the interleaved pairs are split into one plane
            // per channel.
            auto* left = reinterpret_cast<float*>(sound->data[0]);
            auto* right = reinterpret_cast<float*>(sound->data[1]);
            for (std::size_t i = 0; i < n; ++i) {
                left[i] = pending[at + 2 * i];
                right[i] = pending[at + 2 * i + 1];
            }
            sound->pts = audioPts;
            audioPts += static_cast<std::int64_t>(n);
            encode(audio, audioStream, sound);
            at += 2 * n;
        }
        // Erased once after the loop, so the remaining samples are moved a single time.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }
};

VideoRecorder::VideoRecorder() = default;
// The error text is lost here; a caller that wants it calls close() itself.
VideoRecorder::~VideoRecorder() { close(); }

bool VideoRecorder::isOpen() const { return streams_ != nullptr; }
bool VideoRecorder::hasAudio() const { return streams_ && streams_->audio; }

std::string VideoRecorder::checkPath(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec))
        return "recording " + path + ": the folder " + file.parent_path().string() + " does not exist";
    return {};
}

std::string VideoRecorder::open(const std::string& path, cv::Size size, double fps, bool withAudio) {
    close();
    path_ = path;
    frames_ = 0;
    audioFrames_ = 0;
    if (std::string why = checkPath(path); !why.empty()) return why;
    if (size.width <= 0 || size.height <= 0 || size.width % 2 || size.height % 2 || !(fps > 0))
        return "recording " + path + ": needs an even frame size and a frame rate";
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) return "recording " + path + ": this FFmpeg (libavcodec) has no libx264 H.264 encoder";
    const AVCodec* aac = withAudio ? avcodec_find_encoder(AV_CODEC_ID_AAC) : nullptr;
    if (withAudio && !aac) return "recording " + path + ": this FFmpeg (libavcodec) has no AAC encoder";

    av_log_set_level(AV_LOG_ERROR);  // libx264's start-up notes are not the app's log
    auto s = std::make_unique<Streams>();
    auto fail = [&](const std::string& why) { return "recording " + path + ": " + why; };
    if (int r = avformat_alloc_output_context2(&s->format, nullptr, "mp4", path.c_str()); r < 0)
        return fail("cannot make an MP4 file (" + avError(r) + ")");

    // Video: H.264, yuv420p, BT.709 limited range, a key frame every two seconds.
    const AVRational rate = av_d2q(fps, 100000);
    s->video = avcodec_alloc_context3(h264);
    s->video->width = size.width;
    s->video->height = size.height;
    s->video->pix_fmt = AV_PIX_FMT_YUV420P;
    s->video->time_base = av_inv_q(rate);
    s->video->framerate = rate;
    s->video->gop_size = std::max(1, static_cast<int>(std::lround(2 * fps)));
    s->video->color_range = AVCOL_RANGE_MPEG;
    s->video->colorspace = AVCOL_SPC_BT709;
    s->video->color_primaries = AVCOL_PRI_BT709;
    s->video->color_trc = AVCOL_TRC_BT709;
    if (s->format->oformat->flags & AVFMT_GLOBALHEADER) s->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The superfast preset keeps encoding cheap beside drawing the frame, and
    // crf 21 keeps the picture clean; more than 8 encoding threads only cost
    // memory.
    s->video->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    av_opt_set(s->video->priv_data, "preset", "superfast", 0);
    av_opt_set(s->video->priv_data, "crf", "21", 0);
    if (int r = avcodec_open2(s->video, h264, nullptr); r < 0) return fail("cannot start libx264 (" + avError(r) + ")");
    s->videoStream = avformat_new_stream(s->format, nullptr);
    avcodec_parameters_from_context(s->videoStream->codecpar, s->video);
    s->videoStream->time_base = s->video->time_base;
    s->videoStream->avg_frame_rate = rate;

    if (aac) {
        s->audio = avcodec_alloc_context3(aac);
        s->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s->audio->sample_rate = kAudioRate;
        s->audio->bit_rate = kAudioBitRate;
        av_channel_layout_default(&s->audio->ch_layout, 2);
        s->audio->time_base = AVRational{1, kAudioRate};
        if (s->format->oformat->flags & AVFMT_GLOBALHEADER) s->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int r = avcodec_open2(s->audio, aac, nullptr); r < 0)
            return fail("cannot start the AAC encoder (" + avError(r) + ")");
        s->audioStream = avformat_new_stream(s->format, nullptr);
        avcodec_parameters_from_context(s->audioStream->codecpar, s->audio);
        s->audioStream->time_base = s->audio->time_base;
        s->sound = av_frame_alloc();
        s->sound->format = AV_SAMPLE_FMT_FLTP;
        s->sound->sample_rate = kAudioRate;
        av_channel_layout_copy(&s->sound->ch_layout, &s->audio->ch_layout);
        s->sound->nb_samples = s->audio->frame_size;
        if (av_frame_get_buffer(s->sound, 0) < 0) return fail("out of memory");
    }

    s->picture = av_frame_alloc();
    s->picture->format = AV_PIX_FMT_YUV420P;
    s->picture->width = size.width;
    s->picture->height = size.height;
    if (av_frame_get_buffer(s->picture, 0) < 0) return fail("out of memory");
    s->packet = av_packet_alloc();
    s->convert = sws_getContext(size.width, size.height, AV_PIX_FMT_BGR24, size.width, size.height,
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s->convert) return fail("cannot convert the picture to yuv420p");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(s->convert, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    if (int r = avio_open(&s->format->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0)
        return fail("cannot be written (" + avError(r) + ")");
    // Written straight on, as to a pipe: on a file it can seek in, the
    // muxer keeps the fragments back to the end. Each packet goes out as it
    // comes, so a killed run loses only what was not yet encoded.
    s->format->pb->seekable = 0;
    s->format->flush_packets = 1;
    // Fragmented: the file's index with the first fragment, then fragments
    // of about a second (and one at each key frame), each with its own
    // index. Playback starts before the download ends, and a run killed part
    // of the way (kill -9, a power cut) leaves a file that plays up to its
    // last whole fragment. The index waits for the first fragment so that
    // it can hold the edit list that starts both streams at 0 (the
    // encoders' delay and the AAC priming left out).
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+frag_keyframe+delay_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    const int r = avformat_write_header(s->format, &options);
    av_dict_free(&options);
    if (r < 0) return fail("cannot be written (" + avError(r) + ")");
    streams_ = std::move(s);
    streams_->worker = std::thread([streams = streams_.get()] { streams->run(); });
    return {};
}

std::string VideoRecorder::failure() const {
    const std::string why = streams_ ? streams_->failure() : std::string();
    return why.empty() ? why : "recording " + path_ + ": " + why;
}

void VideoRecorder::write(const cv::Mat& canvas, double seconds) {
    if (!streams_) return;
    Streams& s = *streams_;
    // A picture of another size or type is skipped without an error and not counted. This also
    // keeps out an empty one, which the worker would take for sound.
    if (canvas.cols != s.video->width || canvas.rows != s.video->height || canvas.type() != CV_8UC3) return;
    // Cloned because the caller may draw on its canvas again before the worker gets to it.
    s.push({canvas.clone(), seconds, {}});
    ++frames_;
}

void VideoRecorder::writeAudio(const float* interleaved, std::size_t frames) {
    if (!streams_ || !streams_->audio || frames == 0) return;
    streams_->push({cv::Mat(), 0, std::vector<float>(interleaved, interleaved + frames * 2)});
    audioFrames_ += static_cast<std::int64_t>(frames);
}

std::string VideoRecorder::close() {
    if (!streams_) return {};
    Streams& s = *streams_;
    s.finish();
    s.encode(s.video, s.videoStream, nullptr);
    if (s.audio) {
        s.encodePending(true);
        s.encode(s.audio, s.audioStream, nullptr);
    }
    if (!s.failed) {
        int r = av_write_trailer(s.format);
        if (r >= 0) avio_flush(s.format->pb);
        if (r >= 0 && s.format->pb->error < 0) r = s.format->pb->error;
        if (r < 0) s.fail("cannot be finished (" + avError(r) + ")");
    }
    std::string error = s.error.empty() ? std::string() : "recording " + path_ + ": " + s.error;
    streams_.reset();
    return error;
}

}  // namespace app::live
