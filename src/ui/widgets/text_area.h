#pragma once
// A multi-line text box as tall as a given number of whole lines of its font,
// whatever the style sheet's border and padding; Tab moves on to the next
// field instead of typing a tab.
#include <QPlainTextEdit>

class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(int lines, const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_lines;
};
