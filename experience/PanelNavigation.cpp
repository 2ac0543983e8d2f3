#include "experience/PanelNavigation.h"

namespace quelvaro {

namespace {
// A plain function of the layer above; it holds no pointer into a world.
PanelNavigation* (*instanceAccess)() = nullptr;
}  // namespace

PanelNavigation* PanelNavigation::Instance() { return instanceAccess ? instanceAccess() : nullptr; }

void PanelNavigation::setInstanceAccess(PanelNavigation* (*access)()) { instanceAccess = access; }

}  // namespace quelvaro
