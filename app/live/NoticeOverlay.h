// Short texts the live app lays over the phone's screen in the canvas, as a
// phone shows a toast: light letters on a dark band, centred across the
// screen area, near its top or bottom or in its middle. The pictures are made
// once per text and size with the renderer's text (the same layout, glyph
// atlas and drawing as the app's panels, into a small frame of their own);
// drawing one is a blend of a small picture. Used by the frame canvas for
// "Saved", the key hint and the end of the video; never part of the world's
// frame, so never in a photo.
#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "engine/render/gl/GlRenderer.h"

namespace app::live {

enum class NoticePlace { Top, Middle, Bottom };

class NoticeOverlay {
public:
    NoticeOverlay();

    // Draws `text` over `screenArea` of `canvas` (BGR). Lines break at "\n".
    // Returns where its band went (empty when nothing could be drawn: no
    // font, or no GL to draw the letters with, reported once).
    cv::Rect draw(cv::Mat& canvas, const cv::Rect& screenArea, const std::string& text, NoticePlace place);

private:
    struct Picture {
        std::string text;
        int letterSize = 0;  // the size asked for (the text may be drawn smaller to fit one line)
        cv::Mat bgra;  // straight alpha
    };
    // Empty when the letters could not be drawn.
    const cv::Mat& picture(const std::string& text, int nominalSize, int maxWidth, Picture& slot);
    // The widest of the text's own lines (a "\n" breaks one), unwrapped.
    float widestLine(const std::string& text, int letterSize);

    engine::gl::GlRenderer letters_;  // draws a notice's letters, white on black: their coverage
    Picture pictures_[3];  // one per place: a notice stays for many frames
};

}  // namespace app::live
