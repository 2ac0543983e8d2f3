// Scene files: building, two-phase references, includes, assets, the scene
// list, and every kind of load error with its message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GlbFixture.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/MeshRenderer.h"
#include "engine/DebugLog.h"
#include "engine/Layers.h"
#include "engine/SceneFile.h"
#include "engine/Texture.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/render/PngFile.h"
#include "engine/scene/SceneList.h"
#include "engine/ui/UiText.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small scene files into a temporary folder, loads them into a World and compares what
// comes out: the node tree, the field values, the world's assets, or the exact error texts. The
// fixture owns the folder and the World and registers one probe component, whose hooks append a
// line to this global list; the order of those lines shows when hooks ran relative to loading.
// Tests of good scenes look nodes up by path after the load, while tests of bad scenes run a table
// of cases through one World and expect it to stay empty. The list outlives a single test, so it
// has to be cleared before a load whose trace is compared.
std::vector<std::string> gTrace;

// Has one member for each kind of value the tests put into a scene: a node, another component,
// plain values and three kinds of asset. The initialisers matter, since a field absent from the
// file is expected to keep them.
struct SceneProbe : Component {
    Ref<Node> target;
    Ref<SceneProbe> partner;
    float speed = 1.5f;
    int count = 0;
    std::string label = "none";
    // Plain pointers to assets the world holds: the name in the file is looked up among assets of
    // the kind the pointer type stands for, so "Intro" here means a clip and not a texture. Null
    // stands for no asset.
    const AnimationClip* clip = nullptr;
    const AudioClip* sound = nullptr;
    const Texture* picture = nullptr;
    void awake() override {
        // Writes down the target as it is at this moment. If references were filled in only after
        // the hooks, the line would end in "empty" even for a field that is correct once loading
        // is over.
        gTrace.push_back(node().path() + " awake, target " + (target ? target->path() : std::string("empty")));
    }
    void onEnable() override { gTrace.push_back(node().path() + " enable"); }
};

// Binds the names used under "fields" in a scene to the members. The order of these calls is also
// the order of the "known:" list in the unknown field message, so adding, renaming or moving a
// field changes an expected text below.
void describeSceneProbe(engine::TypeBuilder<SceneProbe>& t) {
    t.field("target", &SceneProbe::target);
    t.field("partner", &SceneProbe::partner);
    t.field("speed", &SceneProbe::speed);
    t.field("count", &SceneProbe::count);
    t.field("label", &SceneProbe::label);
    t.field("clip", &SceneProbe::clip);
    t.field("sound", &SceneProbe::sound);
    t.field("picture", &SceneProbe::picture);
}

// Gives each test a fresh World and a folder of its own.
struct SceneFileTest : ::testing::Test {
    // Named after the running test, so tests run side by side in separate processes do not delete
    // each other's files. The name can be asked for here because the fixture is built while its
    // test is current; outside a test current_test_info() is null.
    fs::path dir = fs::temp_directory_path() /
                   ("scenefile_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    World world;

    SceneFileTest() {
        // Clears what an interrupted earlier run may have left, since the destructor did not get
        // to run then. A stale file could make a "no file at" case find something.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Has to come before a load: a scene names its components by text, and a name the world
        // does not know is reported as an unknown component type.
        world.types().add<SceneProbe>("SceneProbe", describeSceneProbe);
        gTrace.clear();
    }
    ~SceneFileTest() override { fs::remove_all(dir); }

    // Replaces a file of the same name and creates the folders on the way, so "parts/ui.json"
    // works without preparation. Returns the full path.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file. The text is therefore on disk before a load that follows.
        std::ofstream(p) << text;
        return p;
    }
    // The last argument is the root folder: files must lie inside it, and messages name scene
    // files relative to it, as in "ui/panel.json: /Ui.layer: ...".
    SceneLoadResult load(const std::string& name) { return SceneFile::load(world, dir / name, dir); }
    // Null means either that no node has this path or that the node carries no SceneProbe. Tests
    // that follow the pointer first assert that the load succeeded.
    SceneProbe* probe(const std::string& path) {
        Node* n = world.find(path);
        return n ? n->getComponent<SceneProbe>() : nullptr;
    }
};

TEST_F(SceneFileTest, BuildsNodesAndReadsFieldsBeforeAnyHookRuns) {
    // A reference is written as text: "/B/C" is the path of a node from its root, and
    // "/B/C#SceneProbe" adds the component type after '#'. Both point forward here, as B is
    // declared after A, so they can only be resolved once the whole tree exists.
    write("s.json", R"({"nodes": [
        {"name": "A", "layer": "Invisible", "position": [1, 2, 3], "scale": [2, 2, 2],
         "components": [{"type": "SceneProbe", "fields": {"target": "/B/C", "partner": "/B/C#SceneProbe",
                                                           "speed": 4, "label": "hola"}}],
         "children": [{"name": "Kid", "active": false, "components": [{"type": "SceneProbe"}]}]},
        {"name": "B", "surviveLoads": true,
         "children": [{"name": "C", "components": [{"type": "SceneProbe", "enabled": false}]}]}
    ]})");
    SceneLoadResult r = load("s.json");
    // ASSERT ends the test on a failed load, printing the messages; the lines below follow
    // pointers that would be null then.
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // Only the top-level nodes count as roots: A and B, not their children Kid and C.
    ASSERT_EQ(r.roots.size(), 2u);

    Node* a = world.find("/A");
    EXPECT_EQ(a->layer(), Layers::kInvisible);
    EXPECT_EQ(a->localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(a->localScale(), (Vec3{2, 2, 2}));
    // Kid's own "active" is false, while its parent A is active.
    EXPECT_FALSE(world.find("/A/Kid")->activeInHierarchy());
    EXPECT_TRUE(world.find("/B")->surviveLoads());

    // A field may name a node that comes later in the file.
    SceneProbe* p = probe("/A");
    EXPECT_EQ(p->target.get(), world.find("/B/C"));
    EXPECT_EQ(p->partner.get(), probe("/B/C"));
    EXPECT_EQ(p->speed, 4.0f);
    EXPECT_EQ(p->label, "hola");
    EXPECT_FALSE(probe("/B/C")->enabled());
    EXPECT_EQ(probe("/A/Kid")->speed, 1.5f);  // absent field keeps its default

    // Creation hooks run after every field is set, in tree order, parent first;
    // the enable hook only for components active and enabled.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"/A awake, target /B/C", "/A enable", "/A/Kid awake, target empty",
                                                "/B/C awake, target empty"}));
}

TEST_F(SceneFileTest, EmptyReferencesLoad) {
    // A JSON null is a valid value for a node, a component and an asset alike: it gives an empty
    // field, not an error about a missing name.
    write("s.json", R"({"nodes": [{"name": "A", "components": [{"type": "SceneProbe",
        "fields": {"target": null, "partner": null, "clip": null}}]}]})");
    SceneLoadResult r = load("s.json");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_FALSE(probe("/A")->target);
    EXPECT_EQ(probe("/A")->clip, nullptr);
}

TEST_F(SceneFileTest, AssetsAreDeclaredOnceAndReferredToByName) {
    // save() returns an error text, so an empty string means success. The picture has to exist
    // before the load, because a texture whose file is absent is an error.
    ASSERT_EQ(PngFile::save((dir / "red.png").string(), Image::create(2, 2, PixelFormat::Rgb8)), "");
    // Keys and events are listed out of time order, [1, 5] before [0, 0] and 1.5 before 0.5, so
    // the checks on index 0 below hold only if loading sorts them.
    write("s.json", R"({"assets": {
        "clips": [{"name": "Intro", "length": 2, "wrapMode": "Loop",
                   "curves": [{"path": "Arm", "property": "localPosition.y", "keys": [[1, 5], [0, 0]]}],
                   "events": [{"time": 1.5, "function": "Late"}, {"time": 0.5, "function": "Early", "argument": 3}]}],
        "audio": [{"name": "Fanfare", "length": 3.5}],
        "textures": [{"name": "Red", "file": "red.png"}, {"name": "Blue", "color": "#0000ff"}]},
      "nodes": [{"name": "A", "components": [{"type": "SceneProbe",
        "fields": {"clip": "Intro", "sound": "Fanfare", "picture": "Blue"}}]}]})");
    SceneLoadResult r = load("s.json");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    SceneProbe* p = probe("/A");
    ASSERT_NE(p->clip, nullptr);
    // Compares addresses: the field points at the very object the world's assets hold, not at a
    // copy of it. A lookup takes the kind as well as the name.
    EXPECT_EQ(p->clip, world.assets().find<AnimationClip>("clip", "Intro"));
    EXPECT_EQ(p->clip->wrapMode, WrapMode::Loop);
    // The size is asserted first, since the next line indexes the list.
    ASSERT_EQ(p->clip->curves.size(), 1u);
    EXPECT_EQ(p->clip->curves[0].keys[0].time, 0.0f);  // keys sorted by time
    ASSERT_EQ(p->clip->events.size(), 2u);
    EXPECT_EQ(p->clip->events[0].function, "Early");  // events sorted by time
    EXPECT_EQ(p->clip->events[0].argument, Value(3));
    // This clip declares no sound file, so its length is simply the one written in the scene.
    EXPECT_EQ(p->sound->length, 3.5f);
    // "#0000ff" holds no alpha; the texture gets alpha 1.
    EXPECT_EQ(p->picture->color, (Color{0, 0, 1, 1}));
    const Texture* red = world.assets().find<Texture>("texture", "Red");
    ASSERT_NE(red, nullptr);
    // The stored path is the scene's folder joined with "red.png", normalised and with forward
    // slashes, so the expected text is built in the same way.
    EXPECT_EQ(red->file, (dir / "red.png").lexically_normal().generic_string());
}

// A glb with one triangle mesh named "Tri".
void writeTriangleGlb(const fs::path& path) {
    fs::create_directories(path.parent_path());
    testing_glb::GlbBuilder b;
    // Nine floats make three VEC3 positions. The call returns the accessor's index, which the
    // POSITION attribute of the mesh below refers to.
    const int pos = b.accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, testing_glb::kFloat, "VEC3");
    b.write(path.string(), {{"meshes", {{{"name", "Tri"}, {"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}}}});
}

TEST_F(SceneFileTest, MeshAndTextAssetsLoadAndRenderersNameThem) {
    writeTriangleGlb(dir / "models/stage.glb");
    write("fonts/caption.ttf", "only its presence is checked at load");
    // "Stage" has no "mesh" key and takes the file as a whole, while "Tri" picks one mesh by its
    // name within the file. "SameTri" reaches the same file through "models/../models", which only
    // a normalised path can recognise as the same.
    write("s.json", R"({"assets": {
        "meshes": [{"name": "Stage", "file": "models/stage.glb"}, {"name": "Tri", "file": "models/stage.glb", "mesh": "Tri"},
                   {"name": "SameTri", "file": "models/../models/stage.glb", "mesh": "Tri"}],
        "textures": [{"name": "Caption", "text": "Vospel", "pixels": [256, 64], "color": "#ffd700",
                      "background": [0, 0, 0, 0.5], "font": "fonts/caption.ttf", "fontSize": 40}],
        "fonts": [{"name": "Display", "file": "fonts/caption.ttf"}]},
      "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Tri"}}]},
                {"name": "Title", "components": [{"type": "UiText", "fields": {"font": "Display"}}]}]})");
    SceneLoadResult r = load("s.json");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const Mesh* tri = world.assets().find<Mesh>("mesh", "Tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(world.find("/A")->getComponent<MeshRenderer>()->mesh, tri);
    // A renderer without a mesh of its own counts as a box; naming one in the scene has to switch
    // that off.
    EXPECT_FALSE(world.find("/A")->getComponent<MeshRenderer>()->isBox());
    EXPECT_EQ(tri->meshName, "Tri");
    EXPECT_EQ(tri->data->primitives.size(), 1u);
    // The whole file holds a single mesh of one primitive, so taking everything gives the same
    // count as taking "Tri".
    EXPECT_EQ(world.assets().find<Mesh>("mesh", "Stage")->data->primitives.size(), 1u);
    // Tri and SameTri are separate assets by name but share one data object; the comparison is of
    // pointers, not of contents.
    EXPECT_EQ(world.assets().find<Mesh>("mesh", "SameTri")->data, tri->data) << "one file and mesh is read once";
    const Texture* caption = world.assets().find<Texture>("texture", "Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isText());
    EXPECT_EQ(caption->text, "Vospel");
    // Width and height of a text texture come from "pixels" in the scene, as it has no image file
    // to take them from.
    EXPECT_EQ(caption->width, 256);
    EXPECT_EQ(caption->height, 64);
    EXPECT_EQ(caption->fontSize, 40.0f);
    EXPECT_EQ(caption->background, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(caption->font, (dir / "fonts/caption.ttf").lexically_normal().generic_string());
    const Font* display = world.find("/Title")->getComponent<UiText>()->font;
    ASSERT_NE(display, nullptr);
    // The font asset and the text texture name the same file, and both end up with the same
    // normalised path.
    EXPECT_EQ(display->file, caption->font);
}

TEST_F(SceneFileTest, IncludesPullNodesAndAssetsInPlace) {
    // The include stands between First and Last, and its nodes must take exactly that place. Last
    // uses a node and a clip that only the included file declares, so references are looked up
    // across the merged scene and not file by file.
    write("main.json", R"({"nodes": [{"name": "First"}, {"include": "parts/ui.json"}, {"name": "Last",
        "components": [{"type": "SceneProbe", "fields": {"target": "/Ui/Panel", "clip": "Blink"}}]}]})");
    write("parts/ui.json", R"({"assets": {"clips": [{"name": "Blink", "length": 1}]},
        "nodes": [{"name": "Ui", "children": [{"name": "Panel"}, {"include": "deeper.json"}]}]})");
    // Named only "deeper.json" by parts/ui.json, yet it lies in parts/: an include path counts
    // from the folder of the file that contains it, not from the main scene.
    write("parts/deeper.json", R"({"nodes": [{"name": "Deep"}]})");
    SceneLoadResult r = load("main.json");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    std::vector<std::string> roots;
    for (Node* n : world.roots()) roots.push_back(n->name());
    // Comparing the whole list checks the order too; an included node appended at the end would
    // give First, Last, Ui.
    EXPECT_EQ(roots, (std::vector<std::string>{"First", "Ui", "Last"}));
    // This include is written inside Ui's children, so its top-level node becomes a child of Ui
    // and not a root.
    EXPECT_NE(world.find("/Ui/Deep"), nullptr);
    EXPECT_EQ(probe("/Last")->target.get(), world.find("/Ui/Panel"));
    EXPECT_NE(probe("/Last")->clip, nullptr);
}

// Each bad scene yields exactly these messages (in order), and leaves nothing behind.
TEST_F(SceneFileTest, ErrorsNameFileNodeAndFieldAndTheSceneIsNotStarted) {
    // The name is also the stem of the file written for the case, so it comes back at the start of
    // the expected messages. Renaming a case means changing its errors as well.
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> errors;
    };
    // A fragment left open on purpose: a case adds the fields object and then "}]}", which closes
    // the component, the component list and the node. Inside this test the name hides the
    // fixture's probe().
    const std::string probe = R"("components": [{"type": "SceneProbe", "fields": )";
    const std::vector<Case> cases = {
        {"syntax", "{\"nodes\": [\n  {\"name\": \"A\",}\n]}",
         {"syntax.json:2:16: JSON syntax error: syntax error while parsing object key - unexpected '}'; "
          "expected string literal"}},
        {"not_object", "[1]", {"not_object.json: expected an object with \"nodes\" (and \"assets\"), got [1]"}},
        {"unknown_type", R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"unknown_type.json: /A#Nope: unknown component type Nope"}},
        {"unknown_field", R"({"nodes": [{"name": "A", )" + probe + R"({"sped": 1}}]}]})",
         {"unknown_field.json: /A#SceneProbe.sped: unknown field sped (known: target, partner, speed, count, label, clip, "
          "sound, picture)"}},
        {"wrong_type", R"({"nodes": [{"name": "A", )" + probe + R"({"speed": "fast"}}]}]})",
         {"wrong_type.json: /A#SceneProbe.speed: expected a number, got \"fast\""}},
        {"dangling", R"({"nodes": [{"name": "A", )" + probe + R"({"target": "/Canvas/Warning"}}]}]})",
         {"dangling.json: /A#SceneProbe.target: no node at /Canvas/Warning"}},
        {"no_component", R"({"nodes": [{"name": "A", )" + probe + R"({"partner": "/B#SceneProbe"}}]}, {"name": "B"}]})",
         {"no_component.json: /A#SceneProbe.partner: no component SceneProbe on /B"}},
        {"unknown_clip", R"({"nodes": [{"name": "A", )" + probe + R"({"clip": "Outro"}}]}]})",
         {"unknown_clip.json: /A#SceneProbe.clip: no clip named 'Outro'"}},
        {"layer", R"({"nodes": [{"name": "P", "children": [{"name": "A", "layer": "Hidden"}]}]})",
         {"layer.json: /P/A.layer: unknown layer \"Hidden\""}},
        {"node_key", R"({"nodes": [{"name": "A", "postion": [0, 0, 0], "rotation": [1, 2]}]})",
         {"node_key.json: /A.postion: unknown key \"postion\" (known: name, active, layer, position, rotation, scale, "
          "surviveLoads, components, children)",
          "node_key.json: /A.rotation: expected Euler angles [x, y, z] or a quaternion [x, y, z, w], got [1,2]"}},
        {"survive", R"({"nodes": [{"name": "A", "children": [{"name": "B", "surviveLoads": true}]}]})",
         {"survive.json: /A/B.surviveLoads: only a root node can survive scene loads"}},
        {"no_name", R"({"nodes": [{"name": "A", "children": [{"active": true}]}]})",
         {"no_name.json: /A.children[0]: a node needs a \"name\" text"}},
        // A path or a component address could not name such a node.
        {"slash_name", R"({"nodes": [{"name": "A", "children": [{"name": "B/C"}]}]})",
         {"slash_name.json: /A/B/C: a node name cannot contain '/' or '#'"}},
        {"hash_name", R"({"nodes": [{"name": "A#Controller"}]})",
         {"hash_name.json: /A#Controller: a node name cannot contain '/' or '#'"}},
        {"clip_data", R"({"assets": {"clips": [{"name": "C", "length": -1, "wrapMode": "Forever",
            "curves": [{"property": "material.color", "keys": [[0, 1], [1]]}], "events": [{"time": 0}]}]}, "nodes": []})",
         {"clip_data.json: assets.clips[0] (C).length: expected a length in seconds (a number, 0 or more), got -1",
          "clip_data.json: assets.clips[0] (C).wrapMode: expected Once, Loop, PingPong or ClampForever, got "
          "\"Forever\"",
          "clip_data.json: assets.clips[0] (C).curves[0].property: expected one of localPosition.x, "
          "localPosition.y, localPosition.z, localEulerAngles.x, localEulerAngles.y, localEulerAngles.z, "
          "localScale.x, localScale.y, localScale.z, active, color.r, color.g, color.b, color.a, got "
          "\"material.color\"",
          "clip_data.json: assets.clips[0] (C).curves[0].keys[1]: expected [time, value], got [1]",
          "clip_data.json: assets.clips[0] (C).events[0].function: expected the name of the operation the event "
          "calls"}},
        {"texture", R"({"assets": {"textures": [{"name": "T", "color": "#ff0000"}, {"name": "T", "color": [1, 0, 0]},
            {"name": "U", "file": "missing.png"}, {"name": "V"}]}, "nodes": []})",
         {"texture.json: assets.textures[1]: a texture named 'T' is declared twice",
          "texture.json: assets.textures[2] (U).file: no image file at " +
              (dir / "missing.png").lexically_normal().generic_string(),
          "texture.json: assets.textures[3] (V): needs a \"file\", a \"color\" or a \"text\""}},
        {"text_texture", R"({"assets": {"textures": [{"name": "A", "text": "hola", "pixels": [0, 64]},
            {"name": "B", "text": "hola", "file": "x.png", "pixels": [8, 8]}, {"name": "C", "color": "#fff", "fontSize": 3},
            {"name": "D", "text": 5, "pixels": [8, 8], "font": "none.ttf"}]}, "nodes": []})",
         {"text_texture.json: assets.textures[0] (A).pixels: expected the picture's size [width, height] in pixels "
          "(1 to 4096), got [0,64]",
          "text_texture.json: assets.textures[1] (B): has both a \"file\" and a \"text\"; give one of them",
          "text_texture.json: assets.textures[2] (C).color: expected a colour \"#rrggbb\", got \"#fff\"",
          "text_texture.json: assets.textures[2] (C).fontSize: only a text texture takes \"fontSize\"",
          "text_texture.json: assets.textures[3] (D).text: expected the words to draw, got 5",
          "text_texture.json: assets.textures[3] (D).font: no font file at " +
              (dir / "none.ttf").lexically_normal().generic_string()}},
        {"font", R"({"assets": {"fonts": [{"name": "F", "file": "none.otf"}, {"name": "G"}, {"name": "H", "file": "x.ttf", "size": 3}]},
            "nodes": [{"name": "N", "components": [{"type": "UiText", "fields": {"font": "Body"}}]}]})",
         {"font.json: assets.fonts[0] (F).file: no font file at " + (dir / "none.otf").lexically_normal().generic_string(),
          "font.json: assets.fonts[1] (G).file: expected a font file path, got nothing",
          "font.json: assets.fonts[2] (H).size: unknown key \"size\" (known: name, file)",
          "font.json: assets.fonts[2] (H).file: no font file at " + (dir / "x.ttf").lexically_normal().generic_string(),
          "font.json: /N#UiText.font: no font named 'Body'"}},
        {"mesh", R"({"assets": {"meshes": [{"name": "A", "file": "nowhere.glb"}, {"name": "B", "file": "tri.glb", "mesh": "Curtain"},
            {"name": "C", "file": "garbage.glb"}, {"name": "D"}]}, "nodes": []})",
         {"mesh.json: assets.meshes[0] (A).file: no glTF file at " + (dir / "nowhere.glb").lexically_normal().generic_string(),
          "mesh.json: assets.meshes[1] (B).mesh: no mesh named 'Curtain' in " +
              (dir / "tri.glb").lexically_normal().generic_string() + " (meshes: Tri)",
          "mesh.json: assets.meshes[2] (C).file: " + (dir / "garbage.glb").lexically_normal().generic_string() +
              ": not a readable glTF file (Too short data size for glTF Binary.)",
          "mesh.json: assets.meshes[3] (D).file: expected a glTF file path (.glb), got nothing"}},
        {"mesh_ref", R"({"nodes": [{"name": "N", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Telon"}}]}]})",
         {"mesh_ref.json: /N#MeshRenderer.mesh: no mesh named 'Telon'"}},
        {"missing_include", R"({"nodes": [{"include": "nowhere.json"}]})",
         {"missing_include.json: nodes[0] (include \"nowhere.json\"): no scene file at nowhere.json"}},
        {"cycle", R"({"nodes": [{"name": "A", "children": [{"include": "cycle.json"}]}]})",
         {"cycle.json: /A.children[0] (include \"cycle.json\"): include cycle: cycle.json includes itself"}},
        // Every error is reported, not only the first; fields of other components still read.
        {"several", R"({"nodes": [{"name": "A", )" + probe + R"({"speed": true, "target": "/Z"}}]},
            {"name": "B", "components": [{"type": "Gone"}]}]})",
         {"several.json: /B#Gone: unknown component type Gone",
          "several.json: /A#SceneProbe.speed: expected a number, got true",
          "several.json: /A#SceneProbe.target: no node at /Z"}},
        // Errors of the nodes do not hide those of the components: one load names both.
        {"both_passes", R"({"nodes": [{"name": "A", "layer": "Hidden", )" + probe + R"({"speed": "fast"}}]}]})",
         {"both_passes.json: /A.layer: unknown layer \"Hidden\"",
          "both_passes.json: /A#SceneProbe.speed: expected a number, got \"fast\""}},
        // A file that cannot be read is its one error, not one more for every reference into it.
        {"unread_include", R"({"nodes": [{"name": "A", )" + probe + R"({"target": "/B"}}]}, {"include": "unreadable.json"}]})",
         {"unreadable.json:1:11: JSON syntax error: syntax error while parsing value - unexpected end of input; "
          "expected '[', '{', or a literal"}},
    };
    // Support files for the cases must exist before the loop. This one stops after its tenth
    // character, which is why the expected error points at 1:11.
    write("unreadable.json", R"({"nodes": )");
    // Its one mesh is called Tri, so asking it for "Curtain" gives a message ending in "(meshes:
    // Tri)".
    writeTriangleGlb(dir / "tri.glb");
    // Nine bytes, less than the 12-byte header of a binary glTF file, which leads to the "Too
    // short data size" message.
    write("garbage.glb", "not a glb");
    // One World serves the whole table, so a case that left nodes behind would also disturb the
    // cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name + ".json", c.text);
        gTrace.clear();
        SceneLoadResult r = load(c.name + ".json");
        EXPECT_FALSE(r.ok);
        // Compares the full list: an extra message, a missing one or another order fails the case.
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_TRUE(world.roots().empty());
        EXPECT_TRUE(gTrace.empty());  // no hook of a failed scene runs
    }
}

// The files a scene names, and the files its glTF files name, are read only
// when they are ordinary files inside the scene's folder (a glTF's own uris
// inside the glTF's folder): a pipe, a folder or a link to a device is an
// error naming the field, never a hang, an abort or a read of another file.
TEST_F(SceneFileTest, FilesItNamesAreOrdinaryFilesInsideItsFolder) {
    const fs::path scenes = dir / "scenes";
    // A folder may carry a name that looks like a file's, so the extension alone must not decide
    // what gets opened.
    fs::create_directories(scenes / "folder.glb");
    fs::create_directories(scenes / "models/folder.bin");
    // Opening a pipe for reading waits until something writes to it, and nothing here does. A
    // loader that opened it before checking its kind would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((scenes / "pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((scenes / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((scenes / "models/pipe.bin").c_str(), 0600), 0);
    // The link itself lies inside the scene's folder, but what it leads to does not end. The
    // expected message calls it a device, so the check looks at the target of the link.
    fs::create_symlink("/dev/zero", scenes / "zero.ogg");
    write("outside.json", R"({"nodes": []})");
    write("scenes/words.png", "words, not a picture");
    // Exactly the 36 bytes the glTF text below asks for. Its size would satisfy the buffer, so a
    // refusal has to come from where it lies.
    write("secret.bin", std::string(36, '\0'));
    writeTriangleGlb(dir / "outside.glb");
    // A minimal glTF file whose only buffer is the given uri: 36 bytes are three positions of
    // three 4-byte floats.
    auto gltf = [](const std::string& uri) {
        return R"({"asset": {"version": "2.0"}, "buffers": [{"uri": ")" + uri +
               R"(", "byteLength": 36}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
                  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
                  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}]})";
    };
    // The file is named after the last part of the uri: "../../secret.bin" becomes
    // models/secret.bin.gltf. For "pipe.bin" rfind finds no slash and returns npos, and npos + 1
    // wraps to 0, so the whole name is kept.
    for (const char* uri : {"folder.bin", "pipe.bin", "../../secret.bin"})
        write("scenes/models/" + std::string(uri).substr(std::string(uri).rfind('/') + 1) + ".gltf", gltf(uri));
    write("scenes/models/absolute.gltf", gltf((dir / "secret.bin").string()));
    auto mesh = [](const std::string& file) {
        return R"({"assets": {"meshes": [{"name": "M", "file": ")" + file + R"("}]}, "nodes": []})";
    };
    // The text is searched for within the message rather than compared whole, because the glTF
    // library puts words of its own around the reason.
    struct Case {
        std::string text;
        std::string error;  // in the load's first error
    };
    const Case cases[] = {
        {R"({"nodes": [{"include": "pipe.json"}]})", "pipe.json is a pipe, not a file"},
        {R"({"nodes": [{"include": "../outside.json"}]})", "outside.json lies outside the scene's folder"},
        {R"({"assets": {"textures": [{"name": "T", "file": "pipe.png"}]}, "nodes": []})",
         "assets.textures[0] (T).file: image file " + (scenes / "pipe.png").generic_string() + " is a pipe, not a file"},
        {R"({"assets": {"textures": [{"name": "T", "file": "words.png"}]}, "nodes": []})",
         "assets.textures[0] (T).file: image file " + (scenes / "words.png").generic_string() + " is not a PNG image"},
        {R"({"assets": {"audio": [{"name": "A", "file": "zero.ogg"}]}, "nodes": []})",
         "assets.audio[0] (A).file: zero.ogg is a device, not a file"},
        {mesh("folder.glb"), "assets.meshes[0] (M).file: glTF file " + (scenes / "folder.glb").generic_string() +
                                 " is a folder, not a file"},
        {mesh("../outside.glb"), "assets.meshes[0] (M).file: glTF file " + (dir / "outside.glb").generic_string() +
                                     " lies outside the scene's folder"},
        {mesh("models/folder.bin.gltf"), "folder.bin : is a folder, not a file"},
        {mesh("models/pipe.bin.gltf"), "pipe.bin : is a pipe, not a file"},
        {mesh("models/secret.bin.gltf"), "secret.bin : lies outside the glTF file's folder"},
        {mesh("models/absolute.gltf"), "secret.bin : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("scenes/s.json", c.text);
        // Calls the loader directly, since the fixture's load() would pass dir as the root. With
        // scenes as the root, outside.json and outside.glb, one level up, count as outside.
        SceneLoadResult r = SceneFile::load(world, scenes / "s.json", scenes);
        EXPECT_FALSE(r.ok);
        // Asserted before errors[0] is read below.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
        EXPECT_TRUE(world.roots().empty());
    }
}

// Files an attacker or a broken tool could write: each is one clear error
// (never a crash, an abort or a stack overflow), and nothing is built.
TEST_F(SceneFileTest, HostileFilesAreErrorsNotCrashes) {
    // Extra files default to none, so a case that needs only its scene stops after the errors.
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> errors;
        std::vector<std::pair<std::string, std::string>> moreFiles = {};
    };
    const std::string probe = R"("components": [{"type": "SceneProbe", "fields": )";
    // Brackets are balanced, so the text is valid JSON apart from its depth. In "deep_nodes" they
    // begin at column 11 inside one object; the bracket at column 110 is the 100th and opens level
    // 101, where the error is placed.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // An include chain one file longer than allowed.
    std::vector<std::pair<std::string, std::string>> chain;
    // The scene itself is the first file and c1 the second, so c15 is the sixteenth and its
    // include of c16 is one too many. The error therefore names c15.json. What c16 includes is not
    // reached.
    for (int i = 1; i <= 16; ++i)
        chain.push_back({"c" + std::to_string(i) + ".json",
                         R"({"nodes": [{"include": "c)" + std::to_string(i + 1) + R"(.json"}]})"});
    // Three files of 40 nested nodes each, each included by the innermost node of the one before.
    std::vector<std::pair<std::string, std::string>> tall;
    std::string tallPath;
    // A node costs two JSON levels, its object and its children list, so 40 nodes give about 82
    // levels and each file stays under the limit of 100. Only the joined tree of 120 nodes is too
    // deep; one file holding them all would fail on JSON nesting instead.
    for (int f = 0; f < 3; ++f) {
        std::string text = R"({"nodes": [)";
        for (int i = 0; i < 40; ++i) text += R"({"name": "N", "children": [)";
        text += f < 2 ? R"({"include": "t)" + std::to_string(f + 1) + R"(.json"})" : "";
        for (int i = 0; i < 40; ++i) text += "]}";
        tall.push_back({"t" + std::to_string(f) + ".json", text + "]}"});
    }
    // The path of the hundredth node, the deepest allowed. t0 and t1 supply 80 of them, so it is
    // the twentieth node of t2.json, and its children are what the error refuses.
    for (int i = 0; i < 100; ++i) tallPath += "/N";
    // Expected columns depend on the exact text before the bad value, so editing a scene here
    // moves them. In "int_range", 4294967296 is 2 to the power of 32: cut down to 32 bits it would
    // quietly become 0, so the range has to be checked before converting.
    const std::vector<Case> cases = {
        {"overflow", "[1e999]", {"overflow.json:1:2: a number beyond the range of a double: 1e999"}},
        {"overflow_field", "{\"nodes\": [\n  {\"name\": \"A\", \"position\": [0, -1e400, 0]}]}",
         {"overflow_field.json:2:33: a number beyond the range of a double: -1e400"}},
        {"deep_nodes", "{\"nodes\": " + deep + "}", {"deep_nodes.json:1:110: values nested deeper than 100 levels"}},
        {"deep_field", R"({"nodes": [{"name": "A", )" + probe + R"({"label": )" + deep + "}}]}]}",
         {"deep_field.json:1:178: values nested deeper than 100 levels"}},
        {"int_range", R"({"nodes": [{"name": "A", )" + probe + R"({"count": 1e300}}]}, {"name": "B", )" + probe +
                          R"({"count": 4294967296}}]}]})",
         {"int_range.json: /A#SceneProbe.count: expected an integer from -2147483648 to 2147483647, got 1e+300",
          "int_range.json: /B#SceneProbe.count: expected an integer from -2147483648 to 2147483647, got 4294967296"}},
        {"chain", R"({"nodes": [{"include": "c1.json"}]})",
         {"c15.json: nodes[0] (include \"c16.json\"): includes nested more than 16 files deep"}, chain},
        {"tall", R"({"nodes": [{"include": "t0.json"}]})",
         {"t2.json: " + tallPath + ".children: nodes nested deeper than 100 levels"}, tall},
        // The glTF library walks a file's JSON recursively: nesting is checked before it reads.
        {"deep_mesh", R"({"assets": {"meshes": [{"name": "M", "file": "deep.gltf"}]}, "nodes": []})",
         {"deep_mesh.json: assets.meshes[0] (M).file: " + (dir / "deep.gltf").generic_string() +
          ": not a readable glTF file (values nested deeper than 100 levels)"},
         {{"deep.gltf", R"({"asset": {"version": "2.0"}, "extras": )" + deep + "}"}}},
        // A device never ends: it is not read at all (nor is anything outside the scene's folder).
        {"device", R"({"nodes": [{"include": "/dev/zero"}]})",
         {"device.json: nodes[0] (include \"/dev/zero\"): /dev/zero lies outside the scene's folder " +
          dir.generic_string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name + ".json", c.text);
        // Included files and meshes are written next to the scene, and before the load that reads
        // them.
        for (const auto& [file, text] : c.moreFiles) write(file, text);
        SceneLoadResult r = load(c.name + ".json");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_TRUE(world.roots().empty());
    }
}

TEST_F(SceneFileTest, ErrorsInAnIncludedFileNameThatFile) {
    write("main.json", R"({"nodes": [{"include": "ui/panel.json"}]})");
    write("ui/panel.json", R"({"nodes": [{"name": "Ui", "layer": 7}]})");
    SceneLoadResult r = load("main.json");
    // The message starts with the included file's path from the root folder, not with main.json.
    // The number 7 is shown without quotes, unlike a wrong layer given as text.
    EXPECT_EQ(r.errors, (std::vector<std::string>{"ui/panel.json: /Ui.layer: unknown layer 7"}));
}

TEST_F(SceneFileTest, MissingFileIsAClearError) {
    SceneLoadResult r = load("absent.json");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"absent.json: cannot open the scene file"}));
}

TEST_F(SceneFileTest, SceneListLoadsByBuildIndexKeepingSurvivors) {
    // The position in this list is the build index: one.json is 0 and two.json is 1. The paths
    // count from the root folder given to read(), not from scenes/, where the list itself lies.
    write("scenes/build.json", R"(["scenes/one.json", "scenes/two.json"])");
    write("scenes/one.json", R"({"nodes": [{"name": "Keep", "surviveLoads": true}, {"name": "Gone"}]})");
    write("scenes/two.json", R"({"nodes": [{"name": "Second", "components": [{"type": "SceneProbe",
        "fields": {"target": "/Keep"}}]}]})");
    std::vector<std::string> errors;
    SceneList list = SceneList::read(dir / "scenes/build.json", dir, errors);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    // The path is normalised before it is looked up, so the detour through ".." still finds entry
    // 1.
    EXPECT_EQ(list.indexOf(dir / "scenes/../scenes/two.json"), 1);
    std::vector<std::string> reported;
    // Connects the world's loading by index to this list. The callback keeps a reference to
    // reported, which therefore has to live as long as loads can still fail.
    list.install(world, dir, [&](const std::string& e) { reported.push_back(e); });

    ASSERT_TRUE(world.loadSceneNow(0));
    // Loading the second scene removes Gone and keeps Keep. The survivor must still be in the
    // world while the references of two.json are resolved, because that file does not declare
    // /Keep itself.
    ASSERT_TRUE(world.loadSceneNow(1));
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.find("/Gone"), nullptr);
    EXPECT_EQ(probe("/Second")->target.get(), world.find("/Keep"));

    // The valid indices are 0 and 1. A bad one returns false and reports a single message; as that
    // is the whole list, the two loads before it reported nothing.
    EXPECT_FALSE(world.loadSceneNow(5));
    EXPECT_EQ(reported, (std::vector<std::string>{"no scene at build index 5 (the build has 2)"}));
}

TEST_F(SceneFileTest, BadSceneListIsReported) {
    // Valid JSON of the wrong shape: an object where the file should be the array itself. The
    // problem comes back through the errors argument.
    write("build.json", R"({"scenes": []})");
    std::vector<std::string> errors;
    SceneList::read(dir / "build.json", dir, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("expected a list of scene files"), std::string::npos);
}

}  // namespace
