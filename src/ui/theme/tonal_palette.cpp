/*
 * Builds each tone through Hct::from only once, caching the result per integer tone.
 */
#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"

QRgb TonalPalette::tone(int tone) const {
    auto it = m_cache.constFind(tone);
    if (it != m_cache.constEnd()) return *it;
    const QRgb argb = Hct::from(m_hue, m_chroma, tone).toArgb();
    m_cache.insert(tone, argb);
    return argb;
}
