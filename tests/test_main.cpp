// Runs the GoogleTest suites inside a Qt application object, so futures,
// continuations on context objects and change streams have an event loop.
#include <gtest/gtest.h>
#ifdef COBALUNE_GUI_TESTS
#include <QApplication>
using TestApp = QApplication;
#else
// A GUI application without widgets: the printed rota's shaped text needs
// Qt's font database.
#include <QtGui/QGuiApplication>
using TestApp = QGuiApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
