/*
 * Keeps two tables, constructors by class name and static fields by class and field name, and
 * answers lookups from them or throws a JavaException worded like the Java error. The constructor
 * enters the player class with its activity, so that field can be read before any backend
 * registers its own classes.
 */
#include "engine/JavaBridge.h"

namespace engine {
namespace {
// The activity object: the plug-ins only hold on to it.
class Activity : public JavaObject {
public:
    JavaValue call(const std::string& name, const std::vector<JavaValue>&) override {
        // Every method name is unknown here, so any call on the activity throws.
        throw JavaException("NoSuchMethodError: Activity." + name);
    }
};
}  // namespace

JavaBridge::JavaBridge(std::string playerClass) : playerClass_(std::move(playerClass)) {
    // The class must be registered for getStatic to accept it; constructing it yields a null
    // reference.
    registerClass(playerClass_, [] { return JavaRef(); });
    setStaticField(playerClass_, kActivityField, std::make_shared<Activity>());
}

void JavaBridge::registerClass(const std::string& className, std::function<JavaRef()> constructor) {
    // Registering a name again replaces its earlier constructor.
    classes_[className] = std::move(constructor);
}

void JavaBridge::setStaticField(const std::string& className, const std::string& field, JavaRef value) {
    statics_[{className, field}] = std::move(value);
}

bool JavaBridge::hasClass(const std::string& className) const { return classes_.count(className) > 0; }

JavaRef JavaBridge::construct(const std::string& className) const {
    auto it = classes_.find(className);
    if (it == classes_.end()) throw JavaException("ClassNotFoundException: " + className);
    return it->second();
}

JavaRef JavaBridge::getStatic(const std::string& className, const std::string& field) const {
    // Checked first so that a missing class and a missing field give different errors. A field set
    // on an unregistered class is stored, but cannot be read until the class is registered.
    if (!hasClass(className)) throw JavaException("ClassNotFoundException: " + className);
    auto it = statics_.find({className, field});
    if (it == statics_.end()) throw JavaException("NoSuchFieldError: " + className + "." + field);
    return it->second;
}

}  // namespace engine
