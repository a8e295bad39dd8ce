/*
 * Checks that an AppError stored in an exception_ptr gives back its message through errorMessage.
 */
#include "models/app_error.h"

#include <gtest/gtest.h>

TEST(AppError, MessageSurvivesRethrow) {
    auto ptr = std::make_exception_ptr(AppError(QStringLiteral("Disk full")));
    EXPECT_EQ(errorMessage(ptr), QStringLiteral("Disk full"));
}
