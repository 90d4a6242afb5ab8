/*
 * Checks the lifetime of the global common module. There is none before creation, and a second
 * create returns the same instance. Each of its three image lists holds 16 x 16 images backed by
 * 32-bit bitmaps. After freeing, the accessor returns null again.
 */
#include "controls/common_module.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(JcanCommonModuleTest, ThreeImageListsOf32BitPictures) {
  EXPECT_EQ(JcanCommonModule(), nullptr);
  CreateJcanCommonModule();
  TJcanCommonModule* module = JcanCommonModule();
  ASSERT_NE(module, nullptr);
  CreateJcanCommonModule();  // once only
  EXPECT_EQ(JcanCommonModule(), module);
  for (HIMAGELIST list : {module->CommonImages(), module->TreeImages(), module->PopupMenuImages()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_GT(::ImageList_GetImageCount(list), 0);
    int cx = 0, cy = 0;
    ASSERT_TRUE(::ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    IMAGEINFO info{};
    ASSERT_TRUE(::ImageList_GetImageInfo(list, 0, &info));
    BITMAP bm{};
    ASSERT_TRUE(::GetObjectW(info.hbmImage, sizeof(bm), &bm));
    // GetObjectW reads the bits per pixel of the bitmap behind the list's first image.
    EXPECT_EQ(bm.bmBitsPixel, 32);
  }
  FreeJcanCommonModule();
  EXPECT_EQ(JcanCommonModule(), nullptr);
}

}  // namespace
}  // namespace nalo
