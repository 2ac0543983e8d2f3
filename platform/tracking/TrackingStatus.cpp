/*
 * Turns statuses and details into text and back, using the enum value as an index into fixed
 * tables. The entries must therefore keep the order of the enums, and a new enumerator needs its
 * entry at the same position.
 */
#include "platform/tracking/TrackingStatus.h"

#include <array>

namespace tracking {
namespace {
constexpr std::array<std::string_view, 5> kNames{"NO_POSE", "LIMITED", "DETECTED", "TRACKED", "EXTENDED_TRACKED"};
constexpr std::array<std::string_view, 5> kArguments{"no-pose", "limited", "detected", "tracked", "extended-tracked"};
constexpr std::array<std::string_view, 6> kDetails{"NORMAL",       "NOT_OBSERVED",     "INITIALIZING",
                                                   "RELOCALIZING", "EXCESSIVE_MOTION", "INSUFFICIENT_FEATURES"};
}  // namespace

// at() throws std::out_of_range for a value outside the enum.
std::string_view statusName(TrackingStatus status) { return kNames.at(static_cast<std::size_t>(status)); }

std::string_view statusDetailName(StatusDetail detail) { return kDetails.at(static_cast<std::size_t>(detail)); }

std::string_view statusArgument(TrackingStatus status) { return kArguments.at(static_cast<std::size_t>(status)); }

std::optional<TrackingStatus> parseStatus(std::string_view text) {
    // The match is exact: "tracked" is found at index 3 and gives Tracked, "TRACKED" gives
    // nullopt.
    for (std::size_t i = 0; i < kArguments.size(); ++i)
        if (kArguments[i] == text) return static_cast<TrackingStatus>(i);
    return std::nullopt;
}

}  // namespace tracking
