// The application-wide event hub: components that must not know each other
// meet here (show relays raise, the controller, scene handlers and message
// log subscribe). Six events, each an ordered list of (target, operation)
// handlers; raising walks the list as it was when the raise began.
//
//   QuelvaroEvents::OnSceneAnimationEnds.subscribe(this, &Controller::SceneAnimationEnds);
//   QuelvaroEvents::CallSceneAnimationEnds();
#pragma once

#include <string>

#include "engine/Event.h"

namespace engine {
class Node;
}

// The handler signatures of the hub's events.
using NoParamsDelegate = engine::Event<>;
using OneStringParamDelegate = engine::Event<const std::string&>;
using SceneNodeParamDelegate = engine::Event<engine::Node*>;

class QuelvaroEvents {
public:
    QuelvaroEvents() = delete;

    static inline NoParamsDelegate OnGoal;
    static inline NoParamsDelegate OnBeginCelebration;
    static inline NoParamsDelegate OnSceneAnimationEnds;
    static inline OneStringParamDelegate OnObjectMessage;
    static inline SceneNodeParamDelegate OnMarcadorFound;
    static inline SceneNodeParamDelegate OnMarcadorLost;

    static void CallOnGoal();
    static void CallBeginCelebration();
    static void CallSceneAnimationEnds();
    // Deliberately delivers nothing: texts sent here reach no subscriber.
    static void CallObjectMessage(const std::string& str);
    static void CallMarcadorFound(engine::Node* father);
    static void CallMarcadorLost(engine::Node* father);

    // Empties every list (the lists otherwise live for the whole run); for tests.
    static void Reset();
};
