#pragma once
// The loaded definition: platforms, files, drivers, products and registry entries, with
// the look-ups the scanners, the analysis and the views run against it.
// Portable: no Windows header (registry roots are RegRoot; reg_root_win.h maps them).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/block_list.h"
#include "core/text_pool.h"
#include "definitions/guid_text.h"
#include "core/reg_root.h"
#include "fileinfo/file_platform.h"
#include "versions/version.h"

namespace nalo {

class TDefinitionData;

// Owning list of entries; Clear frees them from the last to the first. Entries are built in
// blocks of about 16 KiB (a large definition holds tens of thousands) and never move.
template <class T>
class TMyCollection {
 public:
  explicit TMyCollection(TDefinitionData* parent) : FParent(parent) {}
  virtual ~TMyCollection() = default;
  TMyCollection(const TMyCollection&) = delete;
  TMyCollection& operator=(const TMyCollection&) = delete;

  int Count() const { return static_cast<int>(FList.Count()); }
  // None for an index outside 0..Count-1.
  T* GetItem(int index) const {
    return index >= 0 && index < Count() ? &FList[static_cast<size_t>(index)] : nullptr;
  }
  TDefinitionData* Parent() const { return FParent; }
  virtual void Clear() { FList.Clear(); }

 protected:
  template <typename... Args>
  T* Append(Args&&... args) {
    return &FList.Emplace(std::forward<Args>(args)...);
  }

  TDefinitionData* FParent;
  // The look-ups are const but hand out changeable entries.
  mutable TBlockList<T, (sizeof(T) < 16384 / 16 ? 16384 / sizeof(T) : 16)> FList;
};

class TPlatforms;

class TPlatform {
 public:
  TPlatform(TPlatforms* parent, int32_t id, std::wstring name) : ID(id), Name(std::move(name)), FParent(parent) {}
  int32_t ID;
  std::wstring Name;
  TPlatforms* FParent;
};

class TPlatforms : public TMyCollection<TPlatform> {
 public:
  using TMyCollection::TMyCollection;
  // The platform with that Id, unchanged, or a new one.
  TPlatform* Add(int32_t id, std::wstring name);
  TPlatform* Find(int32_t id) const;
  // The first platform whose name fits: fpX86 "x86"; fpX64 "x64"; fpAnyCPU "x86x64" or
  // "AnyCPU"; fpARM64, fpARM64Compatible "ARM64"; fpARM64X "ARM64X"; others none.
  TPlatform* Find(TFilePlatform platform) const;
  void Clear() override;

 private:
  // A definition from outside may hold any number of entries: Add looks the Id up here.
  std::unordered_map<int32_t, TPlatform*> byId_;
};

class TFiles;

// The texts of an entry live in its collection's text pool (a large definition holds tens of
// thousands of entries): the views stay valid as long as the entry.
class TFile {
 public:
  // parent: the collection whose pool takes the texts; never none. name lies in that pool
  // already (TFiles::Add stores it).
  TFile(TFiles* parent, int32_t id, std::wstring_view name);
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  int32_t ID() const { return FnId; }
  std::wstring_view Name() const { return FsName; }
  std::wstring_view DisplayName() const { return FsDisplayName; }
  void SetDisplayName(std::wstring_view value);
  // The same from UTF-8 (converted as Utf8ToWide does), straight into the pool.
  void SetDisplayNameUtf8(std::string_view value);
  // The current version, or EmptyVersion when the entry has none.
  TVersion Version() const;
  // Adds a version (as current; the list's rules decide).
  void SetVersion(const TVersion& version) { FVersions.Add(version, true); }
  void AddVersion(const TVersion& version, bool isCurrent) { FVersions.Add(version, isCurrent); }
  bool VersionUsed() const { return FVersions.Count() > 0; }
  const TVersionList& Versions() const { return FVersions; }
  int32_t Platform_() const { return FnPlatform; }
  void SetPlatform_(int32_t value) { FnPlatform = value; }
  std::wstring_view Company() const { return FsCompany; }
  // Only the first non-empty company is taken.
  void SetCompany(std::wstring_view value);
  void SetCompanyUtf8(std::string_view value);
  bool CompanyUsed() const { return FfCompanyUsed; }
  TFiles* Parent() const { return FParent; }

  // The version of that main version; else the only version; else, for -1, the current
  // one; else EmptyVersion.
  TVersion GetVersionOf(int32_t mainVersion) const;
  // VersionToString of GetVersionOf, or "---" / "Version ---" without versions.
  std::wstring GetVersionAsString(int32_t mainVersion, bool includeVersionStr) const;

 private:
  friend class TFiles;

  // Ordered for size (no padding between the numbers): a large definition holds tens of
  // thousands of entries.
  TFiles* FParent;
  TFile* nextSameName_ = nullptr;  // the next entry of this name (any case), in order
  TFile* lastSameName_ = nullptr;  // kept on the first entry of a name: the chain's end
  std::wstring_view FsName;
  std::wstring_view FsDisplayName;
  std::wstring_view FsCompany;
  int32_t FnId;
  int32_t FnPlatform = 0;
  bool FfCompanyUsed = false;
  TVersionList FVersions;
};

class TFiles : public TMyCollection<TFile> {
 public:
  using TMyCollection::TMyCollection;
  // A new entry, or none when the Id is taken.
  TFile* Add(int32_t id, std::wstring_view name);
  // The same with the name in UTF-8 (converted as Utf8ToWide does), straight into the pool.
  TFile* AddUtf8(int32_t id, std::string_view name);
  // The first entry of that name (any case) that has no version, or is of that platform;
  // a negative platform takes the first entry of the name. Indexed: no scan of the list.
  TFile* Find(std::wstring_view name, int32_t platform) const;
  TFile* Find(std::wstring_view name) const { return Find(name, -1); }
  // The entry with that Id, or none.
  TFile* FindById(int32_t id) const;
  // Room for count entries in all, so that adding them does not rehash.
  void Reserve(size_t count);
  void Clear() override;

 private:
  // Open-addressing tables (power-of-two sizes, at most half full); nothing is allocated
  // per entry. byName_ holds the first entry of each name, the rest hang off it in order.
  // Slots hold 1 + the entry's index in the list (0: free) with the name's hash or the Id,
  // eight bytes a slot: the tables of a large definition stay in the cache and a probe
  // needs no look at the entry itself.
  struct NameSlot {
    uint32_t hash = 0;
    uint32_t first = 0;
  };
  void Grow(size_t size);
  // Add with the name stored by storeName once the Id is known to be free.
  template <typename StoreName>
  TFile* AddStored(int32_t id, StoreName&& storeName);
  size_t NameSlotOf(std::wstring_view name, uint32_t hash) const;
  size_t IdSlotOf(int32_t id) const;
  TFile* At(uint32_t slotValue) const { return &FList[slotValue - 1]; }

  struct IdSlot {
    int32_t id = 0;
    uint32_t entry = 0;
  };
  friend class TFile;

  std::vector<NameSlot> byName_;
  std::vector<IdSlot> byId_;
  TTextPool texts_;  // the entries' names, display names and companies
};

class TDrivers;

class TDriver {
 public:
  TDriver(TDrivers* parent, int32_t fileId) : FParent(parent), FnFileId(fileId) {}

  const std::wstring& Name() const { return FsName; }
  void SetName(std::wstring value) { FsName = std::move(value); }
  const TVersion& Version() const { return FvVersion; }
  void SetVersion(const TVersion& value) { FvVersion = value; }
  int32_t FileId() const { return FnFileId; }
  int32_t InfFileId() const { return FnInfFileId; }
  void SetInfFileId(int32_t value) { FnInfFileId = value; }
  // Names of the driver's binary and INF file, looked up in Files now; empty when unknown.
  std::wstring FileName() const;
  std::wstring InfFileName() const;
  std::wstring GetVersionAsString(bool includeVersionStr) const;

 private:
  TDrivers* FParent;
  std::wstring FsName;
  TVersion FvVersion{0, 0, 0, 0};
  int32_t FnFileId;
  int32_t FnInfFileId = 0;
};

class TDrivers : public TMyCollection<TDriver> {
 public:
  using TMyCollection::TMyCollection;
  // A new driver, or none when fileId is no file's Id.
  TDriver* Add(int32_t fileId);
  // The first driver whose FileName equals fileName (any case).
  TDriver* Find(std::wstring_view fileName) const;
  // The first driver whose Name equals name (any case).
  TDriver* FindDriver(std::wstring_view name) const;
};

class TProducts;

class TProduct {
 public:
  TProduct(TProducts* parent, int32_t programId) : FParent(parent), FnProgramId(programId) {}

  const std::wstring& Name() const { return FsName; }
  void SetName(std::wstring value) { FsName = std::move(value); }
  const TVersion& Version() const { return FvVersion; }
  void SetVersion(const TVersion& value) { FvVersion = value; }
  const TGUID& GUID() const { return FGUID; }
  void SetGUID(const TGUID& value) { FGUID = value; }
  std::wstring GUIDText() const { return GUIDToString(FGUID); }
  int32_t ProgramId() const { return FnProgramId; }
  // The main program's file name; empty for Program 0.
  std::wstring ProgramName() const;
  const std::wstring& RegKey() const { return FsRegKey; }
  void SetRegKey(std::wstring value) { FsRegKey = std::move(value); }
  const std::wstring& RegKeyValue() const { return FsRegKeyValue; }
  void SetRegKeyValue(std::wstring value) { FsRegKeyValue = std::move(value); }
  const std::wstring& UpgradeCode() const { return FsUpgradeCode; }
  void SetUpgradeCode(std::wstring value) { FsUpgradeCode = std::move(value); }
  int FileCount() const { return static_cast<int>(FFileIds.size()); }
  const std::vector<int32_t>& FileIds() const { return FFileIds; }
  // Appends id when it is a file's Id; false otherwise.
  bool AddFileId(int32_t id);
  // Name / DisplayName of the product's index-th file; empty for a bad index.
  std::wstring GetFileName(int index) const;
  std::wstring GetFileDisplayName(int index) const;
  std::wstring GetVersionAsString(bool includeVersionStr) const;

 private:
  const TFile* FileAt(int index) const;

  TProducts* FParent;
  std::wstring FsName;
  TVersion FvVersion{0, 0, 0, 0};
  TGUID FGUID;
  int32_t FnProgramId;
  std::wstring FsRegKey;
  std::wstring FsRegKeyValue;
  std::wstring FsUpgradeCode;
  std::vector<int32_t> FFileIds;
};

class TProducts : public TMyCollection<TProduct> {
 public:
  using TMyCollection::TMyCollection;
  // A new product; none when programId is negative, or positive and no file's Id.
  TProduct* Add(int32_t programId);
  // The first product whose Name equals name (any case).
  TProduct* FindProduct(std::wstring_view name) const;
  // The product exists and its ProgramName equals the file-name part of fileName (any case).
  bool IsMainApplication(std::wstring_view productName, std::wstring_view fileName) const;
};

enum TRegValueType : uint8_t { rvtNone, rvtKey, rvtValue };

class TRegValues;

class TRegValue {
 public:
  TRegValue(TRegValues* parent, TRegValueType type) : _Type(type), FParent(parent) {}
  TRegValueType _Type;
  RegRoot Root = RegRoot::None;
  std::wstring SubKey;
  std::wstring KeyOrValue;
  int32_t Kind = 0;  // TRegScanKind ordinal; the scanner refuses others
  TRegValues* FParent;
};

class TRegValues : public TMyCollection<TRegValue> {
 public:
  using TMyCollection::TMyCollection;
  // A new entry of type rvtKey or rvtValue; none for rvtNone (or any other value).
  TRegValue* Add(TRegValueType type);
};

class TDefinitionData {
 public:
  TDefinitionData();
  TDefinitionData(const TDefinitionData&) = delete;
  TDefinitionData& operator=(const TDefinitionData&) = delete;
  ~TDefinitionData();

  TPlatforms& Platforms() { return platforms_; }
  const TPlatforms& Platforms() const { return platforms_; }
  TFiles& Files() { return files_; }
  const TFiles& Files() const { return files_; }
  TDrivers& Drivers() { return drivers_; }
  const TDrivers& Drivers() const { return drivers_; }
  TProducts& Products() { return products_; }
  const TProducts& Products() const { return products_; }
  TRegValues& RegValues() { return regValues_; }
  const TRegValues& RegValues() const { return regValues_; }

  TVersion FileVersion{0, 0, 0, 0};
  std::wstring FileDate;
  bool Loaded = false;
  std::wstring FileName;

  // Empties all collections; FileVersion 0.0.0.0, Loaded false.
  void Clear();
  // Clears names, adds every file Name not yet in it (any case); returns how many.
  int GetFileNames(std::vector<std::wstring>& names) const;
  int GetDriverCount() const { return drivers_.Count(); }
  // False for a bad index (outputs untouched).
  [[nodiscard]] bool GetDriverData(int index, std::wstring& name, std::wstring& sysName, std::wstring& infName) const;
  int GetProductCount() const { return products_.Count(); }
  // False for a bad index. files is cleared first and gets the non-empty file names.
  [[nodiscard]] bool GetProductData(int index, std::wstring& name, std::wstring& productApp, std::wstring& regKey,
                                    std::wstring& regKeyValue, std::wstring& upgrdCode, bool& productAppDefined,
                                    std::vector<std::wstring>& files) const;
  // Clears names, adds every non-empty product RegKey; returns the count.
  int GetProductRegKeys(std::vector<std::wstring>& names) const;
  bool IsProductMainApp(std::wstring_view productName, std::wstring_view fileName) const;
  // Display name of the file (file-name part) in the first product so named that lists
  // it; else the file-name part itself.
  std::wstring NameOfFile(std::wstring_view productName, std::wstring_view fileName) const;

 private:
  // Freed in reverse order of creation.
  TPlatforms platforms_;
  TFiles files_;
  TDrivers drivers_;
  TProducts products_;
  TRegValues regValues_;
};

// The part after the last '\', '/' or ':' (the whole text when there is none).
std::wstring ExtractFileNamePart(std::wstring_view path);

}  // namespace nalo
