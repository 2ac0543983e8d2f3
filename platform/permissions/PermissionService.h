// The runtime-permission service: asks for one platform permission and
// answers at once. Backends: scripted (the runner's `permission` command) and
// desktop (always granted: a desktop user owns their files).
#pragma once

#include <string>

namespace permissions {

enum class PermissionAnswer { Granted, Denied, ShouldAsk };

// "Granted", "Denied", "ShouldAsk": the answer's name as logs show it.
const char* answerName(PermissionAnswer answer);

class PermissionService {
public:
    virtual ~PermissionService() = default;
    virtual PermissionAnswer request(const std::string& permission) = 0;
};

class ScriptedPermissions : public PermissionService {
public:
    PermissionAnswer request(const std::string&) override { return answer_; }
    void setAnswer(PermissionAnswer a) { answer_ = a; }

private:
    PermissionAnswer answer_ = PermissionAnswer::Granted;
};

class DesktopPermissions : public PermissionService {
public:
    PermissionAnswer request(const std::string&) override { return PermissionAnswer::Granted; }
};

}  // namespace permissions
