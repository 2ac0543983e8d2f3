// The engine's standard components as scene files describe them: every type
// is registered with its fields, event arguments resolve assets by name, and
// bad settings are load errors naming the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioRecord.h"
#include "engine/AudioSource.h"
#include "engine/Collider.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneFile.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fragment without the outer braces, which load() adds around it and the nodes. The audio clips
// give a length and no file, so these tests need no sound files on disk.
const char* const kAssets = R"("assets": {
    "clips": [{"name": "Show", "length": 1, "events": [{"time": 0.1, "function": "playOneShot", "argument": "Knock"}]}],
    "audio": [{"name": "Music", "length": 30}, {"name": "Knock", "length": 0.3}],
    "textures": [{"name": "Blue", "color": "#0000ff"}]})";

struct StandardComponentsSceneTest : ::testing::Test {
    // The test's own name is part of the folder, so different tests of this fixture can run in
    // parallel processes without deleting each other's scene.
    fs::path dir = fs::temp_directory_path() / ("standard_components_" + std::string(::testing::UnitTest::GetInstance()
                                                                                          ->current_test_info()
                                                                                          ->name()));
    // Must stay declared before world: members are initialised in this order and world is built
    // from the clock. The fixture keeps its own pointer so that tests can move time by hand.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};

    StandardComponentsSceneTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StandardComponentsSceneTest() override { fs::remove_all(dir); }
    // Takes the JSON array of nodes and loads it with the shared assets into the fixture's one
    // world, so repeated calls in a test act on the same world.
    SceneLoadResult load(const std::string& nodes) {
        std::ofstream(dir / "s.json") << "{" << kAssets << ", \"nodes\": " << nodes << "}";
        return SceneFile::load(world, dir / "s.json", dir);
    }
    // Gives null when either the node or the component is missing. The tests dereference the
    // result directly, so a wrong path crashes the test instead of failing a check.
    template <class T>
    T* at(const char* path) {
        Node* n = world.find(path);
        return n ? n->getComponent<T>() : nullptr;
    }
};

}  // namespace

TEST_F(StandardComponentsSceneTest, EveryComponentLoadsWithItsFields) {
    SceneLoadResult r = load(R"([
      {"name": "Stage", "components": [
        {"type": "Animation", "fields": {"clip": "Show", "speed": 1}},
        {"type": "AudioSource", "fields": {"clip": "Music", "playOnAwake": false, "loop": true, "volume": 0.5}}]},
      {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 2, "colorTemperature": 5000,
                                                                   "color": "#ff0000"}}]},
      {"name": "Poster", "components": [
        {"type": "MeshRenderer", "fields": {"shape": "box", "size": [2, 1, 1],
                                            "sharedMaterial": {"color": [1, 0, 0], "mainTexture": "Blue"}}},
        {"type": "Collider", "fields": {"size": [1, 2, 3]}},
        {"type": "ParticleSystem", "fields": {"duration": 2, "playOnAwake": false}},
        {"type": "Animator", "fields": {"clips": ["Show"], "defaultState": "Show", "speed": 2}}]},
      {"name": "Ui", "components": [{"type": "Canvas", "fields": {"sortOrder": 2}}, {"type": "UiRect"}],
       "children": [{"name": "Play", "components": [
         {"type": "UiRect", "fields": {"anchorMin": [0.25, 0], "anchorMax": [0.75, 0.1]}},
         {"type": "UiImage", "fields": {"texture": "Blue", "raycastTarget": false}},
         {"type": "UiText", "fields": {"text": "Hola", "fontSize": 20, "alignment": 4}},
         {"type": "UiButton", "fields": {"onClickBindings": [{"target": "/Stage#AudioSource", "operation": "play"}]}}]}]}
    ])");
    // The checks below dereference what the scene created, so a failed load has to end the test
    // here.
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);

    EXPECT_TRUE(at<Animation>("/Stage")->isPlaying("Show"));  // plays automatically
    EXPECT_EQ(at<AudioSource>("/Stage")->volume, 0.5f);
    EXPECT_FALSE(at<AudioSource>("/Stage")->isPlaying());
    // The six-digit colour has no alpha part, and the loaded colour is expected to be opaque.
    EXPECT_EQ(at<Light>("/Sun")->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(at<Light>("/Sun")->colorTemperature, 5000.0f);
    auto* mesh = at<MeshRenderer>("/Poster");
    EXPECT_TRUE(mesh->isBox());
    // Compares pointers: the material must refer to the very texture held in the world's assets,
    // not to an equal one.
    EXPECT_EQ(mesh->sharedMaterial.mainTexture, world.assets().find<Texture>("texture", "Blue"));
    EXPECT_EQ(at<Collider>("/Poster")->size, (Vec3{1, 2, 3}));
    EXPECT_FALSE(at<ParticleSystem>("/Poster")->isPlaying());
    EXPECT_EQ(at<Animator>("/Poster")->currentState(), "Show");
    EXPECT_EQ(at<Canvas>("/Ui")->sortOrder, 2);
    // The scene gives the alignment as the number 4, so this also pins the enum value that scene
    // files rely on.
    EXPECT_EQ(at<UiText>("/Ui/Play")->alignment, TextAlignment::MiddleCenter);
    EXPECT_FALSE(at<UiImage>("/Ui/Play")->raycastTarget);
    // The anchors span 0.75 - 0.25 = 0.5 of the parent's width, and the parent rect, left at its
    // defaults on the canvas, is expected to fill the screen.
    EXPECT_FLOAT_EQ(at<UiRect>("/Ui/Play")->screenRect().width, world.screen().width * 0.5f);

    // The clip's event passes an audio clip by name to the source's one-shot;
    // the button's binding plays the source.
    clock->advance(0.2);
    // The clock now stands 0.2 s on, past the event at 0.1 s but well inside the 1 s clip, so this
    // frame fires the event once.
    world.frame();
    // The click is queued after the first frame and takes effect in the second, which fixes the
    // order of the two recorded actions.
    at<UiButton>("/Ui/Play")->queueClick();
    clock->advance(0.02);
    world.frame();
    std::vector<std::string> actions;
    for (const AudioEvent& e : AudioRecord::of(world).events()) actions.push_back(e.action + " " + e.clip);
    // The whole list is compared, so a repeated event fails the test, and so does Music starting
    // by itself despite playOnAwake being false.
    EXPECT_EQ(actions, (std::vector<std::string>{"playOneShot Knock", "play Music"}));
}

TEST_F(StandardComponentsSceneTest, BadSettingsAreLoadErrorsNamingTheField) {
    struct Case {
        std::string nodes;
        std::string message;
    };
    // Each scene holds a single mistake, because the loop below expects exactly one error per
    // case.
    const Case cases[] = {
        {R"([{"name": "P", "components": [{"type": "MeshRenderer", "fields": {"shape": "sphere"}}]}])",
         "/P#MeshRenderer.shape: expected \"quad\" or \"box\", got \"sphere\""},
        {R"([{"name": "P", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": {"colour": [1, 0, 0]}}}]}])",
         "/P#MeshRenderer.sharedMaterial: colour: unknown material setting"},
        {R"([{"name": "B", "components": [{"type": "UiButton", "fields": {"onClickBindings":
             [{"target": "/B#UiButton", "operation": "Explode"}]}}]}])",
         "/B#UiButton.onClickBindings: item 0: click binding: UiButton has no operation 'Explode'"},
        {R"([{"name": "A", "components": [{"type": "Animation", "fields": {"clip": "Missing"}}]}])",
         "/A#Animation.clip: no clip named 'Missing'"},
    };
    // All cases load into the same world, so a refused scene must not disturb the next load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        SceneLoadResult r = load(c.nodes);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
        // The text is searched for anywhere in the error, so the table can leave out what precedes
        // the node path.
        EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    }
}
