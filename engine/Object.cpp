/*
 * Construction makes a fresh life record and draws the next id, from 1.
 */
#include "engine/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<ObjectId> gNextId{1};
}  // namespace

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(gNextId.fetch_add(1, std::memory_order_relaxed)) {}

}  // namespace engine
