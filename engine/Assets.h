// Shared assets of the loaded scenes (animation clips, audio clips, textures),
// by kind and name. Scene files declare them; fields refer to them by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Assets {
public:
    template <class T>
    void add(const std::string& kind, const std::string& name, std::shared_ptr<T> asset) {
        items_[{kind, name}] = std::move(asset);
    }
    template <class T>
    T* find(std::string_view kind, std::string_view name) const {
        auto it = items_.find({std::string(kind), std::string(name)});
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const void* findRaw(std::string_view kind, std::string_view name) const {
        auto it = items_.find({std::string(kind), std::string(name)});
        return it == items_.end() ? nullptr : it->second.get();
    }
    template <class F>
    void forEach(std::string_view kind, F&& fn) const {
        for (auto& [key, item] : items_)
            if (key.first == kind) fn(key.second, item.get());
    }

private:
    std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> items_;
};

}  // namespace engine
