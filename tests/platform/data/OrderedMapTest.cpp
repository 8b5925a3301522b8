#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/data/OrderedMap.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(OrderedMapTest, KeepsInsertionOrderThroughAddsRemovesAndIndexing) {
    OrderedMap<std::string, int> m;
    EXPECT_TRUE(m.Add("c", 1));
    EXPECT_TRUE(m.Add("a", 2));
    EXPECT_FALSE(m.Add("c", 9));  // an existing key is left alone
    m["b"] = 3;                   // a missing key is appended
    m["a"] += 10;
    EXPECT_THAT(m, ElementsAre(Pair("c", 1), Pair("a", 12), Pair("b", 3)));
    EXPECT_TRUE(m.Remove("c"));
    EXPECT_FALSE(m.Remove("c"));
    m["c"] = 4;  // back at the end, not in its old place
    EXPECT_THAT(m, ElementsAre(Pair("a", 12), Pair("b", 3), Pair("c", 4)));
}

TEST(OrderedMapTest, LookupsAnswerWithoutInserting) {
    OrderedMap<int, std::string> m{{7, "seven"}, {3, "three"}};
    std::string out = "unchanged";
    EXPECT_TRUE(m.ContainsKey(3));
    EXPECT_FALSE(m.ContainsKey(4));
    EXPECT_FALSE(m.TryGetValue(4, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(m.TryGetValue(7, out));
    EXPECT_EQ(out, "seven");
    EXPECT_EQ(m.Find(4), nullptr);
    EXPECT_EQ(m.Count(), 2);
}

}  // namespace
}  // namespace platform
