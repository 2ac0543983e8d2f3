/*
 * Polls six keys each frame and passes the matching label node to the controller. A small table
 * ties each key to a list and a position in it, so one loop serves both lists.
 */
#include "devtools/Pruebas.h"

#include "engine/Input.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/Controller.h"

namespace quelvaro {

void Pruebas::update() {
    const engine::Input& input = world().input();
    // Each key is tested on its own: several can act in one frame.
    struct Key {
        const char* key;
        // A pointer, so building the table every frame copies no vector.
        std::vector<engine::Ref<engine::Node>>* list;
        std::size_t index;
    };
    for (const Key& k : {Key{"a", &morvena, 0}, Key{"s", &morvena, 1}, Key{"d", &morvena, 2},
                         Key{"q", &lunaro, 0}, Key{"w", &lunaro, 1}, Key{"e", &lunaro, 2}}) {
        // at() checks the range only on a key press: a list of two nodes throws std::out_of_range
        // for its third key.
        if (input.getKeyDown(k.key)) controller->MarcadorFound(k.list->at(k.index).get());
    }
}

void Pruebas::describe(engine::TypeBuilder<Pruebas>& t) {
    t.field("morvena", &Pruebas::morvena).field("lunaro", &Pruebas::lunaro).field("controller", &Pruebas::controller);
}

}  // namespace quelvaro
