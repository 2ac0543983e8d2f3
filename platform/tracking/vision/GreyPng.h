// A grey 8-bit image as the bytes of a PNG file and back, in memory
// (libpng): the compact, lossless copy of each label's reference that the
// label database keeps instead of its pyramid.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace vision {

// False when `grey` is not 8-bit single-channel or libpng fails.
bool encodeGreyPng(const cv::Mat& grey, std::vector<std::uint8_t>& out);

// The image `size` bytes at `data` hold; empty when they are no PNG, or
// not one of `expected` size (when given).
cv::Mat decodeGreyPng(const std::uint8_t* data, std::size_t size, cv::Size expected = {});

}  // namespace vision
