// The landscape warning of the main scene as a person sees it: a dark band
// across the screen with light letters over the camera picture while the
// warning is up, and nothing of it once the phone is turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <sstream>
#include <string>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"

namespace {

struct Luma {
    int darkest = 255, brightest = 0;
};

// The darkest and brightest grey of a screen row, bottom-up pixels like the screen.
Luma rowLuma(const engine::Image& image, int y) {
    Luma l;
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = image.row(image.height - 1 - y) + 3 * x;
        const int grey = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
        l.darkest = std::min(l.darkest, grey);
        l.brightest = std::max(l.brightest, grey);
    }
    return l;
}

app::Script parse(const std::string& text) {
    std::vector<app::ScriptError> errors;
    app::Script script = app::Script::parse(text, errors);
    EXPECT_TRUE(errors.empty() && script.check().empty());
    return script;
}

}  // namespace

TEST(LandscapeBanner, IsABackedBandWhileTheWarningIsUpAndGoesWithIt) {
    app::RunnerOptions options;
    options.scene = app::projectSourceDir() + "/scenes/main.json";
    std::ostringstream out, err;
    app::Runner runner(options, out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    auto* frames = runner.world().service<engine::FrameService>();
    ASSERT_NE(frames, nullptr);
    const int width = runner.world().screen().width, height = runner.world().screen().height;
    auto screen = [&] {
        frames->drawNow();
        return frames->readPixels(0, 0, width, height);
    };

    // A light grey camera picture; a Lunaro label found while the phone is upright.
    runner.execute(parse("camera 8 6 190 190 190\nframes 2\ninvoke /UI#ControllerUI.SelectLunaro\n"
                         "status /Labels/Lunaro_Tinto tracked\nframes 2\n"));
    ASSERT_TRUE(runner.world().find("/CanvasWarningLandscape")->activeSelf()) << out.str();
    engine::Image shown = screen();
    const Luma middle = rowLuma(shown, height / 2);
    EXPECT_LT(middle.darkest, 60) << "a dark backing behind the words";
    EXPECT_GT(middle.brightest, 200) << "light letters on it";
    // The band spans the screen: its edges are backed too.
    EXPECT_LT(shown.row(height / 2)[3 * 2], 60);

    // Turned: the warning goes, and its band with it (the screen edge shows the camera picture).
    runner.execute(parse("orientation landscape-left\nwait 1\n"));
    ASSERT_FALSE(runner.world().find("/CanvasWarningLandscape")->activeSelf());
    const int w = runner.world().screen().width, h = runner.world().screen().height;
    frames->drawNow();
    const engine::Image hidden = frames->readPixels(0, 0, w, h);
    EXPECT_GT(hidden.row(h / 2)[3 * 2], 150);
}
