// vision_bench --bottles: the recogniser on labels wrapped round bottles.
// Single views (radius, distance, turn, background) found and placed as
// `quelvaro track --image` does, against the same views of flat labels; a
// hand-held sequence round a bottle, scored on the frames where most of the
// label faces the camera; frame times at 15 and 1000 labels, flat and on
// bottles; and a contact sheet of views with the reported corners drawn.
#pragma once

#include <string>

namespace bench {

struct BottleBenchArgs {
    std::string work;        // where the databases are kept
    std::string sheet;       // contact sheet PNG to write ("": none)
    int jobs = 1;
    int frames = 150;        // of each hand-held sequence
    bool withLargeDatabase = true;  // also time the sequences on 1000 labels
};

int runBottleBench(const BottleBenchArgs& args);

}  // namespace bench
