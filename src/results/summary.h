#pragma once
// The result container of an analysis and its record kinds. Records are created and filled
// on the working scanner's thread and read by the views and the file writer only while no
// run is active; nothing here locks. Portable: no Windows header.
#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/list_object.h"
#include "core/text.h"  // SameTextAscii, CompareTextAscii
#include "versions/version.h"

namespace nalo {

class TJcanUsbDevice;
class TJlinUsbDevice;

enum TSummaryType : uint8_t { sumAdancedData, sumFile, sumDriver, sumProduct, sumRegistry, sumSystem };

// Every record may own a list of sub-objects (the registry record keeps its keys there).
class TSummaryData : public TListObject {
 public:
  explicit TSummaryData(TSummaryType type) : FeType(type) {}

  TSummaryType Type() const { return FeType; }
  const std::wstring& Name() const { return FsName; }
  void SetName(std::wstring value) { FsName = std::move(value); }
  const std::wstring& SubName() const { return FsSubName; }
  void SetSubName(std::wstring value) { FsSubName = std::move(value); }

 protected:
  const TSummaryType FeType;
  std::wstring FsName;
  std::wstring FsSubName;
};

// Texts shared by the file-like records: "---" for a missing value.
// "%d.%d.%d.%0.3d" of a valid version, else "---"; inside "Version %s" when asked.
std::wstring SummaryVersionText(const TVersion& version, bool includeVersionStr);
// Grouped byte count ("1.234.567", "1.234.567 Bytes" when asked); "---" for 0.
std::wstring SummarySizeText(uint64_t size, bool includeSizeStr);
// The stored date text, inside "Date: %s" when asked.
std::wstring SummaryDateText(const std::wstring& date, bool includeDateStr);

// Version, date and size of a found file, shared by the file, driver and product-file records.
class TFileFactsPart {
 public:
  const TVersion& Version() const { return FvVersion; }
  void SetVersion(const TVersion& value) { FvVersion = value; }
  const std::wstring& Date() const { return FsDate; }
  void SetDate(std::wstring value) { FsDate = std::move(value); }
  uint64_t Size() const { return FqwSize; }
  void SetSize(uint64_t value) { FqwSize = value; }

  std::wstring GetVersion(bool includeVersionStr) const { return SummaryVersionText(FvVersion, includeVersionStr); }
  std::wstring GetSize(bool includeSizeStr) const { return SummarySizeText(FqwSize, includeSizeStr); }
  std::wstring GetDate(bool includeDateStr) const { return SummaryDateText(FsDate, includeDateStr); }

 private:
  TVersion FvVersion = EmptyVersion;
  std::wstring FsDate = L"---";
  uint64_t FqwSize = 0;
};

class TFileSummary : public TSummaryData, public TFileFactsPart {
 public:
  TFileSummary() : TSummaryData(sumFile) { FsName = L"---"; }

  const std::wstring& ProductName() const { return FsName; }
  void SetProductName(std::wstring value) { FsName = std::move(value); }
  const std::wstring& FileName() const { return FsFileName; }
  void SetFileName(std::wstring value) { FsFileName = std::move(value); }
  // The folder, ending with a path delimiter.
  const std::wstring& Path() const { return FsPath; }
  void SetPath(std::wstring value) { FsPath = std::move(value); }
  const std::wstring& Description() const { return FsDescription; }
  void SetDescription(std::wstring value) { FsDescription = std::move(value); }
  const std::wstring& Company() const { return FsCompany; }
  void SetCompany(std::wstring value) { FsCompany = std::move(value); }
  // Display name of the file's TFilePlatform, or "---".
  const std::wstring& TargetPlatform() const { return FsPlatform; }
  void SetTargetPlatform(std::wstring value) { FsPlatform = std::move(value); }
  const std::wstring& HashValue() const { return FsHashValue; }
  void SetHashValue(std::wstring value) { FsHashValue = std::move(value); }

 private:
  std::wstring FsFileName;
  std::wstring FsPath;
  std::wstring FsDescription = L"---";
  std::wstring FsCompany = L"---";
  std::wstring FsPlatform = L"---";
  std::wstring FsHashValue;
};

class TDriverSummary : public TSummaryData, public TFileFactsPart {
 public:
  TDriverSummary() : TSummaryData(sumDriver) {}

  // The text SysName holds when the driver's system file was not found.
  static std::wstring NotFoundText(std::wstring_view fileName);

  // Name() / SetName(): the driver's name from the definition.
  // Full path of the system file, or NotFoundText of its name.
  const std::wstring& SysName() const { return FsSysName; }
  void SetSysName(std::wstring value) { FsSysName = std::move(value); }
  const std::wstring& InfName() const { return FsInfName; }
  void SetInfName(std::wstring value) { FsInfName = std::move(value); }
  // Full paths of the installed INF copies belonging to the driver.
  const std::vector<std::wstring>& OemFiles() const { return FslOemNames; }
  std::vector<std::wstring>& OemFiles() { return FslOemNames; }

 private:
  std::wstring FsSysName;
  std::wstring FsInfName;
  std::vector<std::wstring> FslOemNames;
};

class TProductFileSummary : public TObject, public TFileFactsPart {
 public:
  explicit TProductFileSummary(std::wstring fileName) : FsFileName(std::move(fileName)) {}

  // Path relative to the product's location.
  const std::wstring& FileName() const { return FsFileName; }

 private:
  std::wstring FsFileName;
};

// Owns its records itself rather than through TListObject: sorting reorders them.
class TProductFilesSummary {
 public:
  TProductFilesSummary() = default;
  TProductFilesSummary(const TProductFilesSummary&) = delete;
  TProductFilesSummary& operator=(const TProductFilesSummary&) = delete;
  ~TProductFilesSummary() { Clear(); }

  int Count() const { return static_cast<int>(FList.size()); }
  // Appends a new file record with that name.
  TProductFileSummary* Add(std::wstring fileName);
  // None outside 0..Count-1.
  TProductFileSummary* GetFileItem(int index) const {
    return index >= 0 && index < Count() ? FList[static_cast<size_t>(index)].get() : nullptr;
  }
  // Frees the records, the last first.
  void Clear() {
    while (!FList.empty()) FList.pop_back();
  }
  // Orders the files by name, ASCII letter case ignored, keeping the order of equal names.
  // Runs once: files added after a sort stay where they were appended.
  void Sort();
  bool Sorted() const { return FfSorted; }

 private:
  std::vector<std::unique_ptr<TProductFileSummary>> FList;
  bool FfSorted = false;
};

class TProductSummary : public TSummaryData {
 public:
  TProductSummary() : TSummaryData(sumProduct) {}

  const TVersion& ProductVersion() const { return FvProductVersion; }
  void SetProductVersion(const TVersion& value) { FvProductVersion = value; }
  const TVersion& AppVersion() const { return FvMainAppVersion; }
  void SetAppVersion(const TVersion& value) { FvMainAppVersion = value; }
  // The definition names a main application for this product.
  bool MainAppDefined() const { return FfMainAppDefined; }
  void SetMainAppDefined(bool value) { FfMainAppDefined = value; }
  // How many version components the views show; values above 4 are ignored.
  uint8_t ProductVersionDigits() const { return FbProductVersionDigits; }
  void SetProductVersionDigits(uint8_t value) {
    if (value <= 4) FbProductVersionDigits = value;
  }
  // Install location ending with a delimiter, or empty.
  const std::wstring& Path() const { return FsPath; }
  void SetPath(std::wstring value) { FsPath = std::move(value); }
  // "yyyy-mm-dd" or "---".
  const std::wstring& Date() const { return FsDate; }
  void SetDate(std::wstring value) { FsDate = std::move(value); }
  const std::wstring& Language() const { return FsLanguage; }
  void SetLanguage(std::wstring value) { FsLanguage = std::move(value); }
  TProductFilesSummary& Files() { return FFiles; }
  const TProductFilesSummary& Files() const { return FFiles; }

  // allDigits: the full "%d.%d.%d.%0.3d" text; otherwise the first ProductVersionDigits
  // components joined by ".".
  std::wstring GetProductVersion(bool includeVersionStr, bool allDigits) const;
  // "Application " in front of "Version %s" when includeVersionStr.
  std::wstring GetAppVersion(bool includeVersionStr) const;
  // A main application is defined and its version is valid.
  bool AppDefined() const;
  // The date in the user's short date format ("---" when empty, other texts unchanged),
  // after "Installed Date: " when asked.
  std::wstring GetInstallDate(bool includeLabel) const;
  std::wstring GetInstallLanguage(bool includeLabel) const;

 private:
  TVersion FvProductVersion = EmptyVersion;
  TVersion FvMainAppVersion = EmptyVersion;
  bool FfMainAppDefined = false;
  uint8_t FbProductVersionDigits = 4;
  std::wstring FsPath;
  std::wstring FsDate = L"---";
  std::wstring FsLanguage = L"---";
  TProductFilesSummary FFiles;
};

class TRegistryKeySummary : public TObject {
 public:
  explicit TRegistryKeySummary(std::wstring keyName) : FsKeyName(std::move(keyName)) {}
  // Key path below the root.
  const std::wstring& KeyName() const { return FsKeyName; }
  // "name = data" texts, possibly after a relative key path.
  const std::vector<std::wstring>& Values() const { return FslValues; }
  std::vector<std::wstring>& Values() { return FslValues; }

 private:
  std::wstring FsKeyName;
  std::vector<std::wstring> FslValues;
};

// One per registry root; Name() is the root's long name; its list holds the key records.
class TRegistrySummary : public TSummaryData {
 public:
  TRegistrySummary() : TSummaryData(sumRegistry) {}

  TRegistryKeySummary* GetKeyItem(int index) const { return GetItemAs<TRegistryKeySummary>(index); }
  // A key record with that path exists (ASCII letter case ignored).
  bool Exists(std::wstring_view keyName) const;
  // The existing record of that path (ASCII letter case ignored), or a new one appended.
  TRegistryKeySummary* Add(std::wstring_view keyName);
  // The first key record whose KeyName is a prefix of keyPath (letter case significant).
  TRegistryKeySummary* FindByPrefix(std::wstring_view keyPath) const;
  // The same, counting only whole keys: the prefix ends with a delimiter or is followed by
  // one in keyPath ("A\B" is a prefix of "A\B\C\", not of "A\BC\").
  TRegistryKeySummary* FindByPathPrefix(std::wstring_view keyPath) const;

 private:
  TRegistryKeySummary* FindKey(std::wstring_view keyName) const;

  // Key records by path with ASCII letters upper-cased: an analysis file from outside may hold
  // any number of keys below one root. Rebuilt when the list changed behind Add's back.
  mutable std::unordered_map<std::wstring, TRegistryKeySummary*> FKeyIndex;
  mutable int FnIndexedCount = 0;
};

// One per information class and subclass.
class TSystemSummary : public TSummaryData {
 public:
  TSystemSummary() : TSummaryData(sumSystem) {}
  // The information texts in arrival order.
  const std::vector<std::wstring>& Infos() const { return FslInfos; }
  std::vector<std::wstring>& Infos() { return FslInfos; }

 private:
  std::vector<std::wstring> FslInfos;
};

// One connected interface of the maker's: its "name=value" lines in the order they were made.
class TDeviceItemSummary : public TObject {
 public:
  TDeviceItemSummary() = default;
  explicit TDeviceItemSummary(std::vector<std::wstring> lines) : FValues(std::move(lines)) {}
  const std::vector<std::wstring>& Values() const { return FValues; }
  // Appends the lines after those already held.
  void AddValues(std::vector<std::wstring> lines);

 private:
  std::vector<std::wstring> FValues;
};

class TDeviceItemsSummary : public TListObject {
 public:
  TDeviceItemSummary* GetDeviceItem(int index) const { return GetItemAs<TDeviceItemSummary>(index); }
};

// The records of the maker's connected interfaces; at most one per analysis, named "Data".
class TAdvancedDataSummary : public TSummaryData {
 public:
  // The longest device text a record can carry (its length field has 16 bits).
  static constexpr size_t kMaxDeviceTextBytes = 0xFFFF;
  static constexpr uint8_t kRecordMarker = 0xFE;
  static constexpr size_t kHashChars = 40;

  TAdvancedDataSummary() : TSummaryData(sumAdancedData) { FsName = L"Data"; }

  const TDeviceItemsSummary& Devices() const { return FDevices; }
  // Appends a device record holding lines; never none.
  TDeviceItemSummary* AddDevice(std::vector<std::wstring> lines);
  // Appends the record of a connected CAN or LIN interface: its "name=value" lines.
  TDeviceItemSummary* Add(const TJcanUsbDevice& Device);
  TDeviceItemSummary* Add(const TJlinUsbDevice& Device);

  // The device records before enciphering, in find order: per device the marker 0xFE, the
  // big-endian 16-bit length of its text, the text (UTF-8, every line followed by CR LF), the
  // length 40 and the SHA-1 of the text as lower-case hex. Lines that would take a text past
  // kMaxDeviceTextBytes are left out, the whole line, so length and hash stay true.
  std::vector<uint8_t> GetDataBuffer() const;
  // The analysis file's section text: GetDataBuffer enciphered with RC4 (key derived from
  // passPhrase as CryptoAPI derives it) in Base64 with CR LF after every 76 characters (none
  // after the last line). Empty without a device or for a format version below 1.2.
  std::wstring GetDataAsString(const TFileVersion& formatVersion, std::string_view passPhrase) const;

 private:
  TDeviceItemsSummary FDevices;
};

class TSummary {
 public:
  TSummary() = default;
  ~TSummary() { Clear(); }
  TSummary(const TSummary&) = delete;
  TSummary& operator=(const TSummary&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TSummaryData* GetItem(int index) const;

  // A new record of that kind, appended; none for a value outside the enumeration.
  TSummaryData* Add(TSummaryType type);
  // The first record of that kind whose name (and subclass) equals the given one, ASCII
  // letter case ignored; none when there is no such record.
  TSummaryData* Find(TSummaryType type, std::wstring_view name) const;
  TSummaryData* Find(TSummaryType type, std::wstring_view name, std::wstring_view subName) const;

  int GetCountOf(TSummaryType type) const;
  // The index-th record of that kind (0-based, insertion order), or none.
  TFileSummary* GetFileItem(int index) const;
  TDriverSummary* GetDriverItem(int index) const;
  TProductSummary* GetProductItem(int index) const;
  TRegistrySummary* GetRegistryItem(int index) const;
  TSystemSummary* GetSystemItem(int index) const;
  TAdvancedDataSummary* AdvancedItem() const;

  // Frees every record, the last first.
  void Clear();

 private:
  TSummaryData* ItemOf(TSummaryType type, int index) const;
  std::vector<std::unique_ptr<TSummaryData>> FList;
  // The records of each kind in insertion order, so reading them by index takes no scan.
  std::array<std::vector<TSummaryData*>, sumSystem + 1> FByType;
};

}  // namespace nalo
