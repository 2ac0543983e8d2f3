// The recogniser's side of the labels a person added (app/UserLabels): their
// images join the label database the app ships. Used by the live loop and
// the label-add command's check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vision {
class LabelDatabase;
}

namespace app {

// Adds every label of `folder` to `db`, then prepares `db` for recognition
// again; nothing when the folder holds no labels. A name `db` already has or
// an image that cannot be read is a returned warning, the label left out; an
// image too poor to track is a warning of `db`'s own.
std::vector<std::string> addUserLabels(vision::LabelDatabase& db, const std::filesystem::path& folder);

}  // namespace app
