#pragma once
// WMI property values as the collectors see them, the rows a query answers, and the
// converters that turn values into display texts and numbers with defaults. Portable: the
// Windows side turns each VARIANT into a TWmiValue, tests feed recorded rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nalo {

// One property value. kNull stands for an absent property or a NULL value alike.
struct TWmiValue {
  enum class Kind { kNull, kText, kSigned, kUnsigned, kReal, kBool };
  Kind kind = Kind::kNull;
  std::wstring text;
  int64_t sint = 0;
  uint64_t uint = 0;
  double real = 0;
  bool flag = false;

  static TWmiValue Text(std::wstring value);
  static TWmiValue Signed(int64_t value);
  static TWmiValue Unsigned(uint64_t value);
  static TWmiValue Real(double value);
  static TWmiValue Bool(bool value);
  bool IsNull() const { return kind == Kind::kNull; }
};

// One instance: the properties that were asked for, by name.
class TWmiRow {
 public:
  TWmiRow() = default;
  TWmiRow(std::initializer_list<std::pair<std::wstring, TWmiValue>> values) : values_(values) {}
  void Set(std::wstring name, TWmiValue value);
  // The value of name (ASCII case ignored); a null value when the row has none.
  const TWmiValue& operator[](std::wstring_view name) const;

 private:
  std::vector<std::pair<std::wstring, TWmiValue>> values_;
};

// What one query gave: the rows read before the end or before a failure.
struct TWmiResult {
  std::vector<TWmiRow> rows;
  bool failed = false;
  std::wstring error;  // the failure's message
};

// Where the collectors' queries go: the WMI service, or recorded rows in tests.
class IWmiSource {
 public:
  virtual ~IWmiSource() = default;
  // Runs the WQL query and reads the named properties of at most maxRows instances (0: all).
  // Never raises; a failure to run the query or to read an instance sets failed.
  virtual TWmiResult Query(const std::wstring& wql, const std::vector<std::wstring>& properties,
                           size_t maxRows) = 0;
};

// Formats with one placeholder ("%s" or "%d"), replaced by text; "%%" gives "%".
std::wstring FormatOne(std::wstring_view format, std::wstring_view text);

// The converters; none raises, an absent or unconvertible value gives the default.
// Text trimmed at both ends; an empty result gives Default.
std::wstring VariantToText(const TWmiValue& Value, const std::wstring& Default);
// VariantToText put into Format ("%s") unless it equals Default, which is returned as it is.
std::wstring VariantToFormattedText(std::wstring_view Format, const TWmiValue& Value, const std::wstring& Default);
uint16_t VariantToWord(const TWmiValue& Value, uint16_t Default);
uint32_t VariantToUInt32(const TWmiValue& Value, uint32_t Default);
uint64_t VariantToUInt64(const TWmiValue& Value, uint64_t Default);
// The number in Format ("%d"); empty when it equals Default (absent values count as Default).
std::wstring FormatUInt32Value(std::wstring_view Format, const TWmiValue& Value, uint32_t Default);
std::wstring FormatUInt64Value(std::wstring_view Format, const TWmiValue& Value, uint64_t Default);
// As above with the short size text of the number of bytes in Format ("%s").
std::wstring FormatSizeValue32(std::wstring_view Format, const TWmiValue& Value, uint32_t Default);
std::wstring FormatSizeValue64(std::wstring_view Format, const TWmiValue& Value, uint64_t Default);

}  // namespace nalo
