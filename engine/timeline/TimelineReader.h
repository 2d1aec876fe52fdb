#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace engine {

class TimelineAsset;

// The content form of a timeline (`.playable`), a JSON object:
//
// | key        | value                                                                   |
// |------------|-------------------------------------------------------------------------|
// | `duration` | optional fixed length in seconds (>= 0); without it, the end of the last clip |
// | `tracks`   | optional list of tracks                                                 |
//
// A track:
//
// | key      | value                                                                       |
// |----------|-----------------------------------------------------------------------------|
// | `kind`   | a registered track type: `AnimationTrack`, `ActivationTrack`, `AudioTrack`, `ControlTrack`, `GroupTrack`, or a game's own |
// | `name`   | optional text (default ""): what directors bind by                          |
// | `muted`  | optional true or false: a muted track (and everything under it) does not play |
// | `fields` | optional object: the track type's own fields (`postPlaybackState` of an activation track) |
// | `clips`  | optional list of clips (not on a group)                                     |
// | `tracks` | optional list of sub-tracks (a group's tracks, or tracks under an output track) |
//
// A clip:
//
// | key           | value                                                                  |
// |---------------|------------------------------------------------------------------------|
// | `start`       | seconds >= 0 (default 0)                                               |
// | `duration`    | seconds >= 0 (required)                                                |
// | `clipIn`      | seconds >= 0 into the asset at the clip's start (default 0)            |
// | `timeScale`   | > 0 (default 1)                                                        |
// | `displayName` | optional text                                                          |
// | `easeIn`, `easeOut` | seconds >= 0 of linear weight ramps at each end (default 0; together at most the duration) |
// | `asset`       | optional object {`type`, `fields`}: a registered clip-asset type that the track takes and its fields (`{"$asset": path}` references allowed); without `type`, the track's default clip type; a track without one needs it |
//
// Clips keep the order of their start times (stable for equal starts). Any other key is a
// problem. Problems are lines "where: what" (`tracks[1].clips[0]: ...`); the runtime logs each
// as a warning naming the asset and leaves out what it concerns (an unknown track with its
// sub-tracks, a bad clip, a bad field), the rest plays; the content tool refuses any.
//
// `out` null: checks only. With `out`, fills it (tracks and clip assets it owns) reading
// fields through `ctx` (its references resolve at the caller's ctx.Resolve()).
void ReadTimeline(const Json& doc, TimelineAsset* out, ReadContext* ctx, std::vector<std::string>& problems);

}  // namespace engine
