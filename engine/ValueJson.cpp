/*
 * Converts engine values to nlohmann JSON and back, with one recursive walk in each direction.
 * Both JSON flavours come out of the same template, so a new kind of value needs one case there
 * and one in fromJson(). Error texts and plain JSON text go through toJson() first and then
 * dump().
 */
#include "engine/ValueJson.h"

#include <utility>

namespace engine {
namespace {

template <class Json>
Json toJsonAs(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Boolean: return value.boolean();
        case Value::Type::Integer:
            // The unsigned reading is asked for first: 9223372036854775808 is one more than
            // std::int64_t can hold. Without it, the signed reading is dereferenced unchecked, so
            // an Integer must have one of the two.
            if (const std::uint64_t* big = value.bigUnsigned()) return *big;
            return *value.integer<std::int64_t>();
        case Value::Type::Real: return value.number();
        case Value::Type::String: return value.string();
        case Value::Type::Array: {
            Json out = Json::array();
            for (const Value& item : value.items()) out.push_back(toJsonAs<Json>(item));
            return out;
        }
        case Value::Type::Object: {
            Json out = Json::object();
            for (const auto& [name, member] : value.members()) out[name] = toJsonAs<Json>(member);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

Value fromJson(const nlohmann::json& json) {
    using Kind = nlohmann::json::value_t;
    switch (json.type()) {
        case Kind::boolean: return json.get<bool>();
        case Kind::number_integer: return json.get<std::int64_t>();
        // The parser gives non-negative whole numbers this kind, so a 5 read from text arrives
        // here and a -5 in the case above.
        case Kind::number_unsigned: return json.get<std::uint64_t>();
        case Kind::number_float: return json.get<double>();
        case Kind::string: return json.get_ref<const std::string&>();
        case Kind::array: {
            Value::Array items;
            items.reserve(json.size());
            for (const nlohmann::json& item : json) items.push_back(fromJson(item));
            return items;
        }
        case Kind::object: {
            Value::Object members;
            for (auto it = json.begin(); it != json.end(); ++it) members.emplace(it.key(), fromJson(it.value()));
            return members;
        }
        default: return nullptr;  // null, and kinds no parse makes (binary, discarded)
    }
}

nlohmann::json toJson(const Value& value) { return toJsonAs<nlohmann::json>(value); }

nlohmann::ordered_json toOrderedJson(const Value& value) { return toJsonAs<nlohmann::ordered_json>(value); }

std::string describe(const nlohmann::json& json) {
    std::string s = json.dump();
    // Sizes are in bytes: a text of 61 is cut to 57 plus three dots, 60 in all, and one of 60
    // stays whole.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

std::string jsonText(const Value& value) { return toJson(value).dump(); }

std::string describe(const Value& value) { return describe(toJson(value)); }

}  // namespace engine
