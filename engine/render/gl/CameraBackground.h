// The camera image behind the frame: scaled to fill the target (the larger
// of the two ratios), centred, the overflow cropped, opaque. An image of the
// target's size is copied into the picture row by row instead of drawn,
// which costs a fraction. Needs the renderer's context current.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace engine::gl {

class RenderTargets;
class UiBatch;

class CameraBackground {
public:
    CameraBackground() = default;
    ~CameraBackground();
    CameraBackground(const CameraBackground&) = delete;
    CameraBackground& operator=(const CameraBackground&) = delete;

    // Into the picture of `targets`, `width` x `height` pixels.
    void draw(const Image& image, int width, int height, const RenderTargets& targets, UiBatch& ui);

private:
    unsigned texture_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<std::uint8_t> rows_;  // a target-size image, widened and flipped for upload
};

}  // namespace engine::gl
