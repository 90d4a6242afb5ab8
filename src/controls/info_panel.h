/*
 * Declares the info panel and its parts. TNaloInfoCaption and TNaloInfoString hold texts,
 * positions and fonts, and each takes a callback that the panel sets to invalidate itself. The
 * panel is their friend and reads and writes their fields directly. TNaloInfoStrings owns the
 * items and gives each new one that callback. TNaloInfoPanel owns both captions and the list, lays
 * them out on paint, and writes the resulting paint info back into them.
 */
#pragma once
// TNaloInfoPanel: a window-less panel with a caption, a sub-caption and named caption/text
// pairs on a light background with a gradient strip along its top; cut texts end in "..."
// and can be shown in full in a hint window.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "controls/control.h"
#include "ui_logic/gradient_bands.h"
#include "ui_logic/info_panel_layout.h"
#include "ui_logic/palette.h"

namespace nalo {

// Declared ahead because TNaloInfoStrings keeps a pointer to the panel.
class TNaloInfoPanel;

class TNaloInfoCaption {
 public:
  explicit TNaloInfoCaption(std::function<void()> changed);
  TNaloInfoCaption(const TNaloInfoCaption&) = delete;
  TNaloInfoCaption& operator=(const TNaloInfoCaption&) = delete;

  void Assign(const TNaloInfoCaption& other);  // text, left, top and font

  const std::wstring& Text() const { return m_sText; }
  void SetText(const std::wstring& text);
  int Left() const { return m_nLeft; }
  void SetLeft(int left);
  int Top() const { return m_nTop; }
  void SetTop(int top);
  bool WordWrap() const { return m_fWordWrap; }
  void SetWordWrap(bool wordWrap);
  nalo::Font& GetFont() { return m_Font; }
  const nalo::Font& GetFont() const { return m_Font; }
  const TNaloInfoStringPaintInfo& TextPaintInfo() const { return m_TextPaintInfo; }

 private:
  // The panel reads these fields for layout and scaling and writes the paint info after each
  // Paint.
  friend class TNaloInfoPanel;
  // Does nothing when no callback was given.
  void Changed() const {
    if (changed_) changed_();
  }

  std::wstring m_sText;
  int m_nLeft = 0;
  int m_nTop = 0;
  bool m_fWordWrap = false;
  nalo::Font m_Font;
  // Written by the panel's Paint; it holds only default values until the first paint.
  TNaloInfoStringPaintInfo m_TextPaintInfo;
  std::function<void()> changed_;
};

class TNaloInfoString {
 public:
  TNaloInfoString(std::function<void()> changed, int number, int top);
  TNaloInfoString(const TNaloInfoString&) = delete;
  TNaloInfoString& operator=(const TNaloInfoString&) = delete;

  void Assign(const TNaloInfoString& other);  // caption, text, both fonts and top

  const std::wstring& Caption() const { return m_sCaption; }
  void SetCaption(const std::wstring& caption);
  const std::wstring& Text() const { return m_sText; }
  void SetText(const std::wstring& text);
  const std::wstring& Name() const { return m_sName; }
  void SetName(const std::wstring& name) { m_sName = name; }  // no repaint
  nalo::Font& CaptionFont() { return m_CaptionFont; }
  nalo::Font& TextFont() { return m_TextFont; }
  const nalo::Font& CaptionFont() const { return m_CaptionFont; }
  const nalo::Font& TextFont() const { return m_TextFont; }
  int Top() const { return m_nTop; }
  void SetTop(int top);
  TNaloInfoStringOptions Options() const { return m_eOptions; }
  void SetOptions(TNaloInfoStringOptions options);
  const TNaloInfoStringPaintInfo& CaptionPaintInfo() const { return m_CaptionPaintInfo; }
  const TNaloInfoStringPaintInfo& TextPaintInfo() const { return m_TextPaintInfo; }

 private:
  friend class TNaloInfoPanel;
  void Changed() const {
    if (changed_) changed_();
  }

  std::wstring m_sCaption;
  std::wstring m_sText;
  std::wstring m_sName;
  nalo::Font m_CaptionFont;
  nalo::Font m_TextFont;
  int m_nTop = 0;
  // Both flags are on by default, so a new item shows caption and text.
  TNaloInfoStringOptions m_eOptions = isoShowCaption | isoShowText;
  // Both paint infos are written by the panel's Paint.
  TNaloInfoStringPaintInfo m_CaptionPaintInfo;
  TNaloInfoStringPaintInfo m_TextPaintInfo;
  std::function<void()> changed_;
};

class TNaloInfoStrings {
 public:
  explicit TNaloInfoStrings(TNaloInfoPanel* panel);

  // A new item with the default caption, text, name and top.
  TNaloInfoString& Add();
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  // The item at Index; nullptr outside 0..Count-1.
  TNaloInfoString* GetItem(int index);
  const TNaloInfoString* GetItem(int index) const;

  int Left() const { return m_nLeft; }
  void SetLeft(int left);

  // By name, without regard to case; an unknown name changes nothing.
  void SetText(const std::wstring& name, const std::wstring& text);
  void SetTextAndColor(const std::wstring& name, const std::wstring& text, TColor color);
  void SetCaption(const std::wstring& name, const std::wstring& caption);

 private:
  // Linear search over the items by SameText; returns the first match or nullptr.
  TNaloInfoString* Find(const std::wstring& name);

  // Back pointer, not owned; the panel owns this list, so the panel outlives it.
  TNaloInfoPanel* m_panel;
  // Default left edge of the item column, in pixels.
  int m_nLeft = 200;
  // Each item lives on the heap, so references from Add stay valid while more items are added,
  // until Clear.
  std::deque<std::unique_ptr<TNaloInfoString>> items_;
};

class TNaloInfoPanel : public GraphicControl {
 public:
  explicit TNaloInfoPanel(WinControl* parent);
  ~TNaloInfoPanel() override;

  TColor ColorFrom() const { return m_ColorFrom; }
  void SetColorFrom(TColor color);
  TColor ColorTo() const { return m_ColorTo; }
  void SetColorTo(TColor color);
  int GradientWidth() const { return m_nGradientWidth; }
  void SetGradientWidth(int width);
  TGradientType GradientType() const { return m_GradientType; }
  void SetGradientType(TGradientType type);

  TNaloInfoCaption& Caption() { return *m_Caption; }
  TNaloInfoCaption& SubCaption() { return *m_SubCaption; }
  TNaloInfoStrings& Strings() { return *m_Strings; }

  bool ShowAdvancedHint() const { return m_fShowAdvHint; }
  // On: the standard hint goes off. Off: the advanced hint is hidden.
  void SetShowAdvancedHint(bool show);

  // The hint window while it is shown (nullptr otherwise) and its text.
  HWND HintWindow() const { return m_wndHint.get(); }
  const std::wstring& AdvancedHintText() const { return m_sAdvHint; }

  void MouseMove(int x, int y, UINT keys) override;
  void MouseLeave() override;
  void ChangeScale(int numerator, int denominator) override;

 protected:
  void Paint(HDC dc) override;

 private:
  friend class TNaloInfoStrings;
  // Only invalidates; the layout is worked out again on the next Paint.
  void Changed() { Invalidate(); }
  InfoCaptionModel ModelOf(const TNaloInfoCaption& caption) const;
  std::vector<InfoStringModel> ItemModels() const;
  void HideAdvancedHint();

  TColor m_ColorFrom = kClNaloIce;
  TColor m_ColorTo = kClNaloMist;
  // Height in pixels of the gradient strip at the top; 0 or less draws none.
  int m_nGradientWidth = 4;
  TGradientType m_GradientType = gtLinear;
  std::unique_ptr<TNaloInfoCaption> m_Caption;
  std::unique_ptr<TNaloInfoCaption> m_SubCaption;
  std::unique_ptr<TNaloInfoStrings> m_Strings;
  // Created on the first hint and reset to hide it.
  UniqueWindow m_wndHint;
  bool m_fShowAdvHint = false;
  std::wstring m_sAdvHint;
  // Result of the last Paint, used by MouseMove for hint lookups.
  InfoPanelLayout lastLayout_;
};

}  // namespace nalo
