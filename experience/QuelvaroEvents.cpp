/*
 * Forwards the hub's Call functions to their events, so raisers need not touch the handler lists.
 */
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

void QuelvaroEvents::CallOnGoal() { OnGoal.raise(); }

void QuelvaroEvents::CallBeginCelebration() { OnBeginCelebration.raise(); }

void QuelvaroEvents::CallSceneAnimationEnds() { OnSceneAnimationEnds.raise(); }

void QuelvaroEvents::CallObjectMessage(const std::string& str) { (void)str; }

void QuelvaroEvents::CallMarcadorFound(engine::Node* father) { OnMarcadorFound.raise(father); }

void QuelvaroEvents::CallMarcadorLost(engine::Node* father) { OnMarcadorLost.raise(father); }

// Handlers left in these static lists would still be called by the next test. A new event needs
// its own line here.
void QuelvaroEvents::Reset() {
    OnGoal.clear();
    OnBeginCelebration.clear();
    OnSceneAnimationEnds.clear();
    OnObjectMessage.clear();
    OnMarcadorFound.clear();
    OnMarcadorLost.clear();
}

}  // namespace quelvaro
