#pragma once
// A note on a fill of its own: an icon and wrapped text in one colour. The
// colours are asked of the current scheme whenever the theme changes, so a
// note follows a switch to dark mode at once.
#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QFrame>
#include <functional>

class QLabel;

struct NoteColours {
    QColor fill;
    QColor ink;
};

class NotePanel : public QFrame {
    Q_OBJECT
public:
    using Colours = std::function<NoteColours(const ColorScheme&)>;

    NotePanel(const QString& icon, const QString& text, Colours colours, QWidget* parent = nullptr);

    NoteColours colours() const { return m_current; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString m_icon;
    Colours m_colours;
    NoteColours m_current;
    QLabel* m_iconLabel;
};
