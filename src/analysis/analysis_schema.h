/*
 * Defines the names the analysis file uses as plain char constants, which pugixml takes directly.
 * The root element carries the FormatVersion and Checksum attributes and holds the two version
 * elements, the settings and one section per selected feature. Each section groups its records as
 * child elements: File, Driver with OEM children, Product, Key with Value children.
 */
#pragma once
// The names of the analysis file's elements and attributes, written by the file manager and
// read back by the report, so the two cannot drift apart. Portable.
namespace nalo::analysis_xml {

// Elements.
inline constexpr char kRoot[] = "NaloSysAnalyse";
inline constexpr char kProgramVersion[] = "ProgramVersion";
inline constexpr char kDefinitionVersion[] = "DefinitionVersion";
inline constexpr char kSettings[] = "Settings";
inline constexpr char kFiles[] = "Files";
// Used both as a record of the Files section and as the file child of a Driver or Product record.
inline constexpr char kFile[] = "File";
inline constexpr char kDrivers[] = "Drivers";
inline constexpr char kDriver[] = "Driver";
inline constexpr char kOem[] = "OEM";
inline constexpr char kProducts[] = "Products";
inline constexpr char kProduct[] = "Product";
inline constexpr char kRegistry[] = "Registry";
inline constexpr char kKey[] = "Key";
inline constexpr char kValue[] = "Value";
inline constexpr char kSystem[] = "System";

// Attributes.
inline constexpr char kFormatVersion[] = "FormatVersion";
// In the saved file its value is the hex SHA-1 of the document serialised with the key text in
// this attribute's place.
inline constexpr char kChecksum[] = "Checksum";
inline constexpr char kVersion[] = "Version";
inline constexpr char kDate[] = "Date";
inline constexpr char kSize[] = "Size";
inline constexpr char kProductName[] = "ProductName";
inline constexpr char kDescription[] = "Description";
inline constexpr char kCompany[] = "Company";
inline constexpr char kPlatform[] = "Platform";
inline constexpr char kHash[] = "Hash";
inline constexpr char kDevice[] = "Device";
inline constexpr char kInfFile[] = "InfFile";
inline constexpr char kName[] = "Name";
inline constexpr char kProductVersion[] = "ProductVersion";
inline constexpr char kAppVersion[] = "AppVersion";
inline constexpr char kInstallDate[] = "InstallDate";
inline constexpr char kInstallLanguage[] = "InstallLanguage";
inline constexpr char kLocation[] = "Location";
inline constexpr char kSubKey[] = "SubKey";

}  // namespace nalo::analysis_xml
