/*
 * Runs the hostile-text sweep once per sample text, each in a fresh world and rig; no statement
 * source is passed, so the web server checks stay idle.
 */
#include "HostileTexts.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

class HostileTextLocally : public ::testing::TestWithParam<test::HostileText> {};

TEST_P(HostileTextLocally, IsStoredAsTypedOrRefused) {
    test::PostingWorld world;
    world.writeSnapshots();
    test::PostingRig rig(world);
    test::sweepHostileText(GetParam(), world, rig);
}

INSTANTIATE_TEST_SUITE_P(Posting, HostileTextLocally, ::testing::ValuesIn(test::hostileTexts()), test::hostileTextName);

} // namespace
} // namespace kestros
