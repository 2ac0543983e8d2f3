// Cost of drawing one 1280x720 AR frame in software: the camera image as
// background, 50 textured quads in depth, 30 text labels, and each part alone.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/FrameRenderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;

// Red grows with x, green with y, and blue alternates in 16-pixel squares, so neighbouring pixels
// differ and a flipped or shifted copy would show.
Image gradientImage(int width, int height, PixelFormat format) {
    Image image = Image::create(width, height, format);
    const int n = image.channels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are taken as tightly packed: pixel (2, 1) of a 256-wide RGBA image starts at
            // byte (256 + 2) * 4 = 1032.
            std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * n;
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // The parity of the two cell numbers picks the shade: (20, 5) is in cell (1, 0) and
            // gets 200, (20, 20) in cell (1, 1) gets 40.
            p[2] = static_cast<std::uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 200 : 40);
            if (n == 4) p[3] = 255;
        }
    }
    return image;
}

// The inputs shared by the benchmarks. Each one builds its Scene before the timed loop, so making
// the images is not measured; the draw methods are const and leave it the same for every
// iteration.
struct Scene {
    Image background = gradientImage(640, 480, PixelFormat::Rgb8);     // scaled up and cropped
    Image screenSizedBackground = gradientImage(kWidth, kHeight, PixelFormat::Rgb8);  // copied as is
    Image texture = gradientImage(256, 256, PixelFormat::Rgba8);
    std::vector<std::array<Vec3, 4>> quads;
    std::vector<std::string> labels;
    PinholeCamera camera = PinholeCamera::fromFieldOfView(60, kWidth, kHeight);

    Scene() {
        // A 10 x 5 grid of 0.6 m quads, 3 to 6 m away, slightly turned:
        // about 90 px across each on screen, overlapping in depth.
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 10; ++column) {
                // Depth cycles through four steps, so side-by-side quads never share one. Column 9
                // of row 4 lies at x 2.475, y 1, and 3 + 13 % 4 = 4 m away.
                const Vec3 center{(column - 4.5f) * 0.55f, (row - 2) * 0.5f, 3.0f + (column + row) % 4};
                // From -30 degrees in column 0 to 33 in column 9.
                const Quat turn = Quat::euler(0, static_cast<float>(column * 7 - 30), 0);
                const float h = 0.3f;
                // The corners go round the quad in order. Each offset is turned before the center
                // is added, so a quad turns about its own middle.
                quads.push_back({center + turn * Vec3{-h, -h, 0}, center + turn * Vec3{h, -h, 0},
                                 center + turn * Vec3{h, h, 0}, center + turn * Vec3{-h, h, 0}});
            }
        }
        const char* texts[] = {"¿Cómo funciona?", "Select the Artist that appears on the bottle´s front label:",
                               "Escanear etiqueta", "Gira tu dispositivo horizontalmente", "Guardar imagen"};
        for (int i = 0; i < 30; ++i) labels.emplace_back(texts[i % 5]);
    }

    void drawQuads(FrameRenderer& renderer) const {
        for (const auto& quad : quads) renderer.drawQuad(quad, {1, 1, 1, 1}, &texture);
    }
    void drawLabels(FrameRenderer& renderer) const {
        for (int i = 0; i < 30; ++i) {
            // Three columns of ten rows. The last label, i = 29, starts at (860, 632) and ends at
            // (1260, 692), still inside the frame.
            const PixelRect rect{static_cast<float>(20 + (i % 3) * 420), static_cast<float>(20 + (i / 3) * 68), 400,
                                 60};
            renderer.drawText(rect, labels[i], 22, {1, 1, 1, 1}, HorizontalAlignment::Center,
                              VerticalAlignment::Middle);
        }
    }
};

// Arguments: bilinear (1) or nearest (0) textures; camera image 640x480 (0)
// or of screen size (1).
void BM_FullFrame(benchmark::State& state) {
    Scene scene;
    FrameRenderer renderer(kWidth, kHeight);
    renderer.setTextureFilter(state.range(0) != 0 ? TextureFilter::Bilinear : TextureFilter::Nearest);
    const Image& background = state.range(1) != 0 ? scene.screenSizedBackground : scene.background;
    for (auto _ : state) {
        // The order is that of painting: the background first, then the quads, then the
        // half-transparent strip over the bottom 80 rows, with the labels on top.
        renderer.beginFrame(scene.camera);
        renderer.drawBackground(background);
        scene.drawQuads(renderer);
        renderer.drawRect2D({0, 640, 1280, 80}, {0, 0, 0, 0.5f});
        scene.drawLabels(renderer);
        benchmark::DoNotOptimize(renderer.frame().pixels().data());
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "bilinear textures, " : "nearest textures, ") +
                   (state.range(1) != 0 ? "1280x720 camera image" : "640x480 camera image"));
}
// Runs all four combinations of texture filter and camera image size.
BENCHMARK(BM_FullFrame)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

// The cost of beginFrame() alone, which BM_FullFrame also pays on every iteration.
void BM_ClearFrame(benchmark::State& state) {
    Scene scene;
    FrameRenderer renderer(kWidth, kHeight);
    for (auto _ : state) {
        renderer.beginFrame(scene.camera);
        benchmark::DoNotOptimize(renderer.frame().pixels().data());
    }
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

void BM_Background(benchmark::State& state) {
    Scene scene;
    FrameRenderer renderer(kWidth, kHeight);
    // Called once outside the loop, so only the background is timed.
    renderer.beginFrame(scene.camera);
    // Filling 1280x720 from 640x480 takes a scale of 2, which gives 1280x960 and cuts 240 rows;
    // the other image already has the frame's size.
    const Image& background = state.range(0) != 0 ? scene.screenSizedBackground : scene.background;
    for (auto _ : state) {
        renderer.drawBackground(background);
        benchmark::DoNotOptimize(renderer.frame().pixels().data());
    }
    state.SetLabel(state.range(0) != 0 ? "1280x720 copied" : "640x480 scaled to fill");
}
BENCHMARK(BM_Background)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FiftyTexturedQuads(benchmark::State& state) {
    Scene scene;
    FrameRenderer renderer(kWidth, kHeight);
    renderer.setTextureFilter(state.range(0) != 0 ? TextureFilter::Bilinear : TextureFilter::Nearest);
    for (auto _ : state) {
        // Depths left by the previous iteration would affect which pixels pass the depth test, so
        // they are cleared, with the clock stopped to keep that out of the result.
        state.PauseTiming();
        renderer.frame().clearDepth();
        state.ResumeTiming();
        scene.drawQuads(renderer);
        benchmark::DoNotOptimize(renderer.frame().pixels().data());
    }
    state.SetLabel(state.range(0) != 0 ? "bilinear" : "nearest");
}
BENCHMARK(BM_FiftyTexturedQuads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ThirtyTextLabels(benchmark::State& state) {
    Scene scene;
    FrameRenderer renderer(kWidth, kHeight);
    renderer.beginFrame(scene.camera);
    // The frame is not cleared in between: each pass draws over the labels of the last.
    for (auto _ : state) {
        scene.drawLabels(renderer);
        benchmark::DoNotOptimize(renderer.frame().pixels().data());
    }
}
BENCHMARK(BM_ThirtyTextLabels)->Unit(benchmark::kMillisecond);

}  // namespace
