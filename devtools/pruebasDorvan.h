// Holds references to the controller and two label handlers for desk tests;
// does nothing with them.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class Controller;
class LabelTargetHandlerWithController;

class pruebasDorvan : public engine::Component {
public:
    static void describe(engine::TypeBuilder<pruebasDorvan>& type);
    engine::Ref<Controller> controller;
    engine::Ref<LabelTargetHandlerWithController> father1;
    engine::Ref<LabelTargetHandlerWithController> father2;

};

}  // namespace quelvaro
