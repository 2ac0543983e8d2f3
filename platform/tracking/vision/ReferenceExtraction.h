// Turns one label image into what the recogniser keeps of it: the grey
// reference (scaled down when large) and its pyramid, ORB keypoints and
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

// "reference image 'NAME' (PATH)": how warnings name a label image.
std::string referenceName(const std::string& name, const std::string& path);

// Fills `label` from `image` (any depth or channels OpenCV converts to 8-bit
// grey). False, with `problem` saying why (naming the image), when the image
// is empty, too small or too poor to track.
bool extractReference(const std::string& name, const cv::Mat& image, double widthMetres, const std::string& path,
                      const LabelDatabaseOptions& options, ReferenceLabel& label, std::string& problem);

}  // namespace vision
