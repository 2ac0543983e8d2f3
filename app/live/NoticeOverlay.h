// Short texts the live app lays over the phone's screen in the canvas, as a
// phone shows a toast: light letters on a dark band, centred across the
// screen area, near its top or bottom or in its middle. The pictures are made once
// per text and size with the app's font; drawing one is a blend of a small
// picture. Used by the frame canvas for "Saved", the key hint and the end of
// the video; never part of the world's frame, so never in a photo.
#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "engine/render/FontRenderer.h"

namespace app::live {

enum class NoticePlace { Top, Middle, Bottom };

class NoticeOverlay {
public:
    NoticeOverlay();

    // Draws `text` over `screenArea` of `canvas` (BGR). Lines break at "\n".
    // Returns where its band went.
    cv::Rect draw(cv::Mat& canvas, const cv::Rect& screenArea, const std::string& text, NoticePlace place);

private:
    struct Picture {
        std::string text;
        int letterSize = 0;  // the size asked for (the text may be drawn smaller to fit one line)
        cv::Mat bgra;  // straight alpha
    };
    const cv::Mat& picture(const std::string& text, int nominalSize, int maxWidth, Picture& slot);

    engine::FontRenderer font_;
    Picture pictures_[3];  // one per place: a notice stays for many frames
};

}  // namespace app::live
