#pragma once
// The game's general-purpose helpers: tearing down timers and animations in one statement and the
// shared timer list (timers.h); display-object checks, listeners added once per event name, the
// rest pose and the scale factors (objects.h); tweens along points (multiPath.h); countdown clocks
// (clock.h); colours, clock times and picture paths read from or written as text (conversions.h);
// moving an object by touch (resize.h); the network request wrapper (network.h); system-font texts
// with a shadow or an outline (text.h); the device test and the console listing (about.h).
//
// Every cancel and remove helper accepts nothing and then does nothing; those that take a handle
// give back an empty one, so the caller clears its field in the same statement:
//     timer = libFunction::removeTimer(timer);
#include "libraries/libFunction/about.h"
#include "libraries/libFunction/clock.h"
#include "libraries/libFunction/conversions.h"
#include "libraries/libFunction/multiPath.h"
#include "libraries/libFunction/network.h"
#include "libraries/libFunction/objects.h"
#include "libraries/libFunction/resize.h"
#include "libraries/libFunction/text.h"
#include "libraries/libFunction/timers.h"
