#pragma once
// A small definition (platforms, files of several versions, a driver, two products) for the
// tests of the summary's texts, styles and views.
namespace nalo::test {

inline constexpr const char* kSummaryDefinitionSections = R"(<Platforms>
    <Platform Id="1" Name="x86">32-bit (x86)</Platform>
    <Platform Id="2" Name="x64">64-bit (x64)</Platform>
  </Platforms>
  <Files>
    <File Id="1" Name="nwcan32.dll" Version="5.1.0.10" OtherVersions="4.4.0.2" Platform="1">CAN library (32-bit)</File>
    <File Id="2" Name="nwcan64.dll" Version="5.1.0.10" Platform="2">CAN library (64-bit)</File>
    <File Id="5" Name="CanoviMon.exe" Version="6.0.2.311" Platform="1">Monitor</File>
    <File Id="7" Name="nwcanusb.sys" Version="4.2.0.118" Platform="2">CAN-USB driver</File>
    <File Id="8" Name="nwcanusb.inf" Version="4.2.0.118">CAN-USB driver setup</File>
  </Files>
  <Drivers>
    <Driver File="7" InfFile="8" Version="4.2.0.118">Nalowerk CAN-USB Interface</Driver>
  </Drivers>
  <Products>
    <Product Program="0" Version="4.3.0.0" Files="1,2">Nalowerk CAN API</Product>
    <Product Program="5" Version="6.0.2.311" Files="5">CANovi Monitor</Product>
  </Products>
)";

}  // namespace nalo::test
