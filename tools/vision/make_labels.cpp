// make_labels [OUTDIR]: draws the fifteen label reference images with a fixed
// seed into OUTDIR (default: <source>/assets/labels) as NAME.png, and writes
// OUTDIR/labels.json with each label's printed width in metres.
#include "tools/vision/testkit/LabelArt.h"

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : std::string(QUELVARO_SOURCE_DIR) + "/assets/labels";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::ofstream json(out + "/labels.json");
    if (!json) {
        std::cerr << "make_labels: cannot write " << out << "/labels.json\n";
        return 1;
    }
    json << "{\n";
    const auto& names = vision::standardLabelNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const cv::Mat label = vision::drawLabel(names[i]);
        const std::string path = out + "/" + names[i] + ".png";
        if (!cv::imwrite(path, label, {cv::IMWRITE_PNG_COMPRESSION, 9})) {
            std::cerr << "make_labels: cannot write " << path << "\n";
            return 1;
        }
        // Front labels of the 75 cl bottles are 8 cm wide; the frizzante bottle's is 9 cm.
        const double width = names[i].find("_F_") != std::string::npos ? 0.09 : 0.08;
        json << "  \"" << names[i] << "\": {\"width\": " << width << "}" << (i + 1 < names.size() ? ",\n" : "\n");
        std::cout << path << "\n";
    }
    json << "}\n";
    return 0;
}
