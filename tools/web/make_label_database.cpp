// Saves the labels' database for the browser page at build time: the page's
// own recogniser code, run by node on the label images mounted where the
// page sees them (tools/web/mount-site.js), writes the file the page then
// reads at start. Prints the labels and warnings; exit code 1 when no
// database could be saved.
#include <iostream>

#include "app/host/web/SiteLayout.h"

int main() {
    const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(app::web::kLabelsFolder, app::web::labelOptions());
    for (const std::string& w : db.warnings()) std::cerr << "label database: warning: " << w << "\n";
    std::cout << "label database: " << db.size() << " labels, " << db.savedDatabaseNote() << "\n";
    return db.empty() || db.savedDatabaseNote().empty() ? 1 : 0;
}
