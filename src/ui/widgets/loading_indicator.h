#pragma once
// The indeterminate circular progress indicator shown while a screen loads or
// stores. It spins only while visible.
#include <QWidget>

class QVariantAnimation;

class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(int diameter = 36, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    QVariantAnimation* m_spin;
};
