// A window run that fails to start says why in a dialog as well as on
// standard error, for when nobody reads standard error: the desktop's
// launcher starts `play --window` without a terminal. Used by the play
// command line.
#pragma once

#include <functional>
#include <ostream>

namespace app::live {

// Runs `run` with an error stream that writes through to `err`. When
// `window` is set and standard error is not a terminal, what was written
// is also kept, and shown in a dialog if `run` returns an error code.
// Returns run's exit code.
int withErrorDialog(bool window, std::ostream& err, const std::function<int(std::ostream&)>& run);

}  // namespace app::live
