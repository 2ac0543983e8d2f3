/*
 * Checks the input, builds the label database, then passes frames to a recogniser and prints a
 * JSON line for each label that has a pose. The recogniser is made last because its camera
 * intrinsics need the size of the image or of the first video frame. An image is processed once,
 * as frame 0, while a video goes frame by frame through a single recogniser. Bad input ends the
 * run with a message on `err` and the result 2, and lines already printed stay in `out`.
 */
#include "app/TrackCommand.h"

#include "app/FrameSequenceGap.h"
#include "engine/UnicodeText.h"
#include "app/host/Host.h"
#include "platform/tracking/live/FrameSource.h"
#include "platform/tracking/vision/ImageFile.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "platform/tracking/vision/OpenCvThreads.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

namespace {

// Works byte by byte and passes bytes from 0x80 up unchanged, so the caller must hand in valid
// UTF-8. The loop variable is unsigned because such bytes could otherwise count as negative, fall
// under the 0x20 test and be escaped.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// Prints the frame's labels; returns how many.
int printFrame(const vision::FrameResult& result, long frame, std::ostream& out) {
    int printed = 0;
    for (const auto& label : result.labels) {
        // Skipped before counting, so a frame whose labels all lack a pose returns 0. The image
        // branch relies on that for its "no label found" message.
        if (label.status == vision::TrackingStatus::NoPose) continue;
        // A label's name comes from its file's name, which need not be UTF-8.
        std::string line = "{\"frame\":" + std::to_string(frame) + ",\"label\":" +
                           jsonString(engine::UnicodeText::toValidUtf8(label.name)) + ",\"status\":\"" +
                           std::string(vision::toString(label.status)) + "\",\"corners\":[";
        for (std::size_t i = 0; i < 4; ++i) {
            if (i) line += ',';
            line += "[" + number(label.corners[i].x) + "," + number(label.corners[i].y) + "]";
        }
        line += "]}\n";
        out << line;
        ++printed;
    }
    return printed;
}

}  // namespace

int runTrackCommand(const std::string& labelsDir, const std::string& imagePath, const std::string& videoPath,
                    std::ostream& out, std::ostream& err, const std::string& savedDatabaseFolder,
                    bool sayWhenNoLabel) {
    namespace fs = std::filesystem;
    // The two tests agree when both paths are empty and when both are given, so this one
    // comparison refuses both cases.
    if (imagePath.empty() == videoPath.empty()) {
        err << "track: give exactly one of --image FILE or --video FILE\n";
        return 2;
    }
    // With an error code, a failing file system query makes the test false instead of throwing,
    // and the user gets the ordinary message.
    std::error_code ec;
    if (labelsDir.empty() || !fs::is_directory(labelsDir, ec)) {
        err << "track: labels folder '" << labelsDir << "' does not exist\n";
        return 2;
    }
    // Check the input before the (slower) database is built.
    cv::Mat image;
    std::unique_ptr<tracking::FrameSource> video;
    if (!imagePath.empty()) {
        if (!fs::is_regular_file(imagePath, ec)) {
            err << "track: image '" << imagePath << "' does not exist\n";
            return 2;
        }
        image = vision::readImage(imagePath, vision::ImageColour::Bgr);
        if (image.empty()) {
            err << "track: image '" << imagePath << "' cannot be read\n";
            return 2;
        }
        if (std::string why = vision::frameSizeProblem(image.size()); !why.empty()) {
            err << "track: image '" << imagePath << "': " << why << "\n";
            return 2;
        }
    } else {
        // A numbered sequence such as frames/%04d.png is a pattern and not a file on disk, so the
        // existence test is left out and the opener decides.
        const bool pattern = videoPath.find('%') != std::string::npos;
        if (!pattern && !fs::is_regular_file(videoPath, ec)) {
            err << "track: video '" << videoPath << "' does not exist\n";
            return 2;
        }
        const auto& open = app::host::current().openVideo;
        std::string error;
        // A host without a video opener leaves `video` null and ends in the same message as a
        // failed open.
        if (open) video = open(videoPath, error);
        if (!video) {
            err << "track: video '" << videoPath << "' cannot be opened\n";
            return 2;
        }
    }

    vision::LabelDatabaseOptions databaseOptions;
    databaseOptions.savedDatabaseFolder = savedDatabaseFolder;
    const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(labelsDir, databaseOptions);
    // Printed before the test for an empty database, so the warnings still appear when no label is
    // usable.
    for (const auto& w : db.warnings()) err << "track: warning: " << engine::UnicodeText::toValidUtf8(w) << "\n";
    if (db.empty()) {
        err << "track: labels folder '" << labelsDir << "' holds no usable label image\n";
        return 2;
    }
    // The labels were analysed on every core; the frames go on this thread alone.
    vision::keepOpenCvOnCallingThread();

    vision::RecognizerOptions options;
    // `image` is filled only when an image path was given, so from here on it tells the two kinds
    // of input apart.
    if (!image.empty()) {
        vision::LabelRecognizer recognizer(db, vision::CameraIntrinsics::fromFieldOfView(image.size()), options);
        if (printFrame(recognizer.process(image), 0, out) == 0 && sayWhenNoLabel) out << "no label found\n";
        return 0;
    }

    options.fps = video->fps();
    cv::Mat frame;
    long index = 0;
    try {
        // The first frame is read ahead of the loop because the recogniser needs its size. The
        // do-while then processes that frame before it reads the next one.
        if (video->read(frame) != tracking::FrameRead::Frame) {
            err << "track: video '" << videoPath << "' has no readable frame\n";
            return 2;
        }
        if (std::string why = vision::frameSizeProblem(frame.size()); !why.empty()) {
            err << "track: video '" << videoPath << "': " << why << "\n";
            return 2;
        }
        vision::LabelRecognizer recognizer(db, vision::CameraIntrinsics::fromFieldOfView(frame.size()), options);
        do {
            // The second argument is the frame's time, worked out from its index: at 30 frames per
            // second, frame 60 is at 2 seconds.
            printFrame(recognizer.process(frame, index / options.fps), index, out);
            ++index;
        } while (video->read(frame) == tracking::FrameRead::Frame);
    } catch (const cv::Exception& e) {
        // `index` counts the frames already finished: if reading fails once frames 0 to 4 are
        // printed, the message says 5.
        err << "track: video '" << videoPath << "' could not be decoded after frame " << index << ": " << e.msg << "\n";
        return 2;
    }
    // The loop ends on any read that gives no frame, so the number of frames reached is handed to
    // the gap check. A gap is only a warning and the result is still 0.
    if (std::string gap = app::frameSequenceGap(videoPath, index); !gap.empty())
        err << "track: warning: video '" << videoPath << "': " << gap << "\n";
    out.flush();
    return 0;
}
