#pragma once
// Endless tween loops on a display object: a vertical bob, a drift around the rest position, a
// spin, a breathing scale, and the focus pulse with its reset for screens driven by controller keys.
// Each works on the object's rest pose (an actor's dx, dy, dxScale, dyScale; else the rest pose
// fields; else where it stands, at scale 1). Tweens carry "tran1" unless a helper takes a tag, so a
// scene's hide ends them and a level's pause holds them.
#include <string>

#include "engine/runtime/runtime.h"

namespace Effect {

// Bobs vertically about dy, to dy + amplitude x sign with the sign flipped before every move, so
// with the default sign 1 the first move rises to dy - amplitude. A speed not above 0 takes the default.
void moveLoopYObject(const engine::ObjectPtr& obj, double sign = 1, double amplitude = 5,
                     double speed = 0.015);
// Drifts to random whole-pixel points within `range` of (dx, dy), one after the other.
void moveLoopXYObject(const engine::ObjectPtr& obj, double range = 15, double speed = 0.01);
// Turns from 0 to 360 x turns over `time` ms, linearly, again and again. Nothing for a time not above 0.
void rotationLoop(const engine::ObjectPtr& obj, double time, double turns = 1);
// Breathes from the rest scale to rest x factor and back within each `time` ms, for ever; returns
// the loop's tween (also kept for stopZoomLoopInOut).
engine::TweenPtr zoomLoopInOut(const engine::ObjectPtr& obj, double factor = 1.1, double time = 1000);
// Ends that loop and puts the rest scale back at once.
void stopZoomLoopInOut(const engine::ObjectPtr& obj);
// The focus pulse (only on "tvOS" or while global.isController): every tween of the object
// cancelled, then grow to rest x high in 300 ms and shrink to rest x low in 300 ms, for ever.
void zoomInOut(const engine::ObjectPtr& obj, const std::string& tag = "tran1", double low = 0.95,
               double high = 1.1);
// Cancels every tween of the object and scales it back to rest in 100 ms.
void zoomDefault(const engine::ObjectPtr& obj, const std::string& tag = "tran1");

// The running loops of an object (null when none).
engine::TweenPtr tweenMoveLoopY(const engine::DisplayObject* obj);
engine::TweenPtr tweenLoopInOut(const engine::DisplayObject* obj);
engine::TweenPtr tweenZoomInOut(const engine::DisplayObject* obj);

// Loading the module defines the helpers; nothing starts.
void load();
bool loaded();

} // namespace Effect
