#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdl/LruCache.h"

namespace {

TEST(LruCacheTest, DropsTheLeastRecentlyUsedByCount) {
    LruCache<std::string, int> cache(3, 1000);
    cache.Insert("a", 1, 1);
    cache.Insert("b", 2, 1);
    cache.Insert("c", 3, 1);
    ASSERT_NE(cache.Find("a"), nullptr);  // "a" is now the most recent
    cache.Insert("d", 4, 1);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Find("b"), nullptr);
    EXPECT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(*cache.Find("d"), 4);
    EXPECT_EQ(cache.Evictions(), 1u);
}

TEST(LruCacheTest, DestroysNothingWhileHeld) {
    // A frame holds the caches while it collects its draws, which point at cached values.
    LruCache<int, std::shared_ptr<int>> cache(2, 1000);
    auto one = std::make_shared<int>(1), two = std::make_shared<int>(2);
    std::weak_ptr<int> first = one, replaced = two;
    cache.Insert(1, std::move(one), 1);
    cache.Insert(2, std::move(two), 1);
    cache.Hold();
    cache.Insert(3, std::make_shared<int>(3), 1);   // past the count
    cache.Insert(2, std::make_shared<int>(22), 1);  // replaces a value
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_FALSE(first.expired());
    EXPECT_FALSE(replaced.expired());
    EXPECT_EQ(**cache.Find(2), 22);
    cache.Release();
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(replaced.expired());
    EXPECT_EQ(cache.Find(1), nullptr);
}

TEST(LruCacheTest, BoundsBytesAndKeepsAnOversizedNewcomer) {
    LruCache<int, int> cache(100, 100);
    cache.Insert(1, 1, 40);
    cache.Insert(2, 2, 40);
    cache.Insert(3, 3, 40);  // 120 bytes: the oldest goes
    EXPECT_EQ(cache.Bytes(), 80u);
    EXPECT_EQ(cache.Find(1), nullptr);
    cache.Insert(4, 4, 500);  // alone above the bound, but the frame that needs it gets it
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_NE(cache.Find(4), nullptr);
    cache.SetLimits(100, 50);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(LruCacheTest, ReplacingAKeyRecountsItsBytesAndDestroysTheOldValue) {
    LruCache<int, std::shared_ptr<int>> cache(10, 100);
    auto first = std::make_shared<int>(1);
    std::weak_ptr<int> watch = first;
    cache.Insert(7, std::move(first), 60);
    cache.Insert(7, std::make_shared<int>(2), 30);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(cache.Bytes(), 30u);
    EXPECT_EQ(cache.Count(), 1u);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
