/*
 * Runs the intro as a coroutine that looks once per frame whether the clip still plays.
 */
#include "show/IntroRoutine.h"

namespace quelvaro {

engine::Routine playIntroOnce(engine::Ref<engine::Animation> intro, engine::DebugLog& log) {
    engine::Animation& a = *intro;
    if (a.isPlaying()) co_return;  // a routine already watches this playing
    log.log("MorvenaIntro animation started.");
    a.play();
    do {
        // Testing `intro` again after each wait ends the loop if the animation goes away
        // meanwhile.
        co_await engine::endOfFrame();
    } while (intro && intro->isPlaying());
    log.log("MorvenaIntro animation ended.");
}

}  // namespace quelvaro
