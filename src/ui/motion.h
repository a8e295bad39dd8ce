#pragma once
// Whether the user asked for reduced motion. In order: the environment
// variable COBALUNE_REDUCED_MOTION ("1"/"true"/"yes" on, "0"/"false"/"no"
// off), the preference "reduce_motion", then the platform style, which
// reports no widget animation when the desktop has animations switched off.
namespace Motion {
bool reducedMotionRequested();
}
