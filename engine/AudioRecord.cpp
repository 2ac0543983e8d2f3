/*
 * Keeps an ordered, bounded log of audio requests as a service of the world, created on first use.
 */
#include "engine/AudioRecord.h"

#include <memory>

#include "engine/World.h"

namespace engine {

AudioRecord& AudioRecord::of(World& world) {
    if (AudioRecord* r = world.service<AudioRecord>()) return *r;
    auto record = std::make_shared<AudioRecord>();
    world.setService(record);
    return *record;
}

void AudioRecord::add(AudioEvent event) {
    // At 4096 events the oldest 2048 go in one erase, which makes the costly shift rare.
    if (events_.size() >= kKeep) events_.erase(events_.begin(), events_.begin() + kKeep / 2);
    events_.push_back(std::move(event));
}

}  // namespace engine
