// A bridge shaped like the phone's bridge to Java classes: plug-in classes are
// registered by name, objects are constructed by class name, static fields
// are read by class and field name, and methods are called by name. On the
// desktop the "Java" classes are C++ objects registered by platform backends.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class JavaObject;
using JavaRef = std::shared_ptr<JavaObject>;

// What a Java call can pass or return here: nothing, a number or an object.
struct JavaValue {
    float number = 0;
    JavaRef object;
};

class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Calls method `name`; throws JavaException for an unknown method.
    virtual JavaValue call(const std::string& name, const std::vector<JavaValue>& args) = 0;
};

class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaBridge {
public:
    // The static field of the player class that holds the current activity.
    static constexpr const char* kActivityField = "currentActivity";

    // `playerClass` names the app's player class, whose static field holds
    // the current activity; the app's configuration gives it.
    explicit JavaBridge(std::string playerClass);
    const std::string& playerClass() const { return playerClass_; }

    void registerClass(const std::string& className, std::function<JavaRef()> constructor);
    void setStaticField(const std::string& className, const std::string& field, JavaRef value);

    bool hasClass(const std::string& className) const;
    // Throws JavaException ("ClassNotFoundException: NAME") when not registered.
    JavaRef construct(const std::string& className) const;
    JavaRef getStatic(const std::string& className, const std::string& field) const;

private:
    std::string playerClass_;
    std::map<std::string, std::function<JavaRef()>> classes_;
    std::map<std::pair<std::string, std::string>, JavaRef> statics_;
};

}  // namespace engine
