#include "platform/tracking/vision/StrongCorners.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

constexpr int kBlock = 5;           // the score's block, pixels a side
constexpr int kHalf = kBlock / 2;

// Index of pixel i of a line of n mirrored at both ends without repeating
// the edge pixel (OpenCV's BORDER_REFLECT_101): -1 is 1, n is n - 2.
inline int reflect101(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * n - 2 - i;
    return i;
}

// The smaller eigenvalue of each pixel's gradient covariance over a 5x5
// block, as cv::cornerMinEigenVal(grey, eig, 5, 3) computes it. The
// gradients are OpenCV's own Sobel; the products are single precision and
// the block sums double precision, added in the order OpenCV adds them (five
// along the row, then a running sum down the columns that takes in the row
// entering the block and drops the one leaving it), so each sum rounds as
// OpenCV's does; the last step is OpenCV's float arithmetic.
cv::Mat minEigenValues(const cv::Mat& grey) {
    const int w = grey.cols, h = grey.rows;
    const double scale = 1.0 / (4.0 * kBlock * 255.0);  // OpenCV's for a 3x3 aperture on 8-bit input
    cv::Mat dx, dy;
    cv::Sobel(grey, dx, CV_32F, 1, 0, 3, scale, 0, cv::BORDER_REFLECT_101);
    cv::Sobel(grey, dy, CV_32F, 0, 1, 3, scale, 0, cv::BORDER_REFLECT_101);

    // Each of the three products (gx gx, gx gy, gy gy) in a plane of its
    // own, so that the loops run over plain arrays: a row of products
    // widened to double with its mirrored ends, and a ring of the five-pixel
    // row sums of the five rows in the block (rows y - 2 .. y + 2 take five
    // different slots).
    const auto width = static_cast<std::size_t>(w), padded = width + 2 * kHalf;
    std::vector<double> products(3 * padded), ring(3 * kBlock * width), sums(3 * width, 0.0);
    const auto ringRow = [&](std::size_t product, int y) {
        return &ring[(product * kBlock + static_cast<std::size_t>((y % kBlock + kBlock) % kBlock)) * width];
    };
    const auto makeRowSums = [&](int y) {
        const int source = reflect101(y, h);
        const float* gx = dx.ptr<float>(source);
        const float* gy = dy.ptr<float>(source);
        double* xx = products.data() + kHalf;
        double* xy = xx + padded;
        double* yy = xy + padded;
        for (int x = 0; x < w; ++x) {
            xx[x] = static_cast<double>(gx[x] * gx[x]);
            xy[x] = static_cast<double>(gx[x] * gy[x]);
            yy[x] = static_cast<double>(gy[x] * gy[x]);
        }
        for (int k = 1; k <= kHalf; ++k)
            for (const int x : {-k, w - 1 + k})
                for (double* plane : {xx, xy, yy}) plane[x] = plane[reflect101(x, w)];
        for (std::size_t product = 0; product < 3; ++product) {
            const double* q = products.data() + product * padded;  // q[x .. x + 4]: the five of pixel x
            double* out = ringRow(product, y);
            for (std::size_t x = 0; x < width; ++x) out[x] = q[x] + q[x + 1] + q[x + 2] + q[x + 3] + q[x + 4];
        }
    };
    for (int y = -kHalf; y < kHalf; ++y) {
        makeRowSums(y);
        for (std::size_t product = 0; product < 3; ++product) {
            const double* row = ringRow(product, y);
            double* sum = &sums[product * width];
            for (std::size_t x = 0; x < width; ++x) sum[x] += row[x];
        }
    }

    cv::Mat eig(grey.size(), CV_32F);
    std::vector<float> block(3 * width);  // this row's three block sums
    for (int y = 0; y < h; ++y) {
        makeRowSums(y + kHalf);
        for (std::size_t product = 0; product < 3; ++product) {
            const double* entering = ringRow(product, y + kHalf);
            const double* leaving = ringRow(product, y - kHalf);
            double* sum = &sums[product * width];
            float* out = &block[product * width];
            for (std::size_t x = 0; x < width; ++x) {
                const double s = sum[x] + entering[x];
                out[x] = static_cast<float>(s);
                sum[x] = s - leaving[x];
            }
        }
        const float* xx = block.data();
        const float* xy = xx + width;
        const float* yy = xy + width;
        float* e = eig.ptr<float>(y);
        for (std::size_t x = 0; x < width; ++x) {
            const float a = xx[x] * 0.5f, b = xy[x], c = yy[x] * 0.5f;
            const float t = a - c;
            e[x] = (a + c) - std::sqrt(t * t + b * b);
        }
    }
    return eig;
}

}  // namespace

std::vector<cv::Point2f> strongCorners(const cv::Mat& grey, int maxCorners, double qualityLevel, double minDistance) {
    CV_Assert(grey.type() == CV_8UC1 && qualityLevel > 0 && minDistance >= 0 && maxCorners >= 0);
    std::vector<cv::Point2f> corners;
    if (grey.empty()) return corners;
    cv::Mat eig = minEigenValues(grey), dilated;
    double maxValue = 0;
    cv::minMaxLoc(eig, nullptr, &maxValue);
    cv::threshold(eig, eig, maxValue * qualityLevel, 0, cv::THRESH_TOZERO);
    cv::dilate(eig, dilated, cv::Mat());

    // Local maxima off the outermost pixels. Stronger first; of equal
    // scores the one later in the image first, as OpenCV orders them.
    std::vector<const float*> candidates;
    for (int y = 1; y < grey.rows - 1; ++y) {
        const float* e = eig.ptr<float>(y);
        const float* d = dilated.ptr<float>(y);
        for (int x = 1; x < grey.cols - 1; ++x)
            if (e[x] != 0 && e[x] == d[x]) candidates.push_back(e + x);
    }
    const auto weaker = [](const float* a, const float* b) { return *a < *b || (*a == *b && a < b); };
    // A heap hands them out strongest first without sorting those never reached.
    std::make_heap(candidates.begin(), candidates.end(), weaker);

    // Each kept corner in a grid of cells as wide as the minimum distance,
    // so that only the neighbouring cells are searched.
    const bool spaced = minDistance >= 1;
    const int cell = spaced ? cvRound(minDistance) : 1;
    const int gridWidth = (grey.cols + cell - 1) / cell, gridHeight = (grey.rows + cell - 1) / cell;
    std::vector<std::vector<cv::Point2f>> grid(spaced ? static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight) : 0);
    const double minSquared = minDistance * minDistance;
    for (auto end = candidates.end(); end != candidates.begin(); --end) {
        std::pop_heap(candidates.begin(), end, weaker);
        const float* best = *(end - 1);
        const auto offset = static_cast<std::size_t>(reinterpret_cast<const uchar*>(best) - eig.data);
        const int y = static_cast<int>(offset / eig.step);
        const int x = static_cast<int>((offset - static_cast<std::size_t>(y) * eig.step) / sizeof(float));
        if (spaced) {
            const int cx = x / cell, cy = y / cell;
            bool good = true;
            for (int yy = std::max(0, cy - 1); good && yy <= std::min(gridHeight - 1, cy + 1); ++yy)
                for (int xx = std::max(0, cx - 1); good && xx <= std::min(gridWidth - 1, cx + 1); ++xx)
                    for (const cv::Point2f& p : grid[static_cast<std::size_t>(yy * gridWidth + xx)]) {
                        const float ddx = static_cast<float>(x) - p.x, ddy = static_cast<float>(y) - p.y;
                        if (ddx * ddx + ddy * ddy < minSquared) {
                            good = false;
                            break;
                        }
                    }
            if (!good) continue;
            grid[static_cast<std::size_t>(cy * gridWidth + cx)].emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        corners.emplace_back(static_cast<float>(x), static_cast<float>(y));
        if (maxCorners > 0 && static_cast<int>(corners.size()) == maxCorners) break;
    }
    return corners;
}

}  // namespace vision
