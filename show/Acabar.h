// A marker component of the show scenes without behaviour.
#pragma once

#include "engine/Component.h"

namespace quelvaro {

class Acabar : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Acabar>& type);
};

}  // namespace quelvaro
