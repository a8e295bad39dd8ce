#pragma once
// Answers the next modal dialog from inside its event loop: a test that
// triggers a question (ConfirmDialog::ask, a record dialog's exec) first
// says how it will be answered.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `answer` on the modal dialog as soon as it is up. `seen` (when given)
// receives the texts of its labels, joined by new lines.
inline void answerNextDialog(std::function<void(QDialog*)> answer, QString* seen = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer), seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        if (seen) {
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
            *seen = texts.join(QLatin1Char('\n'));
        }
        answer(dialog);
    });
    timer->start();
}

// Presses the dialog's button with that text.
inline void pressButton(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button->click();
    dialog->reject();
}

inline void answerNextDialogWith(const QString& buttonText, QString* seen = nullptr) {
    answerNextDialog([buttonText](QDialog* dialog) { pressButton(dialog, buttonText); }, seen);
}

// Runs `act` on the next modal dialog of type D once it is up; the count says
// whether it came (0 until then, 1 after).
template <class D>
std::shared_ptr<int> onNextDialog(std::function<void(D*)> act) {
    auto seen = std::make_shared<int>(0);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) return;
        ++*seen;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
    return seen;
}
