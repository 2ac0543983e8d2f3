// Where the page's program finds the site's data in its file system (the
// data file quelvaro.data is mounted at kDataRoot), and how it reads the
// labels: the same options in the page and in the build step that saves
// their database (tools/web/make_label_database.cpp), so the page reads the
// saved file instead of analysing every label image at start.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"

namespace app::web {

inline constexpr const char* kDataRoot = "/quelvaro";
inline constexpr const char* kLabelsFolder = "/quelvaro/assets/labels";
inline constexpr const char* kSavedLabelsFolder = "/quelvaro/labels-db";
// The folder the page keeps in IndexedDB (stored settings, photos).
inline constexpr const char* kStoredRoot = "/stored";

inline vision::LabelDatabaseOptions labelOptions() {
    vision::LabelDatabaseOptions options;
    options.threads = 1;  // the page has no threads
    options.savedDatabaseFolder = kSavedLabelsFolder;
    return options;
}

}  // namespace app::web
