#pragma once
// What assistive technology is told reaches Qt's update handler only while a
// platform accessibility bridge is on, and the offscreen platform has none.
// Tests of announcements begin with REQUIRE_LIVE_ACCESSIBILITY(): they skip in
// the plain run and run under `ctest -L a11y`, whose desktop sets
// COBALUNE_LIVE_A11Y; there a bridge that never comes up fails the test.
#include "support/test_support.h"

#include <QAccessible>
#include <gtest/gtest.h>

#define REQUIRE_LIVE_ACCESSIBILITY()                                                                              \
    do {                                                                                                          \
        if (!qEnvironmentVariableIsSet("COBALUNE_LIVE_A11Y"))                                                     \
            GTEST_SKIP() << "announcements are heard only on a desktop with an accessibility bus (ctest -L a11y)"; \
        ASSERT_TRUE(spinUntil([] { return QAccessible::isActive(); })) << "the accessibility bridge never came up"; \
    } while (false)
