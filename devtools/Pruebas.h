// Desk test: six keys report fixed label nodes as found straight to the
// experience controller, past the landscape gate (A S D: Morvena, Q W E: Lunaro).
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

namespace quelvaro {

class Controller;

class Pruebas : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Pruebas>& type);
    std::vector<engine::Ref<engine::Node>> morvena;
    std::vector<engine::Ref<engine::Node>> lunaro;
    engine::Ref<Controller> controller;

    void update() override;
};

}  // namespace quelvaro
