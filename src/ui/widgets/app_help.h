#pragma once
// The help icon every screen carries, and the dialog it opens with the
// screen's own help topic.
#include <QDialog>
#include <QList>
#include <QString>
#include <QToolButton>

struct HelpSection {
    QString heading;
    QString body;
};

struct HelpTopic {
    QString title;
    QList<HelpSection> sections;
};

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(const HelpTopic& topic, QWidget* parent = nullptr);
};

class HelpButton : public QToolButton {
    Q_OBJECT
public:
    explicit HelpButton(HelpTopic topic, QWidget* parent = nullptr);
    const HelpTopic& topic() const { return m_topic; }

signals:
    // The dialog just opened, for callers that want to know (and for tests).
    void dialogOpened(HelpDialog* dialog);

private:
    void openDialog();
    HelpTopic m_topic;
};
