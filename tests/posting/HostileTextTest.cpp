#include "HostileTexts.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

TEST(HostileTexts, StoredAsTypedOrRefusedLocally) {
    test::PostingWorld world;
    world.writeSnapshots();
    test::PostingRig rig(world);
    test::checkHostileTexts(world, rig);
}

} // namespace
} // namespace kestros
