/*
 * Turns each entry of the assets block into a shared struct and appends it to into_ once it has
 * passed its checks. read walks the five lists and hands every element to its reader, which
 * settles the name, checks keys and fields, and publishes the struct as its last step. Checking
 * mostly goes on after a fault, so one pass can collect several errors in errors_, while an ok
 * flag carries the verdict to the end. Paths are resolved against dir_ and checked against tree_
 * before a file is read. Sound files differ: trouble with them goes to into_.fileErrors and the
 * clip is still published.
 */
#include "engine/scene/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <type_traits>

#include "engine/CheckedFile.h"
#include "engine/NumberFormat.h"
#include "engine/audio/SoundFile.h"
#include "engine/scene/GltfReader.h"
#include "engine/scene/ImageFileCheck.h"
#include "engine/ValueCodec.h"
#include "engine/ValueJson.h"
#include "engine/scene/JsonShape.h"

namespace engine {
namespace {

// Sound, image, font and glTF files of a scene are far smaller than this.
constexpr std::uintmax_t kMaxAssetBytes = 256 * kMegabyte;

// Empty text when an asset file can be read: inside the scene's tree and an
// ordinary file of bounded size; else why not ("does not exist", ...).
std::string outsideFileProblem(const std::filesystem::path& file, const std::filesystem::path& tree) {
    // An empty tree turns the containment test off. The callers compare the returned text with
    // "does not exist" to word that case differently, so that phrase must stay the same on both
    // sides.
    if (!tree.empty() && !isInsideFolder(file, tree)) return "lies outside the scene's folder " + tree.generic_string();
    return checkReadableFile(file, kMaxAssetBytes);
}



// The context ValueCodec asks for when readTexture decodes a colour; it resolves every node name
// to null, as an asset has no scene nodes to refer to.
struct NoReferences : ValueContext {
    Node* node(std::string_view) const override { return nullptr; }
};

// The names a curve's "property" may take. readCurve matches the whole string, case included, and
// lists them in this order in its error, so a name added here is accepted and shown at once.
constexpr std::string_view kProperties[] = {
    "localPosition.x", "localPosition.y", "localPosition.z",    "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x", "localScale.y", "localScale.z", "active", "color.r", "color.g", "color.b", "color.a",
};

// Leaves `mode` untouched when the name is unknown, so the clip keeps its initial mode while the
// caller reports the error. "Default" is read as Once.
bool wrapModeByName(std::string_view name, WrapMode& mode) {
    if (name == "Once" || name == "Default") mode = WrapMode::Once;
    else if (name == "Loop") mode = WrapMode::Loop;
    else if (name == "PingPong") mode = WrapMode::PingPong;
    else if (name == "ClampForever") mode = WrapMode::ClampForever;
    else return false;
    return true;
}

}  // namespace

// Records the message and nothing more: no item is marked bad. Code that calls this directly
// instead of Item::fail has to drop the item itself, by returning or by clearing its own flag.
void AssetReader::error(const std::string& where, const std::string& message) {
    errors_.push_back(file_ + ": " + where + ": " + message);
}

// `at` is the full place in the message, often longer than `where` because the field name is
// appended; `ok` is never set back to true.
void AssetReader::Item::fail(const std::string& at, const std::string& message) {
    reader.error(at, message);
    ok = false;
}

bool AssetReader::Item::isObject(const Json& v, const std::string& noun) {
    if (v.is_object()) return true;
    fail(where, "expected " + noun + ", got " + describe(v));
    return false;
}

// Reading goes on after an unknown key, so a misspelt key and a bad value in the same item are
// both reported.
void AssetReader::Item::onlyKeys(const Json& v, std::initializer_list<std::string_view> allowed) {
    scene::checkKeys(v, allowed, [this](const std::string& key, const std::string& m) { fail(where + "." + key, m); });
}

// `where` is set twice because the name is not known until readName succeeds: messages first say
// "assets.audio[2]", afterwards "assets.audio[2] (Click)". A refused name is reported past the
// item and leaves item.ok true, so callers must go by the return value.
bool AssetReader::openNamed(const Json& v, const std::string& at, std::string_view kind, const std::string& noun,
                            std::string& name, Item& item) {
    item.where = at;
    if (!item.isObject(v, noun) || !readName(v, at, kind, name)) return false;
    item.where = at + " (" + name + ")";
    return true;
}

void AssetReader::read(const Json& assets) {
    if (!assets.is_object()) {
        error("assets", "expected an object with \"clips\", \"audio\", \"textures\", \"meshes\" and \"fonts\", got " +
                            describe(assets));
        return;
    }
    // An unknown list name is an error, but the known lists are still read.
    scene::checkKeys(assets, {"clips", "audio", "textures", "meshes", "fonts"},
                     [&](const std::string& key, const std::string& m) { error("assets." + key, m); });
    // `member` is a pointer to one of the read functions, which is why they share one signature. A
    // missing list is allowed and means no assets of that kind.
    auto each = [&](const char* key, auto member) {
        auto it = assets.find(key);
        if (it == assets.end()) return;
        std::string base = std::string("assets.") + key;
        if (!it->is_array()) {
            error(base, "expected a list, got " + describe(*it));
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) (this->*member)((*it)[i], base + "[" + std::to_string(i) + "]");
    };
    // Errors come out in this order of kinds, whatever order the scene file has them in.
    each("clips", &AssetReader::readClip);
    each("audio", &AssetReader::readAudio);
    each("textures", &AssetReader::readTexture);
    each("meshes", &AssetReader::readMesh);
    each("fonts", &AssetReader::readFont);
}

bool AssetReader::readName(const Json& v, const std::string& where, std::string_view kind, std::string& name) {
    auto it = v.find("name");
    if (it == v.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        error(where, "needs a \"name\" text");
        return false;
    }
    name = it->get<std::string>();
    // Looks among the assets already published. An earlier entry that failed its checks was never
    // added, so a second one with its name is not called a duplicate.
    if (into_.find(kind, name)) {
        error(where, "a " + std::string(kind) + " named '" + name + "' is declared twice");
        return false;
    }
    return true;
}

// The clip is built apart from into_ and moved in at the end, so a half-read clip is never visible
// there. A fault in one curve or event refuses the whole clip, but the others are still read for
// their errors.
void AssetReader::readClip(const Json& v, const std::string& at) {
    auto clip = std::make_shared<AnimationClip>();
    Item clipItem{*this};
    if (!openNamed(v, at, "clip", "a clip object", clip->name, clipItem)) return;
    const std::string& where = clipItem.where;
    clipItem.onlyKeys(v, {"name", "length", "wrapMode", "curves", "events"});

    if (auto it = v.find("length"); it != v.end()) {
        // The type is tested first, since get<double>() throws on a value that is not a number. An
        // absent length leaves the clip's initial one.
        if (!it->is_number() || it->get<double>() < 0)
            clipItem.fail(where + ".length", "expected a length in seconds (a number, 0 or more), got " + describe(*it));
        else
            clip->length = it->get<float>();
    }
    if (auto it = v.find("wrapMode"); it != v.end()) {
        if (!it->is_string() || !wrapModeByName(it->get_ref<const std::string&>(), clip->wrapMode))
            clipItem.fail(where + ".wrapMode", "expected Once, Loop, PingPong or ClampForever, got " + describe(*it));
    }
    // Every item of the list `key` read by `readOne` into `list`.
    auto readList = [&](const char* key, auto& list, auto readOne) {
        auto it = v.find(key);
        if (it == v.end()) return;
        const std::string base = where + "." + key;
        if (!it->is_array()) return clipItem.fail(base, "expected a list, got " + describe(*it));
        for (std::size_t i = 0; i < it->size(); ++i) {
            // The element type is taken from the list itself, so the same lambda serves curves and
            // events. A fresh item per turn keeps one element's fields from leaking into the next.
            typename std::decay_t<decltype(list)>::value_type item;
            if ((this->*readOne)((*it)[i], base + "[" + std::to_string(i) + "]", item)) list.push_back(std::move(item));
            else clipItem.ok = false;
        }
    };
    readList("curves", clip->curves, &AssetReader::readCurve);
    readList("events", clip->events, &AssetReader::readEvent);
    // A stable sort keeps events of equal time in the order they were written: times 0.5 (A), 0.2
    // (B), 0.5 (C) become B, A, C.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
    if (clipItem.ok) into_.clips.push_back(std::move(clip));
}

// Uses an Item of its own, so its faults reach the clip only through the return value, which
// readList turns into clipItem.ok = false.
bool AssetReader::readCurve(const Json& c, const std::string& where, AnimationCurve& curve) {
    Item item{*this, where};
    if (!item.isObject(c, "a curve object")) return false;
    item.onlyKeys(c, {"path", "property", "keys"});
    if (auto p = c.find("path"); p != c.end()) {
        if (p->is_string()) curve.path = p->get<std::string>();
        else item.fail(where + ".path", "expected a relative node path, got " + describe(*p));
    }
    auto prop = c.find("property");
    // A missing property, one that is not text and an unlisted name all end here as false; the
    // order of the tests keeps get<std::string>() from running on the first two.
    const bool known = prop != c.end() && prop->is_string() &&
                       std::find(std::begin(kProperties), std::end(kProperties), prop->get<std::string>()) !=
                           std::end(kProperties);
    if (!known) {
        std::string list;
        for (auto n : kProperties) list += (list.empty() ? "" : ", ") + std::string(n);
        item.fail(where + ".property",
             "expected one of " + list + ", got " + (prop == c.end() ? std::string("nothing") : describe(*prop)));
    } else {
        curve.property = prop->get<std::string>();
    }
    auto keys = c.find("keys");
    // Returns at once, as there are no keys to go through; the direct call to error is enough
    // because false already refuses the curve.
    if (keys == c.end() || !keys->is_array() || keys->empty()) {
        error(where + ".keys", "expected a list of [time, value] pairs with at least one key");
        return false;
    }
    for (std::size_t k = 0; k < keys->size(); ++k) {
        const Json& key = (*keys)[k];
        // The size is tested before key[0] and key[1] are touched. [0.5, 2] gives a key at time
        // 0.5 with value 2; a bad pair is reported with its index and the loop goes on to the
        // next.
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
            item.fail(where + ".keys[" + std::to_string(k) + "]", "expected [time, value], got " + describe(key));
            continue;
        }
        curve.keys.push_back({key[0].get<float>(), key[1].get<float>()});
    }
    // Puts the keys in time order however the file lists them; two keys at the same time keep
    // their written order.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return item.ok;
}

// Unlike a clip's length, the time is required: without it the event, and with it the clip, is
// refused.
bool AssetReader::readEvent(const Json& e, const std::string& where, AnimationEventKey& event) {
    Item item{*this, where};
    if (!item.isObject(e, "an event object")) return false;
    item.onlyKeys(e, {"time", "function", "argument"});
    auto t = e.find("time");
    if (t == e.end() || !t->is_number() || t->get<double>() < 0)
        item.fail(where + ".time", "expected a time in seconds (a number, 0 or more)");
    else
        event.time = t->get<float>();
    auto f = e.find("function");
    if (f == e.end() || !f->is_string() || f->get_ref<const std::string&>().empty())
        item.fail(where + ".function", "expected the name of the operation the event calls");
    else
        event.function = f->get<std::string>();
    // Any JSON value may stand here; it is converted without a check of its type. An absent
    // argument leaves the event's initial one.
    if (auto a = e.find("argument"); a != e.end()) event.argument = fromJson(*a);
    return item.ok;
}

// Two kinds of fault are kept apart: malformed fields clear item.ok and drop the clip, while an
// unusable sound file leaves item.ok alone, so the clip is published with its fileError set.
void AssetReader::readAudio(const Json& v, const std::string& at) {
    auto audio = std::make_shared<AudioClip>();
    Item item{*this};
    if (!openNamed(v, at, "audio", "an audio clip object", audio->name, item)) return;
    const std::string& where = item.where;
    item.onlyKeys(v, {"name", "length", "file"});
    auto length = v.find("length");
    if (length != v.end()) {
        if (!length->is_number() || length->get<double>() < 0) {
            item.fail(where + ".length", "expected a length in seconds (a number, 0 or more), got " + describe(*length));
        } else {
            audio->length = length->get<float>();
        }
    }
    // item.ok must still be true here: it guarantees that a given length is a number, which
    // readSoundFile reads without testing again. A null pointer tells it that no length was
    // written.
    if (auto file = v.find("file"); item.ok && file != v.end())
        readSoundFile(*file, length == v.end() ? nullptr : &*length, *audio, where);
    if (item.ok) into_.audio.push_back(std::move(audio));
}

// The clip's sound file: it must open as sound, and a length given beside it
// must be the file's own (to the millisecond). Without a length the file's is
// taken. A file that cannot be used leaves the clip declared, marked, so that
// the fields naming it report it too.
void AssetReader::readSoundFile(const Json& file, const Json* length, AudioClip& audio, const std::string& where) {
    // Writes to into_.fileErrors instead of errors_ and builds the same "file: place: reason"
    // prefix that error adds, so both kinds of message look alike.
    auto unusable = [&](const std::string& field, const std::string& why) {
        audio.fileError = why;
        into_.fileErrors.push_back(file_ + ": " + where + "." + field + ": " + why);
    };
    if (!file.is_string() || file.get_ref<const std::string&>().empty())
        return unusable("file", "expected a sound file path, got " + describe(file));
    const std::string relative = file.get<std::string>();
    // lexically_normal folds ".." by text alone, without touching the disk: "sounds/../a.wav"
    // becomes "a.wav". An absolute `relative` replaces dir_ altogether, which leaves the tree test
    // below to judge it.
    audio.file = (dir_ / relative).lexically_normal().generic_string();
    // Messages show the file as the scene's own path does.
    const std::string shown = (std::filesystem::path(file_).parent_path() / relative).lexically_normal().generic_string();
    if (std::string why = outsideFileProblem(audio.file, tree_); !why.empty())
        return unusable("file", why == "does not exist" ? "no sound file at " + shown : shown + " " + why);
    SoundFileInfo info;
    if (std::string why = probeSoundFile(audio.file, info); !why.empty()) return unusable("file", shown + " " + why);
    const double seconds = info.seconds();
    // A declared 2.5 s beside a file of 2.5004 s passes, being 0.0004 off; a file of 2.502 s is
    // reported under "length", not "file". In both cases audio.length stays the declared one.
    if (!length) {
        audio.length = static_cast<float>(seconds);
    } else if (std::abs(length->get<double>() - seconds) >= 0.001) {
        unusable("length", "the clip is " + formatNumber(length->get<double>()) + " s long, but " + shown + " lasts " +
                               formatNumber(std::round(seconds * 1000) / 1000) + " s");
    }
}

// A texture comes from exactly one source: an image file, drawn text, or a plain colour. "color"
// alone makes the plain one, beside "text" it is also read, and beside "file" it is an error.
void AssetReader::readTexture(const Json& v, const std::string& at) {
    auto texture = std::make_shared<Texture>();
    Item item{*this};
    if (!openNamed(v, at, "texture", "a texture object", texture->name, item)) return;
    const std::string& where = item.where;
    item.onlyKeys(v, {"name", "file", "color", "text", "font", "pixels", "fontSize", "background"});
    auto readColor = [&](const char* key, Color& out) {
        if (auto it = v.find(key); it != v.end()) {
            try {
                // The codec signals a bad colour by throwing; catching it here turns it into an
                // error at this key and lets the rest of the texture be checked. An absent key
                // keeps the initial colour.
                out = ValueCodec<Color>::read(fromJson(*it), NoReferences{});
            } catch (const ValueError& e) {
                item.fail(where + "." + key, e.what());
            }
        }
    };
    auto file = v.find("file");
    auto text = v.find("text");
    const bool hasColor = v.contains("color");
    // Conflicting or missing sources are settled first, so the later branches can rely on having
    // just one of "file" and "text", and the last one on "color" being present.
    if (file != v.end() && text != v.end()) {
        item.fail(where, "has both a \"file\" and a \"text\"; give one of them");
    } else if (file == v.end() && text == v.end() && !hasColor) {
        item.fail(where, "needs a \"file\", a \"color\" or a \"text\"");
    } else if (file != v.end()) {
        if (hasColor) item.fail(where + ".color", "an image file texture takes no colour (tint it with the material)");
        if (!file->is_string() || file->get_ref<const std::string&>().empty()) {
            item.fail(where + ".file", "expected an image file path, got " + describe(*file));
        } else {
            texture->file = existingFile(file->get<std::string>(), where + ".file", "image", item.ok);
            // item.ok also carries faults found earlier, such as an unknown key, so the image is
            // examined only when everything before it was right.
            if (item.ok)
                if (std::string why = checkPngImageFile(texture->file); !why.empty())
                    item.fail(where + ".file", "image file " + texture->file + " " + why);
        }
    } else if (text != v.end()) {
        readTextTexture(v, *texture, item);
        readColor("color", texture->color);
        readColor("background", texture->background);
    } else {
        readColor("color", texture->color);
    }
    // These keys are in the allowed list above because a text texture takes them; without a "text"
    // each one present gets its own error here.
    if (text == v.end())
        for (const char* key : {"font", "pixels", "fontSize", "background"})
            if (v.contains(key)) item.fail(where + "." + key, "only a text texture takes \"" + std::string(key) + "\"");
    if (item.ok) into_.textures.push_back(std::move(texture));
}

// Needs "text" to be present in `v`, as at() throws otherwise; readTexture calls it only in that
// case. It reports through the caller's item and publishes nothing itself.
void AssetReader::readTextTexture(const Json& v, Texture& texture, Item& item) {
    const std::string& where = item.where;
    const Json& text = v.at("text");
    if (!text.is_string()) item.fail(where + ".text", "expected the words to draw, got " + describe(text));
    else texture.text = text.get<std::string>();
    auto pixels = v.find("pixels");
    constexpr int kMaxSide = 4096;
    // Whole numbers only: [512, 128] passes, while 512.0 is refused as a floating-point value.
    // Reading as long long lets 5000000000 be compared with the limit before anything is narrowed
    // to int.
    auto side = [](const Json& n) { return n.is_number_integer() && n.get<long long>() >= 1 && n.get<long long>() <= kMaxSide; };
    if (pixels == v.end() || !pixels->is_array() || pixels->size() != 2 || !side((*pixels)[0]) || !side((*pixels)[1])) {
        item.fail(where + ".pixels", "expected the picture's size [width, height] in pixels (1 to " +
                                    std::to_string(kMaxSide) + "), got " +
                                    (pixels == v.end() ? std::string("nothing") : describe(*pixels)));
    } else {
        texture.width = (*pixels)[0].get<int>();
        texture.height = (*pixels)[1].get<int>();
    }
    if (auto it = v.find("fontSize"); it != v.end()) {
        // 0 is let through on purpose, as it asks for the text to be fitted; the upper limit is
        // the one for the picture's sides.
        if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > kMaxSide)
            item.fail(where + ".fontSize", "expected an em size in pixels (0 fits the text to the picture), got " + describe(*it));
        else
            texture.fontSize = it->get<float>();
    }
    if (auto it = v.find("font"); it != v.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            item.fail(where + ".font", "expected a font file path, got " + describe(*it));
        else
            texture.font = existingFile(it->get<std::string>(), where + ".font", "font", item.ok);
    }
}

// The glTF data is loaded right here, so a published mesh always has its data. That makes this
// reader stop at the first file problem instead of collecting more.
void AssetReader::readMesh(const Json& v, const std::string& at) {
    auto mesh = std::make_shared<Mesh>();
    Item item{*this};
    if (!openNamed(v, at, "mesh", "a mesh object", mesh->name, item)) return;
    const std::string& where = item.where;
    item.onlyKeys(v, {"name", "file", "mesh"});
    if (auto it = v.find("mesh"); it != v.end()) {
        // The name picks one mesh within the file and is optional; when absent, meshName goes to
        // the loader as it was constructed.
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            mesh->meshName = it->get<std::string>();
        else
            item.fail(where + ".mesh", "expected the name of a mesh in the file, got " + describe(*it));
    }
    auto file = v.find("file");
    if (file == v.end() || !file->is_string() || file->get_ref<const std::string&>().empty()) {
        error(where + ".file", "expected a glTF file path (.glb), got " +
                                   (file == v.end() ? std::string("nothing") : describe(*file)));
        return;
    }
    mesh->file = existingFile(file->get<std::string>(), where + ".file", "glTF", item.ok);
    // Also stops for an earlier fault, such as an unknown key, so no glTF file is parsed for a
    // mesh that would be dropped anyway.
    if (!item.ok) return;
    GltfReadResult read = GltfReader::load(mesh->file, mesh->meshName);
    if (!read.data) {
        // The place is chosen by the loader's wording: a message containing "no mesh named" points
        // at ".mesh", others at ".file". Rewording it in the loader would move the error to the
        // wrong field.
        error(where + (read.error.find("no mesh named") != std::string::npos ? ".mesh" : ".file"), read.error);
        return;
    }
    mesh->data = std::move(read.data);
    into_.meshes.push_back(std::move(mesh));
}

// Returns the path even when the check fails, so callers must look at `ok` before using it. `ok`
// is only ever cleared, never set, which lets an item's running flag be passed in.
std::string AssetReader::existingFile(const std::string& relative, const std::string& where, const char* kind, bool& ok) {
    std::filesystem::path p = (dir_ / relative).lexically_normal();
    if (std::string why = outsideFileProblem(p, tree_); !why.empty()) {
        error(where, why == "does not exist" ? std::string("no ") + kind + " file at " + p.generic_string()
                                             : std::string(kind) + " file " + p.generic_string() + " " + why);
        ok = false;
    }
    return p.generic_string();
}

// Keeps its own `ok` in place of an Item, so each error call here must be paired with a return or
// with clearing the flag. The font file is checked for being readable, not parsed.
void AssetReader::readFont(const Json& v, const std::string& at) {
    if (!v.is_object()) return error(at, "expected a font object, got " + describe(v));
    auto font = std::make_shared<Font>();
    if (!readName(v, at, "font", font->name)) return;
    const std::string where = at + " (" + font->name + ")";
    bool ok = true;
    scene::checkKeys(v, {"name", "file"}, [&](const std::string& key, const std::string& m) {
        error(where + "." + key, m);
        ok = false;
    });
    auto file = v.find("file");
    if (file == v.end() || !file->is_string() || file->get_ref<const std::string&>().empty()) {
        error(where + ".file", "expected a font file path, got " + (file == v.end() ? std::string("nothing") : describe(*file)));
        return;
    }
    font->file = existingFile(file->get<std::string>(), where + ".file", "font", ok);
    // `ok` gathers both unknown keys and a failed file check, so either one keeps the font out of
    // into_.
    if (ok) into_.fonts.push_back(std::move(font));
}

}  // namespace engine
