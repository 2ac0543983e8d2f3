// One running world: the scene graph, its clocks, input, screen, routines,
// services and the frame loop. Every engine service a component needs is
// reached from here (component.world()).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Assets.h"
#include "engine/ClockSource.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/RenderSettings.h"
#include "engine/RoutineScheduler.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {

class DebugLog;
class Random;
class StoredSettings;
class TypeRegistry;

// Points of the frame at which engine subsystems and platform services run.
enum class FrameStage {
    Audio,       // before step 1: the sound of the time since the last frame is mixed
    UiDispatch,  // step 4: button clicks of this frame
    Tracking,    // step 5: tracking engine update
    Animation,   // step 8: clips advance, events call cues
    Tween,       // step 8, after animation
    Draw,        // step 10
    Count
};

class World {
public:
    explicit World(std::shared_ptr<ClockSource> clock = std::make_shared<VirtualClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world components reach from static code (singletons, the event hub).
    static World* current();

    // Runs one frame in the engine's order.
    void frame();

    // Scene graph.
    Node* createNode(std::string name, Node* parent = nullptr);
    const std::vector<Node*>& roots() const { return roots_; }
    Node* find(std::string_view path) const;  // "/A/B"
    // Deferred: the object reads as destroyed at once and is freed at the end
    // of the frame (or at the next flushDestroyed() outside a frame).
    void destroy(Node* node);
    void destroy(Component* component);
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Node* r : roots_)
            for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Node* r : roots_)
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Components created without hooks (scene loading sets their fields first)
    // get their creation and enable hooks here, in order.
    void runCreationHooks(const std::vector<Component*>& components);
    // Frees what was destroyed, running the exit hooks. Runs at every frame's end.
    void flushDestroyed();

    // Scenes by build index. The loader builds the scene's nodes into this world.
    using SceneLoader = std::function<bool(World&, int buildIndex)>;
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    // Replaces the scene at the end of this frame, keeping nodes marked to survive loads.
    void loadScene(int buildIndex) { pendingScene_ = buildIndex; }
    // Replaces the scene now (used at start-up, outside a frame).
    bool loadSceneNow(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }

    // Clocks and time.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    double timeScale() const { return time_.timeScale; }
    void setTimeScale(double scale) { time_.timeScale = scale; }
    ClockSource& clock() { return *clock_; }
    LocalDateTime localNow() const { return clock_->localNow(); }

    // The component types this world can make by name: the engine's own from
    // the start, the app's added by whoever makes the world.
    TypeRegistry& types() { return *types_; }
    const TypeRegistry& types() const { return *types_; }

    Input& input() { return input_; }
    Assets& assets() { return assets_; }
    RenderSettings& renderSettings() { return renderSettings_; }
    Screen& screen() { return screen_; }
    RoutineScheduler& routines() { return routines_; }
    DebugLog& log() { return *log_; }
    Random& random() { return *random_; }

    // The data folder: stored settings live in <dataDir>/persistent.
    void setDataDir(std::string dir);
    const std::string& dataDir() const { return dataDir_; }
    StoredSettings& settings();

    // Stage callbacks, run in registration order.
    void addStage(FrameStage stage, std::function<void()> fn);

    // Services by type (tracking engine, tween service, gallery, ...).
    template <class T>
    void setService(std::shared_ptr<T> service) { services_[typeid(T)] = std::move(service); }
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs `fn`, turning an exception into one error line naming the
    // component and the operation. Returns false if it threw.
    template <class F>
    bool guarded(const Component* who, std::string_view operation, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            reportError(who, operation, e.what());
        } catch (...) {
            reportError(who, operation, "unknown error");
        }
        return false;
    }
    void reportError(const Component* who, std::string_view operation, std::string_view what);

    // Internal bookkeeping called by Node and Component.
    void attach(Component& c, std::uint8_t hooks, bool runHooks);
    void enableComponent(Component& c);
    void disableComponent(Component& c, bool nodeGoingInactive);

private:
    friend class Node;
    void runPhysicsSteps();
    void runStarts();
    template <class F>
    void forEachHooked(std::uint8_t hook, const char* name, F&& call);
    void runStage(FrameStage stage);
    void destroyNow(Node* node);
    void forgetSubtree(const Node& node, std::unordered_set<const Node*>& freed);
    void finishComponent(Component& c);
    void replaceScene(int buildIndex);

    std::shared_ptr<ClockSource> clock_;
    std::unique_ptr<TypeRegistry> types_;
    Time time_;
    double startReal_ = 0;
    double lastReal_ = 0;
    // Scaled time runs in stretches of one time scale: the scaled time at the
    // stretch's start plus the real time since, times the scale. A product,
    // not a sum of frame steps, so it does not drift by a rounding each frame.
    struct ScaleStretch {
        double real = 0;
        double scaled = 0;
        double scale = 1;
    } stretch_;
    // Physics steps taken since the step last changed, and the scaled time then.
    double physicsBase_ = 0;
    double physicsStep_ = 0;
    std::int64_t physicsSteps_ = 0;
    bool physicsBehindSaid_ = false;
    Input input_;
    Assets assets_;
    RenderSettings renderSettings_;
    Screen screen_;
    RoutineScheduler routines_;
    std::unique_ptr<DebugLog> log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<StoredSettings> settings_;
    std::string dataDir_;

    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Node*> roots_;
    std::vector<Component*> hooked_;      // components with per-frame hooks, creation order
    std::vector<Component*> hookPass_;    // reused snapshot
    std::vector<Component*> startQueue_;
    std::vector<Component*> startPass_;
    // Objects waiting to be freed, by id: one freed meanwhile (a component
    // whose node went first) is simply no longer found.
    std::vector<ObjectId> destroyedNodes_;
    std::vector<ObjectId> destroyedComponents_;
    std::unordered_map<ObjectId, Node*> nodesById_;
    std::unordered_map<ObjectId, Component*> componentsById_;
    std::uint64_t nextOrder_ = 0;
    std::vector<std::function<void()>> stages_[static_cast<int>(FrameStage::Count)];
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    SceneLoader sceneLoader_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    bool inFrame_ = false;
};

}  // namespace engine
