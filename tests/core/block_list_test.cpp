#include "core/block_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nalo {
namespace {

// Records its destruction, so the tests see order and completeness.
struct Tracked {
  Tracked(int value, std::vector<int>* gone) : value(value), gone(gone) {}
  ~Tracked() { gone->push_back(value); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  int value;
  std::vector<int>* gone;
};

// Items inline, in the first block and across several blocks: every address handed out stays
// valid and holds its item while the list grows, indexes and iteration agree.
TEST(BlockList, ItemsNeverMoveAndKeepTheirOrder) {
  std::vector<int> gone;
  TBlockList<Tracked, 3, 2> list;
  EXPECT_TRUE(list.Empty());
  std::vector<Tracked*> addresses;
  for (int i = 0; i < 20; ++i) {
    addresses.push_back(&list.Emplace(i, &gone));
    for (int k = 0; k <= i; ++k) ASSERT_EQ(k, addresses[static_cast<size_t>(k)]->value) << i;
  }
  ASSERT_EQ(20u, list.Count());
  EXPECT_FALSE(list.Empty());
  for (size_t i = 0; i < list.Count(); ++i) EXPECT_EQ(addresses[i], &list[i]);
  int expected = 0;
  for (const Tracked& t : static_cast<const TBlockList<Tracked, 3, 2>&>(list)) EXPECT_EQ(expected++, t.value);
  EXPECT_EQ(20, expected);
  EXPECT_EQ(19, list.Back().value);
  EXPECT_TRUE(gone.empty());
}

TEST(BlockList, ClearDestroysFromTheLastToTheFirstAndTheListIsUsableAgain) {
  std::vector<int> gone;
  {
    TBlockList<Tracked, 4> list;
    list.Reserve(10);
    for (int i = 0; i < 10; ++i) list.Emplace(i, &gone);
    list.Clear();
    EXPECT_EQ((std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), gone);
    EXPECT_EQ(0u, list.Count());
    gone.clear();
    list.Emplace(100, &gone);
    list.Emplace(101, &gone);
    EXPECT_EQ(101, list[1].value);
  }
  // The destructor clears as well.
  EXPECT_EQ((std::vector<int>{101, 100}), gone);
}

struct Throws {
  explicit Throws(bool fail) {
    if (fail) throw std::runtime_error("no");
  }
};

TEST(BlockList, AConstructorThatThrowsLeavesTheListAsItWas) {
  TBlockList<Throws, 2, 1> list;
  list.Emplace(false);
  for (int i = 0; i < 3; ++i) EXPECT_THROW(list.Emplace(true), std::runtime_error);
  EXPECT_EQ(1u, list.Count());
  list.Emplace(false);
  list.Emplace(false);
  EXPECT_EQ(3u, list.Count());
}

}  // namespace
}  // namespace nalo
