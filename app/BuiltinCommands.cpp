// The runner's own commands: time (frames, wait), input (key, click,
// pointer, orientation, screen) and the component queries (invoke, set, get,
// state, timescale). Registered like every feature's commands.
#include <cmath>
#include <stdexcept>

#include "app/ComponentAddress.h"
#include "app/ScriptCommands.h"
#include "app/ScriptValues.h"
#include "engine/AudioRecord.h"
#include "engine/JsonLine.h"
#include "engine/Layers.h"
#include "engine/TypeRegistry.h"
#include "engine/ValueJson.h"
#include "engine/World.h"
#include "engine/scene/WorldValueContext.h"
#include "engine/ui/UiButton.h"

namespace app {
namespace {

using Args = std::vector<std::string>;
using ordered_json = engine::JsonLine;

// A token as messages show it: in quotes, cut short when long.
std::string quotedShort(const std::string& token) {
    // The limit counts bytes, and the loop steps back over UTF-8 continuation bytes. With a
    // three-byte character in bytes 39 to 41, token[40] is a continuation byte, so the cut moves
    // to 39 and that character is left out whole.
    std::size_t shown = 40;
    if (token.size() <= shown) return "'" + token + "'";
    while (shown > 0 && (static_cast<unsigned char>(token[shown]) & 0xC0) == 0x80) --shown;  // whole characters
    return "'" + token.substr(0, shown) + "...'";
}

// A script runs at most a day of the virtual clock per line: 24 hours of
// frames at 60 a second, or 24 hours of waiting. Beyond that a typo (1e9)
// would look like a hang.
constexpr double kMaxFrames = 24 * 3600 * 60;
// The limits come to 5,184,000 frames and 86,400 seconds; the first also keeps the later cast of a
// frame count to int in range.
constexpr double kMaxWaitSeconds = 24 * 3600;
// Pictures are drawn at the screen's size: keep it to what can be allocated.
constexpr double kMaxScreenPixels = 8192;

// The limits are doubles, which std::to_string would print with six decimals; the cast makes 8192
// read "8192" and not "8192.000000".
std::string wholeNumberText(double n) { return std::to_string(static_cast<long long>(n)); }

// Like the other checks here, returns an empty string to accept and the message to refuse. Both
// bounds are allowed. A NaN differs from its own floor and an infinity exceeds max, so a token
// that passes can be parsed again and cast to int by the command without another test.
std::string checkCount(const std::string& token, double min, double max) {
    auto n = parseNumber(token);
    if (!n || *n != std::floor(*n) || *n < min || *n > max)
        return "bad number " + quotedShort(token) + " (expected a whole number from " + wholeNumberText(min) + " to " +
               wholeNumberText(max) + ")";
    return "";
}

// Fractions pass here, unlike in checkCount, and so do both ends of the range.
std::string checkSeconds(const std::string& token) {
    auto n = parseNumber(token);
    if (!n || *n < 0 || *n > kMaxWaitSeconds)
        return "bad number " + quotedShort(token) + " (expected seconds from 0 to " + wholeNumberText(kMaxWaitSeconds) +
               ")";
    return "";
}

// The engine's own key table decides: an empty keyName means the key is unknown. The key command
// calls keyName again on the same token and queues what it returns.
std::string checkKey(const std::string& token) {
    if (engine::Input::keyName(token).empty())
        return "unknown key " + quotedShort(token) + " (a letter, a digit, space, return, escape or tab)";
    return "";
}

// Looks at the leading slash only. The node is looked up when the command runs, so a path can pass
// here before the node exists.
std::string checkPath(const std::string& token) {
    if (token.empty() || token[0] != '/') return "expected a node path from the root (/A/B), got '" + token + "'";
    return "";
}

// The parsed address is dropped and only the error text kept. The component commands parse the
// same token again when they run and dereference the result untested, which relies on this check
// having passed first.
std::string checkAddress(const std::string& token) {
    std::string error;
    ComponentAddress::parse(token, error);
    return error;
}

// Pairs a script word with the engine's value, so the check and the run step of the orientation
// command search the same list.
struct OrientationWord {
    const char* word;
    engine::DeviceOrientation value;
};
// The command's usage line and its error message spell these words out by hand; a new entry has to
// be added to both as well.
constexpr OrientationWord kOrientations[] = {
    {"portrait", engine::DeviceOrientation::Portrait},
    {"portrait-upside-down", engine::DeviceOrientation::PortraitUpsideDown},
    {"landscape-left", engine::DeviceOrientation::LandscapeLeft},
    {"landscape-right", engine::DeviceOrientation::LandscapeRight},
    {"face-up", engine::DeviceOrientation::FaceUp},
    {"face-down", engine::DeviceOrientation::FaceDown},
    {"unknown", engine::DeviceOrientation::Unknown},
};

// A layer without a name is written as its number, so the output then holds a JSON number where it
// would otherwise hold a string.
ordered_json layerValue(int layer) {
    std::string_view name = engine::Layers::layerToName(layer);
    return name.empty() ? ordered_json(layer) : ordered_json(std::string(name));
}


// The type's own fields are searched first, so one called "enabled" wins over the engine's shared
// one. The fallback also serves a component that has no type info at all; any other unknown name
// throws.
const engine::FieldInfo& fieldOf(engine::Component& c, const ComponentAddress& a) {
    const engine::FieldInfo* field = c.typeInfo() ? c.typeInfo()->field(a.member) : nullptr;
    if (!field && a.member == "enabled") return engine::enabledField();
    if (!field) throw std::runtime_error("no field " + a.member + " on " + a.type);
    return *field;
}

// frames N, wait S: the virtual clock moves on.
void addTimeCommands(ScriptCommandTable& table) {
    // An entry holds the name, the usage text, the fewest and the most arguments, the check and
    // the run step. The check sees only the tokens, the run step also gets the context; a[0] is
    // the first argument, not the command's name.
    table.add({"frames", "frames N", 1, 1,
               [](const Args& a) { return checkCount(a[0], 0, kMaxFrames); },
               [](RunContext& ctx, const Args& a) { ctx.waitFrames(static_cast<int>(*parseNumber(a[0]))); }});

    table.add({"wait", "wait S", 1, 1, [](const Args& a) { return checkSeconds(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   // The target is fixed once, when the command starts: at 2.5 seconds, "wait 1.5"
                   // waits for 4.0. The condition holds the world and this number but not ctx, so
                   // it does not depend on that reference after the handler returns.
                   const double target = ctx.world().clock().realSeconds() + *parseNumber(a[0]);
                   ctx.waitUntil([&world = ctx.world(), target] {
                       // A clock that falls short of the target by no more than the tolerance
                       // counts as there, so rounding in the summed frame times does not cost an
                       // extra frame.
                       return world.clock().realSeconds() + engine::kTimeTolerance >= target;
                   });
               }});
}

// Input and screen, taking effect at the next frame.
void addInputCommands(ScriptCommandTable& table) {
    table.add({"key", "key K", 1, 1, [](const Args& a) { return checkKey(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   ctx.world().input().queueKeyDown(engine::Input::keyName(a[0]));
               }});

    // The check can judge only the path's form, so a node without a button is found out when the
    // command runs and reported by the throw.
    table.add({"click", "click PATH", 1, 1, [](const Args& a) { return checkPath(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   engine::Node& node = ctx.node(a[0]);
                   auto* button = node.getComponent<engine::UiButton>();
                   if (!button) throw std::runtime_error("no button on " + a[0]);
                   // Calls the button itself instead of queueing a pointer press, so neither the
                   // screen size nor the button's place enters into it.
                   button->tap();
               }});

    table.add({"pointer", "pointer down|move|up X Y", 3, 3,
               [](const Args& a) -> std::string {
                   if (a[0] != "down" && a[0] != "move" && a[0] != "up")
                       return "bad pointer action '" + a[0] + "' (down|move|up)";
                   // Both coordinates must be numbers, but no range is checked: a point outside
                   // the screen is accepted.
                   for (int i = 1; i < 3; ++i)
                       if (!parseNumber(a[i])) return "bad number " + quotedShort(a[i]) + " (expected pixels)";
                   return "";
               },
               [](RunContext& ctx, const Args& a) {
                   // Script pixels run down from the top; the engine's run up from the bottom.
                   const float x = static_cast<float>(*parseNumber(a[1]));
                   // With a height of 800, a script's Y of 100 becomes 700 and Y of 0 becomes 800.
                   // The height is read when the command runs, so an earlier screen command
                   // changes the result.
                   const float y = static_cast<float>(ctx.world().screen().height - *parseNumber(a[2]));
                   auto& input = ctx.world().input();
                   if (a[0] == "down") input.queuePointerDown({x, y});
                   else if (a[0] == "move") input.queuePointerMove({x, y});
                   else input.queuePointerUp({x, y});
               }});

    table.add({"orientation",
               "orientation portrait|portrait-upside-down|landscape-left|landscape-right|face-up|face-down|"
               "unknown",
               1, 1,
               [](const Args& a) -> std::string {
                   for (const auto& o : kOrientations)
                       if (a[0] == o.word) return "";
                   return "bad orientation '" + a[0] +
                          "' (portrait|portrait-upside-down|landscape-left|landscape-right|face-up|face-down|"
                          "unknown)";
               },
               [](RunContext& ctx, const Args& a) {
                   // Needs no branch for an unknown word, as the check has already found the word
                   // in this same table.
                   for (const auto& o : kOrientations)
                       if (a[0] == o.word) ctx.world().input().setDeviceOrientation(o.value);
               }});

    table.add({"screen", "screen W H", 2, 2,
               [](const Args& a) {
                   // The width's error is reported first; the height is looked at only once the
                   // width has passed.
                   std::string e = checkCount(a[0], 1, kMaxScreenPixels);
                   return e.empty() ? checkCount(a[1], 1, kMaxScreenPixels) : e;
               },
               [](RunContext& ctx, const Args& a) {
                   // Written straight into the world's screen, the same object whose height the
                   // pointer command reads for its flip. In a script the order of screen and
                   // pointer lines therefore matters.
                   ctx.world().screen().width = static_cast<int>(*parseNumber(a[0]));
                   ctx.world().screen().height = static_cast<int>(*parseNumber(a[1]));
               }});
}

// invoke, set and get on a component named PATH#Type.
void addComponentCommands(ScriptCommandTable& table) {
    table.add({"invoke", "invoke PATH#Type.Operation [ARG...]", 1, kAnyArgs,
               [](const Args& a) { return checkAddress(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   std::string error;
                   ComponentAddress address = *ComponentAddress::parse(a[0], error);
                   engine::Component& c = componentOfType(ctx.node(address.path), address.type);
                   // Operations are looked up by type info alone; there is no built-in fallback
                   // such as fieldOf has for "enabled". A component without type info ends in the
                   // same error as an unknown name.
                   const engine::OperationInfo* op =
                       c.typeInfo() ? c.typeInfo()->operation(address.member) : nullptr;
                   if (!op) throw std::runtime_error("no operation " + address.member + " on " + address.type);
                   std::vector<engine::Value> values;
                   // Starts at 1 because a[0] is the address. The quoted flag is asked for under
                   // the token's own index, so the two must stay in step; with no further tokens
                   // the operation gets an empty list.
                   for (std::size_t i = 1; i < a.size(); ++i) values.push_back(argumentValue(a[i], ctx.quoted(i)));
                   // The call below captures this and the values by reference, so both have to
                   // live until the operation is done.
                   engine::WorldValueContext references(ctx.world());
                   // A failure inside the operation reads as the engine reports any call's failure.
                   ctx.world().guarded(&c, address.member, [&] { op->call(c, values, references); });
               }});

    table.add({"set", "set PATH#Type.field VALUE", 2, 2,
               [](const Args& a) -> std::string {
                   std::string e = checkAddress(a[0]);
                   // A bad address is reported before the value is looked at.
                   if (!e.empty()) return e;
                   // Quoting is not known here; a malformed list or object is wrong either way.
                   std::string why;
                   if (!fieldValue(a[1], false, &why)) return "bad JSON value " + quotedShort(a[1]) + ": " + why;
                   return "";
               },
               [](RunContext& ctx, const Args& a) {
                   std::string error;
                   ComponentAddress address = *ComponentAddress::parse(a[0], error);
                   engine::Component& c = componentOfType(ctx.node(address.path), address.type);
                   // The field can be looked up only now: the check knows the type's name, but the
                   // component is found through the node.
                   const engine::FieldInfo& field = fieldOf(c, address);
                   // Here read means that the component takes the value in; write, used by get,
                   // gives it out. The value is parsed again, this time with the token's real
                   // quoting.
                   field.read(c, *fieldValue(a[1], ctx.quoted(1)), engine::WorldValueContext(ctx.world()));
               }});

    table.add({"get", "get PATH#Type.field", 1, 1, [](const Args& a) { return checkAddress(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   std::string error;
                   ComponentAddress address = *ComponentAddress::parse(a[0], error);
                   engine::Component& c = componentOfType(ctx.node(address.path), address.type);
                   // Goes through fieldOf as set does, so "enabled" can be read on any component.
                   // The floats are shortened before printing.
                   engine::Value value = withShortFloats(fieldOf(c, address).write(c));
                   ordered_json line;
                   line["frame"] = ctx.world().time().frameCount;
                   // Repeats the address as it was typed, so a reader of the output can match the
                   // line to its command.
                   line["get"] = a[0];
                   line["value"] = engine::toOrderedJson(value);
                   ctx.printLine(line);
               }});
}

// state PATH, timescale, audio: what a node and the world show.
void addStateCommands(ScriptCommandTable& table) {
    table.add({"state", "state PATH", 1, 1, [](const Args& a) { return checkPath(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   engine::Node& n = ctx.node(a[0]);
                   const engine::Vec3 p = n.position();
                   const engine::Quat q = n.rotation();
                   const engine::Vec3 s = n.localScale();
                   auto f = [](float x) { return shortFloat(static_cast<double>(x)); };
                   ordered_json line;
                   line["frame"] = ctx.world().time().frameCount;
                   line["state"] = a[0];
                   line["active"] = n.activeSelf();
                   line["activeInHierarchy"] = n.activeInHierarchy();
                   line["layer"] = layerValue(n.layer());
                   // A node without a parent gets an explicit null, so every state line has the
                   // same keys.
                   line["parent"] = n.parent() ? ordered_json(n.parent()->path()) : ordered_json(nullptr);
                   line["position"] = {f(p.x), f(p.y), f(p.z)};
                   line["rotation"] = {f(q.x), f(q.y), f(q.z), f(q.w)};
                   line["scale"] = {f(s.x), f(s.y), f(s.z)};
                   ctx.printLine(line);
               }});

    // Takes no arguments, so the check is nullptr.
    table.add({"timescale", "timescale", 0, 0, nullptr, [](RunContext& ctx, const Args&) {
                   ordered_json line;
                   line["frame"] = ctx.world().time().frameCount;
                   line["timescale"] = shortFloat(ctx.world().timeScale());
                   ctx.printLine(line);
               }});

    // What the audio sources were asked to do so far (plays, pauses,
    // one-shots), from the world's audio record; PATH keeps those under it.
    table.add({"audio", "audio [PATH]", 0, 1,
               [](const Args& a) { return a.empty() ? std::string() : checkPath(a[0]); },
               [](RunContext& ctx, const Args& a) {
                   // Empty means no filter: events from every source are kept.
                   const std::string under = a.empty() ? std::string() : a[0];
                   // Made an array from the start, so that a world with no matching event still
                   // prints a list, an empty one.
                   ordered_json requests = ordered_json::array();
                   for (const engine::AudioEvent& e : engine::AudioRecord::of(ctx.world()).events()) {
                       // The added slash keeps the match to whole path parts: "/A" keeps "/A" and
                       // "/A/B" but not "/AB".
                       if (!under.empty() && e.source != under && !e.source.starts_with(under + "/")) continue;
                       ordered_json request;
                       request["time"] = engine::jsonNumber(e.time);
                       request["source"] = e.source;
                       request["action"] = e.action;
                       // The key is left out, not written as empty text, when the event names no
                       // clip.
                       if (!e.clip.empty()) request["clip"] = e.clip;
                       requests.push_back(std::move(request));
                   }
                   ordered_json line;
                   line["frame"] = ctx.world().time().frameCount;
                   line["audio"] = std::move(requests);
                   ctx.printLine(line);
               }});
}

}  // namespace

// The groups share nothing but the table, so a new command needs only an add call in one of them.
void addBuiltinCommands(ScriptCommandTable& table) {
    addTimeCommands(table);
    addInputCommands(table);
    addComponentCommands(table);
    addStateCommands(table);
}

}  // namespace app
