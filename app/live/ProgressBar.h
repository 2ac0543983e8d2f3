// A one-line progress bar on a terminal: frames done of the total and the
// frames a second. Redrawn at most a few times a second; silent when the
// stream is not a terminal. Lines printed through it go above the bar.
// Called by the live loop for video files.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace app::live {

class ProgressBar {
public:
    // `total` 0: unknown (only the count is shown).
    ProgressBar(std::ostream& out, long total, bool enabled);
    ~ProgressBar();

    void update(long done);
    // The video starts again: the count and the rate start afresh.
    void startPass();
    // A line of text above the bar: the bar's line is cleared, the text
    // written, and the bar drawn again below it.
    void printLine(const std::string& text);
    // Draws the last state and ends the line.
    void finish();

    // Whether standard error is a terminal.
    static bool stderrIsTerminal();

private:
    void draw(long done);

    std::ostream& out_;
    long total_;
    bool enabled_;
    bool drawn_ = false;
    long done_ = 0;
    std::chrono::steady_clock::time_point begin_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace app::live
