/*
 * Tests TListObject, an owning list of TObject pointers. Add refuses null, GetItem answers null
 * outside the range zero to Count minus one, and Clear or destruction deletes the items from last
 * to first. Tracked appends its id to a vector owned by the test when it is destroyed, which makes
 * that order visible.
 */
#include "core/list_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalo {
namespace {

class Tracked : public TObject {
 public:
  Tracked(int id, std::vector<int>& freed) : id_(id), freed_(freed) {}
  // The vector is held by reference, so it must outlive every Tracked put into a list.
  ~Tracked() override { freed_.push_back(id_); }
  int id_;

 private:
  std::vector<int>& freed_;
};

TEST(ListObject, AddGetAndBounds) {
  std::vector<int> freed;
  TListObject list;
  // A refused null pointer leaves the count unchanged.
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Add(std::make_unique<Tracked>(1, freed)));
  EXPECT_TRUE(list.Add(std::make_unique<Tracked>(2, freed)));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItemAs<Tracked>(1)->id_, 2);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(2), nullptr);
}

TEST(ListObject, ClearAndDestroyFreeFromLastToFirst) {
  std::vector<int> freed;
  {
    TListObject list;
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(list.Add(std::make_unique<Tracked>(i, freed)));
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Count(), 0);
    // Items added after Clear are freed when the list goes out of scope, again last first.
    for (int i = 4; i <= 5; ++i) ASSERT_TRUE(list.Add(std::make_unique<Tracked>(i, freed)));
  }
  EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 5, 4}));
}

}  // namespace
}  // namespace nalo
