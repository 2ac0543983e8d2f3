// Helpers shared by the vision tests: where the label images are, one shared
// database of them, short synthetic clips and temporary folders.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace visiontest {

inline std::string sourceDir() {
    const char* env = std::getenv("QUELVARO_SOURCE_DIR");
    return env && *env ? env : QUELVARO_SOURCE_DIR;
}

// The labels the app ships, as assets/labels gives them (on bottles).
inline std::string shippedLabelsDir() { return sourceDir() + "/assets/labels"; }

// The same images taken as flat labels (widths only in its labels.json), as
// the synthetic sequences and flat pictures draw them; made by the build.
inline std::string labelsDir() { return QUELVARO_FLAT_LABELS_DIR; }

inline const vision::LabelDatabase& database() {
    static const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(labelsDir());
    return db;
}

inline vision::SequenceLabel sequenceLabel(const std::string& name, cv::Point2d offset = {0, 0}) {
    const auto& db = database();
    const int i = db.find(name);
    return {name, cv::imread(labelsDir() + "/" + name + ".png"), i >= 0 ? db.label(static_cast<std::size_t>(i)).widthMetres : 0.08,
            offset};
}

// A fresh, empty folder under the system temp folder, removed at destruction.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("quelvaro_vision_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace visiontest
