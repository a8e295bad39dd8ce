#pragma once
// The program's widget style: Fusion, with check boxes and radio buttons
// drawn as the theme draws them (an outline in the muted text colour when
// off; a primary fill with a check mark, or a primary ring around a dot,
// when on), since Fusion outlines them in a darker shade of the window
// colour, which vanishes on a dark surface.
#include <QProxyStyle>

class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    static void drawRadioButton(const QStyleOption* option, QPainter* painter);
};
