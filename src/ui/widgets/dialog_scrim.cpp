/*
 * An application-wide event filter watches for Show events of modal top-level dialogs that have a
 * parent, and lays a translucent Scrim child over the parent's window. Each Scrim follows its
 * window's size through a filter on the window, and removes itself when its dialog is hidden or
 * destroyed. installDialogScrim installs the filter once; repeated calls do nothing.
 */
#include "ui/widgets/dialog_scrim.h"

#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>

namespace {

// Material's scrim: the scheme's scrim colour at 32% over the whole window,
// for as long as its dialog is shown.
class Scrim : public QWidget {
public:
    Scrim(QWidget* window, QDialog* dialog) : QWidget(window), m_dialog(dialog) {
        // It passes mouse events through and takes no focus, so it never takes input meant for the
        // window or the dialog.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
        dialog->installEventFilter(this);
        // A dialog deleted while shown sends no hide event.
        connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
        // raise puts it above the window's existing children so the whole window is covered.
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (watched == m_dialog && event->type() == QEvent::Hide) {
            hide();
            // deleteLater rather than delete, because this runs inside the scrim's own event
            // filter.
            deleteLater();
        }
        // Returns false so the window and the dialog still handle every event themselves.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QColor scrim = QColor::fromRgb(AppTheme::current().scrim);
        scrim.setAlphaF(0.32f);
        QPainter(this).fillRect(rect(), scrim);
    }

private:
    QObject* m_dialog;
};

class ScrimKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->isModal() || !dialog->parentWidget()) return false;
        QWidget* under = dialog->parentWidget()->window();
        // A window that is not visible gets no scrim; a dialog shown again later gets a fresh one,
        // since the old one was deleted on hide.
        if (under->isVisible()) new Scrim(under, dialog);
        return false;
    }
};

}  // namespace

void installDialogScrim(QApplication& app) {
    static ScrimKeeper* keeper = nullptr;
    if (keeper) return;
    keeper = new ScrimKeeper(&app);
    app.installEventFilter(keeper);
}
