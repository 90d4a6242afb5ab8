/*
 * Implements the property value, the row and the converters. Each TWmiValue factory sets the kind
 * and one payload field. TWmiRow keeps its properties in insertion order and finds them by linear
 * search with ASCII case ignored, so a repeated Set replaces the earlier value. All numeric
 * converters go through ToUnsigned, which accepts every kind and then rejects anything above the
 * target type's maximum. The Format helpers return empty text when the number equals the default,
 * so a real value that happens to equal the default also comes out empty.
 */
#include "sysinfo/wmi_value.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/text.h"
#include "fileinfo/file_facts.h"

namespace nalo {

namespace {

// A null value with static lifetime, because operator[] returns it by reference for names the row
// does not hold.
const TWmiValue kNullValue;

// Unsigned decimal text with optional blanks around and an optional '+'; none on overflow.
std::optional<uint64_t> ParseUnsigned(std::wstring_view text) {
  // The text is trimmed before the sign is checked, so " +42 " gives 42, while a '-' or an inner
  // blank gives none.
  const std::wstring trimmed = Trim(text);
  std::wstring_view digits = trimmed;
  if (!digits.empty() && digits.front() == L'+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - L'0');
    // Overflow is checked before multiplying. For example, at value 1844674407370955161 a digit of
    // 5 still fits (giving 18446744073709551615), but 6 would exceed it and gives none.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The value as an unsigned number no larger than limit; none when it is absent, negative,
// too large or no number.
std::optional<uint64_t> ToUnsigned(const TWmiValue& value, uint64_t limit) {
  std::optional<uint64_t> result;
  switch (value.kind) {
    case TWmiValue::Kind::kNull: break;
    case TWmiValue::Kind::kText: result = ParseUnsigned(value.text); break;
    case TWmiValue::Kind::kSigned:
      if (value.sint >= 0) result = static_cast<uint64_t>(value.sint);
      break;
    case TWmiValue::Kind::kUnsigned: result = value.uint; break;
    case TWmiValue::Kind::kReal:
      // Rounded to the nearest, as the automation conversion does.
      if (std::isfinite(value.real) && value.real > -0.5 && value.real < 18446744073709549568.0) {
        result = static_cast<uint64_t>(std::nearbyint(value.real));
      }
      break;
    case TWmiValue::Kind::kBool: result = value.flag ? 1u : 0u; break;
  }
  // The limit applies to every kind; for example, 70000 read as a word gives none, and the caller
  // gets its default.
  if (result && *result > limit) return std::nullopt;
  return result;
}

std::wstring RealText(double value) {
  if (!std::isfinite(value)) return {};
  char buffer[64];
  // %.15g keeps at most 15 significant digits and drops trailing zeros: 5.9 gives "5.9" and 1e20
  // gives "1e+20".
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return Utf8ToWide(buffer);
}

}  // namespace

TWmiValue TWmiValue::Text(std::wstring value) {
  TWmiValue v;
  v.kind = Kind::kText;
  v.text = std::move(value);
  return v;
}

TWmiValue TWmiValue::Signed(int64_t value) {
  TWmiValue v;
  v.kind = Kind::kSigned;
  v.sint = value;
  return v;
}

TWmiValue TWmiValue::Unsigned(uint64_t value) {
  TWmiValue v;
  v.kind = Kind::kUnsigned;
  v.uint = value;
  return v;
}

TWmiValue TWmiValue::Real(double value) {
  TWmiValue v;
  v.kind = Kind::kReal;
  v.real = value;
  return v;
}

TWmiValue TWmiValue::Bool(bool value) {
  TWmiValue v;
  v.kind = Kind::kBool;
  v.flag = value;
  return v;
}

// Setting "Name" after "NAME" replaces the value but keeps the first spelling of the key.
void TWmiRow::Set(std::wstring name, TWmiValue value) {
  for (auto& [key, held] : values_) {
    if (SameText(key, name)) {
      held = std::move(value);
      return;
    }
  }
  values_.emplace_back(std::move(name), std::move(value));
}

const TWmiValue& TWmiRow::operator[](std::wstring_view name) const {
  for (const auto& [key, held] : values_) {
    if (SameText(key, name)) return held;
  }
  return kNullValue;
}

// Only the first %s or %d is replaced. Later ones are copied unchanged, as are any other %
// sequence and a trailing %. For example, "%s of %s" with "4" gives "4 of %s".
std::wstring FormatOne(std::wstring_view format, std::wstring_view text) {
  std::wstring out;
  out.reserve(format.size() + text.size());
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      const wchar_t next = format[i + 1];
      if (next == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (!used && (next == L's' || next == L'd')) {
        out += text;
        used = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::wstring VariantToText(const TWmiValue& Value, const std::wstring& Default) {
  std::wstring text;
  switch (Value.kind) {
    case TWmiValue::Kind::kNull: return Default;
    // Because the text is trimmed, a text of only blanks gives Default.
    case TWmiValue::Kind::kText: text = Trim(Value.text); break;
    case TWmiValue::Kind::kSigned: text = std::to_wstring(Value.sint); break;
    case TWmiValue::Kind::kUnsigned: text = std::to_wstring(Value.uint); break;
    // A non-finite real gives empty text, and so Default.
    case TWmiValue::Kind::kReal: text = RealText(Value.real); break;
    case TWmiValue::Kind::kBool: text = Value.flag ? L"True" : L"False"; break;
  }
  return text.empty() ? Default : text;
}

std::wstring VariantToFormattedText(std::wstring_view Format, const TWmiValue& Value, const std::wstring& Default) {
  std::wstring text = VariantToText(Value, Default);
  // The check compares content, so a value whose text happens to equal Default is also returned
  // unformatted.
  if (text == Default) return text;
  return FormatOne(Format, text);
}

uint16_t VariantToWord(const TWmiValue& Value, uint16_t Default) {
  const auto n = ToUnsigned(Value, std::numeric_limits<uint16_t>::max());
  return n ? static_cast<uint16_t>(*n) : Default;
}

uint32_t VariantToUInt32(const TWmiValue& Value, uint32_t Default) {
  const auto n = ToUnsigned(Value, std::numeric_limits<uint32_t>::max());
  return n ? static_cast<uint32_t>(*n) : Default;
}

uint64_t VariantToUInt64(const TWmiValue& Value, uint64_t Default) {
  const auto n = ToUnsigned(Value, std::numeric_limits<uint64_t>::max());
  return n ? *n : Default;
}

std::wstring FormatUInt32Value(std::wstring_view Format, const TWmiValue& Value, uint32_t Default) {
  const uint32_t n = VariantToUInt32(Value, Default);
  // With Default 0, a value of 0 gives empty text, just like an absent value.
  return n == Default ? std::wstring() : FormatOne(Format, std::to_wstring(n));
}

std::wstring FormatUInt64Value(std::wstring_view Format, const TWmiValue& Value, uint64_t Default) {
  const uint64_t n = VariantToUInt64(Value, Default);
  return n == Default ? std::wstring() : FormatOne(Format, std::to_wstring(n));
}

std::wstring FormatSizeValue32(std::wstring_view Format, const TWmiValue& Value, uint32_t Default) {
  const uint32_t n = VariantToUInt32(Value, Default);
  // Uses the same default test, but the number goes through SizeToShortText before it is put into
  // Format.
  return n == Default ? std::wstring() : FormatOne(Format, SizeToShortText(n));
}

std::wstring FormatSizeValue64(std::wstring_view Format, const TWmiValue& Value, uint64_t Default) {
  const uint64_t n = VariantToUInt64(Value, Default);
  return n == Default ? std::wstring() : FormatOne(Format, SizeToShortText(n));
}

}  // namespace nalo
