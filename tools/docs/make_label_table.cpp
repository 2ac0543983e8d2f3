// Rewrites the shipped labels' table of docs/labels.md from the label
// check's JSON lines:
//   build/app/quelvaro label-check --labels assets/labels --json | build/tools/docs/make_label_table docs/labels.md
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/docs/LabelTable.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quelvaro label-check --labels assets/labels --json | make_label_table docs/labels.md\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_label_table: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream page;
    // The whole page is held in memory because the same path is truncated further down.
    page << in.rdbuf();
    try {
        // Both calls finish before the file is opened for writing, so bad JSON or missing markers
        // throw while the page on disk is still intact.
        const std::string updated = doctools::withLabelTable(page.str(), doctools::labelTable(std::cin));
        std::ofstream out(argv[1], std::ios::trunc);
        out << updated;
        // Flushing here pushes out buffered text, so a failed write shows in the exit status
        // instead of passing unnoticed in the destructor.
        if (!out.flush()) {
            std::fprintf(stderr, "make_label_table: cannot write %s\n", argv[1]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_label_table: %s: %s\n", argv[1], e.what());
        return 2;
    }
    return 0;
}
