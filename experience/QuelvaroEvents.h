// The application-wide event hub: components that must not know each other
// meet here (show relays raise, the controller, scene handlers and message
// log subscribe). Six events, each an ordered list of (target, operation)
// handlers; raising walks the list as it was when the raise began.
//
//   QuelvaroEvents::OnSceneAnimationEnds.subscribe(QuelvaroEvents::handler(this, &Controller::SceneAnimationEnds));
//   QuelvaroEvents::CallSceneAnimationEnds();
#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

namespace quelvaro {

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

    // A handler bound to a component's operation that does nothing once the
    // component is gone. The lists outlive every world, and a world torn down
    // runs no disable hooks, so a subscriber may never get to unsubscribe.
    // Unsubscribing with (component, &T::member) still matches it.
    template <class T, class... A>
    static typename engine::Event<A...>::Handler handler(T* component, void (T::*member)(A...)) {
        return engine::Event<A...>::bindWhileAlive(component, member);
    }

    // Empties every list (the lists otherwise live for the whole run); for tests.
    static void Reset();
};

}  // namespace quelvaro
