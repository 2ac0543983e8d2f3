// Type descriptions: operations with optional arguments, checked and
// read-only fields, names described twice, and the one lookup of "PATH#Type"
// that scene files and the runner share (registered bases included).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/scene/WorldValueContext.h"

using namespace engine;

namespace {

// Component that exists to be described to the registry. Each operation appends a line to calls,
// so a test sees which overload ran and with what argument, in order.
struct Probe : Component {
    std::vector<std::string> calls;
    int level = 1;
    void Ring() { calls.push_back("ring"); }
    void RingTimes(int n) { calls.push_back("ring x" + std::to_string(n)); }
    // Computed from level on every read, so the described field has no storage of its own.
    int doubled() const { return level * 2; }
};

// Handed to TypeRegistry::add, which fills in the description through the builder; the calls
// chain. Ring is given two member functions, one without arguments and one with a count.
void describeProbe(TypeBuilder<Probe>& t) {
    t.field("level", &Probe::level,
            [](int v) {
                // The check refuses a value by throwing. It passes 0 and above, so -1 is refused.
                if (v < 0) throw ValueError("expected 0 or more, got " + std::to_string(v));
            })
        .readOnly("doubled", &Probe::doubled)
        .op("Ring", &Probe::Ring, &Probe::RingTimes)
        .op("Say", [](Probe& p, const std::string& text) { p.calls.push_back("say " + text); });
}

// ctx is built from world, so world has to be declared before it.
struct TypeRegistryTest : ::testing::Test {
    World world;
    Probe* probe = nullptr;
    WorldValueContext ctx{world};
    TypeRegistryTest() {
        world.types().add<Probe>("Probe", describeProbe);
        probe = world.createNode("P")->addComponent<Probe>();
    }
    // Looks the operation up by name and uses the result without a check, so op must be a name
    // that describeProbe registered.
    void call(const std::string& op, std::vector<Value> args) {
        probe->typeInfo()->operation(op)->call(*probe, args, ctx);
    }
};

TEST_F(TypeRegistryTest, OperationPicksTheOverloadByArgumentCount) {
    call("Ring", {});
    call("Ring", {3});
    call("Say", {"hola"});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"ring", "ring x3", "say hola"}));
    const OperationInfo* ring = probe->typeInfo()->operation("Ring");
    // The bounds span the overloads: Ring() sets the minimum of 0, RingTimes(int) the maximum of
    // 1.
    EXPECT_EQ(ring->minArgs, 0u);
    EXPECT_EQ(ring->maxArgs, 1u);
    try {
        call("Ring", {1, 2});
        FAIL() << "two arguments were accepted";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Ring takes 0 or 1 argument(s), got 2");
    }
    // The Probe& of the lambda is the receiver and not an argument, so Say still needs one text.
    EXPECT_THROW(call("Say", {}), ValueError);
}

TEST_F(TypeRegistryTest, CheckedFieldKeepsItsValueWhenTheCheckRefusesAndReadOnlyFieldCannotBeSet) {
    const FieldInfo* level = probe->typeInfo()->field("level");
    level->read(*probe, 4, ctx);
    EXPECT_EQ(probe->level, 4);
    EXPECT_THROW(level->read(*probe, -1, ctx), ValueError);
    EXPECT_EQ(probe->level, 4);

    const FieldInfo* doubled = probe->typeInfo()->field("doubled");
    EXPECT_TRUE(doubled->readOnly);
    // write() goes the other way from read(), from the component to a Value: level is 4 here, so 4
    // * 2 = 8.
    EXPECT_EQ(doubled->write(*probe), 8);
    EXPECT_THROW(doubled->read(*probe, 1, ctx), ValueError);
}

TEST(TypeRegistry, NamesDescribedTwiceAreErrors) {
    World world;
    TypeRegistry& types = world.types();
    EXPECT_THROW(types.add<MeshRenderer>("MeshRenderer"), std::logic_error);  // the engine's own, again
    // This world has not registered Probe, so the clash is over the name and not the C++ type.
    EXPECT_THROW(types.add<Probe>("Animation", describeProbe), std::logic_error);
    EXPECT_THROW(types.add<Probe>("FieldTwice",
                                  [](TypeBuilder<Probe>& t) { t.field("level", &Probe::level).field("level", &Probe::level); }),
                 std::logic_error);
    EXPECT_THROW(types.add<Probe>("OpTwice", [](TypeBuilder<Probe>& t) { t.op("Ring", &Probe::Ring).op("Ring", &Probe::Ring); }),
                 std::logic_error);
}

TEST(TypeRegistry, PathAndTypeFindTheComponentByItsTypeOrARegisteredBase) {
    World world;
    Node* box = world.createNode("Box");
    MeshRenderer* renderer = box->addComponent<MeshRenderer>();
    WorldValueContext ctx(world);
    const struct {
        const char* path;
        bool found;
    } cases[] = {{"/Box", true}, {"/Box#MeshRenderer", true}, {"/Box#Renderer", true}, {"/Box#Light", false}};
    for (const auto& c : cases) {
        if (c.found) {
            EXPECT_EQ(ValueCodec<Ref<Renderer>>::read(c.path, ctx).get(), renderer) << c.path;
            // "/Box" is four characters long: path[4] is the terminator or '#', and path + 5 is
            // the type name after it. Without a type the name passed is empty, and that must find
            // the renderer too.
            EXPECT_EQ(findComponentNamed(*box, c.path[4] ? c.path + 5 : ""), renderer) << c.path;
        } else {
            EXPECT_THROW(ValueCodec<Ref<Renderer>>::read(c.path, ctx), ValueError) << c.path;
            EXPECT_EQ(findComponentNamed(*box, c.path + 5), nullptr) << c.path;
        }
    }
}

}  // namespace
