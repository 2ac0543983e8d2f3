// The detect-every-frame baseline vision_bench compares the recogniser with:
// ORB (1000 keypoints) on every frame, exhaustive Hamming 2-NN against the
// whole database (a plain loop with hardware popcount; OpenCV 4.6's
// BFMatcher takes about 190 ms a frame here), ratio test 0.8, RANSAC
// homography per label with at least 15 inliers and a convex quad.
#pragma once

#include "BenchSupport.h"
#include "platform/tracking/vision/Hamming.h"
#include "platform/tracking/vision/LabelDatabase.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace bench {

class Baseline {
public:
    explicit Baseline(const vision::LabelDatabase& db) : db_(db) { orb_ = cv::ORB::create(1000); }

    std::vector<Report> process(const cv::Mat& frame) {
        std::vector<Report> out;
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
        orb_->detectAndCompute(grey_, cv::noArray(), kps_, desc_);
        if (kps_.size() < 10) return out;
        const cv::Mat& train = db_.allDescriptors();
        std::vector<std::vector<cv::Point2f>> a(db_.size()), b(db_.size());
        for (int q = 0; q < desc_.rows; ++q) {
            const std::uint8_t* d = desc_.ptr<std::uint8_t>(q);
            int best = 257, second = 257, bestRow = -1;
            for (int r = 0; r < train.rows; ++r) {
                const int dist = vision::hamming256(d, train.ptr<std::uint8_t>(r));
                if (dist < best) {
                    second = best;
                    best = dist;
                    bestRow = r;
                } else if (dist < second) {
                    second = dist;
                }
            }
            if (bestRow < 0 || best >= 0.8 * second) continue;
            const auto l = static_cast<std::size_t>(db_.rowLabel(bestRow));
            a[l].push_back(db_.label(l).keypoints[static_cast<std::size_t>(db_.rowKeypoint(bestRow))]);
            b[l].push_back(kps_[static_cast<std::size_t>(q)].pt);
        }
        for (std::size_t l = 0; l < db_.size(); ++l) {
            if (a[l].size() < 12) continue;
            std::vector<uchar> mask;
            cv::Mat h = cv::findHomography(a[l], b[l], cv::RANSAC, 4.0, mask);
            if (h.empty() || cv::countNonZero(mask) < 15) continue;
            std::vector<cv::Point2f> c, p;
            for (const auto& q : db_.label(l).corners()) c.push_back(q);
            cv::perspectiveTransform(c, p, h);
            if (!cv::isContourConvex(p)) continue;
            out.push_back({db_.label(l).name, {p[0], p[1], p[2], p[3]}});
        }
        return out;
    }

private:
    const vision::LabelDatabase& db_;
    cv::Ptr<cv::ORB> orb_;
    cv::Mat grey_, desc_;
    std::vector<cv::KeyPoint> kps_;
};

}  // namespace bench
