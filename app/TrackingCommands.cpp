// The runner's commands that script the tracking engine:
//   status NODE no-pose|limited|detected|tracked|extended-tracked
//   pose NODE X Y Z [RX RY RZ]
//   tracking started|paused|resumed
//   camera W H R G B
//   camera-file PNG
// Each takes effect at the next frame's tracking stage (camera: from the next frame on).
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ScriptCommands.h"
#include "engine/Node.h"
#include "engine/RealText.h"
#include "engine/World.h"
#include "engine/render/Image.h"
#include "engine/render/PngFile.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

namespace {

using Args = std::vector<std::string>;

// A finite number: "nan" and "inf" would put a label at no place at all.
bool parseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::readReal(text.data(), end, out);
    // The whole text must be used up: "1.5x" stops before the x and is refused.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Accepts a decimal number that fills the whole text. "12a" stops early, "+5" is not a form
// from_chars takes, and a value too large for an int is an error that leaves `out` unchanged.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Finds the world's scripted backend, or throws when there is no engine or its backend is of
// another kind. This can only be tested when a command runs, since the argument checks see no
// world.
tracking::ScriptedTracking& scripted(engine::World& world) {
    auto* engine = world.service<tracking::TrackingEngine>();
    if (!engine) throw std::runtime_error("this world has no tracking engine");
    auto* backend = dynamic_cast<tracking::ScriptedTracking*>(&engine->backend());
    if (!backend) throw std::runtime_error("the tracking engine of this world is not scripted");
    return *backend;
}

tracking::LabelTarget& labelTarget(app::RunContext& ctx, const std::string& path) {
    engine::Node& node = ctx.node(path);
    auto* target = node.getComponent<tracking::LabelTarget>();
    if (!target) throw std::runtime_error("no LabelTarget on " + path);
    return *target;
}

// Returns a complaint about the first bad argument from index `from` on, or "" when all pass.
// `pose` starts at 1 to step over the node path.
std::string checkNumbers(const Args& args, std::size_t from) {
    for (std::size_t i = from; i < args.size(); ++i) {
        float f;
        if (!parseFloat(args[i], f)) return "'" + args[i] + "' is not a finite number";
    }
    return "";
}

// The parse comes first in the condition, so `v` is compared only once it has a value. 0 and 255
// pass, -1 and 256 do not.
std::string checkByte(const std::string& text, const char* name) {
    int v;
    if (!parseInt(text, v) || v < 0 || v > 255) return std::string(name) + " must be a whole number 0 to 255, got '" + text + "'";
    return "";
}

}  // namespace

namespace app {

// Each entry gives a name, a usage text, the least and greatest number of arguments, a check and
// an action. The check returns "" or a message and indexes its arguments directly, so the limits
// must hold before it runs. The action parses the same texts again without testing the results, so
// it must run only after the check has passed.
void addTrackingCommands(ScriptCommandTable& table) {
    table.add({
        "status", "status NODE no-pose|limited|detected|tracked|extended-tracked", 2, 2,
        [](const Args& a) -> std::string {
            if (!tracking::parseStatus(a[1]))
                return "unknown status '" + a[1] + "' (no-pose, limited, detected, tracked, extended-tracked)";
            return "";
        },
        [](app::RunContext& ctx, const Args& a) {
            // Dereferencing the parsed status relies on the check having accepted the same word.
            scripted(ctx.world()).queueStatus(labelTarget(ctx, a[0]), *tracking::parseStatus(a[1]));
        },
    });

    table.add({
        "pose", "pose NODE X Y Z [RX RY RZ]", 4, 7,
        [](const Args& a) -> std::string {
            // The limits 4 and 7 also let 5 and 6 arguments through, which would be a rotation
            // with angles left out.
            if (a.size() != 4 && a.size() != 7) return "pose takes a position and, optionally, three rotation angles";
            return checkNumbers(a, 1);
        },
        [](app::RunContext& ctx, const Args& a) {
            // Argument 0 is the node, so argument i goes to v[i - 1]. With only the position 1 2 3
            // the array is 1, 2, 3, 0, 0, 0, which means no rotation.
            float v[6] = {0, 0, 0, 0, 0, 0};
            for (std::size_t i = 1; i < a.size(); ++i) parseFloat(a[i], v[i - 1]);
            scripted(ctx.world()).queuePose(labelTarget(ctx, a[0]), {v[0], v[1], v[2]},
                                            engine::Quat::euler(v[3], v[4], v[5]));
        },
    });

    table.add({
        "tracking", "tracking started|paused|resumed", 1, 1,
        [](const Args& a) -> std::string {
            if (a[0] != "started" && a[0] != "paused" && a[0] != "resumed")
                return "unknown tracking event '" + a[0] + "' (started, paused, resumed)";
            return "";
        },
        [](app::RunContext& ctx, const Args& a) {
            using L = tracking::ScriptedTracking::Lifecycle;
            // The last branch needs no test of its own, because the check lets only the three
            // words through.
            scripted(ctx.world()).queueLifecycle(a[0] == "started" ? L::Started : a[0] == "paused" ? L::Paused : L::Resumed);
        },
    });

    table.add({
        "camera", "camera W H R G B", 5, 5,
        [](const Args& a) -> std::string {
            int v;
            // Arguments 0 and 1 are width and height: 1 and 8192 pass, 0 and 8193 are refused.
            for (int i = 0; i < 2; ++i)
                if (!parseInt(a[i], v) || v <= 0 || v > 8192)
                    return std::string(i == 0 ? "width" : "height") + " must be a whole number 1 to 8192, got '" + a[i] + "'";
            for (int i = 2; i < 5; ++i)
                if (auto e = checkByte(a[i], i == 2 ? "red" : i == 3 ? "green" : "blue"); !e.empty()) return e;
            return "";
        },
        [](app::RunContext& ctx, const Args& a) {
            int w, h, r, g, b;
            // The results are ignored because the check has parsed these same texts. It also held
            // the colours to 0 to 255, so the casts below lose nothing.
            parseInt(a[0], w), parseInt(a[1], h), parseInt(a[2], r), parseInt(a[3], g), parseInt(a[4], b);
            scripted(ctx.world()).scriptedCamera().setUniformImage(w, h, static_cast<std::uint8_t>(r),
                                                                   static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
        },
    });

    table.add({
        "camera-file", "camera-file PNG", 1, 1, [](const Args&) -> std::string { return ""; },
        [](app::RunContext& ctx, const Args& a) {
            engine::Image image;
            std::string error = engine::PngFile::load(a[0], image);
            // The check accepts any path, so a file that cannot be loaded is reported here, when
            // the command runs.
            if (!error.empty()) throw std::runtime_error(error);
            // The width is widened before multiplying, so the whole product is worked out in
            // size_t. A 640 by 480 image needs 921600 bytes.
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
            const int channels = image.channels();
            // Copies the first three channels of each pixel and drops a fourth. With four
            // channels, pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8.
            for (std::size_t p = 0, n = static_cast<std::size_t>(image.width) * image.height; p < n; ++p)
                for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = image.pixels[p * channels + c];
            scripted(ctx.world()).scriptedCamera().setImage(image.width, image.height, std::move(rgb));
        },
    });
}

}  // namespace app
