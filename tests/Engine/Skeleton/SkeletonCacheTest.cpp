/*
 * Checks how LoadSkeleton caches through one Resources: two loads of an unchanged file give one
 * shared object while somebody holds it, and a file of another size is parsed afresh. Each test
 * writes Skeletons/Unit.json under a temporary root and loads it by the name Unit. A broken or
 * removed file gives an empty result and an error in the log, even after good loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "tests/Engine/EngineTestDir.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

std::string ReadSample() {
    std::ifstream in(fs::path(TOLVAR_TEST_ASSETS) / "Skeletons" / "Sample.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SkeletonCacheTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "Skeletons"); }
    void Write(const std::string& text) { EngineTest::WriteFile(root / "Skeletons" / "Unit.json", text); }
    EngineTest::TempDir dir{"skeleton_cache"};
    // root refers to the path held by dir, so dir must stay declared before it.
    const fs::path& root = dir.Path();
};

TEST_F(SkeletonCacheTest, ALoadedSkeletonIsSharedWhileInUse) {
    Write(ReadSample());
    Resources resources(root);
    auto first = LoadSkeleton(resources, "Unit");
    ASSERT_TRUE(first);
    auto second = LoadSkeleton(resources, "Unit");
    EXPECT_EQ(first.get(), second.get());
    // Once nobody holds it, the next load reads the file again and still answers a skeleton.
    first.reset();
    second.reset();
    auto third = LoadSkeleton(resources, "Unit");
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->FindAnimation("idle"));
}

TEST_F(SkeletonCacheTest, AChangedFileIsReadAgain) {
    Write(ReadSample());
    Resources resources(root);
    auto before = LoadSkeleton(resources, "Unit");
    ASSERT_TRUE(before);
    // The blank lines keep the JSON valid, so only the size differs; before is still held, so a
    // new object cannot land at its address.
    Write(ReadSample() + "\n\n");  // another size
    auto after = LoadSkeleton(resources, "Unit");
    ASSERT_TRUE(after);
    EXPECT_NE(before.get(), after.get());

    LogCapture log;
    Write("{ not json");
    EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not valid JSON"));
    fs::remove(root / "Skeletons" / "Unit.json");
    EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeletons/Unit.json is missing"));
}

}  // namespace
}  // namespace Engine
