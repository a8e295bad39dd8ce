/*
 * Converts between sRGB and HCT through CAM16, using one set of viewing conditions that is built
 * once on first use. In the forward direction, linearised channels go to XYZ and then to cone
 * space, where they are adapted and compressed to give hue, chroma and lightness. Tone is taken
 * separately, as L* of the luminance. In the reverse direction, Hct::from finds the CAM16
 * lightness whose luminance matches the wanted tone and inverts CAM16 back to sRGB. If the result
 * falls outside the gamut, it halves the chroma range until the largest chroma that fits is found.
 */
#include "ui/theme/hct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ColorMath {

// The cube root is used above the threshold e and a straight line below it. Y = 100 gives L* =
// 100, and Y = 18.42 gives about 50.
double lstarFromY(double y) {
    const double e = 216.0 / 24389.0;
    const double kappa = 24389.0 / 27.0;
    const double yn = y / 100.0;
    const double f = yn > e ? std::cbrt(yn) : (kappa * yn + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

// Inverse of lstarFromY. L* = 50 gives ft = 66/116, whose cube is about 0.184, so Y is about
// 18.42.
double yFromLstar(double lstar) {
    const double e = 216.0 / 24389.0;
    const double kappa = 24389.0 / 27.0;
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    return 100.0 * (ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa);
}

double linearized(int channel) {
    const double c = channel / 255.0;
    return 100.0 * (c <= 0.040449936 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

int delinearized(double linear) {
    const double c = linear / 100.0;
    const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    // Linear values slightly outside 0..100 still yield a valid channel, because the result is
    // rounded and then clamped to 0..255.
    return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}

// fmod keeps the sign of its input, so a negative result is shifted up once. For example, -30
// gives 330 and 725 gives 5.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

}  // namespace ColorMath

namespace {

constexpr double pi = std::numbers::pi;

constexpr double srgbToXyz[3][3] = {
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
};
constexpr double xyzToSrgb[3][3] = {
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
};
// CAM16's cone space (CAT16) and its inverse.
constexpr double xyzToCone[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};
constexpr double coneToXyz[3][3] = {
    {1.8620678, -1.0112547, 0.14918678},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.0499644},
};
constexpr double whitePoint[3] = {95.047, 100.0, 108.883};

// out must be a different array from in. Otherwise out[0] would overwrite in[0] before the later
// rows read it.
void multiply(const double m[3][3], const double in[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    double rgbD[3];

    // With surround 2, f is 1.0, so c = 0.69 and nc = 1. The L* 50 background gives n = 0.1842 and
    // z ≈ 1.909. The adapting luminance is 63.66 × 0.1842 ≈ 11.73.
    ViewingConditions() {
        const double adaptingLuminance = 200.0 / pi * ColorMath::yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        double rgbW[3];
        multiply(xyzToCone, whitePoint, rgbW);
        const double f = 0.8 + surround / 10.0;
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        // Clamped to 0..1 so that each rgbD lies between 1 (d = 0) and 100 / rgbW (d = 1).
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        for (int i = 0; i < 3; ++i) rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4f = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);
        flRoot = std::pow(fl, 0.25);
        n = ColorMath::yFromLstar(backgroundLstar) / whitePoint[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        double rgbA[3];
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // Achromatic response of the white point. Since white's linear RGB maps exactly to
        // whitePoint, fromArgb gives white J = 100.
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    }
};

// Built on the first call and shared by every later conversion.
const ViewingConditions& standardConditions() {
    static const ViewingConditions conditions;
    return conditions;
}

void linearFromXyz(const double xyz[3], double linear[3]) { multiply(xyzToSrgb, xyz, linear); }

QRgb argbFromLinear(const double linear[3]) {
    return qRgb(ColorMath::delinearized(linear[0]), ColorMath::delinearized(linear[1]),
                ColorMath::delinearized(linear[2]));
}

// A grey with equal channels. The luminance row of srgbToXyz sums to 1, so equal linear channels
// have exactly that luminance.
QRgb argbFromLstar(double lstar) {
    const int v = ColorMath::delinearized(ColorMath::yFromLstar(lstar));
    return qRgb(v, v, v);
}

// Linear sRGB of the CAM16 colour (j, chroma, hue); false when outside the
// gamut by more than rounding would hide.
bool linearInGamut(double j, double chroma, double hue, double linear[3]) {
    double xyz[3];
    Cam16::toXyz(j, chroma, hue, xyz);
    linearFromXyz(xyz, linear);
    // The slack is in linear units of 0..100. A channel of -0.005 still counts as inside and is
    // clamped later by delinearized, while NaN or infinity always fails.
    constexpr double slack = 0.01;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(linear[i]) || linear[i] < -slack || linear[i] > 100.0 + slack) return false;
    }
    return true;
}

// The CAM16 lightness at which (j, chroma, hue) has the luminance y. Y grows
// with J at fixed chroma and hue, so halving the interval converges.
double lightnessForY(double chroma, double hue, double y) {
    double low = 0.0;
    double high = 100.0;
    // Thirty halvings narrow [0, 100] to a width of 100 / 2^30, which is below 1e-7.
    for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2.0;
        double xyz[3];
        Cam16::toXyz(mid, chroma, hue, xyz);
        if (xyz[1] < y) low = mid;
        else high = mid;
    }
    return (low + high) / 2.0;
}

}  // namespace

Cam16 Cam16::fromArgb(QRgb argb) {
    const auto& vc = standardConditions();
    const double linear[3] = {ColorMath::linearized(qRed(argb)), ColorMath::linearized(qGreen(argb)),
                              ColorMath::linearized(qBlue(argb))};
    double xyz[3];
    multiply(srgbToXyz, linear, xyz);
    double cone[3];
    multiply(xyzToCone, xyz, cone);
    double adapted[3];
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * cone[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        // The power is taken of the magnitude, and copysign restores the sign, so negative cone
        // responses stay negative instead of making pow return NaN.
        adapted[i] = std::copysign(400.0 * af / (af + 27.13), d);
    }
    // Opponent coordinates: their angle gives the hue, and their length, together with u, drives
    // chroma.
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;
    const double hue = ColorMath::sanitizeDegrees(std::atan2(b, a) * 180.0 / pi);
    const double ac = p2 * vc.nbb;
    // Lightness relative to white's achromatic response aw, so white gives 100 and black gives 0.
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    const double chroma = alpha * std::sqrt(j / 100.0);
    // m is the chroma scaled by the fourth root of fl.
    return Cam16{hue, chroma, j, chroma * vc.flRoot};
}

void Cam16::toXyz(double j, double chroma, double hue, double xyz[3]) {
    const auto& vc = standardConditions();
    // When chroma or lightness is zero, alpha is set to 0 rather than dividing by sqrt(0).
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * pi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double adapted[3] = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                               (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                               (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    double cone[3];
    for (int i = 0; i < 3; ++i) {
        // Inverts the compression in fromArgb. The max keeps the base non-negative so that pow
        // never sees a negative number.
        const double base = std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
        // Undoes the adaptation by dividing by the same rgbD that fromArgb multiplied by.
        cone[i] = std::copysign(100.0 / vc.fl * std::pow(base, 1.0 / 0.42), adapted[i]) / vc.rgbD[i];
    }
    multiply(coneToXyz, cone, xyz);
}

// Alpha is forced to opaque. Tone is L* of the luminance (the second row of srgbToXyz), not CAM16
// lightness J, so tone follows luminance directly.
Hct::Hct(QRgb argb) : m_argb(argb | 0xFF000000u) {
    const Cam16 cam = Cam16::fromArgb(m_argb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    const double linear[3] = {ColorMath::linearized(qRed(argb)), ColorMath::linearized(qGreen(argb)),
                              ColorMath::linearized(qBlue(argb))};
    m_tone = ColorMath::lstarFromY(srgbToXyz[1][0] * linear[0] + srgbToXyz[1][1] * linear[1] +
                                   srgbToXyz[1][2] * linear[2]);
}

Hct Hct::fromArgb(QRgb argb) { return Hct(argb); }

Hct Hct::from(double hue, double chroma, double tone) {
    hue = ColorMath::sanitizeDegrees(hue);
    // Near-zero chroma, or a tone at the black or white end, returns the grey of that tone and
    // skips any search.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) return Hct(argbFromLstar(tone));
    const double y = ColorMath::yFromLstar(tone);
    double linear[3];
    // First attempt: the requested chroma, at the lightness that gives the target luminance.
    if (linearInGamut(lightnessForY(chroma, hue, y), chroma, hue, linear)) return Hct(argbFromLinear(linear));
    // Out of gamut: the largest chroma that fits, found by halving; chroma 0
    // (a grey of that tone) always fits.
    double low = 0.0;
    double high = chroma;
    // Starts from the grey of luminance y, and keeps it if no tested chroma fits.
    double best[3] = {y, y, y};
    // Stops once the interval is below 0.01. A request of 48 takes 13 halvings, since 48 / 2^13 ≈
    // 0.006.
    while (high - low > 0.01) {
        const double mid = (low + high) / 2.0;
        if (linearInGamut(lightnessForY(mid, hue, y), mid, hue, linear)) {
            low = mid;
            // Only a trial that fits is stored, so the returned colour is always one that passed
            // the gamut test.
            std::copy(linear, linear + 3, best);
        } else {
            high = mid;
        }
    }
    return Hct(argbFromLinear(best));
}
