#pragma once

#include <algorithm>

#include "platform/Math.h"

// Linear interpolation of the tweens' value types, with the progress clamped to 0..1.
namespace TweenMath {
inline float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
inline float Mix(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)};
}
inline Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}
inline Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
}  // namespace TweenMath
