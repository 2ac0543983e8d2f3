/*
 * Redraws one terminal line in place: each draw starts with "\r" and ends without a line break, so
 * the next one writes over it. update() stores the count even when it skips the drawing, and
 * printLine() and finish() draw from that stored count. finish() also runs from the destructor and
 * switches the bar off, so a second call does nothing and later lines print plainly.
 */
#include "app/live/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace app::live {

ProgressBar::ProgressBar(std::ostream& out, long total, bool enabled)
    : out_(out), total_(std::max(0L, total)), enabled_(enabled), begin_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { finish(); }

bool ProgressBar::stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ProgressBar::update(long done) {
    done_ = done;
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first update draws at once; later ones draw only when 250 ms have passed since the last
    // that did.
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(250)) return;
    lastDraw_ = now;
    draw(done);
}

// Restarting the clock with the count keeps the rate to this pass; the total stays.
void ProgressBar::startPass() {
    done_ = 0;
    begin_ = std::chrono::steady_clock::now();
}

void ProgressBar::printLine(const std::string& text) {
    // "\r" and erase-line: the text takes the bar's place; the bar follows.
    if (enabled_ && drawn_) out_ << "\r\033[K";
    out_ << text << '\n';
    if (enabled_ && drawn_) draw(done_);
    else out_.flush();
}

void ProgressBar::finish() {
    if (!enabled_) return;
    draw(done_);
    out_ << '\n';
    out_.flush();
    enabled_ = false;
}

void ProgressBar::draw(long done) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
    const double fps = seconds > 0 ? done / seconds : 0;
    char line[160];
    if (total_ > 0) {
        constexpr int kWidth = 30;
        const double part = std::clamp(static_cast<double>(done) / total_, 0.0, 1.0);
        // At 30 of 120 frames part is 0.25 and 7 of the 30 cells are filled (7.5 cut off), shown
        // as 25%.
        const int filled = static_cast<int>(part * kWidth);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), '.');
        std::snprintf(line, sizeof line, "\r[%s] %ld/%ld frames %3.0f%%  %.1f fps ", bar.c_str(), done, total_,
                      part * 100, fps);
    } else {
        std::snprintf(line, sizeof line, "\r%ld frames  %.1f fps ", done, fps);
    }
    out_ << line;
    out_.flush();
    drawn_ = true;
}

}  // namespace app::live
