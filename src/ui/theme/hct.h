#pragma once
// The HCT colour space: CAM16 hue and chroma with CIE L* as tone, under the
// standard viewing conditions (D65, 200/pi * Y(L*=50) lux, L*=50 background,
// average surround). Tone alone fixes contrast, hue and chroma the appearance.
#include <QRgb>

struct Cam16 {
    double hue = 0;     // degrees, [0, 360)
    double chroma = 0;
    double j = 0;       // lightness
    double m = 0;       // colourfulness

    static Cam16 fromArgb(QRgb argb);
    // XYZ (D65, Y of white = 100) of the colour with lightness j, chroma and hue.
    static void toXyz(double j, double chroma, double hue, double xyz[3]);
};

class Hct {
public:
    // The colour of that hue and tone with the given chroma, or the largest
    // chroma below it that sRGB can show.
    static Hct from(double hue, double chroma, double tone);
    static Hct fromArgb(QRgb argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toArgb() const { return m_argb; }

private:
    explicit Hct(QRgb argb);
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    QRgb m_argb = 0;
};

namespace ColorMath {
double lstarFromY(double y);       // Y in [0, 100]
double yFromLstar(double lstar);
double linearized(int channel);    // sRGB 0..255 -> linear 0..100
int delinearized(double linear);   // linear 0..100 -> sRGB 0..255, rounded and clamped
double sanitizeDegrees(double degrees);
}  // namespace ColorMath
