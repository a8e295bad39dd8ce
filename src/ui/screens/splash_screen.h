#pragma once
// The splash: a 1500 ms animation of the mark (a bar over a 3 x 4 grid of
// cells that pop in one after another) and the word mark, painted in one
// widget. Calls onDone once the animation is complete.
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int durationMs = 1500;
        std::function<bool()> reducedMotion;  // empty: ask the platform
    };

    explicit SplashScreen(std::function<void()> onDone, QWidget* parent = nullptr);
    SplashScreen(std::function<void()> onDone, Options options, QWidget* parent = nullptr);

    // Animation value, 0 to 1.
    double progress() const { return m_progress; }

    // The interval of the cell in column c, row r, as fractions of the animation.
    static QPointF cellInterval(int column, int row);
    // The ease-out-back value of that cell at animation value t (may exceed 1).
    static double cellValue(int column, int row, double t);
    static bool isAmberCell(int column, int row);

    // Shows text with a running progress indicator below the word mark, for a
    // start that waits (for another program's write, say).
    void showWaiting(const QString& text);
    // The text shown by showWaiting, or empty.
    QString waitingText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish();
    void buildWaitingNotice();

    std::function<void()> m_onDone;
    Options m_options;
    QVariantAnimation m_animation;
    double m_progress = 0;
    bool m_started = false;
    bool m_done = false;
    QLabel* m_waitingText = nullptr;
    QProgressBar* m_waitingBar = nullptr;
};
