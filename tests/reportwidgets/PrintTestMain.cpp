// The printing tests share one private print scheduler per run: the print
// system's client library remembers the first scheduler it talked to.
#include "PrivateCups.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

namespace kestros::test {

PrivateCups* sharedCups = nullptr;

namespace {

class CupsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { sharedCups = &cups_.emplace(); }
    void TearDown() override {
        sharedCups = nullptr;
        cups_.reset();
    }

private:
    std::optional<PrivateCups> cups_;
};

} // namespace
} // namespace kestros::test

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kestros::test::CupsEnvironment);
    return RUN_ALL_TESTS();
}
