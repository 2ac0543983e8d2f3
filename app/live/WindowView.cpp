#include "app/live/WindowView.h"

#include <opencv2/highgui.hpp>

#include <algorithm>
#include <cstdlib>

#include "app/live/FrameCanvas.h"
#include "engine/World.h"

namespace app::live {
namespace {

constexpr int kEscape = 27;
constexpr int kTab = 9;

}  // namespace

std::string WindowView::checkDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) return {};
    return "no display to open a window on ($DISPLAY is not set); run without --window, or under xvfb-run";
}

WindowView::WindowView(std::string title) : title_(std::move(title)) {}

WindowView::~WindowView() {
    if (!opened_) return;
    try {
        cv::destroyWindow(title_);
    } catch (const cv::Exception&) {
    }
}

std::string WindowView::keyName(int code) {
    if (code < 0) return {};
    const int key = code & 0xFFFF;
    if (key >= 'a' && key <= 'z') return std::string(1, static_cast<char>(key));
    if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key - 'A' + 'a'));
    if (key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
    if (key == ' ') return "space";
    if (key == '\r' || key == '\n') return "return";
    return {};
}

bool WindowView::show(const FrameCanvas& canvas, engine::World& world) {
    if (!opened_) {
        // No toolbar or status bar (Qt): the window is the phone screen alone.
        cv::namedWindow(title_, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
        cv::setMouseCallback(title_, &WindowView::onMouse, this);
        opened_ = true;
    }
    layout_ = canvas.layout();
    world_ = &world;
    cv::imshow(title_, canvas.image());
    // Mouse callbacks run inside this wait, on this thread.
    const int code = cv::waitKeyEx(1);
    world_ = nullptr;
    if (code == kEscape) return false;
    if ((code & 0xFF) == kTab) turnDevice(world);
    else if (std::string key = keyName(code); !key.empty()) world.input().queueKeyDown(key);
    // Closing the window quits too.
    try {
        if (cv::getWindowProperty(title_, cv::WND_PROP_VISIBLE) < 1) return false;
    } catch (const cv::Exception&) {
        return false;
    }
    return true;
}

void WindowView::onMouse(int event, int x, int y, int, void* self) { static_cast<WindowView*>(self)->mouse(event, x, y); }

void WindowView::mouse(int event, int x, int y) {
    if (!world_) return;
    cv::Point2d screen;
    const bool inside = layout_.toScreen({x + 0.5, y + 0.5}, screen);
    if (!inside) {
        // A press that leaves the screen still moves and ends at its edge.
        if (!pressed_) return;
        const cv::Rect& a = layout_.area();
        const double cx = std::clamp(x + 0.5, static_cast<double>(a.x), static_cast<double>(a.x + a.width));
        const double cy = std::clamp(y + 0.5, static_cast<double>(a.y), static_cast<double>(a.y + a.height));
        layout_.toScreen({cx, cy}, screen);
    }
    // Window pixels run down from the top; the engine's pointer runs up from the bottom.
    const engine::Vec2 point{static_cast<float>(screen.x), static_cast<float>(world_->screen().height - screen.y)};
    engine::Input& input = world_->input();
    switch (event) {
        case cv::EVENT_LBUTTONDOWN:
            if (!inside) return;
            pressed_ = true;
            input.queuePointerDown(point);
            break;
        case cv::EVENT_MOUSEMOVE:
            if (pressed_) input.queuePointerMove(point);
            break;
        case cv::EVENT_LBUTTONUP:
            if (!pressed_) return;
            pressed_ = false;
            input.queuePointerUp(point);
            break;
        default: break;
    }
}

void WindowView::turnDevice(engine::World& world) {
    const engine::DeviceOrientation now = world.input().deviceOrientation();
    const bool landscape =
        now == engine::DeviceOrientation::LandscapeLeft || now == engine::DeviceOrientation::LandscapeRight;
    world.input().setDeviceOrientation(landscape ? engine::DeviceOrientation::Portrait
                                                 : engine::DeviceOrientation::LandscapeLeft);
}

}  // namespace app::live
