// The tracking engine's statuses of a label target and the detail that goes
// with each one, with their names as the engine spells them. Used by label
// targets, their handlers, the backends and the runner's `status` command.
#pragma once

#include <optional>
#include <string_view>

namespace tracking {

enum class TrackingStatus { NoPose, Limited, Detected, Tracked, ExtendedTracked };

// Why a status is what it is (a label not in view, the tracker warming up, ...).
enum class StatusDetail { Normal, NotObserved, Initializing, Relocalizing, ExcessiveMotion, InsufficientFeatures };

// Detected, tracked and extended tracked count as found.
constexpr bool isFound(TrackingStatus s) {
    return s == TrackingStatus::Detected || s == TrackingStatus::Tracked || s == TrackingStatus::ExtendedTracked;
}

// "NO_POSE", "LIMITED", "DETECTED", "TRACKED", "EXTENDED_TRACKED".
std::string_view statusName(TrackingStatus status);
// "NORMAL", "NOT_OBSERVED", "INITIALIZING", "RELOCALIZING", "EXCESSIVE_MOTION", "INSUFFICIENT_FEATURES".
std::string_view statusDetailName(StatusDetail detail);

// The runner's spelling: "no-pose", "limited", "detected", "tracked", "extended-tracked".
std::optional<TrackingStatus> parseStatus(std::string_view text);
std::string_view statusArgument(TrackingStatus status);

// The detail a backend reports with a status when it has nothing more precise.
constexpr StatusDetail defaultDetail(TrackingStatus s) {
    switch (s) {
        case TrackingStatus::NoPose: return StatusDetail::NotObserved;
        case TrackingStatus::Limited: return StatusDetail::Relocalizing;
        default: return StatusDetail::Normal;
    }
}

}  // namespace tracking
