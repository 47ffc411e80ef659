#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(ApplicationVersion, IsTheProjectVersion) {
    EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), "0.2.2.8801");
}
