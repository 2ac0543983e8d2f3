/*
 * Keeps the nodes and components of a running world, calls their hooks and drives them frame by
 * frame. A component comes in through attach(), gets Awake and OnEnable, waits in startQueue_ for
 * Start, and from then on is called by the hook passes. destroy() marks and queues;
 * flushDestroyed() later runs the exit hooks and frees the memory, so the raw pointers of a
 * running pass stay valid as long as nothing flushes in the middle of it. frame() sets the clocks
 * first, since the steps after it read them, and leaves freeing and scene changes to its end.
 */
#include "engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/DebugLog.h"
#include "engine/EngineTypes.h"
#include "engine/NumberFormat.h"
#include "engine/Random.h"
#include "engine/StoredSettings.h"
#include "engine/TypeRegistry.h"

namespace engine {
namespace {

// Physics steps one frame may take; a frame of a second at 0.0001 s takes
// 10,000. Beyond this the steps still due are dropped.
constexpr std::int64_t kMaxPhysicsStepsPerFrame = 100000;
// The world built last or, after that, the one whose frame() began last; null when that world is
// gone.
World* gCurrent = nullptr;
}

World::World(std::shared_ptr<ClockSource> clock)
    : clock_(std::move(clock)), types_(std::make_unique<TypeRegistry>()), routines_(*this), log_(std::make_unique<DebugLog>()),
      random_(std::make_unique<Random>()) {
    registerEngineTypes(*types_);
    startReal_ = lastReal_ = clock_->realSeconds();
    stretch_.real = startReal_;
    time_.realtimeSinceStartup = 0;
    log_->setStampSource([this] {
        return LogStamp{time_.frameCount, time_.time, clock_->realSeconds()};
    });
    gCurrent = this;
}

World::~World() {
    // Tear down every node, children before parents, without running hooks
    // that could reach into a half-destroyed world.
    roots_.clear();
    hooked_.clear();
    startQueue_.clear();
    nodes_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::current() { return gCurrent; }

Node* World::createNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    nodesById_[raw->id()] = raw;
    nodes_.push_back(std::move(node));
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(raw);
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return raw;
}

Node* World::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // Names need not be unique: for "/A/B" with two roots called A, the second is tried when the
    // first has no B.
    for (Node* r : roots_) {
        if (r->isDestroyed() || r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (Node* n = r->find(path.substr(slash + 1))) return n;
    }
    return nullptr;
}

void World::attach(Component& c, std::uint8_t hooks, bool runHooks) {
    c.hooks_ = hooks;
    c.order_ = nextOrder_++;
    componentsById_[c.id()] = &c;
    if (hooks) hooked_.push_back(&c);
    if (runHooks) runCreationHooks({&c});
}

// Awake comes even to an inactive component; OnEnable waits until it is active. Each component
// gets both before the next one's Awake.
void World::runCreationHooks(const std::vector<Component*>& components) {
    for (Component* c : components) {
        if (c->isDestroyed() || c->awoken_) continue;
        c->awoken_ = true;
        guarded(c, "Awake", [&] { c->awake(); });
        if (c->isActiveAndEnabled()) enableComponent(*c);
    }
}

// enableCalled_ pairs the hooks: one OnEnable, then one OnDisable before the next. A component not
// yet awake is passed over here, and runCreationHooks() comes back to it after Awake.
void World::enableComponent(Component& c) {
    if (c.enableCalled_ || !c.awoken_ || !c.isActiveAndEnabled()) return;
    c.enableCalled_ = true;
    guarded(&c, "OnEnable", [&] { c.onEnable(); });
    // Enabled, disabled and enabled again before its Start, a component stands here twice;
    // runStarts() skips the second by started_.
    if (!c.started_) startQueue_.push_back(&c);
}

void World::disableComponent(Component& c, bool nodeGoingInactive) {
    // Routines end with the node's activity, not with the component's flag.
    if (nodeGoingInactive) routines_.stopAll(c);
    // Placed after the routine stop: a component whose own flag was already off has had its
    // OnDisable, yet still loses its routines when the node goes inactive.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    guarded(&c, "OnDisable", [&] { c.onDisable(); });
}

void World::destroy(Component* c) {
    if (!c || c->isDestroyed()) return;
    routines_.stopAllOf(*c);
    c->markDestroyed();
    destroyedComponents_.push_back(c->id());
}

void World::destroy(Node* node) {
    if (!node || node->isDestroyed()) return;
    node->visit(true, [&](const Node& n) {
        for (auto& c : n.components()) routines_.stopAllOf(*c);
        return true;
    });
    // Mark the whole subtree at once so every Ref to it reads empty.
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->markDestroyed();
        for (auto& c : n->components_) c->markDestroyed();
        for (Node* k : n->children_) stack.push_back(k);
    }
    destroyedNodes_.push_back(node->id());
}

void World::finishComponent(Component& c) {
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        guarded(&c, "OnDisable", [&] { c.onDisable(); });
    }
    if (c.awoken_) guarded(&c, "OnDestroy", [&] { c.onDestroy(); });
    routines_.stopAllOf(c);
}

void World::destroyNow(Node* node) {
    // Exit hooks run children first.
    std::vector<Node*> kids = node->children_;
    // Each child detaches itself at the end of its call, which changes children_; hence the copy.
    for (Node* k : kids) destroyNow(k);
    for (auto& c : node->components_) finishComponent(*c);
    node->detachFromParent();
}

// Walks children_ while the subtree is still joined up, and drops the ids so that nothing can look
// up a node or component about to be freed.
void World::forgetSubtree(const Node& node, std::unordered_set<const Node*>& freed) {
    freed.insert(&node);
    nodesById_.erase(node.id());
    for (const auto& c : node.components_) componentsById_.erase(c->id());
    for (const Node* k : node.children_) forgetSubtree(*k, freed);
}

void World::flushDestroyed() {
    // Exit hooks may destroy more: each pass takes what was queued before it.
    while (!destroyedComponents_.empty() || !destroyedNodes_.empty()) {
        std::vector<ObjectId> comps;
        comps.swap(destroyedComponents_);
        std::vector<ObjectId> nodes;
        nodes.swap(destroyedNodes_);
        // Single components go before nodes: one whose node is also queued is finished here and
        // leaves its node's list, so destroyNow() does not finish it again.
        for (ObjectId id : comps) {
            auto found = componentsById_.find(id);
            if (found == componentsById_.end()) continue;  // freed with its node already
            Component* c = found->second;
            finishComponent(*c);
            auto& list = c->node_->components_;
            hooked_.erase(std::remove(hooked_.begin(), hooked_.end(), c), hooked_.end());
            startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
            componentsById_.erase(found);
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        std::vector<Node*> gone;
        for (ObjectId id : nodes)
            if (auto found = nodesById_.find(id); found != nodesById_.end()) gone.push_back(found->second);
        if (gone.empty()) continue;
        // The subtrees freed in this pass, taken before the exit hooks detach
        // them; a node destroyed by those hooks waits for the next pass.
        std::unordered_set<const Node*> freed;
        for (Node* n : gone) forgetSubtree(*n, freed);
        // A child queued before its parent is in both subtrees. The set holds it once, and its own
        // destroyNow() detaches it, so the parent's walk does not meet it again.
        for (Node* n : gone) destroyNow(n);
        // Drop every dead component from the hook lists, then free the nodes.
        auto dead = [](Component* c) { return c->isDestroyed(); };
        // The test reads the components, so it has to come before nodes_ lets them go. hookPass_
        // and startPass_ are not cleaned, which is why a flush belongs outside those loops.
        hooked_.erase(std::remove_if(hooked_.begin(), hooked_.end(), dead), hooked_.end());
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
        nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [&](auto& n) { return freed.count(n.get()) > 0; }),
                     nodes_.end());
    }
}

bool World::loadSceneNow(int buildIndex) {
    if (!sceneLoader_) {
        log_->error("no scene loader is set; cannot load scene " + std::to_string(buildIndex));
        return false;
    }
    std::vector<Node*> old = roots_;
    for (Node* r : old)
        if (!r->surviveLoads()) destroy(r);
    flushDestroyed();
    activeScene_ = buildIndex;
    return sceneLoader_(*this, buildIndex);
}

void World::setDataDir(std::string dir) {
    dataDir_ = std::move(dir);
    // The next settings() call opens the store under the new folder. A reference kept from an
    // earlier call is dead after this.
    settings_.reset();
}

StoredSettings& World::settings() {
    if (!settings_) {
        std::string base = dataDir_.empty() ? std::string(".") : dataDir_;
        settings_ = std::make_unique<StoredSettings>(base + "/persistent/settings.json",
                                                     [this](const std::string& text) { log_->error(text); });
    }
    return *settings_;
}

void World::addStage(FrameStage stage, std::function<void()> fn) {
    stages_[static_cast<int>(stage)].push_back(std::move(fn));
}

void World::runStage(FrameStage stage) {
    auto& list = stages_[static_cast<int>(stage)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]();
        } catch (const std::exception& e) {
            log_->error(std::string("frame stage failed: ") + e.what());
        }
    }
}

void World::reportError(const Component* who, std::string_view operation, std::string_view what) {
    std::string text;
    if (who) {
        text = who->typeName() + "." + std::string(operation);
        if (!who->isDestroyed() || who->node_) text += " on " + who->node().path();
    } else {
        text = std::string(operation);
    }
    text += ": ";
    text += what;
    log_->error(text);
}

template <class F>
void World::forEachHooked(std::uint8_t hook, const char* name, F&& call) {
    // Goes over a snapshot, since hooks may add to hooked_; what they add waits for the next pass.
    // The state is checked right before the call, so a component destroyed or disabled earlier in
    // the pass is skipped. The buffer is shared, so passes must not nest.
    hookPass_.clear();
    for (Component* c : hooked_)
        if (c->hooks_ & hook) hookPass_.push_back(c);
    for (Component* c : hookPass_) {
        if (c->isDestroyed() || !c->started_ || !c->isActiveAndEnabled()) continue;
        guarded(c, name, [&] { call(*c); });
    }
}

void World::runPhysicsSteps() {
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    // After 50 steps of 0.02, a change to 0.05 moves the base to 1 s and the next step is due at
    // 1.05 s. Without the new base, the old steps would be counted at the new length.
    if (step != physicsStep_) {
        physicsBase_ += static_cast<double>(physicsSteps_) * physicsStep_;
        physicsStep_ = step;
        physicsSteps_ = 0;
    }
    // Every whole step that fits into the scaled time so far, counted as
    // steps times the step: 50 steps of 0.02 are due at exactly 1 s.
    auto stepsEnd = [&](std::int64_t n) { return physicsBase_ + static_cast<double>(n) * step; };
    std::int64_t taken = 0;
    while (stepsEnd(physicsSteps_ + 1) <= time_.time + kTimeTolerance) {
        if (taken == kMaxPhysicsStepsPerFrame) {
            // A tiny step (or a huge frame) would take without end: the
            // steps still due are dropped, and physics time goes on from now.
            if (!physicsBehindSaid_)
                log_->warning("physics step " + formatNumber(step) + " s: more than " +
                              std::to_string(kMaxPhysicsStepsPerFrame) + " steps due in one frame; the rest are dropped");
            physicsBehindSaid_ = true;
            physicsBase_ = time_.time;
            physicsSteps_ = 0;
            break;
        }
        ++physicsSteps_;
        ++taken;
        forEachHooked(kHookFixedUpdate, "FixedUpdate", [](Component& c) { c.fixedUpdate(); });
    }
    // What is left after the last whole step; slightly below zero when kTimeTolerance let a step
    // in early.
    time_.fixedAccumulator = time_.time - stepsEnd(physicsSteps_);
}

void World::runStarts() {
    // Components enabled by a Start go to the emptied startQueue_ and wait for the next frame.
    startPass_.swap(startQueue_);
    startQueue_.clear();
    for (Component* c : startPass_) {
        if (c->isDestroyed() || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // started when next enabled
        c->started_ = true;
        guarded(c, "Start", [&] { c->start(); });
    }
    startPass_.clear();
}

void World::frame() {
    gCurrent = this;
    inFrame_ = true;
    // A clock that steps back gives a frame of length zero.
    const double real = std::max(clock_->realSeconds(), lastReal_);
    const double dt = real - lastReal_;
    // A scale set since the last frame applies from that frame on.
    if (time_.timeScale != stretch_.scale) stretch_ = {lastReal_, time_.time, time_.timeScale};
    lastReal_ = real;
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    // With the scale set to 0.5 at real 10 s and scaled 10 s, a frame at real 12 s gives 10 + 2 *
    // 0.5 = 11 s.
    time_.time = stretch_.scaled + (real - stretch_.real) * stretch_.scale;
    time_.unscaledTime = real - startReal_;
    time_.realtimeSinceStartup = real;

    runStage(FrameStage::Audio);              // the sources as the last frame left them
    // Comes before runStarts(), so a component can get its first Update in the frame of its Start,
    // but its first FixedUpdate in the next frame at the earliest.
    runPhysicsSteps();                        // 1
    input_.sample();                          // 2
    runStarts();                              // 3
    runStage(FrameStage::UiDispatch);         // 4
    runStage(FrameStage::Tracking);           // 5
    forEachHooked(kHookUpdate, "Update", [](Component& c) { c.update(); });  // 6
    routines_.resumeTimed();                  // 7
    runStage(FrameStage::Animation);          // 8
    runStage(FrameStage::Tween);
    forEachHooked(kHookLateUpdate, "LateUpdate", [](Component& c) { c.lateUpdate(); });  // 9
    runStage(FrameStage::Draw);               // 10
    routines_.resumeEndOfFrame();             // 11

    inFrame_ = false;
    flushDestroyed();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        // Cleared before the load, so a loadScene() from an exit hook or the loader stands for the
        // end of the next frame.
        pendingScene_ = -1;
        loadSceneNow(index);
    }
}

}  // namespace engine
