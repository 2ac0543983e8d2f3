// `quelvaro run`: the scenario runner's command line.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Runner.h"

namespace app {

void addRunCommand(CLI::App& cli, int& exitCode) {
    // The parser writes straight into these fields. The clock and the log stay text here because
    // the callback turns them into their option values once parsing is done.
    struct Line {
        RunnerOptions options;
        std::string clock = "2026-06-01T12:00:00";
        std::string log = "json";
        std::string script;
    };
    // Shared, because CLI11 keeps references to the fields and runs the callback after this
    // function has returned; the copy captured by the callback keeps them alive until then. A
    // plain local would leave those references dangling.
    auto line = std::make_shared<Line>();
    CLI::App* run = cli.add_subcommand("run", "Run a scenario script on the virtual clock");
    run->add_option("--scene", line->options.scene, "Scene file (default: scenes/startup.json, which loads the main scene)");
    run->add_option("--frame-rate", line->options.frameRate, "Frames a second")->capture_default_str();
    run->add_option("--physics-step", line->options.physicsStep, "Physics step in seconds")->capture_default_str();
    run->add_option("--clock", line->clock, "Start date and time, YYYY-MM-DDTHH:MM:SS")->capture_default_str();
    run->add_option("--data-dir", line->options.dataDir, "Data folder (default: a fresh temporary one)");
    run->add_option("--log", line->log, "Log output")->check(CLI::IsMember({"json", "text"}))->capture_default_str();
    run->add_option("--frames-out", line->options.framesOut, "Write the drawn frames as PNG files into this folder");
    run->add_option("--frames-every", line->options.framesEvery, "With --frames-out: every Nth frame")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    run->add_option("--audio-out", line->options.audioOut,
                    "Write the mixed sound as a WAV file (48 kHz stereo); without it no sound is made");
    run->add_option("SCRIPT", line->script, "Scenario script")->required();
    // The exit code is captured by reference, so the caller's variable must still exist when the
    // command line is parsed.
    run->callback([line, &exitCode] {
        // A bad clock ends here with code 2, before a world or a data folder is made.
        if (!parseClock(line->clock, line->options.clock)) {
            std::cerr << "--clock: expected YYYY-MM-DDTHH:MM:SS, got '" << line->clock << "'\n";
            exitCode = 2;
            return;
        }
        // IsMember has already refused other words, so whatever is not "text" is "json".
        line->options.textLog = line->log == "text";
        exitCode = runScriptFile(line->options, line->script, std::cout, std::cerr);
    });
}

}  // namespace app
