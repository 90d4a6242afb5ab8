#pragma once
// Recorded WMI answers for the collectors: rows per query, as the service would give them.
// Portable. A query without a recording answers no rows, as the service does for a class it
// does not know.
#include <map>
#include <string>
#include <vector>

#include "sysinfo/wmi_value.h"

namespace nalo::test {

class RecordedWmi : public IWmiSource {
 public:
  // rows answered for exactly this query; failAfter >= 0: the query fails after that many rows.
  RecordedWmi& Add(const std::wstring& wql, std::vector<TWmiRow> rows, int failAfter = -1) {
    answers_[wql] = Answer{std::move(rows), failAfter};
    return *this;
  }
  TWmiResult Query(const std::wstring& wql, const std::vector<std::wstring>& properties, size_t maxRows) override {
    asked.push_back(wql);
    TWmiResult result;
    const auto found = answers_.find(wql);
    if (found == answers_.end()) return result;
    const Answer& answer = found->second;
    for (size_t i = 0; i < answer.rows.size(); ++i) {
      if (maxRows != 0 && result.rows.size() >= maxRows) return result;
      if (answer.failAfter >= 0 && static_cast<int>(i) >= answer.failAfter) break;
      // Only the asked properties come back, as from the service.
      TWmiRow row;
      for (const std::wstring& name : properties) {
        const TWmiValue& value = answer.rows[i][name];
        if (!value.IsNull()) row.Set(name, value);
      }
      result.rows.push_back(std::move(row));
    }
    if (answer.failAfter >= 0 && (maxRows == 0 || result.rows.size() < maxRows)) {
      result.failed = true;
      result.error = L"Generic failure";
    }
    return result;
  }

  std::vector<std::wstring> asked;

 private:
  struct Answer {
    std::vector<TWmiRow> rows;
    int failAfter = -1;
  };
  std::map<std::wstring, Answer> answers_;
};

inline TWmiValue T(const wchar_t* text) { return TWmiValue::Text(text); }
inline TWmiValue U(uint64_t n) { return TWmiValue::Unsigned(n); }
inline TWmiValue I(int64_t n) { return TWmiValue::Signed(n); }

// A Win32_PnPEntity row of one of the maker's devices as Windows fills it (Caption = Name).
inline TWmiRow MakerPnPEntity(const wchar_t* id, uint32_t code, const wchar_t* name, const wchar_t* service = L"") {
  return {{L"DeviceID", T(id)},  {L"ConfigManagerErrorCode", U(code)}, {L"Name", T(name)},
          {L"Caption", T(name)}, {L"Manufacturer", T(L"Nalowerk GmbH")}, {L"Service", T(service)}};
}

}  // namespace nalo::test
