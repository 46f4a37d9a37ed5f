/*
 * Tests building the application context from an embedded asset table. build_app_context reads the
 * package identity, the configuration and the default window icon. parse_semver splits a version
 * string. build_context_on_thread runs a builder on a separate thread and ends the whole process
 * if that builder throws.
 */
#include "context/app_context.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

extern const tv::AssetTable fixture_page;

namespace {

TEST(AppContext, HoldsTheProgramIdentity) {
  auto context = tv::build_app_context(tv::embedded_asset_value(fixture_page));
  EXPECT_EQ(context.package_info.name, "Tovalune");
  EXPECT_EQ(context.package_info.version.major, 0u);
  EXPECT_EQ(context.package_info.version.minor, 1u);
  EXPECT_EQ(context.package_info.version.patch, 1u);
  EXPECT_TRUE(context.package_info.version.pre.empty());
  EXPECT_TRUE(context.package_info.version.build.empty());
  EXPECT_EQ(context.package_info.authors, "you");
  EXPECT_EQ(context.package_info.description.size(), 11u);
  EXPECT_EQ(context.package_info.package_name, "tovalune-desktop");
  EXPECT_FALSE(context.app_icon.has_value());
  // The context points at the very table it was built from, not at a copy.
  EXPECT_EQ(context.assets.table, &fixture_page);
  EXPECT_EQ(context.config->windows[0].title, "Tovalune");
  EXPECT_EQ(context.config->identifier, "com.tovalune.app");
}

TEST(AppContext, WindowIconIs32By32WithTransparentCorners) {
  auto context = tv::build_app_context(tv::embedded_asset_value(fixture_page));
  ASSERT_TRUE(context.default_window_icon.has_value());
  const auto& icon = *context.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 pixels of four bytes each makes 4096 bytes. pixel(x, y) starts at (y × 32 + x) × 4, so
  // the pixel at (31, 31) starts at byte 4092.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto pixel = [&](int x, int y) { return &icon.rgba[(y * 32 + x) * 4]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
    const auto* p = pixel(x, y);
    // OR-ing the four channels gives zero only when the corner is fully transparent black.
    EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
  }
  EXPECT_EQ(pixel(16, 16)[3], 255);
}

TEST(SemVer, ParsesAndRefuses) {
  // The text after '-' is the prerelease and the text after '+' is the build.
  auto v = tv::parse_semver("1.22.333-rc.1+build.7");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 22u);
  EXPECT_EQ(v.patch, 333u);
  EXPECT_EQ(v.pre, "rc.1");
  EXPECT_EQ(v.build, "build.7");
  // Fewer than three numbers, an empty or non-numeric part, or a leading zero each throw
  // invalid_argument.
  for (const char* bad : {"", "1", "1.2", "1.2.x", "01.2.3", "1..3", "a.b.c"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(tv::parse_semver(bad), std::invalid_argument);
  }
}

TEST(ContextThread, BuildsOnItsOwnThread) {
  auto context = tv::build_context_on_thread(tv::embedded_asset_value(fixture_page));
  EXPECT_EQ(context.package_info.name, "Tovalune");
}

TEST(ContextThreadDeathTest, FaultingBuilderExitsWith101AndOneLine) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary, which
  // matters because the code under test starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  tv::ContextBuilder faulting = [](tv::EmbeddedAssetValue) -> tv::AppContext {
    throw std::runtime_error("no context today");
  };
  // The builder's exception message must appear inside exactly one line on standard error, and the
  // process must exit with code 101.
  EXPECT_EXIT(tv::build_context_on_thread(tv::embedded_asset_value(fixture_page), faulting),
              ::testing::ExitedWithCode(101),
              "^the generated application context failed during its creation: no context today\n$");
}

}  // namespace
