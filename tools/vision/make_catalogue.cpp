// make_catalogue --out DIR [--count N] [--seed S] [--jobs J]: writes a large
// generated label catalogue (default 1000 labels, seed 1000) into DIR, one
// NAME.png per label and labels.json, to measure the recogniser at scale
// (`quelvaro track --labels DIR`, vision_bench). The images are made again
// from the seed whenever needed; they are not kept in the repository.
#include "tools/vision/testkit/Catalogue.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const char* usage = "usage: make_catalogue --out DIR [--count N] [--seed S] [--jobs J]\n";
    std::string out;
    long count = 1000;
    std::uint64_t seed = 1000;
    int jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--out" && more) out = argv[++i];
        else if (a == "--count" && more) count = std::atol(argv[++i]);
        else if (a == "--seed" && more) seed = static_cast<std::uint64_t>(std::atoll(argv[++i]));
        else if (a == "--jobs" && more) jobs = std::atoi(argv[++i]);
        else {
            std::cerr << usage;
            return 2;
        }
    }
    if (out.empty() || count < 1) {
        std::cerr << usage;
        return 2;
    }
    const auto names = vision::catalogueNames(static_cast<std::size_t>(count), seed);
    if (const std::string error = vision::writeCatalogue(out, names, jobs); !error.empty()) {
        std::cerr << "make_catalogue: " << error << "\n";
        return 1;
    }
    std::cout << out << ": " << names.size() << " labels\n";
    return 0;
}
