#pragma once
// The few value types the scene is made of. Positions are scene units: one unit is one pixel
// of the 768 x 1280 portrait layout, x to the right, y up, the camera at the centre.
#include <cmath>

namespace coral {

struct Vec2 {
    float x = 0.0F;
    float y = 0.0F;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    Vec2 XY() const { return {x, y}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// Colour with alpha, each channel 0 .. 1.
struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    static Color White(float alpha = 1.0F) { return {1.0F, 1.0F, 1.0F, alpha}; }
    friend bool operator==(Color p, Color q) = default;
};

// An axis-aligned rectangle, edges included; empty when a side has no length.
struct Box {
    float fLeft = 0.0F;
    float fBottom = 0.0F;
    float fRight = 0.0F;
    float fTop = 0.0F;

    bool Empty() const { return !(fRight > fLeft && fTop > fBottom); }
    Box Intersect(const Box& o) const {
        return {std::fmax(fLeft, o.fLeft), std::fmax(fBottom, o.fBottom), std::fmin(fRight, o.fRight),
                std::fmin(fTop, o.fTop)};
    }
    friend bool operator==(const Box& p, const Box& q) = default;
};

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty). It is what a chain of
// parents with position, z rotation and (possibly negative) scale reduces to.
struct Affine2 {
    float a = 1.0F, b = 0.0F, c = 0.0F, d = 1.0F, tx = 0.0F, ty = 0.0F;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyLinear(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // this after inner: first inner, then this.
    Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    // The inverse, or the identity when the transform is singular (a zero scale).
    Affine2 Inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0F) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // How much the transform stretches its x and y axes.
    Vec2 AxisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }

    static Affine2 Trs(Vec2 t, float degrees, Vec2 s) {
        const float rad = degrees * 0.017453292519943295F;
        const float cs = std::cos(rad);
        const float sn = std::sin(rad);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

}  // namespace coral
