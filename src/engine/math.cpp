/*
 * Builds, blends and takes apart the engine's unit quaternions. Angles come in and go out in
 * degrees and become radians only around the trigonometric calls. A zero axis or direction ends in
 * the identity rather than a division by zero. Since q and its negation are the same rotation, the
 * blending and measuring methods first settle the sign.
 */
#include "engine/math.h"

namespace engine {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Rotation of an orthonormal basis given as the images of the x, y and z axes (the matrix columns).
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
  double m00 = x.x, m01 = y.x, m02 = z.x;
  double m10 = x.y, m11 = y.y, m12 = z.y;
  double m20 = x.z, m21 = y.z, m22 = z.z;
  double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  // Each branch divides by s, four times the component it reads off the diagonal, so the branch
  // must keep s well above zero. A half turn about y has the diagonal -1, 1, -1: the first branch
  // would give s = 0, while the third gives s = 4 and qy = 1.
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    qw = 0.25 * s;
    qx = (m21 - m12) / s;
    qy = (m02 - m20) / s;
    qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    qw = (m21 - m12) / s;
    qx = 0.25 * s;
    qy = (m01 + m10) / s;
    qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    qw = (m02 - m20) / s;
    qx = (m01 + m10) / s;
    qy = 0.25 * s;
    qz = (m12 + m21) / s;
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    qw = (m10 - m01) / s;
    qx = (m02 + m20) / s;
    qy = (m12 + m21) / s;
    qz = 0.25 * s;
  }
  return Quaternion(static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw))
      .normalized();
}

float WrapDegrees(double deg) {
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  float f = static_cast<float>(deg);
  // A tiny negative angle such as -1e-10 ends just under 360 as a double but rounds to 360 as a
  // float; returning 0 keeps 360 out of the range.
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::normalized() const {
  float m = Mathf::Sqrt(Dot(*this, *this));
  if (m < 1e-5f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  float m = axis.magnitude();
  if (m < 1e-6f) return identity();
  Vector3 n = axis / m;
  double half = static_cast<double>(angle) * kDeg2Rad * 0.5;
  float s = static_cast<float>(std::sin(half));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  // Matrix entries of R = Ry * Rx * Rz that the angles are read from.
  double m00 = 1 - 2 * (qy * qy + qz * qz), m01 = 2 * (qx * qy - qw * qz), m02 = 2 * (qx * qz + qw * qy);
  double m10 = 2 * (qx * qy + qw * qz), m11 = 1 - 2 * (qx * qx + qz * qz), m12 = 2 * (qy * qz - qw * qx);
  double m22 = 1 - 2 * (qx * qx + qy * qy);
  double sx = -m12;
  // Rounding can push the sine just past 1, where asin would give NaN.
  if (sx > 1) sx = 1;
  if (sx < -1) sx = -1;
  double ax = std::asin(sx), ay, az;
  if (std::fabs(sx) < 0.9999999) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: the y and z turns share one axis; put it all on y.
    az = 0;
    // With x at 90, m01 and m00 are the sine and cosine of y minus z, so y 30 with z 10 reads back
    // as y 20, z 0.
    ay = sx > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  return {WrapDegrees(ax * kRad2Deg), WrapDegrees(ay * kRad2Deg), WrapDegrees(az * kRad2Deg)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: a half turn about any axis across from.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, the same ratio as the half angle's sine and
  // cosine; at 90 degrees both are 1 and normalise to 0.7071.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 z = forward.normalized();
  if (z == Vector3::zero()) return identity();
  Vector3 x = Vector3::Cross(upwards, z);
  if (x.magnitude() < 1e-5f) return FromToRotation(Vector3::forward(), z);
  x = x.normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float c = Dot(a, b);
  if (c < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  float wa, wb;
  // The division by sin(theta) breaks down near zero, so rotations less than about 3.6 degrees
  // apart are blended linearly.
  if (c > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = Mathf::Acos(c);
    float s = Mathf::Sin(theta);
    wa = Mathf::Sin((1.0f - t) * theta) / s;
    wb = Mathf::Sin(t * theta) / s;
  }
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  float u = 1.0f - t;
  return Quaternion(a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t, a.w * u + b.w * t).normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // The dot is the cosine of half the angle, hence the doubling. Angles under about 0.16 degrees
  // count as 0, which makes RotateTowards return its target.
  return d > 1.0f - 1e-6f ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a step of 30, t is 1/3; a negative step makes t negative and turns
  // away from the target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  double w = q.w > 1.0f ? 1.0 : q.w;
  angle = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
  double s = std::sqrt(1.0 - w * w);
  // A rotation of almost no angle has no usable axis, so the x axis is reported.
  if (s < 1e-6) axis = Vector3::right();
  else axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
}

}  // namespace engine
