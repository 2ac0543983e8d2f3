/*
 * Playback is only a flag and a start time taken from the world's clock; whether an effect still
 * plays is worked out when asked, so nothing here ticks per frame. Play and stop either touch this
 * effect alone or walk the node's subtree, while enabling and disabling the component touch this
 * one only.
 */
#include "engine/ParticleSystem.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

double ParticleSystem::now() const { return world().time().time; }

void ParticleSystem::playSelf() {
    playing_ = true;
    startedAt_ = now();
}

void ParticleSystem::play(bool withChildren) {
    if (!withChildren) {
        playSelf();
        return;
    }
    // This effect and every effect below it, inactive nodes included (they
    // show once their node is activated).
    node().visit(true, [](const Node& n) {
        for (auto& c : n.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->isDestroyed()) p->playSelf();
        return true;
    });
}

void ParticleSystem::stop(bool withChildren) {
    if (!withChildren) {
        stopSelf();
        return;
    }
    node().visit(true, [](const Node& n) {
        for (auto& c : n.components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->isDestroyed()) p->stopSelf();
        return true;
    });
}

// playing_ stays true after the duration has run out; with duration 1 and a start at 5.0, the
// result turns false at 6.0.
bool ParticleSystem::isPlaying() const { return playing_ && (loop || now() - startedAt_ < duration); }

// Keeps growing past duration and across loops, until stopSelf() makes it 0.
float ParticleSystem::time() const { return playing_ ? static_cast<float>(now() - startedAt_) : 0.0f; }

void ParticleSystem::onEnable() {
    if (playOnAwake) playSelf();
}

void ParticleSystem::onDisable() { stopSelf(); }

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .readOnly("isPlaying", &ParticleSystem::isPlaying)
        .op("play", [](ParticleSystem& p) { p.play(true); })
        .op("stop", [](ParticleSystem& p) { p.stop(true); });
}

}  // namespace engine
