/*
 * Turns a permission answer into its log name; a value outside the enum reads as "Denied".
 */
#include "platform/permissions/PermissionService.h"

namespace permissions {

const char* answerName(PermissionAnswer answer) {
    switch (answer) {
        case PermissionAnswer::Granted: return "Granted";
        case PermissionAnswer::Denied: return "Denied";
        case PermissionAnswer::ShouldAsk: return "ShouldAsk";
    }
    return "Denied";
}

}  // namespace permissions
