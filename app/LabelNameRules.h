// Checks a label's name against the naming rules the app reads it by (which
// experience, which bottle, whether a selection can match it), so that a
// label designer learns of a name the app would ignore before it is shipped.
// Called by `quelvaro label-check`; the rules are in docs/labels.md.
#pragma once

#include <string>
#include <vector>

namespace app {

// One line per problem; empty when the name follows the rules.
std::vector<std::string> labelNameProblems(const std::string& name);

}  // namespace app
