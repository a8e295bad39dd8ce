#pragma once
// All tones of one hue at one chroma, as HCT gives them.
#include <QHash>
#include <QRgb>

class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    // tone in [0, 100]: 0 is black, 100 white.
    QRgb tone(int tone) const;

private:
    double m_hue;
    double m_chroma;
    mutable QHash<int, QRgb> m_cache;
};
