/*
 * Streams pictures from a Linux video device through Video4Linux2 and hands them out as 8-bit BGR.
 * Opening negotiates a pixel format, maps the driver's buffers into memory, queues them and starts
 * the stream. Each read then borrows one filled buffer, converts it and queues it again, so the
 * buffers circulate between driver and reader. The format and size settled while opening decide
 * how the raw bytes are interpreted later. A failed opening goes through the same teardown as the
 * destructor, which copes with a half-finished setup.
 */
#include "platform/host/desktop/V4l2Camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "platform/tracking/vision/ImageFile.h"

namespace tracking {
namespace {

constexpr int kBuffers = 4;
constexpr int kFrameWaitMs = 5000;
constexpr int kDamagedFrames = 30;  // in a row, then the camera counts as failed

// A signal can interrupt an ioctl before it has done its work, so EINTR repeats the call. Any
// other failure comes back as -1 with errno intact for the caller to examine.
int control(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

}  // namespace

V4l2Camera::~V4l2Camera() { close(); }

// Does nothing when no device is open, so open(), its failure path and the destructor can all call
// it. The order matters: streaming stops first, so the driver no longer fills the buffers when
// they are unmapped, and the descriptor goes last because STREAMOFF needs it.
void V4l2Camera::close() {
    if (fd_ < 0) return;
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        control(fd_, VIDIOC_STREAMOFF, &type);
        streaming_ = false;
    }
    // After an opening that failed halfway, entries not yet reached are still null and the one
    // whose mapping failed holds MAP_FAILED; neither may be unmapped.
    for (Buffer& b : buffers_)
        if (b.start && b.start != MAP_FAILED) munmap(b.start, b.length);
    buffers_.clear();
    ::close(fd_);
    fd_ = -1;
}

std::string V4l2Camera::open(const std::string& device) {
    close();
    // O_NONBLOCK makes dequeuing return EAGAIN instead of blocking, which leaves the waiting, and
    // its time limit, to poll() in read().
    fd_ = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return errno == EBUSY ? "busy" : std::strerror(errno);
    // The reason is worked out before close() runs, so a text chosen from errno isn't affected by
    // the calls made during teardown.
    const auto fail = [this](const std::string& why) {
        close();
        return why;
    };
    v4l2_capability caps{};
    if (control(fd_, VIDIOC_QUERYCAP, &caps) < 0) return fail("not a video device");
    // `capabilities` describes the whole physical device, which may own several nodes;
    // `device_caps`, when the driver fills it in, describes just the node opened here.
    const unsigned capabilities = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
    if (!(capabilities & V4L2_CAP_VIDEO_CAPTURE) || !(capabilities & V4L2_CAP_STREAMING))
        return fail("not a camera that streams pictures");

    // The first format the camera takes, in OpenCV's order of preference.
    const unsigned wanted[] = {V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG,
                               V4L2_PIX_FMT_YUYV};
    v4l2_format format{};
    bool set = false;
    for (unsigned pixel : wanted) {
        // The driver writes its own adjustments into the structure, so each attempt starts from a
        // cleared one.
        format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = 640;
        format.fmt.pix.height = 480;
        format.fmt.pix.pixelformat = pixel;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        const int result = control(fd_, VIDIOC_S_FMT, &format);
        // A driver may accept the request yet substitute another pixel format, so success alone
        // isn't enough. It may also change the size, which is why size_ is taken from its answer.
        if (result == 0 && format.fmt.pix.pixelformat == pixel) {
            set = true;
            break;
        }
        if (result < 0 && errno == EBUSY) return fail("busy");  // another program is streaming from it
    }
    if (!set) return fail("it offers no picture format this app reads (BGR, RGB, YUYV or Motion-JPEG)");
    format_ = format.fmt.pix.pixelformat;
    size_ = {static_cast<int>(format.fmt.pix.width), static_cast<int>(format.fmt.pix.height)};
    // read() wraps the data as tightly packed rows, two bytes per pixel: 640 pixels must take 1280
    // bytes. A reported 0 is accepted as no statement about padding.
    if (format_ == V4L2_PIX_FMT_YUYV && format.fmt.pix.bytesperline != 0 &&
        format.fmt.pix.bytesperline != format.fmt.pix.width * 2)
        return fail("its rows are padded, which this app does not read");

    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The driver gives the time per frame, so the rate is its inverse: 1/30 of a second becomes
    // 30. A camera that doesn't answer can still be used.
    if (control(fd_, VIDIOC_G_PARM, &parm) == 0 && parm.parm.capture.timeperframe.numerator != 0)
        fps_ = static_cast<double>(parm.parm.capture.timeperframe.denominator) / parm.parm.capture.timeperframe.numerator;

    v4l2_requestbuffers request{};
    request.count = kBuffers;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (control(fd_, VIDIOC_REQBUFS, &request) < 0 || request.count == 0) return fail("no frame buffers");
    // The driver may grant a different number of buffers than requested, so its count is the one
    // used.
    buffers_.resize(request.count);
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (control(fd_, VIDIOC_QUERYBUF, &buffer) < 0) return fail("no frame buffers");
        buffers_[i].length = buffer.length;
        buffers_[i].start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        if (buffers_[i].start == MAP_FAILED) return fail("no frame buffers");
        // Buffers are handed to the driver before streaming starts, so it has somewhere to put the
        // first frames.
        if (control(fd_, VIDIOC_QBUF, &buffer) < 0) return fail("no frame buffers");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (control(fd_, VIDIOC_STREAMON, &type) < 0) return fail(errno == EBUSY ? "busy" : "it does not start streaming");
    streaming_ = true;
    return {};
}

bool V4l2Camera::read(cv::Mat& bgr) {
    if (fd_ < 0) return false;
    // The count of damaged frames starts anew with each call; the 31st within one call ends it
    // with false.
    for (int damaged = 0;;) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, kFrameWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        // Zero means no frame arrived within five seconds, a negative value that poll itself
        // failed.
        if (ready <= 0) return false;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (control(fd_, VIDIOC_DQBUF, &buffer) < 0) {
            if (errno == EAGAIN) continue;
            return false;
        }
        const auto* data = static_cast<const unsigned char*>(buffers_[buffer.index].start);
        // A driver that leaves `bytesused` at 0 is taken to have filled the whole buffer.
        const std::size_t used = buffer.bytesused ? buffer.bytesused : buffers_[buffer.index].length;
        bool ok = true;
        const int w = size_.width, h = size_.height;
        switch (format_) {
            case V4L2_PIX_FMT_BGR24:
                // A short frame counts as damaged, so the conversion never reads past the
                // delivered bytes: 640x480 in BGR needs 921600.
                ok = used >= std::size_t(w) * h * 3;
                // The matrix only borrows the mapped memory, so the pixels are copied out before
                // the buffer returns to the driver below.
                if (ok) cv::Mat(h, w, CV_8UC3, const_cast<unsigned char*>(data)).copyTo(bgr);
                break;
            case V4L2_PIX_FMT_RGB24:
                ok = used >= std::size_t(w) * h * 3;
                if (ok) cv::cvtColor(cv::Mat(h, w, CV_8UC3, const_cast<unsigned char*>(data)), bgr, cv::COLOR_RGB2BGR);
                break;
            case V4L2_PIX_FMT_YUYV:
                ok = used >= std::size_t(w) * h * 2;
                if (ok) cv::cvtColor(cv::Mat(h, w, CV_8UC2, const_cast<unsigned char*>(data)), bgr, cv::COLOR_YUV2BGR_YUYV);
                break;
            default: {
                // A damaged Motion-JPEG frame is dropped; the next one follows.
                cv::Mat picture = vision::decodeJpeg(data, used, vision::ImageColour::Bgr);
                ok = !picture.empty();
                if (ok) bgr = picture;
                break;
            }
        }
        // Damaged frames give their buffer back too; otherwise the driver would run out of buffers
        // to fill.
        if (control(fd_, VIDIOC_QBUF, &buffer) < 0) return false;
        if (!ok && ++damaged > kDamagedFrames) return false;
        if (!ok) continue;
        size_ = bgr.size();
        return true;
    }
}

// False also when the driver refuses the control, as a camera without autofocus does.
bool V4l2Camera::setContinuousAutoFocus(bool on) {
    if (fd_ < 0) return false;
    v4l2_control focus{};
    focus.id = V4L2_CID_FOCUS_AUTO;
    focus.value = on ? 1 : 0;
    return control(fd_, VIDIOC_S_CTRL, &focus) == 0;
}

}  // namespace tracking
