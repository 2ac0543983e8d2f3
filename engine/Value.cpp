/*
 * Reads, builds and compares a value by asking which alternative its variant holds. Lookups on the
 * wrong kind give 0 or nullptr, while the mutators first turn null into an empty container and
 * throw std::bad_variant_access on any other kind.
 */
#include "engine/Value.h"

namespace engine {

Value::Type Value::type() const {
    // The cases follow the order of the alternatives in data_, so reordering them there means
    // renumbering here.
    switch (data_.index()) {
        case 0: return Type::Null;
        case 1: return Type::Boolean;
        case 2:
        case 3: return Type::Integer;
        case 4: return Type::Real;
        case 5: return Type::String;
        case 6: return Type::Array;
        default: return Type::Object;
    }
}

double Value::number() const {
    if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    if (auto* u = std::get_if<std::uint64_t>(&data_)) return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&data_)) return *d;
    return 0;
}

std::size_t Value::size() const {
    if (auto* a = std::get_if<Array>(&data_)) return a->size();
    if (auto* o = std::get_if<Object>(&data_)) return o->size();
    return 0;
}

const Value* Value::find(std::string_view name) const {
    auto* o = std::get_if<Object>(&data_);
    if (!o) return nullptr;
    auto it = o->find(name);
    return it == o->end() ? nullptr : &it->second;
}

void Value::set(std::string name, Value value) {
    if (isNull()) data_ = Object{};
    // An existing member of that name is overwritten.
    members().insert_or_assign(std::move(name), std::move(value));
}

void Value::push_back(Value item) {
    if (isNull()) data_ = Array{};
    items().push_back(std::move(item));
}

bool operator==(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Two integers compare exactly (a double loses digits past 2^53).
        if (a.isInteger() && b.isInteger()) {
            // Only integers above INT64_MAX are stored unsigned, so one big and one signed operand
            // can never be equal.
            if (a.bigUnsigned() || b.bigUnsigned())
                return a.bigUnsigned() && b.bigUnsigned() && *a.bigUnsigned() == *b.bigUnsigned();
            return *a.integer<std::int64_t>() == *b.integer<std::int64_t>();
        }
        // Here 9007199254740993 equals 9007199254740992.0, because the integer rounds.
        return a.number() == b.number();
    }
    // Lists and objects come back to this operator for each element, so [2] equals [2.0].
    return a.data_ == b.data_;
}

}  // namespace engine
