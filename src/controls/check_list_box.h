#pragma once
// A list of items with a check box each (an owner-drawn system list box): a click on the
// box or Space toggles it and raises OnClickCheck; items can be shown greyed with a note.
// GUI thread only.
#include <functional>
#include <string>
#include <vector>

#include "controls/panel.h"

namespace nalo {

class CheckListBox : public SystemControl {
 public:
  explicit CheckListBox(WinControl* parent);

  int Count() const { return static_cast<int>(items_.size()); }
  // Appends an item; data is the caller's (not owned).
  int Add(const std::wstring& text, void* data = nullptr);
  void Clear();
  const std::wstring& Text(int index) const { return items_.at(static_cast<size_t>(index)).text; }
  void* Data(int index) const { return items_.at(static_cast<size_t>(index)).data; }
  // Out-of-range indices read false and are ignored when set.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  // A greyed item still toggles; the owner decides in OnClickCheck whether to put it back.
  void SetGreyed(int index, bool greyed, const std::wstring& note = {});
  // The current item, -1 for none.
  int ItemIndex();
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);  // at 96 pixels per inch

  // After the user toggled the item's check (the new state is already set).
  std::function<void(CheckListBox&, int index)> OnClickCheck;
  // After the current item changed by a click or a key.
  std::function<void(CheckListBox&)> OnSelect;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ChangeScale(int numerator, int denominator) override;

 protected:
  void HandleCreated() override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;
  void CommandNotify(WORD code) override;

 private:
  struct Item {
    std::wstring text;
    void* data = nullptr;
    bool checked = false;
    bool greyed = false;
    std::wstring note;
  };
  void Toggle(int index);
  int CheckBoxSize() const;

  std::vector<Item> items_;
  int itemHeight_ = 16;
};

}  // namespace nalo
