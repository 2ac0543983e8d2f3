// The tween service of a world: moves nodes to a point or along a smooth path
// over time and calls operations by name when a move starts and completes.
// Components start moves through world.service<tween::TweenService>(); the
// world steps the service in FrameStage::Tween, after animation.
//
// A node moves by one move at a time: a new move on a node that is still
// moving replaces the old one, which stops where it stands without calling
// its completion (docs/tweening.md).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/MoveSettings.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace tween {

class TweenService {
public:
    explicit TweenService(engine::World& world) : world_(world) {}

    // Puts a service into `world` and steps it in the tween stage of every frame.
    static TweenService& install(engine::World& world);

    // Starts a move of `node`. A move with no point does nothing.
    void move(engine::Node& node, MoveSettings settings);
    // Convenience forms of move().
    void moveTo(engine::Node& node, engine::Vec3 target, MoveSettings settings);
    void moveAlong(engine::Node& node, std::vector<engine::Vec3> path, MoveSettings settings);

    // Stops moves without calling their completion.
    void stop(const engine::Node& node);
    void stopByName(std::string_view name);
    void stopAll();

    bool isMoving(const engine::Node& node) const;
    std::size_t activeCount() const;

    // Advances every move by this frame's time; run by the world's tween stage.
    void step();

private:
    struct Move {
        engine::Ref<engine::Node> node;
        MoveSettings settings;
        CatmullRomPath curve;
        engine::Vec3 from{};
        double elapsed = 0;
        std::int64_t createdFrame = 0;
        bool started = false;
        bool dead = false;
    };

    void begin(Move& m, engine::Node& node);
    void apply(Move& m, engine::Node& node, float fraction, double dt);
    void call(const Move& m, const Callback& cb);

    engine::World& world_;
    std::vector<Move> moves_;
    std::vector<Move> added_;  // started while the step runs; joined after it
    bool stepping_ = false;
};

}  // namespace tween
