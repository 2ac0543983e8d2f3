// Turns one label image into what the recogniser keeps of it: the grey
// reference (scaled down when large, kept as a PNG) and its thumbnail, ORB keypoints and
// descriptors over three octaves, and well-spread points to track. Pure and
// thread-safe, so LabelDatabase::loadFolder() extracts many labels at once.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"

#include <cstdint>
#include <string>

namespace vision {

// Changes whenever extractReference() would give different results for the
// same image and options, so that saved databases made before are rebuilt.
constexpr std::uint32_t kReferenceExtractionVersion = 5;

// The largest reference side whatever the options: keypoints are kept in
// sixteenths of a pixel in two bytes (PackedPoint).
constexpr int kMaxReferenceSide = 4094;

// "reference image 'NAME' (PATH)": how warnings name a label image.
std::string referenceName(const std::string& name, const std::string& path);

// Fills `label` from `image` (any depth or channels OpenCV converts to 8-bit
// grey); `reference` (optional) receives the grey reference at all its
// levels of grey, before it is kept in fewer. False, with `problem` saying
// why (naming the image), when the image is empty, too small or too poor to
// track.
bool extractReference(const std::string& name, const cv::Mat& image, double widthMetres, const std::string& path,
                      const LabelDatabaseOptions& options, ReferenceLabel& label, std::string& problem,
                      cv::Mat* reference = nullptr);

// How many levels the pyramid of a reference of `size` has (at most five,
// halving while its shorter side is at least 40 pixels), and that pyramid
// made from `grey` (level 0 shares its pixels).
int pyramidLevels(cv::Size size);
void buildPyramid(const cv::Mat& grey, int levels, std::vector<cv::Mat>& out);

// Sets the size, the pyramid's shape, the thumbnail and the compressed copy
// of `label` from its grey reference `grey`; false when it cannot be
// compressed.
bool keepReference(const cv::Mat& grey, ReferenceLabel& label);

}  // namespace vision
